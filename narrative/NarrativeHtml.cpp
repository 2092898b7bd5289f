#include "narrative/NarrativeHtml.h"

#include <algorithm>
#include <iterator>

#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "markup/CharacterReference.h"
#include "markup/MarkupReaderState.h"
#include "narrative/ColourText.h"
#include "narrative/TaggedHtml.h"

GB_MODULE(NarrativeHtml)

namespace {

using Tag = cTextEmbeddedData;

// What a start element does. Names are compared after lower-casing. strong, em and span are
// what browsers and office programs paste for bold, italic and styled runs.
enum class eElement { kBreak, kLink, kBody, kSpan, kFont, kParagraph, kSkipContent, kNothing };

struct sElement {
  std::u16string_view name;
  eElement what;
  u32 style;     // the style bit the element itself sets
  i32 end_kind;  // the tag its end element closes with (0: none)
};

constexpr sElement kElements[] = {
    {u"br", eElement::kBreak, 0, 0},
    {u"a", eElement::kLink, sFont::kHyperlink, Tag::kLinkEnd},
    {u"body", eElement::kBody, 0, 0},
    {u"b", eElement::kSpan, sFont::kBold, Tag::kBlockEnd},
    {u"div", eElement::kSpan, 0, Tag::kBlockEnd},
    {u"font", eElement::kFont, 0, Tag::kBlockEnd},
    {u"html", eElement::kNothing, 0, 0},
    {u"i", eElement::kSpan, sFont::kItalic, Tag::kBlockEnd},
    {u"p", eElement::kParagraph, 0, Tag::kParagraphEnd},
    {u"strong", eElement::kSpan, sFont::kBold, Tag::kBlockEnd},
    {u"em", eElement::kSpan, sFont::kItalic, Tag::kBlockEnd},
    {u"span", eElement::kSpan, 0, Tag::kBlockEnd},
    // Their content is program or metadata, never text to show.
    {u"script", eElement::kSkipContent, 0, 0},
    {u"style", eElement::kSkipContent, 0, 0},
    {u"title", eElement::kSkipContent, 0, 0},
};

const sElement* FindElement(std::u16string_view name) {
  for (const sElement& e : kElements)
    if (e.name == name) return &e;
  return nullptr;
}

// The slot in cMarkupTagHtml::open_ of a span kind.
int OpenSlot(i32 end_kind) {
  switch (end_kind) {
    case Tag::kLinkEnd:
      return 0;
    case Tag::kBlockEnd:
      return 1;
    case Tag::kParagraphEnd:
      return 2;
    default:
      return 3;
  }
}

struct sNamedEntity {
  std::u16string_view name;
  char16_t ch;
};
// Named references of HTML beyond XML's five that pasted text commonly holds; anything else is
// kept as written, as a browser shows it.
constexpr sNamedEntity kNamedEntities[] = {
    {u"amp", u'&'},         {u"lt", u'<'},          {u"gt", u'>'},          {u"quot", u'"'},
    {u"apos", u'\''},       {u"nbsp", u' '},        {u"copy", u'\u00A9'},   {u"reg", u'\u00AE'},
    {u"trade", u'\u2122'},  {u"hellip", u'\u2026'}, {u"mdash", u'\u2014'},  {u"ndash", u'\u2013'},
    {u"lsquo", u'\u2018'},  {u"rsquo", u'\u2019'},  {u"ldquo", u'\u201C'},  {u"rdquo", u'\u201D'},
    {u"laquo", u'\u00AB'},  {u"raquo", u'\u00BB'},  {u"bull", u'\u2022'},   {u"middot", u'\u00B7'},
    {u"deg", u'\u00B0'},    {u"euro", u'\u20AC'},   {u"pound", u'\u00A3'},  {u"yen", u'\u00A5'},
    {u"cent", u'\u00A2'},   {u"sect", u'\u00A7'},   {u"para", u'\u00B6'},   {u"times", u'\u00D7'},
    {u"divide", u'\u00F7'}, {u"plusmn", u'\u00B1'}, {u"frac12", u'\u00BD'}, {u"frac14", u'\u00BC'},
    {u"frac34", u'\u00BE'}, {u"micro", u'\u00B5'},  {u"shy", u'\u00AD'},    {u"auml", u'\u00E4'},
    {u"ouml", u'\u00F6'},   {u"uuml", u'\u00FC'},   {u"Auml", u'\u00C4'},   {u"Ouml", u'\u00D6'},
    {u"Uuml", u'\u00DC'},   {u"szlig", u'\u00DF'},  {u"eacute", u'\u00E9'}, {u"egrave", u'\u00E8'},
    {u"agrave", u'\u00E0'}, {u"aacute", u'\u00E1'}, {u"ccedil", u'\u00E7'}, {u"ntilde", u'\u00F1'},
    {u"oacute", u'\u00F3'}, {u"iacute", u'\u00ED'}, {u"uacute", u'\u00FA'},
};
constexpr size_t kMaxEntityName = 8;
// Font sizes beyond this are clamped: a pasted "font-size:99999999pt" must not overflow.
constexpr i32 kMaxFontSize = 1000;

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && cCharString::IsTrimWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && cCharString::IsTrimWhite(s.back())) s.remove_suffix(1);
  return s;
}

