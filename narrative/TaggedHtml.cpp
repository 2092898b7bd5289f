/*
 * Writes a stretch of a tagged buffer as an HTML fragment. Each WriteTaggedHtml call builds one
 * map from tag objects to their indices with TagPositionsOf. PositionIn and EnclosingSpansOf read
 * that map to find the spans that cross the range's edges, so the fragment reopens the spans open
 * at `from` and closes those still open at `to`.
 */
#include "narrative/TaggedHtml.h"

#include <algorithm>
#include <cstdint>

#include "markup/MarkupTag.h"

namespace {
using Tag = cTextEmbeddedData;
constexpr size_t kTag = sEmbedded::kLength;
}  // namespace

tTagPositions TagPositionsOf(const cTagStringBuf& buffer) {
  tTagPositions positions;
  const size_t length = buffer.Length();
  // A tag takes kTag characters, and the walk jumps over all of them at once.
  for (size_t p = 0; p < length;) {
    if (const Tag* tag = buffer.TagAt(p)) {
      positions[tag] = p;
      p += kTag;
    } else {
      ++p;
    }
  }
  return positions;
}

size_t PositionIn(const tTagPositions& positions, const Tag* tag) {
  const auto it = positions.find(tag);
  return it == positions.end() ? SIZE_MAX : it->second;
}

std::vector<const Tag*> EnclosingSpansOf(const cTagStringBuf& buffer, size_t from, const tTagPositions& positions) {
  std::vector<const Tag*> spans;
  for (size_t p = 0; p < from;) {
    const Tag* tag = buffer.TagAt(p);
    if (tag == nullptr) {
      ++p;
      continue;
    }
    // An end missing from the map gives SIZE_MAX, so such a span also counts as reaching past
    // `from`.
    if (tag->IsPairedBegin() && PositionIn(positions, tag->EndPartner()) >= from) spans.push_back(tag);
    p += kTag;
  }
  return spans;
}

void AppendHtmlEscaped(std::u16string& out, char16_t c) {
  cMarkupTag::AppendEscapedText(out, std::u16string_view(&c, 1));
}

i32 WriteTaggedHtml(const cTagStringBuf& buffer, size_t from, size_t to, std::u16string& out) {
  out.clear();
  to = std::min(to, buffer.Length());
  from = std::min(from, to);
  const tTagPositions positions = TagPositionsOf(buffer);
  std::u16string trailer;
  std::u16string outer_trailer;
  for (const Tag* begin : EnclosingSpansOf(buffer, from, positions)) {
    begin->WriteHtml(out);
    if (PositionIn(positions, begin->EndPartner()) >= to) {
      std::u16string closing;
      begin->EndPartner()->WriteHtml(closing);
      // Inserting each closing in front closes the spans in reverse order: opening <b> and then
      // <i> gives "</i></b>".
      outer_trailer.insert(0, closing);
    }
  }
  bool space_written = false;
  const char16_t* text = buffer.Text();
  for (size_t p = from; p < to;) {
    if (const Tag* tag = buffer.TagAt(p)) {
      p += kTag;
      // The reader puts the line feeds before a paragraph and after its end back itself.
      if (tag->Kind() == Tag::kParagraphBegin && out.ends_with(u"<br>")) out.resize(out.size() - 4);
      if (const Tag* end = tag->IsPairedBegin() ? tag->EndPartner() : nullptr;
          end && PositionIn(positions, end) >= to) {
        std::u16string closing;
        end->WriteHtml(closing);
        trailer.insert(0, closing);
      }
      tag->WriteHtml(out);
      if (tag->Kind() == Tag::kParagraphEnd && p < to && text[p] == u'\n') ++p;
      continue;
    }
    const char16_t c = text[p++];
    if (c == u'\n') {
      out += u"<br>";
    } else if (c == u' ') {
      // Only the first space of a run stays plain, so three spaces give " &nbsp;&nbsp;". Tags and
      // line feeds between spaces do not end the run.
      out += space_written ? u"&nbsp;" : u" ";
      space_written = true;
    } else {
      AppendHtmlEscaped(out, c);
      space_written = false;
    }
  }
  // Spans opened inside the range close before the enclosing ones that were reopened at its start.
  out += trailer;
  out += outer_trailer;
  return static_cast<i32>(out.size());
}