// Trimmed, one pair of matching quotes taken off, trimmed again.
std::u16string_view TrimUnquote(std::u16string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front()) {
    s = Trim(s.substr(1, s.size() - 2));
  }
  return s;
}

std::u16string Lower(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s) out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  return out;
}

bool IsWhiteSpace(char16_t c) { return c == 0xA0 || cCharString::IsWhite(c); }

// A decimal size, reading up to the first non-digit ("14pt" gives 14); 0 when there is no digit.
i32 ReadSize(std::u16string_view s) {
  i64 value = 0;
  size_t digits = 0;
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') break;
    value = std::min<i64>(value * 10 + (c - u'0'), kMaxFontSize);
    ++digits;
  }
  return digits == 0 ? 0 : static_cast<i32>(value);
}

// A character reference's code point from `p` (after "&#" or "&#x"); advances `p`. 0 when there
// is no digit or the code is not a character.
u32 ReadCodePoint(const char16_t* t, size_t n, size_t& p, u32 base) {
  const sReferenceNumber r = ReadReferenceNumber(t, n, p, base);
  p = r.end;
  if (r.digits == 0 || r.code > 0x10FFFF || (r.code >= 0xD800 && r.code <= 0xDFFF)) return 0;
  return r.code;
}

}  // namespace

// The formatting one start element asks for: the set attributes (every field empty but those it
// names) and the style bits it sets and clears.
struct cMarkupTagHtml::sSetRequest {
  sAttributes set;
  u32 set_bits = 0;
  u32 cleared_bits = 0;

  sSetRequest() {
    set.font.family.clear();
    set.font.size = 0;
    set.font.foreground = 0;
    set.font.background = 0;
    set.alignment = sAttributes::kAlignNone;
  }
  void SetBit(u32 bit) {
    set_bits |= bit;
    cleared_bits &= ~bit;
  }
  void ClearBit(u32 bit) {
    cleared_bits |= bit;
    set_bits &= ~bit;
  }
};

cMarkupTagHtml::cMarkupTagHtml(cTagStringBuf& output) : output_(output), current_(output.Attributes()) {}

i32 cMarkupTagHtml::Read(std::u16string_view html) {
  BeginReading();
  Reader().quiet = true;
  cSubString cursor(html);
  cMarkupTag* current = this;
  const i32 result = ParseAll(cursor, current);
  FlushText();
  return result;
}

void cMarkupTagHtml::AppendCollected(char16_t c, bool fromEntity) {
  if (IsWhiteSpace(c)) {
    // A line feed from a reference is one the writer meant; any other white space is a space.
    if (fromEntity) {
      text_.push_back(c == u'\n' ? u'\n' : u' ');
      return;
    }
    if (!text_.empty() && (text_.back() == u' ' || text_.back() == u'\n')) return;
    text_.push_back(u' ');
    return;
  }
  // ESC and SUB would let text imitate a tag; no other control character is shown either.
  if (c < 0x20 || c == 0x7F) return;
  text_.push_back(c);
}

void cMarkupTagHtml::FlushText() {
  if (text_.empty()) return;
  output_.Append(text_);
  text_.clear();
}

i32 cMarkupTagHtml::ParseText(cSubString& c) {
  const char16_t* t = c.Text();
  const size_t n = c.Length();
  size_t p = c.Position();
  static constexpr std::u16string_view kCDataOpen = u"<![CDATA[";
  while (p < n) {
    const char16_t ch = t[p];
    if (ch == u'<') {
      if (std::u16string_view(t + p, n - p).starts_with(kCDataOpen)) {
        p += kCDataOpen.size();
        const size_t close = std::u16string_view(t, n).find(u"]]>", p);
        const size_t end = close == std::u16string_view::npos ? n : close;
        for (; p < end; ++p) AppendCollected(t[p], false);
        p = close == std::u16string_view::npos ? n : close + 3;
        continue;
      }
      break;
    }
    if (ch != u'&') {
      AppendCollected(ch, false);
      ++p;
      continue;
    }
    // A reference: numeric, or a name of the table; anything else stays as written.
    if (p + 1 < n && t[p + 1] == u'#') {
      size_t q = p + 2;
      const u32 base = (q < n && (t[q] == u'x' || t[q] == u'X')) ? 16 : 10;
      if (base == 16) ++q;
      const u32 code = ReadCodePoint(t, n, q, base);
      if (code != 0) {
        if (q < n && t[q] == u';') ++q;
        if (code >= 0x10000) {
          AppendCollected(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)), true);
          AppendCollected(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)), true);
        } else {
          AppendCollected(static_cast<char16_t>(code), true);
        }
        p = q;
        continue;
      }
    } else {
      const std::u16string_view rest(t + p + 1, std::min(n - p - 1, kMaxEntityName + 1));
      const size_t semicolon = rest.find(u';');
      if (semicolon != std::u16string_view::npos) {
        const std::u16string_view name = rest.substr(0, semicolon);
        const auto found = std::find_if(std::begin(kNamedEntities), std::end(kNamedEntities),
                                        [name](const sNamedEntity& e) { return e.name == name; });
        if (found != std::end(kNamedEntities)) {
          AppendCollected(found->ch, true);
          p += semicolon + 2;
          continue;
        }
      }
    }
    AppendCollected(u'&', false);
    ++p;
  }
  c.SetPosition(p);
  FlushText();
  return 0;
}

void cMarkupTagHtml::ReadStyle(std::u16string_view style, sSetRequest& request) {
  style = TrimUnquote(style);
  while (!style.empty()) {
    const size_t semicolon = style.find(u';');
    const std::u16string_view property = style.substr(0, semicolon);
    style = semicolon == std::u16string_view::npos ? std::u16string_view() : style.substr(semicolon + 1);
    const size_t colon = property.find(u':');
    if (colon == std::u16string_view::npos) continue;
    // The name is taken as written: "; font-size" names no property (as the editor has always read it).
    const std::u16string_view name = property.substr(0, colon);
    const std::u16string_view value = TrimUnquote(property.substr(colon + 1));
    if (name == u"align") {
      ReadAlign(value, request);
    } else if (name == u"font-family") {
      if (value.empty()) continue;
      request.set.font.family = value;
    } else if (name == u"font-size") {
      const i32 size = ReadSize(value);
      if (size <= 0) continue;
      request.set.font.size = size;
    } else if (name == u"font-style" || name == u"font-weight") {
      const bool italic = name == u"font-style";
      const u32 bit = italic ? sFont::kItalic : sFont::kBold;
      if (value == (italic ? u"italic" : u"bold")) {
        request.SetBit(bit);
      } else if (value == u"normal") {
        request.ClearBit(bit);
      }
    } else if (name == u"color" || name == u"background-color") {
      u32 colour = 0;
      if (TextToColour(value, colour) < 0 || colour == 0) continue;
      (name == u"color" ? request.set.font.foreground : request.set.font.background) = colour;
    }
  }
}

void cMarkupTagHtml::ReadAlign(std::u16string_view align, sSetRequest& request) {
  const std::u16string value = Lower(TrimUnquote(align));
  i32 alignment = sAttributes::kAlignNone;
  if (value == u"center") alignment = sAttributes::kAlignCenter;
  if (value == u"right") alignment = sAttributes::kAlignRight;
  if (value == u"left") alignment = sAttributes::kAlignLeft;
  if (alignment != sAttributes::kAlignNone) request.set.alignment = alignment;
}

void cMarkupTagHtml::AppendBeginTag(i32 kind, const sSetRequest& request, std::u16string link) {
  sAttributes set = request.set;
  set.font.style = request.set_bits;
  const sEmbedded chars = output_.NewTag(kind, current_, set, std::move(link));
  Tag* tag = output_.Tags().Find(sEmbedded::HandleAt(chars.chars, sEmbedded::kLength));
  if (tag == nullptr) return;
  tag->SetStyleBits(request.cleared_bits, request.set_bits);
  if (output_.AppendTag(chars.View()) < 0) return;
  ++tags_made_;
  (void)tag->ApplyChange(current_);
  open_[OpenSlot(kind + 1)].push_back(tag->Handle());
}

void cMarkupTagHtml::AppendEnd(i32 kind) {
  std::vector<u32>& open = open_[OpenSlot(kind)];
  // An end element without an open span of its kind is dropped (malformed or foreign nesting).
  if (open.empty()) return;
  Tag* begin = output_.Tags().Find(open.back());
  open.pop_back();
  if (begin == nullptr) return;
  sSetRequest empty;
  const sEmbedded chars = output_.NewTag(kind, current_, empty.set);
  Tag* end = output_.Tags().Find(sEmbedded::HandleAt(chars.chars, sEmbedded::kLength));
  if (end == nullptr) return;
  // Paired here rather than by AppendEndTag: the innermost open span of the kind is known, so no
  // search back through a long text is needed for each end element.
  Tag::Pair(*begin, *end);
  output_.Append(chars.View());
  (void)end->Apply(current_);
}

i32 cMarkupTagHtml::OnStartTag(cSubString& cursor, cMarkupTag*&, cMarkupTag* element, bool selfClosing) {
  const std::u16string name = Lower(element->Name());
  std::u16string style, align, href, colour, background;
  bool hasStyle = false, hasAlign = false;
  for (const sAttribute& a : element->Attributes()) {
    const std::u16string key = Lower(a.key);
    if (key == u"style") {
      style = a.value;
      hasStyle = true;
    } else if (key == u"align") {
      align = a.value;
      hasAlign = true;
    } else if (key == u"href") {
      href = a.value;
    } else if (key == u"color") {
      colour = a.value;
    } else if (key == u"background-color") {
      background = a.value;
    }
  }
  delete element;
  FlushText();
  const sElement* e = FindElement(name);
  if (e == nullptr) return 0;
  sSetRequest request;
  switch (e->what) {
    case eElement::kBreak:
      output_.Append(u'\n');
      return 0;
    case eElement::kLink:
      request.set.font.style = sFont::kHyperlink;
      request.SetBit(sFont::kHyperlink);
      if (!selfClosing) AppendBeginTag(Tag::kLinkBegin, request, href);
      return 0;
    case eElement::kSkipContent: {
      if (selfClosing) return 0;
      // Skipped to its end element, matched without regard to case; none: to the end.
      const std::u16string_view rest = cursor.View().substr(cursor.Position());
      const std::u16string closing = u"</" + name;
      size_t at = std::u16string_view::npos;
      for (size_t from = rest.find(u"</"); from != std::u16string_view::npos; from = rest.find(u"</", from + 2)) {
        if (Lower(rest.substr(from, closing.size())) == closing) {
          at = from;
          break;
        }
      }
      cursor.SetPosition(at == std::u16string_view::npos ? cursor.Length() : cursor.Position() + at);
      return 0;
    }
    case eElement::kNothing:
      return 0;
    case eElement::kFont: {
      u32 value = 0;
      if (!colour.empty() && TextToColour(TrimUnquote(colour), value) >= 0 && value != 0)
        request.set.font.foreground = value;
      if (!background.empty() && TextToColour(TrimUnquote(background), value) >= 0 && value != 0)
        request.set.font.background = value;
      break;
    }
    default:
      break;
  }
  if (e->style != 0) request.SetBit(e->style);
  if (hasStyle) ReadStyle(style, request);
  if (hasAlign) ReadAlign(align, request);
  if (e->what == eElement::kBody) {
    // Only a body before any formatting sets the document: the tags before a later one were made
    // under other attributes, and a written document has one body, at its start.
    if (body_seen_ || tags_made_ != 0) return 0;
    body_seen_ = true;
    sAttributes document = output_.Attributes();
    document.font.style = (document.font.style & ~request.cleared_bits) | request.set_bits;
    const sFont& set = request.set.font;
    if (set.foreground != 0) document.font.foreground = set.foreground;
    if (set.background != 0) document.font.background = set.background;
    if (!set.family.empty()) document.font.family = set.family;
    if (set.size != 0) document.font.size = set.size;
    if (request.set.alignment != 0) document.alignment = request.set.alignment;
    output_.SetAttributes(document);
    current_ = document;
    return 0;
  }
  if (selfClosing) return 0;
  if (e->what == eElement::kParagraph) {
    // The writer leaves out the line feed before a paragraph; it stands on a line of its own.
    output_.Append(u'\n');
    AppendBeginTag(Tag::kParagraphBegin, request);
    return 0;
  }
  AppendBeginTag(Tag::kBlockBegin, request);
  return 0;
}

i32 cMarkupTagHtml::OnEndTag(cSubString&, cMarkupTag*&, std::u16string_view name) {
  FlushText();
  const sElement* e = FindElement(Lower(name));
  if (e == nullptr || e->end_kind == 0) return 0;
  const size_t before = output_.Length();
  AppendEnd(e->end_kind);
  if (e->end_kind == Tag::kParagraphEnd && output_.Length() != before) output_.Append(u'\n');
  return 0;
}

i32 ReadNarrativeHtml(std::u16string_view html, cTagStringBuf& out) {
  (void)out.ClearBuffer();
  cMarkupTagHtml reader(out);
  (void)reader.Read(html);
  return static_cast<i32>(out.Length());
}

i32 WriteNarrativeHtml(const cTagStringBuf& buffer, std::u16string& out) {
  std::u16string content;
  (void)WriteTaggedHtml(buffer, 0, buffer.Length(), content);
  // The document's style bits count as a change from none, so a bold document stays bold.
  sAttributes saved = buffer.Attributes();
  saved.font.style = 0;
  const Tag body(Tag::kBodyBegin, saved, buffer.Attributes());
  out = u"<html>";
  (void)body.WriteHtml(out);
  out += content;
  out += u"</body></html>";
  return static_cast<i32>(out.size());
}

i32 NarrativePlainText(std::u16string_view html, std::u16string& out) {
  cTagStringBuf buffer;
  (void)ReadNarrativeHtml(html, buffer);
  out.clear();
  const size_t length = buffer.Length();
  for (size_t p = 0; p < length;) {
    if (buffer.IsTagAt(p)) {
      p += sEmbedded::kLength;
      continue;
    }
    out.push_back(buffer.Text()[p++]);
  }
  return static_cast<i32>(out.size());
}

i32 PlainTextToNarrativeHtml(std::u16string_view text, std::u16string& out) {
  cTagStringBuf buffer;
  for (char16_t c : text) {
    if (c == u'\r') continue;
    if (c == u'\t') c = u' ';
    if (c < 0x20 && c != u'\n') continue;
    buffer.Append(c);
  }
  return WriteNarrativeHtml(buffer, out);
}

i32 WriteHtmlElement(cMarkupTag& tag, std::u16string_view html) {
  tag.DeleteChildren();
  // A CDATA section ends at the first "]]>"; the writer never writes one, foreign text might.
  std::u16string text(html);
  for (size_t at = text.find(u"]]>"); at != std::u16string::npos; at = text.find(u"]]>", at))
    text.replace(at, 3, u"]]&gt;");
  tag.SetText(text);
  tag.SetTextKind(cMarkupTag::kTextCData);
  tag.SetAttribute(u"format", u"HtmlCData");
  return rc::kOk;
}

i32 WriteNarrativeElement(cMarkupTag& tag, std::u16string_view html) {
  tag.SetText(u"");
  tag.SetTextKind(cMarkupTag::kTextPlain);
  tag.DeleteChildren();
  tag.SetName(u"narrative");
  tag.SetAttribute(u"format", u"text");
  tag.SetAttribute(u"format", u"html");
  return WriteHtmlElement(*tag.FindOrCreate(u"TextHtml", cMarkupTag::kAddSorted), html);
}

i32 ReadNarrativeElement(const cMarkupTag& tag, std::u16string& html) {
  html.clear();
  if (!IsTag(&tag)) return rc::kNotFound;
  html = tag.Text();
  std::u16string format;
  const bool asText = tag.GetAttribute(u"format", format) < 0 || format == u"txt" || format == u"text";
  auto child = [&tag](std::u16string_view name) -> const cMarkupTag* {
    for (const cMarkupTag* c : tag.Children())
      if (c->HasName(name) && !c->Text().empty()) return c;
    return nullptr;
  };
  if (asText) {
    if (const cMarkupTag* text = child(u"text")) html = text->Text();
  }
  if (const cMarkupTag* stored = child(u"TextHtml")) html = stored->Text();
  return html.empty() ? rc::kNotFound : rc::kOk;
}

namespace {

void AppendNumber(std::u16string& out, u64 value, int base) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  char16_t digits[24];
  int n = 0;
  do {
    digits[n++] = kDigits[value % base];
    value /= base;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

void AppendAttributes(std::u16string& out, const sAttributes& a) {
  out += a.font.family;
  out += u',';
  AppendNumber(out, static_cast<u32>(a.font.size), 10);
  out += u',';
  AppendNumber(out, a.font.style, 16);
  out += u',';
  AppendNumber(out, a.font.foreground, 16);
  out += u',';
  AppendNumber(out, a.font.background, 16);
  out += u',';
  AppendNumber(out, static_cast<u32>(a.alignment), 10);
}

}  // namespace

std::u16string DescribeTaggedText(const cTagStringBuf& buffer) {
  std::u16string out = u"{";
  AppendAttributes(out, buffer.Attributes());
  out += u'}';
  const size_t length = buffer.Length();
  for (size_t p = 0; p < length;) {
    const Tag* tag = buffer.TagAt(p);
    if (tag == nullptr) {
      out.push_back(buffer.Text()[p++]);
      continue;
    }
    p += sEmbedded::kLength;
    out += u'[';
    if (tag->Partner() == nullptr) out += u'~';
    AppendNumber(out, static_cast<u32>(tag->Kind()), 16);
    out += u' ';
    AppendAttributes(out, tag->Saved());
    out += u'|';
    AppendAttributes(out, tag->Set());
    out += u" +";
    AppendNumber(out, tag->SetStyle(), 16);
    out += u'-';
    AppendNumber(out, tag->ClearedStyle(), 16);
    if (!tag->Link().empty()) {
      out += u' ';
      out += tag->Link();
    }
    out += u']';
  }
  return out;
}
