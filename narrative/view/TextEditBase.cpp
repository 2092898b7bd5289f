/*
 * Implements a rich-text editor over one tagged character buffer, in which every formatting tag
 * takes kTag characters beside the text it formats. Edits change the buffer, drop tags that no
 * longer do anything, lay the lines out again, then set the buffer position and caret back,
 * because a layout clears the caret and selection markers. LayOutLines reuses old lines by
 * comparing the current content with the text of the last layout. Undo and redo keep
 * whole-document snapshots as tag records linked by partner indices, and BeginEdit and EndEdit
 * must bracket each edit. Keys, mouse and menu commands all come down to these edit and caret
 * methods, and most of them set the buffer position before SetCaretFromPointer.
 */
#include "narrative/view/TextEditBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "narrative/TaggedHtml.h"
#include "narrative/view/TextFormatControlsBase.h"
#include "narrative/view/TextLineBase.h"
#include "narrative/view/TextMeasurer.h"
#include "visual/VisibleBase.h"

GB_MODULE(TextEditBase)

namespace {

using Tag = cTextEmbeddedData;
// Every embedded tag takes this many characters in the buffer, so scans step over a tag by kTag
// rather than by one.
constexpr size_t kTag = sEmbedded::kLength;
// Caret width in pixels, as CaretRect reports it.
constexpr i32 kCaretWidth = 3;
// Bounds on the drawn font size: SetZoom limits the factor so the largest font times the zoom
// stays at or below 72 and the smallest stays at or above 8.
constexpr double kLargestDrawn = 72.0;
constexpr double kSmallestDrawn = 8.0;

// UTF-16 surrogate halves: high units are 0xD800 to 0xDBFF and low units 0xDC00 to 0xDFFF. Caret
// steps and deletions treat a high unit followed by a low unit as one character.
bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Removes the first occurrence of `what` (any case); with `to_close`, up to the next '>' too.
void RemoveFirstNoCase(std::u16string& text, std::u16string_view what, bool to_close) {
  if (text.size() < what.size()) return;
  for (size_t i = 0; i + what.size() <= text.size(); ++i) {
    if (!cCharString::EqualsNoCase(std::u16string_view(text).substr(i, what.size()), what)) continue;
    size_t end = i + what.size();
    // With to_close the erase runs through the next '>', or to the end of the text if there is
    // none. For example "<BODY class=x>hi" with "<body" becomes "hi".
    if (to_close) {
      const size_t close = text.find(u'>', end);
      end = close == std::u16string::npos ? text.size() : close + 1;
    }
    text.erase(i, end - i);
    return;
  }
}

}  // namespace

// Clears anchor and end so a new editor has no selection, then lays out once. LayOutLines always
// leaves at least one line, and Paint, SelectAll and LayOutLines itself read Lines().back().
cTextEditBase::cTextEditBase(cTextMeasurer& measurer, cTextEditHost& host)
    : cTextLines(tagged_, measurer), host_(&host), caret_(*this), anchor_(*this), end_(*this) {
  tagged_.SetFontMetrics(&measurer);
  anchor_.Clear();
  end_.Clear();
  UpdateDebugName();
  Relayout();
}

cTextEditBase::~cTextEditBase() { ClearLines(); }

// Swaps rather than assigns, so the caller gets the previous callback and context back in its own
// arguments.
void cTextEditBase::SetLinkCallback(tLinkFn& fn, void*& context) {
  std::swap(link_fn_, fn);
  std::swap(link_context_, context);
}

// ---------------------------------------------------------------- content

void cTextEditBase::ClearText() {
  // The tag link_tag_ points at belongs to the cleared buffer, so it is dropped as well. Relayout
  // rebuilds a single empty line so the caret methods still have a line to work on.
  full_layout_needed_ = true;  // handles start again at 1: equal characters may name other tags
  if (source_) source_->Assign(nullptr, 0);
  tagged_.ClearBuffer();
  ClearLines();
  caret_.Clear();
  ClearSelection();
  link_tag_ = nullptr;
  Relayout();
  host_->Repaint();
}

// Only stores the source and marks the document modified. Nothing is parsed or laid out until
// Reparse and a layout follow.
void cTextEditBase::SetSource(std::u16string_view text) {
  full_layout_needed_ = true;  // handles start again at 1: equal characters may name other tags
  tagged_.ClearBuffer();
  link_tag_ = nullptr;
  if (!source_) source_ = std::make_unique<cStringBuf>();
  source_->Assign(text.data(), text.size());
  modified_ = true;
}

// Copies the source into the buffer unchanged, without creating any tags, and returns the number
// of characters it took.
i32 cTextEditBase::Parse(std::u16string_view source, cTagStringBuf& buffer) {
  buffer.Append(source);
  return static_cast<i32>(source.size());
}

// Returns rc::kFail when no source was ever set. Otherwise it returns Parse's result. The caller
// still has to lay the text out again.
i32 cTextEditBase::Reparse() {
  full_layout_needed_ = true;  // handles start again at 1: equal characters may name other tags
  if (!source_) return rc::kFail;
  tagged_.ClearBuffer();
  link_tag_ = nullptr;
  return Parse(source_->Content(), tagged_);
}

i32 cTextEditBase::GetPlainText(std::u16string& out) { return PlainTextOfRange(out, 0, tagged_.Length()); }

i32 cTextEditBase::GetHtml(std::u16string& out) { return HtmlOfRange(out, 0, tagged_.Length()); }

// Copies every non-tag character, line feeds included, from the clamped range. For "a", then a
// tag, then "b", the result is "ab" and the return value is 2. A from beyond to gives an empty
// string.
i32 cTextEditBase::PlainTextOfRange(std::u16string& out, size_t from, size_t to) {
  out.clear();
  to = std::min(to, tagged_.Length());
  for (size_t p = from; p < to;) {
    if (tagged_.IsTagAt(p)) {
      p += kTag;
      continue;
    }
    out += tagged_.Text()[p++];
  }
  return static_cast<i32>(out.size());
}

i32 cTextEditBase::HtmlOfRange(std::u16string& out, size_t from, size_t to) {
  return WriteTaggedHtml(tagged_, from, to, out);
}

std::vector<const Tag*> cTextEditBase::EnclosingSpans(size_t from, const tPositions& positions) const {
  return EnclosingSpansOf(tagged_, from, positions);
}

// Ending the typing run as well makes the next keystroke push a fresh snapshot instead of joining
// a step that no longer exists.
void cTextEditBase::ClearUndo() {
  undo_.clear();
  redo_.clear();
  typing_run_ = false;
}

// ---------------------------------------------------------------- layout

cTextEditBase::sChange cTextEditBase::ChangeSinceLayout() const {
  // A default sChange (valid false, restart 0) tells LayOutLines to lay out everything.
  sChange change;
  if (full_layout_needed_ || Lines().empty()) return change;
  change.valid = true;
  const std::u16string_view now = tagged_.Content();
  const std::u16string_view before = laid_text_;
  // The common prefix and the common suffix are measured against the same shorter length, so they
  // never overlap in the shorter text.
  const size_t common = std::min(now.size(), before.size());
  size_t prefix = 0;
  while (prefix < common && now[prefix] == before[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < common - prefix && now[now.size() - 1 - suffix] == before[before.size() - 1 - suffix]) ++suffix;
  // For old "ab\ncd\nef" and new "ab\ncXd\nef", the prefix is 4 and the suffix is 4. So
  // new_suffix_start is 5 and delta is +1.
  change.new_suffix_start = now.size() - suffix;
  change.delta = static_cast<i64>(now.size()) - static_cast<i64>(before.size());
  // A paragraph's lines depend only on what precedes it: its characters and the line before it.
  for (size_t i = 1; i < LineCount(); ++i) {
    if (LineAt(i)->First() > prefix) break;
    const cTextLineBase& previous = *LineAt(i - 1);
    const size_t end = previous.First() + previous.Length();
    // A previous line is taken as a paragraph end only if its last character in the old text was
    // '\n'. The bound check keeps the read inside the old text.
    if (previous.Length() > 0 && end <= before.size() && before[end - 1] == u'\n') change.restart = i;
  }
  return change;
}

// Forces every line to be rebuilt, even when ChangeSinceLayout would find an unchanged prefix.
void cTextEditBase::RelayoutWhole() {
  full_layout_needed_ = true;
  Relayout();
}

void cTextEditBase::LayOutLines(i32 width, i32 height) {
  // The caret and selection markers point at line objects that are about to be replaced, so they
  // are cleared here. Callers set the caret again from a saved pointer after the layout.
  caret_.Clear();
  ClearSelection();
  const double zoom = Zoom();
  // A different width, zoom or document attribute set changes every line break and metric, so no
  // old line can be reused.
  if (width != laid_width_ || zoom != laid_zoom_ || !(tagged_.Attributes() == laid_document_)) {
    full_layout_needed_ = true;
  }
  const sChange change = ChangeSinceLayout();
  const size_t keep = change.restart;
  // The buffer's read state goes back to the start of the text before any line reads from it.
  cSubString::sState state{0, 0, 0, 0};
  tagged_.Restore(state);
  auto line = NewLine();
  size_t p = 0;
  // The old lines after the changed paragraph, to take over once the layout meets them again.
  std::vector<std::unique_ptr<cTextLineBase>> tail;
  std::vector<std::unique_ptr<cTextLineBase>> kept;
  // The old lines are copied, because ClearLines discards the originals. Lines before restart are
  // kept, and the rest become candidates for reuse further down.
  if (change.valid) {
    for (size_t i = 0; i < LineCount(); ++i) {
      auto copy = NewLine();
      copy->Assign(*LineAt(i));
      (i < keep ? kept : tail).push_back(std::move(copy));
    }
  }
  // tail is never empty here, because restart is smaller than the old line count. The new layout
  // resumes at the first position, start attributes and top of the old restart line.
  if (keep > 0) {
    // The lines before the changed paragraph stay; the first new line starts as it did.
    const cTextLineBase& restart = *tail.front();
    p = restart.First();
    line->Assign(*kept.back());
    (void)line->SetText(p, 0);
    line->SetStartAttributes(restart.StartAttributes());
    line->SetTop(restart.Top());
    line->Clear();
    ClearLines();
    for (auto& l : kept) AppendLine(std::move(l));
  } else {
    ClearLines();
    (void)line->SetText(0, 0);
    line->SetStartAttributes(tagged_.Attributes());
  }
  // Spans begun in the new layout and still open: their begin tags' saved attributes may have
  // changed, and old lines after them would still carry what their end tags restored before.
  std::unordered_set<const Tag*> open_spans;
  // At a paragraph start past the change: the old line that starts the same paragraph, when
  // everything the paragraph's layout depends on is as it was, or nullptr.
  auto old_twin = [&](const cTextLineBase& previous, const cTextLineBase& next) -> size_t {
    // Reuse is only tried past the first unchanged character and only while no span opened in this
    // layout is still open. In the example above, a paragraph starting at 7 is past the suffix
    // start of 5.
    if (!change.valid || !open_spans.empty() || next.First() <= change.new_suffix_start) return SIZE_MAX;
    // With delta +1, a new line starting at 7 maps to an old line that started at 6. tail is in
    // layout order, so its first positions ascend and lower_bound can find that line.
    const i64 old_first = static_cast<i64>(next.First()) - change.delta;
    const auto it = std::lower_bound(tail.begin(), tail.end(), old_first,
                                     [](const auto& l, i64 first) { return static_cast<i64>(l->First()) < first; });
    if (it == tail.end() || static_cast<i64>((*it)->First()) != old_first) return SIZE_MAX;
    const size_t t = static_cast<size_t>(it - tail.begin());
    const cTextLineBase* old_previous = t > 0 ? tail[t - 1].get() : nullptr;
    // When the match is tail's first line, there is no old previous line whose height, baseline
    // and sizes could be compared, so nothing is reused.
    if (old_previous == nullptr) return SIZE_MAX;
    const bool same = old_previous->Height() == previous.Height() && old_previous->Baseline() == previous.Baseline() &&
                      old_previous->SmallestSize() == previous.SmallestSize() &&
                      old_previous->LargestSize() == previous.LargestSize() &&
                      (*it)->StartAttributes() == next.StartAttributes();
    return same ? t : SIZE_MAX;
  };
  // Cleared before building, so the next layout can be incremental unless a caller or a changed
  // width, zoom or document sets the flag again.
  full_layout_needed_ = false;
  // Breaks `current` to the width; the full lines go to the list, the last piece stays current.
  auto wrap = [&](std::unique_ptr<cTextLineBase>& current) {
    if (current->ExtendByLastRead(zoom) < width) return;
    i32 rest = 0;
    do {
      auto next = NewLine();
      rest = current->Wrap(width, *next, zoom);
      AppendLine(std::move(current));
      current = std::move(next);
    } while (rest > width);
  };
  const char16_t* text = tagged_.Text();
  const size_t length = tagged_.Length();
  while (p < length) {
    // A tag is fed to the line on its own, with the buffer position set on it, so the line picks
    // up the attribute change at that point.
    if (const Tag* tag = tagged_.TagAt(p)) {
      tagged_.SetPosition(p);
      (void)line->ExtendByTag();
      // Begins are tracked only while their end has not been met yet, which is what blocks reuse
      // in old_twin.
      if (tag->IsPairedBegin()) open_spans.insert(tag);
      if (tag->IsPairedEnd()) open_spans.erase(tag->BeginPartner());
      p += kTag;
      continue;
    }
    const size_t start = p;
    while (p < length && text[p] != u'\n' && !(text[p] == sEmbedded::kEsc && tagged_.IsTagAt(p))) ++p;
    const bool line_feed = p < length && text[p] == u'\n';
    if (line_feed) ++p;
    // The buffer state is set to the run just scanned, so the line's ExtendByLastRead takes in
    // exactly those characters.
    state = {p, start, 0, 0};
    tagged_.Restore(state);
    wrap(line);
    // After a line feed, the next line copies the finished line's state. It starts right after the
    // '\n', begins with the attributes in force there and sits directly below the finished line.
    if (line_feed) {
      cTextLineBase& done = *line;
      auto next = NewLine();
      next->Assign(done);
      (void)next->SetText(p, 0);
      next->SetStartAttributes(done.CurrentAttributes());
      next->SetTop(done.Top() + done.Height());
      next->Clear();
      // The twin is looked up before the finished line is appended, while both lines are still at
      // hand for comparing metrics.
      const size_t twin = old_twin(done, *next);
      AppendLine(std::move(line));
      line = std::move(next);
      if (twin != SIZE_MAX) {
        // From here on the old lines are what a layout would give again, moved.
        const i32 shift = line->Top() - tail[twin]->Top();
        for (size_t t = twin; t < tail.size(); ++t) {
          cTextLineBase& old = *tail[t];
          (void)old.SetText(static_cast<size_t>(static_cast<i64>(old.First()) + change.delta), old.Length());
          old.SetTop(old.Top() + shift);
          AppendLine(std::move(tail[t]));
        }
        // The current line was replaced by the reused lines, so it is dropped here and not
        // appended again after the loop.
        line.reset();
        break;
      }
    }
  }
  if (line) AppendLine(std::move(line));
  // The zoom's bounds follow the text as it is now.
  smallest_size_ = largest_size_ = tagged_.Attributes().font.size;
  for (const auto& l : Lines()) {
    smallest_size_ = std::min(smallest_size_, l->SmallestSize());
    largest_size_ = std::max(largest_size_, l->LargestSize());
  }
  // Records what this layout was built from. The next ChangeSinceLayout compares with it, and the
  // next LayOutLines tests width, zoom and document attributes against it.
  laid_text_.assign(tagged_.Content());
  laid_width_ = width;
  laid_zoom_ = zoom;
  laid_document_ = tagged_.Attributes();
  const cTextLineBase& last = *Lines().back();
  // The content is at least as tall as the view and leaves one line's height below the last line.
  // For example, a last line at top 400 with height 20 in a 300 pixel view gives 440.
  content_height_ = std::max(height, last.Top() + 2 * last.Height());
  host_->SetContentHeight(content_height_);
}

void cTextEditBase::Relayout() { LayOutLines(host_->ViewWidth(), host_->ViewHeight()); }

void cTextEditBase::SetZoom(double zoom) {
  // For example, a largest size of 36 at zoom 3 would draw 108, so the zoom becomes 2. A smallest
  // size of 10 at zoom 0.5 would draw 5, so the zoom becomes 0.8. The lower bound is checked last
  // and wins when the two bounds conflict.
  if (largest_size_ * zoom > kLargestDrawn) zoom = kLargestDrawn / largest_size_;
  if (smallest_size_ * zoom < kSmallestDrawn) zoom = kSmallestDrawn / smallest_size_;
  // The caret is remembered as a buffer position because Relayout clears it. Without a caret it is
  // put at position 0 afterwards.
  const size_t pointer = caret_.IsValid() ? caret_.Pointer() : 0;
  SetZoomFactor(zoom);
  Relayout();
  SetCaretFromPointer(pointer);
  host_->Repaint();
}

void cTextEditBase::PinchZoom(double start, double distance) {
  // A start distance of zero or less would divide by zero and is ignored.
  if (start <= 0) return;
  // The factor passed is 1 plus half the relative change. A pinch from 100 to 160 gives (100 + 30)
  // / 100 = 1.3.
  SetZoom((start + (distance - start) * 0.5) / start);
}

void cTextEditBase::Paint(cTextCanvas& canvas) {
  const i32 width = host_->ViewWidth();
  const bool selection = HasSelection();
  const cTextLineMarker* first = &anchor_;
  const cTextLineMarker* last = &end_;
  // first is the selection marker nearer the start of the text, whichever way the user dragged.
  if (selection && end_.Less(anchor_)) std::swap(first, last);
  // Only the lines in view: the surface is as tall as the text, the scroll box shows a part.
  const i32 view_top = host_->ScrollY();
  const i32 view_bottom = view_top + host_->ViewHeight();
  for (const auto& line : Lines()) {
    if (line->Top() + line->Height() <= view_top) continue;
    // Lines are in top order, so once one line starts below the view, all later ones do too.
    if (line->Top() >= view_bottom) break;
    sTextHighlight highlight;
    // Lines strictly between the two marker lines are highlighted over their full width. A marker
    // line is cut at the marker's X, so a 200 pixel line with the first marker at 50 gets left 50
    // and width 150.
    if (selection && line->Top() >= first->Line()->Top() && line->Top() <= last->Line()->Top()) {
      i32 left = 0;
      i32 right = line->Width() - 1;
      if (line.get() == first->Line()) left = first->X();
      if (line.get() == last->Line()) right = last->X();
      highlight.left = left + line->AlignmentOffset(width);
      highlight.width = std::max(0, right - left + 1);
    }
    line->Draw(canvas, width, Zoom(), highlight);
  }
}

bool cTextEditBase::CaretRect(i32& x, i32& y, i32& width, i32& height) {
  if (!caret_.IsValid()) return false;
  // With a controls object present but inactive, no caret is shown.
  if (controls_ != nullptr && !controls_->IsActive()) return false;
  cTextLineBase& line = *caret_.Line();
  // The caret's X is measured from the line's start, so the alignment offset for the view width is
  // added to it.
  x = line.AlignmentOffset(host_->ViewWidth()) + caret_.X();
  y = line.Top();
  width = kCaretWidth;
  height = line.Height();
  return true;
}

// Returns the first line whose ContainsY accepts y, or rc::kNotFound with out left untouched.
i32 cTextEditBase::LineAtY(cTextLineBase*& out, i32 y) const {
  for (const auto& line : Lines()) {
    if (line->ContainsY(y)) {
      out = line.get();
      return rc::kOk;
    }
  }
  return rc::kNotFound;
}

i32 cTextEditBase::LineAtPointer(cTextLineBase*& out, size_t pointer) const {
  for (const auto& line : Lines()) {
    if (line->ContainsPointer(pointer)) {
      out = line.get();
      return rc::kOk;
    }
  }
  return rc::kNotFound;
}

// ---------------------------------------------------------------- tag searches

i32 cTextEditBase::NextTag(Tag*& out) {
  // Scans from the buffer position. On a hit, it leaves the position on the tag (not past it) and
  // folds the tag into scan_attributes_. A caller that does not step past the tag would find the
  // same one again.
  out = nullptr;
  const size_t length = tagged_.Length();
  for (size_t p = tagged_.Position(); p < length; ++p) {
    if (Tag* tag = tagged_.TagAt(p)) {
      tagged_.SetPosition(p);
      (void)tag->Apply(scan_attributes_);
      out = tag;
      return rc::kOk;
    }
  }
  return rc::kNotFound;
}

i32 cTextEditBase::FindTagForward(Tag*& out, i32 kind) {
  while (Succeeded(NextTag(out))) {
    if (out->Kind() == kind) return rc::kOk;
    // Steps past a tag of the wrong kind so the next NextTag call moves on to the following tag.
    tagged_.SetPosition(tagged_.Position() + kTag);
  }
  out = nullptr;
  return rc::kNotFound;
}

// Searches forward from the buffer position for the end tag paired with begin. It reports where
// that tag stands and leaves the position unchanged.
i32 cTextEditBase::FindEndPartner(size_t& out, const Tag& begin) const {
  const size_t length = tagged_.Length();
  for (size_t p = tagged_.Position(); p < length; ++p) {
    if (const Tag* tag = tagged_.TagAt(p); tag != nullptr && tag->IsEnd() && tag->BeginPartner() == &begin) {
      out = p;
      return rc::kOk;
    }
  }
  return rc::kNotFound;
}

i32 cTextEditBase::FindBeginPartner(size_t& out, const Tag& end) const {
  // The search starts at the buffer position itself and moves toward 0. The p-- > 0 form still
  // tests position 0 and stops without wrapping below zero.
  for (size_t p = std::min(tagged_.Position() + 1, tagged_.Length()); p-- > 0;) {
    if (const Tag* tag = tagged_.TagAt(p); tag != nullptr && tag->IsBegin() && tag->EndPartner() == &end) {
      out = p;
      return rc::kOk;
    }
  }
  return rc::kNotFound;
}

i32 cTextEditBase::FindWrappingTag(Tag*& out, i32 kind) {
  out = nullptr;
  if (!HasSelection()) return rc::kNotFound;
  size_t from = anchor_.Pointer();
  size_t to = end_.Pointer();
  if (to < from) std::swap(from, to);
  // The runs of tags around each end of the selection: a span wrapping it exactly has its begin
  // tag in the first and its end tag in the second.
  auto run = [this](size_t at) {
    // The run around a selection edge reaches back over the tags just before the edge and forward
    // over the tags at it.
    size_t first = at;
    while (first >= kTag && tagged_.IsTagAt(first - kTag)) first -= kTag;
    return sRange{first, SkipTagsAt(at)};
  };
  const sRange head = run(from);
  const sRange tail = run(to);
  for (size_t p = head.from; p < head.to; p += kTag) {
    Tag* tag = tagged_.TagAt(p);
    // Every position in head holds a tag, so TagAt never returns null here. Only a paired begin of
    // the wanted kind can wrap the selection.
    if (tag->Kind() != kind || !tag->IsPairedBegin()) continue;
    // The end tag must come after its begin, which matters when both edges share the same run of
    // tags.
    for (size_t q = std::max(tail.from, p + kTag); q < tail.to; q += kTag) {
      if (tagged_.TagAt(q) == tag->EndPartner()) {
        out = tag;
        return rc::kOk;
      }
    }
  }
  return rc::kNotFound;
}

// ---------------------------------------------------------------- input methods

size_t cTextEditBase::PlainOffset(size_t pointer, i64 offset) const {
  // Moves by offset characters, without counting tags, and treats a surrogate pair as one
  // character. For "a", a tag, then "b", starting at 0 with offset 2, the steps go to 1 and then
  // to 2 + kTag. Movement stops at either end of the buffer.
  size_t p = std::min(pointer, tagged_.Length());
  for (; offset > 0 && p < tagged_.Length(); --offset) {
    p = SkipTagsAt(p);
    if (p < tagged_.Length()) p += CharLengthAt(p);
  }
  for (; offset < 0 && p > 0; ++offset) {
    while (p >= kTag && tagged_.IsTagAt(p - kTag)) p -= kTag;
    if (p == 0) break;
    --p;
    if (p > 0 && IsLow(tagged_.Text()[p]) && IsHigh(tagged_.Text()[p - 1])) --p;
  }
  return p;
}

void cTextEditBase::SurroundingText(std::u16string& text, size_t& caret, size_t& anchor) {
  text.clear();
  caret = anchor = 0;
  if (!caret_.IsValid()) return;
  const size_t at = caret_.Pointer();
  // The other selection end is the marker that is not at the caret. Without a selection, both ends
  // are the caret.
  const size_t mark = HasSelection() ? (anchor_.Pointer() == at ? end_.Pointer() : anchor_.Pointer()) : at;
  const char16_t* chars = tagged_.Text();
  const size_t length = tagged_.Length();
  const size_t low = std::min(at, mark);
  const size_t high = std::max(at, mark);
  size_t start = low;
  while (start > 0 && chars[start - 1] != u'\n') --start;
  size_t stop = high;
  while (stop < length && chars[stop] != u'\n') ++stop;
  for (size_t p = start; p < stop;) {
    // Buffer positions are turned into offsets in the tag-free text. A position sitting before a
    // tag gets the offset of the character that follows the tag.
    if (p == at) caret = text.size();
    if (p == mark) anchor = text.size();
    if (tagged_.IsTagAt(p)) {
      p += kTag;
      continue;
    }
    text += chars[p++];
  }
  // A caret or anchor at or past the paragraph's end maps to the end of the text.
  if (at >= stop) caret = text.size();
  if (mark >= stop) anchor = text.size();
}

void cTextEditBase::DeleteAroundCaret(i32 start, i32 length) {
  if (!caret_.IsValid() || length <= 0) return;
  const size_t at = caret_.Pointer();
  // start and length count plain characters from the caret, so start may be negative. With the
  // caret after "hello", start -2 and length 2 delete "lo".
  const size_t from = PlainOffset(at, start);
  const size_t to = PlainOffset(from, length);
  if (to <= from) return;
  // Passing true lets this deletion join a typing run that is already open instead of pushing its
  // own snapshot.
  BeginEdit(true);
  ClearSelection();
  DeleteRange(from, to);
  EndEdit();
  // The commit that follows joins this step: the correction is undone as one.
  typing_run_ = true;
  typing_end_ = caret_.Pointer();
}

bool cTextEditBase::CaretFont(sFont& out) {
  if (!caret_.IsValid()) return false;
  cTextLineBase& line = *caret_.Line();
  // The line's read position is moved to the caret so CurrentAttributes reports the font in force
  // there.
  line.MoveTo(caret_.Index());
  out = line.CurrentAttributes().font;
  // The size is scaled to the drawn size and rounded, so 12 at zoom 1.5 gives 18.
  out.size = static_cast<i32>(std::lround(out.size * Zoom()));
  return true;
}

// ---------------------------------------------------------------- helpers

cTextEditBase::tPositions cTextEditBase::TagPositions() const { return TagPositionsOf(tagged_); }

// Returns the first position at or after pos that does not start a tag, or pos itself when no tag
// starts there.
size_t cTextEditBase::SkipTagsAt(size_t pos) const {
  while (tagged_.IsTagAt(pos)) pos += kTag;
  return pos;
}

size_t cTextEditBase::CharLengthAt(size_t pos) const {
  const size_t length = tagged_.Length();
  if (pos >= length) return 0;
  const char16_t* text = tagged_.Text();
  // Returns 2 for a complete surrogate pair and 1 for any other unit, including a high unit at the
  // end of the text. Past the end it returns 0.
  return IsHigh(text[pos]) && pos + 1 < length && IsLow(text[pos + 1]) ? 2 : 1;
}

// Steps back only over paired end tags directly before pos. Text inserted at the result lands
// inside the spans that just ended, so it takes their formatting.
size_t cTextEditBase::BackOverEndTags(size_t pos) const {
  while (pos >= kTag) {
    Tag* tag = tagged_.TagAt(pos - kTag);
    if (tag == nullptr || !tag->IsPairedEnd()) break;
    pos -= kTag;
  }
  return pos;
}

void cTextEditBase::SetCaretFromPointer(size_t pointer) {
  (void)caret_.FromPointer(std::min(pointer, tagged_.Length()));
}

// Walks the line character by character and measures the width up to the end of each one. best is
// the last boundary whose width is at most x. With nearest, a following boundary that is closer
// wins: with boundaries at 0, 10 and 20 and x 16, the result is the boundary at 20 (4 away, not
// 6).
size_t cTextEditBase::IndexAtX(cTextLineBase& line, i32 x, bool nearest) {
  const double zoom = Zoom();
  const size_t length = line.Length();
  const char16_t* text = tagged_.Text() + line.First();
  size_t best = 0;
  i32 best_width = 0;
  size_t i = 0;
  while (i < length) {
    while (i < length && tagged_.IsTagAt(line.First() + i) && i + kTag <= length) i += kTag;
    if (i >= length || text[i] == u'\n') break;
    i += IsHigh(text[i]) && i + 1 < length && IsLow(text[i + 1]) ? 2 : 1;
    const i32 w = line.WidthUpTo(i, zoom);
    if (w > x) {
      if (nearest && w - x < x - best_width) best = i;
      break;
    }
    best = i;
    best_width = w;
  }
  return best;
}

cTextLineBase* cTextEditBase::LineForPointer(i32 y) {
  cTextLineBase* line = nullptr;
  if (Succeeded(LineAtY(line, y))) return line;
  // A y below every line selects the last line. A y matching no line and not below them gives
  // nullptr.
  if (!Lines().empty() && y >= Lines().back()->Top()) return Lines().back().get();
  return nullptr;
}

Tag* cTextEditBase::LinkAt(size_t pointer, const sAttributes& attributes) const {
  // Only text drawn in hyperlink style can belong to a link.
  if ((attributes.font.style & sFont::kHyperlink) == 0) return nullptr;
  const size_t length = tagged_.Length();
  // The link returned is the begin partner of the first link end tag found after pointer. Other
  // tags are skipped whole, since the loop's own increment adds the last of the kTag characters.
  for (size_t p = pointer; p < length; ++p) {
    Tag* tag = tagged_.TagAt(p);
    if (tag == nullptr) continue;
    if (tag->Kind() == Tag::kLinkEnd) return tag->IsPairedEnd() ? tag->BeginPartner() : nullptr;
    p += kTag - 1;
  }
  return nullptr;
}

bool cTextEditBase::IsWordChar(size_t pos) const {
  // A position counts as a word character only if it is in range, does not start a tag, and holds
  // a letter or digit.
  return pos < tagged_.Length() && !tagged_.IsTagAt(pos) && cCharString::IsLetterOrDigit(tagged_.Text()[pos]);
}

// ---------------------------------------------------------------- markers

void cTextEditBase::ClearSelection() {
  anchor_.Clear();
  end_.Clear();
}

void cTextEditBase::OrderSelection() {
  // Swaps the markers only when both are valid and end_ lies before anchor_. Afterwards anchor_ is
  // the earlier one.
  if (!end_.IsValid() || !anchor_.IsValid() || !end_.Less(anchor_)) return;
  cTextLineBase* line = anchor_.Line();
  const size_t index = anchor_.Index();
  const i32 x = anchor_.X();
  anchor_.Set(end_.Line(), end_.Index(), end_.X());
  end_.Set(line, index, x);
}

cTextEditBase::sRange cTextEditBase::SelectionRange() {
  const size_t length = tagged_.Length();
  // With no selection, the range is empty and sits at the end of the text.
  size_t start = length;
  size_t end = length;
  if (HasSelection()) {
    start = anchor_.Pointer();
    end = end_.Pointer();
    if (end < start) std::swap(start, end);
  }
  // An edge directly after a tag moves back before it, tested by the tag's last character and a
  // tag start kTag back. The range then includes the formatting that opens at its front.
  auto back_over_tags = [this](size_t p) {
    while (p >= kTag && tagged_.Text()[p - 1] == sEmbedded::kSub && tagged_.IsTagAt(p - kTag)) p -= kTag;
    return p;
  };
  start = back_over_tags(start);
  end = back_over_tags(end);
  const auto positions = TagPositions();
  // The end grows over end tags directly after it whose begin lies inside the range, so spans that
  // are wholly selected are taken with both of their tags.
  for (size_t p = end; Tag* tag = tagged_.TagAt(p); p += kTag) {
    if (!tag->IsPairedEnd() || PositionIn(positions, tag->BeginPartner()) < start) break;
    end = p + kTag;
  }
  for (size_t p = start; Tag* tag = tagged_.TagAt(p); p += kTag) {
    if (!tag->IsPairedBegin()) continue;
    const size_t at = PositionIn(positions, tag->EndPartner());
    // A begin tag at the start whose end tag lies before the range's end pushes the end past that
    // end tag, so a span that opens the range is never cut inside its own end tag.
    if (at + kTag <= end || at < end) end = std::max(end, at + kTag);
  }
  // Side effects that callers rely on: the selection is cleared and the buffer position moves to
  // the start of the range.
  ClearSelection();
  tagged_.SetPosition(start);
  return {start, std::min(end, length)};
}

void cTextEditBase::SelectInLine(size_t from, size_t to, size_t line_number) {
  if (Lines().empty()) return;
  // A line number past the end selects on the last line. Widths are taken at zoom 1.0 whatever the
  // current zoom is.
  cTextLineBase* line = LineAt(std::min(line_number, LineCount() - 1));
  anchor_.Set(line, from, line->WidthUpTo(from, 1.0));
  end_.Set(line, to, line->WidthUpTo(to, 1.0));
}

// ---------------------------------------------------------------- caret movement

i32 cTextEditBase::MoveCaret(i32 n) {
  // MoveCaret(0) moves nothing: it only sets the buffer position to the caret, clamped to the
  // text. Key and TypeText use it that way.
  size_t pos = std::min(caret_.Pointer(), tagged_.Length());
  const char16_t* text = tagged_.Text();
  i32 result = rc::kOk;
  // A backward step leaves one character (a whole surrogate pair) and then every tag directly
  // before it. Ending on a tag's last character means the tag is passed as a whole and one more
  // character is taken.
  while (n < 0) {
    if (pos == 0) {
      result = rc::kNotFound;
      break;
    }
    --pos;
    if (pos > 0 && IsLow(text[pos]) && IsHigh(text[pos - 1])) --pos;
    bool at_start = false;
    while (pos >= kTag - 1 && text[pos] == sEmbedded::kSub && tagged_.IsTagAt(pos - (kTag - 1))) {
      pos -= kTag - 1;
      // A step that only passes tags down to position 0 counts as failed, although the caret still
      // ends at 0.
      if (pos == 0) {
        at_start = true;
        break;
      }
      --pos;
      if (pos > 0 && IsLow(text[pos]) && IsHigh(text[pos - 1])) --pos;
    }
    if (at_start) {
      result = rc::kNotFound;
      break;
    }
    ++n;
  }
  // A forward step passes the tags at the position, one character, then the tags after it. So the
  // caret lands after any formatting that follows the character.
  while (n > 0) {
    if (pos >= tagged_.Length()) {
      result = rc::kNotFound;
      break;
    }
    pos = SkipTagsAt(pos);
    pos = SkipTagsAt(pos + CharLengthAt(pos));
    --n;
  }
  // The return value is rc::kNotFound when an end of the text cut the move short. The caret still
  // stays where the move stopped.
  tagged_.SetPosition(pos);
  SetCaretFromPointer(pos);
  return result;
}

i32 cTextEditBase::MoveCaretLines(i32 n) {
  if (!caret_.IsValid()) return rc::kNotFound;
  cTextLineBase& line = *caret_.Line();
  // The target column is the caret's drawn X on its own line at the current zoom.
  const i32 x = line.WidthUpTo(caret_.Index(), Zoom());
  const i64 count = static_cast<i64>(LineCount());
  const i64 target_number = std::clamp<i64>(LineNumber(&line) + n, 0, count - 1);
  cTextLineBase& target = *LineAt(static_cast<size_t>(target_number));
  // The X is probed 3 pixels to the right of the caret's column before looking up the index.
  size_t index = IndexAtX(target, x + 3, false);
  const bool last = target_number == count - 1;
  const bool ends_with_feed = target.Length() > 0 && tagged_.Text()[target.First() + target.Length() - 1] == u'\n';
  // On any line but the last, and on a last line ending in '\n', the index stays below the line's
  // length. This keeps the caret before the line feed or wrap point instead of on the next line's
  // start.
  if (index >= target.Length() && target.Length() > 0 && (!last || ends_with_feed)) index = target.Length() - 1;
  const size_t pointer = target.First() + index;
  tagged_.SetPosition(pointer);
  SetCaretFromPointer(pointer);
  return target_number == LineNumber(&line) + n ? rc::kOk : rc::kNotFound;
}

template <typename Fn>
void cTextEditBase::MoveSelecting(u32 shift_state, Fn move) {
  // Any caret move ends the typing run, so typing after it starts a new undo step.
  typing_run_ = false;
  if ((shift_state & shift::kShift) == 0) {
    ClearSelection();
    move();
    return;
  }
  // Starting a shift selection anchors it at the caret as it was before the move. An existing
  // anchor stays, so repeated shift moves grow the same selection.
  if (!anchor_.IsValid()) {
    anchor_.Set(caret_.Line(), caret_.Index(), caret_.Line()->WidthUpTo(caret_.Index(), Zoom()));
    end_.Clear();
  }
  move();
  end_.Set(caret_.Line(), caret_.Index(), caret_.Line()->WidthUpTo(caret_.Index(), Zoom()));
  host_->Repaint();
}

void cTextEditBase::MoveHorizontal(i32 n, u32 shift_state) {
  MoveSelecting(shift_state, [this, n] { (void)MoveCaret(n); });
}

void cTextEditBase::MoveVertical(i32 n, u32 shift_state) {
  MoveSelecting(shift_state, [this, n] { (void)MoveCaretLines(n); });
}

// Forward: passes the rest of the current word (and tags), then the gap up to the next word's
// start. Backward: passes the gap, then the word, then skips tags forward. In "ab cd" with the
// caret at 5 this goes back to 3, and forward from 0 it goes to 3.
void cTextEditBase::MoveWord(i32 direction) {
  size_t pos = caret_.Pointer();
  const size_t length = tagged_.Length();
  if (direction > 0) {
    while (pos < length && (IsWordChar(pos) || tagged_.IsTagAt(pos))) pos += tagged_.IsTagAt(pos) ? kTag : 1;
    while (pos < length && !IsWordChar(pos)) pos += tagged_.IsTagAt(pos) ? kTag : CharLengthAt(pos);
  } else {
    // A tag counts as one backward step, detected by its last character and a tag start kTag back.
    auto step_back = [this](size_t p) {
      if (p >= kTag && tagged_.Text()[p - 1] == sEmbedded::kSub && tagged_.IsTagAt(p - kTag)) return p - kTag;
      return p - 1;
    };
    auto word_before = [&](size_t p) {
      const size_t q = step_back(p);
      return IsWordChar(q) || tagged_.IsTagAt(q);
    };
    while (pos > 0 && !IsWordChar(step_back(pos))) pos = step_back(pos);
    while (pos > 0 && word_before(pos)) pos = step_back(pos);
    pos = SkipTagsAt(pos);
  }
  tagged_.SetPosition(pos);
  SetCaretFromPointer(pos);
}

void cTextEditBase::MoveLineEnd(bool end) {
  if (!caret_.IsValid()) return;
  cTextLineBase& line = *caret_.Line();
  size_t index = 0;
  // Home goes to index 0. End goes to the length, pulled back one on every line but the last and
  // on a last line ending in '\n', so the caret stays before the line break.
  if (end) {
    index = line.Length();
    const bool last = LineNumber(&line) == static_cast<i64>(LineCount()) - 1;
    const bool feed = index > 0 && tagged_.Text()[line.First() + index - 1] == u'\n';
    if (index > 0 && (!last || feed)) --index;
  }
  const size_t pointer = line.First() + index;
  tagged_.SetPosition(pointer);
  SetCaretFromPointer(pointer);
}

// ---------------------------------------------------------------- edits

void cTextEditBase::InsertChar(char16_t c) {
  size_t pos = std::min(caret_.Pointer(), tagged_.Length());
  // In insert mode, or at the end of the text, the character goes before the end tags that precede
  // the position, so it continues the span just typed in. Otherwise (overwrite) it replaces the
  // next character after any tags, even a line feed.
  if (insert_mode_ || pos >= tagged_.Length()) {
    pos = BackOverEndTags(pos);
    tagged_.Insert(pos, std::u16string_view(&c, 1));
  } else {
    pos = SkipTagsAt(pos);
    tagged_.Erase(pos, CharLengthAt(pos));
    tagged_.Insert(pos, std::u16string_view(&c, 1));
  }
  modified_ = true;
  // The new caret position is worked out before Relayout, which clears the caret, and set again
  // afterwards.
  const size_t after = SkipTagsAt(pos + 1);
  Relayout();
  tagged_.SetPosition(after);
  SetCaretFromPointer(after);
  host_->Repaint();
}

i32 cTextEditBase::InsertText(std::u16string_view text, size_t index) {
  size_t pos = std::min(index, tagged_.Length());
  // Moves past tags at the position up to the first paired begin. Text lands after spans that end
  // here but outside any span that begins here.
  while (Tag* tag = tagged_.TagAt(pos)) {
    if (tag->IsPairedBegin()) break;
    pos += kTag;
  }
  tagged_.Insert(pos, text);
  tagged_.SetPosition(pos + text.size());
  // Redundant tags are removed with the position just after the text. The position is read back
  // because removals before it shift it.
  RemoveRedundantTags();
  const size_t after = tagged_.Position();
  Relayout();
  tagged_.SetPosition(after);
  SetCaretFromPointer(after);
  modified_ = true;
  host_->Repaint();
  return static_cast<i32>(text.size());
}

i32 cTextEditBase::InsertHtml(std::u16string_view text, size_t index) {
  size_t pos = std::min(index, tagged_.Length());
  while (Tag* tag = tagged_.TagAt(pos)) {
    if (tag->IsPairedBegin()) break;
    pos += kTag;
  }
  // The first <html>, <body ...>, </html> and </body> markers are removed before parsing, with a
  // case-insensitive match.
  std::u16string stripped(text);
  RemoveFirstNoCase(stripped, u"<html>", false);
  RemoveFirstNoCase(stripped, u"<body", true);
  RemoveFirstNoCase(stripped, u"</html>", false);
  RemoveFirstNoCase(stripped, u"</body>", false);
  cTagStringBuf parsed;
  // Parsing in a separate buffer that has the document's attributes makes the fragment's tags save
  // and set against the same base as the text they join.
  parsed.SetAttributes(tagged_.Attributes());
  (void)Parse(stripped, parsed);
  // The parsed tags live in the temporary buffer's table: they come over as a capture.
  sTaggedText capture;
  capture.chars.assign(parsed.Content());
  // records maps each parsed tag to its index in the capture, so partner pointers can be turned
  // into indices in a second pass.
  std::unordered_map<const Tag*, size_t> records;
  for (size_t p = 0; p < parsed.Length();) {
    Tag* tag = parsed.TagAt(p);
    if (tag == nullptr) {
      ++p;
      continue;
    }
    records[tag] = capture.tags.size();
    capture.tags.push_back(
        {p, tag->Kind(), tag->Saved(), tag->Set(), tag->ClearedStyle(), tag->SetStyle(), tag->Link(), -1});
    p += kTag;
  }
  for (auto& record : capture.tags) {
    Tag* tag = parsed.TagAt(record.at);
    // A partner outside this parse has no record, so the record keeps partner -1 and is inserted
    // unpaired.
    if (Tag* partner = tag->Partner(); partner != nullptr && records.count(partner)) {
      record.partner = static_cast<i64>(records[partner]);
    }
  }
  (void)InsertCapture(capture, pos);
  tagged_.SetPosition(pos);
  RemoveRedundantTags();
  // The caret goes to the start of the pasted content, past its opening tags, not to its end.
  const size_t start = SkipTagsAt(tagged_.Position());
  Relayout();
  tagged_.SetPosition(start);
  SetCaretFromPointer(start);
  host_->Repaint();
  modified_ = true;
  // The count returned is the length of the stripped markup, not the number of characters
  // inserted.
  return static_cast<i32>(stripped.size());
}

void cTextEditBase::TypeText(std::u16string_view text) {
  if (text.empty()) return;
  // Passing true lets a keystroke right where the last one ended join the open typing run. A
  // selection prevents the join, because BeginEdit tests for it.
  BeginEdit(true);
  if (HasSelection()) DeleteSelection();
  (void)MoveCaret(0);
  const size_t index = tagged_.Position();
  (void)InsertText(text, index);
  // In overwrite mode the character after the typed text is removed, unless it is a line feed, so
  // overwriting never joins two paragraphs.
  if (!insert_mode_) {
    const size_t pos = SkipTagsAt(tagged_.Position());
    if (pos < tagged_.Length() && tagged_.Text()[pos] != u'\n') DeleteRange(pos, pos + CharLengthAt(pos));
  }
  EndEdit();
  // The run stays open at the new caret, so the next TypeText or DeleteAroundCaret at the same
  // place joins this undo step.
  typing_run_ = true;
  typing_end_ = caret_.Pointer();
}

void cTextEditBase::DeleteSelection() {
  // SelectionRange clears the selection and sets the buffer position to the range's start before
  // the deletion.
  const sRange range = SelectionRange();
  DeleteRange(range.from, range.to);
}

void cTextEditBase::DeleteRange(size_t from, size_t to) {
  const size_t end = std::min(to, tagged_.Length());
  from = std::min(from, end);
  // Tag positions are taken before the text changes, so every partner test compares against the
  // range as it was.
  const auto positions = TagPositions();
  size_t write = from;
  // Compacts in place: characters are dropped, and tags are either moved down to write or
  // destroyed.
  for (size_t p = from; p < end;) {
    Tag* tag = tagged_.TagAt(p);
    if (tag == nullptr) {
      ++p;
      continue;
    }
    // A tag is kept when its span crosses a boundary of the range: an end tag whose begin lies
    // before from, or a begin tag whose end lies at or past end. Tags of spans wholly inside are
    // destroyed.
    const bool keep = (tag->IsPairedEnd() && PositionIn(positions, tag->BeginPartner()) < from) ||
                      (tag->IsPairedBegin() && PositionIn(positions, tag->EndPartner()) >= end);
    if (keep) {
      for (size_t k = 0; k < kTag; ++k) tagged_.SetAt(write + k, tagged_.Text()[p + k]);
      write += kTag;
    } else {
      (void)tagged_.DestroyTagAt(p);
    }
    p += kTag;
  }
  // Everything from write to the old end is now deleted text, destroyed tags, or the old copies of
  // moved tags.
  tagged_.Erase(write, end - write);
  modified_ = true;
  // The caret goes after the tags left at the deletion point. RemoveRedundantTags may shift that
  // position, so it is read back.
  tagged_.SetPosition(SkipTagsAt(from));
  RemoveRedundantTags();
  const size_t pos = tagged_.Position();
  Relayout();
  tagged_.SetPosition(pos);
  SetCaretFromPointer(pos);
  host_->Repaint();
}

// Removes begin tags of kinds from kFontBegin on that change nothing against their saved
// attributes (link begins excepted), and paired begins whose end follows in the same run of tags.
// A removed begin takes its end partner with it. Returns how many begins were removed.
i32 cTextEditBase::RemoveRedundantTags() {
  size_t position = tagged_.Position();
  i32 count = 0;
  for (size_t p = 0; p < tagged_.Length();) {
    Tag* tag = tagged_.TagAt(p);
    if (tag == nullptr) {
      ++p;
      continue;
    }
    bool redundant = false;
    if (tag->IsBegin() && tag->Kind() >= Tag::kFontBegin) {
      sAttributes changed = tag->Saved();
      (void)tag->ApplyChange(changed);
      // A link begin is kept even when it changes no attribute, because its address is what
      // matters.
      redundant = changed == tag->Saved() && tag->Kind() != Tag::kLinkBegin;
      if (!redundant && tag->IsPairedBegin()) {
        // An empty span is one whose end tag is reached through tags only, with no characters in
        // between.
        for (size_t q = p + kTag; Tag* next = tagged_.TagAt(q); q += kTag) {
          if (next == tag->EndPartner()) {
            redundant = true;
            break;
          }
        }
      }
    }
    if (!redundant) {
      p += kTag;
      continue;
    }
    if (Tag* end = tag->IsPairedBegin() ? tag->EndPartner() : nullptr) {
      for (size_t q = p + kTag; q < tagged_.Length(); ++q) {
        if (tagged_.TagAt(q) != end) continue;
        (void)tagged_.DestroyTagAt(q);
        tagged_.Erase(q, kTag);
        // Removals before the saved position move it back. A position inside a removed tag moves
        // to where that tag began: with the tag at 40 and the position at 42, the position becomes
        // 40.
        if (position > q) position -= std::min(position - q, kTag);
        break;
      }
    }
    (void)tagged_.DestroyTagAt(p);
    tagged_.Erase(p, kTag);
    if (position > p) position -= std::min(position - p, kTag);
    ++count;
  }
  tagged_.SetPosition(position);
  return count;
}

i32 cTextEditBase::WrapSelection(Tag*& out, size_t& end_index, i32 kind) {
  if (!HasSelection()) return rc::kNotFound;
  // The new span goes inside the spans that begin or end right at the selection's edges, so that
  // a change made to a whole span, or to its first letters, is not undone by the span's own tags.
  size_t from = anchor_.Pointer();
  size_t to = end_.Pointer();
  if (to < from) std::swap(from, to);
  // The front edge moves past the tags at it and the back edge back before the tags before it,
  // with the back never ahead of the front.
  from = SkipTagsAt(std::min(from, tagged_.Length()));
  to = std::min(to, tagged_.Length());
  while (to >= from + kTag && tagged_.IsTagAt(to - kTag)) to -= kTag;
  to = std::max(to, from);
  ClearSelection();
  const sRange range{from, to};
  const sAttributes empty = sAttributes::Nothing();
  // Both new tags start with empty attributes. The caller fills in the begin tag through out.
  const sEmbedded begin = tagged_.NewTag(kind, empty, empty);
  const sEmbedded end = tagged_.NewTag(kind + 1, empty, empty);
  Tag* begin_tag = tagged_.Tags().Find(sEmbedded::HandleAt(begin.chars, kTag));
  Tag* end_tag = tagged_.Tags().Find(sEmbedded::HandleAt(end.chars, kTag));
  Tag::Pair(*begin_tag, *end_tag);
  std::u16string closing(end.View());
  if (kind + 1 == Tag::kParagraphEnd) closing += u'\n';
  // The closing tag is inserted first, so the opening insertion does not move the range's start.
  tagged_.Insert(range.to, closing);
  std::u16string opening;
  // A paragraph span gets a line feed before its begin tag, and after its end tag, so it stands in
  // a paragraph of its own.
  if (kind == Tag::kParagraphBegin) opening += u'\n';
  opening += begin.View();
  tagged_.Insert(range.from, opening);
  tagged_.SetPosition(range.from);
  out = begin_tag;
  // end_index is just past the closing. With from 10, to 15 and no line feeds, it is 15 + 2 *
  // kTag.
  end_index = range.to + opening.size() + closing.size();
  return rc::kOk;
}

void cTextEditBase::ApplyFormat(const Tag& request) {
  OrderSelection();
  const sAttributes& want = request.Set();
  // A link span needs the hyperlink style and a non-empty address. A paragraph span is used when
  // an alignment is requested. Anything else becomes a block span.
  i32 kind = Tag::kBlockBegin;
  if ((request.SetStyle() & sFont::kHyperlink) != 0 && !request.Link().empty()) {
    kind = Tag::kLinkBegin;
  } else if (want.alignment != sAttributes::kAlignNone) {
    kind = Tag::kParagraphBegin;
  }
  if (!HasSelection()) return;
  BeginEdit(false);
  Tag* tag = nullptr;
  size_t end_index = 0;
  // Nothing changed if the wrap failed, so EndEdit drops the snapshot BeginEdit pushed.
  if (Failed(WrapSelection(tag, end_index, kind))) {
    EndEdit();
    return;
  }
  const size_t start = tagged_.Position();
  // New cleared bits are the old and requested cleared bits minus the requested set bits, and new
  // set bits likewise. A bit the request sets can never stay cleared.
  tag->SetStyleBits((tag->ClearedStyle() | request.ClearedStyle()) & ~request.SetStyle(),
                    (tag->SetStyle() | request.SetStyle()) & ~request.ClearedStyle());
  // Font values go into both the tag's saved and set attributes, so redundancy checks and layout
  // see the same values.
  auto both = [tag](auto apply) {
    apply(tag->Saved());
    apply(tag->Set());
  };
  if (want.font.size != 0) both([&](sAttributes& a) { a.font.size = want.font.size; });
  if (!want.font.family.empty()) both([&](sAttributes& a) { a.font.family = want.font.family; });
  if (kind == Tag::kLinkBegin) tag->SetLink(request.Link());
  if (want.font.foreground != 0) {
    // A colour of 0 means leave it unchanged, and 1 means reset it to 0.
    both([&](sAttributes& a) { a.font.foreground = want.font.foreground == 1 ? 0 : want.font.foreground; });
  }
  if (want.font.background != 0) {
    both([&](sAttributes& a) { a.font.background = want.font.background == 1 ? 0 : want.font.background; });
  }
  // Alignment goes into the set attributes only.
  if (want.alignment != sAttributes::kAlignNone) tag->Set().alignment = want.alignment;
  ClearSelection();
  Relayout();
  tagged_.SetPosition(start);
  SetCaretFromPointer(start);
  modified_ = true;
  EndEdit();
  host_->Repaint();
}

void cTextEditBase::RemoveFormatting(size_t from, size_t to) {
  // Removes every begin tag in the range and the end tag of each paired begin. End tags are kept,
  // and so are paired begins whose end lies beyond the range.
  size_t end = std::min(to, tagged_.Length());
  for (size_t p = from; p < end;) {
    Tag* tag = tagged_.TagAt(p);
    if (tag == nullptr) {
      ++p;
      continue;
    }
    // After each removal, p stays where it is and end shrinks by kTag, because the text behind
    // moved down.
    if (tag->IsEnd()) {
      p += kTag;
      continue;
    }
    if (tag->IsPairedBegin()) {
      // Where the end tag stands now (removals before it moved it); a span ending beyond stays.
      size_t at = p + kTag;
      while (at < end && tagged_.TagAt(at) != tag->EndPartner()) ++at;
      if (at + kTag > end) {
        p += kTag;
        continue;
      }
      (void)tagged_.DestroyTagAt(at);
      tagged_.Erase(at, kTag);
      end -= kTag;
    }
    (void)tagged_.DestroyTagAt(p);
    tagged_.Erase(p, kTag);
    end -= kTag;
  }
  Relayout();
  (void)ShowAttributes(sAttributes{});
}

// ---------------------------------------------------------------- undo

sTaggedText cTextEditBase::CaptureRange(size_t from, size_t to) const {
  sTaggedText capture;
  to = std::min(to, tagged_.Length());
  from = std::min(from, to);
  const auto positions = TagPositions();
  auto add = [&capture](const Tag* tag) {
    capture.tags.push_back({capture.chars.size(), tag->Kind(), tag->Saved(), tag->Set(), tag->ClearedStyle(),
                            tag->SetStyle(), tag->Link(), -1});
    // Each tag becomes a kTag-long placeholder with kEsc first and kSub last. InsertCapture
    // replaces it with a real tag's characters.
    std::u16string chars(kTag, u'\0');
    chars.front() = sEmbedded::kEsc;
    chars.back() = sEmbedded::kSub;
    capture.chars += chars;
    return capture.tags.size() - 1;
  };
  auto pair = [&capture](size_t a, size_t b) {
    capture.tags[a].partner = static_cast<i64>(b);
    capture.tags[b].partner = static_cast<i64>(a);
  };
  std::unordered_map<const Tag*, size_t> records;
  // Spans the range starts inside are opened at its front, outermost first.
  const std::vector<const Tag*> enclosing = EnclosingSpans(from, positions);
  for (const Tag* begin : enclosing) records[begin] = add(begin);
  std::vector<const Tag*> closed;  // begin tags inside whose end lies beyond
  for (size_t p = from; p < to;) {
    const Tag* tag = tagged_.TagAt(p);
    if (tag == nullptr) {
      capture.chars += tagged_.Text()[p++];
      continue;
    }
    if (tag->IsPairedBegin() && PositionIn(positions, tag->EndPartner()) >= to) closed.push_back(tag);
    records[tag] = add(tag);
    p += kTag;
  }
  for (const auto& [tag, index] : records) {
    // Pairs are made from the end-tag side only, so each pair is linked once. A partner outside
    // the range gets no link here.
    const auto partner = tag->IsBegin() ? records.end() : records.find(tag->Partner());
    if (tag->Partner() != nullptr && partner != records.end()) pair(partner->second, index);
  }
  // Spans still open at the end are closed there, innermost first.
  for (auto it = closed.rbegin(); it != closed.rend(); ++it) pair(records.at(*it), add((*it)->EndPartner()));
  for (auto it = enclosing.rbegin(); it != enclosing.rend(); ++it) {
    // Enclosing spans whose end lies inside the range were already paired by the loop above. Only
    // those ending at or past to get an end record here.
    if (PositionIn(positions, (*it)->EndPartner()) >= to) pair(records.at(*it), add((*it)->EndPartner()));
  }
  return capture;
}

size_t cTextEditBase::InsertCapture(const sTaggedText& text, size_t at) {
  std::u16string chars = text.chars;
  std::vector<Tag*> made(text.tags.size(), nullptr);
  for (size_t i = 0; i < text.tags.size(); ++i) {
    const sTaggedText::sTag& record = text.tags[i];
    // Each record becomes a new tag in the buffer's table with the record's kind, attributes,
    // address and style bits. The placeholder is overwritten on the assumption that the new tag is
    // kTag characters long.
    const sEmbedded e = tagged_.NewTag(record.kind, record.saved, record.set, record.link);
    made[i] = tagged_.Tags().Find(sEmbedded::HandleAt(e.chars, kTag));
    made[i]->SetStyleBits(record.cleared_style, record.set_style);
    chars.replace(record.at, kTag, e.View());
  }
  for (size_t i = 0; i < text.tags.size(); ++i) {
    const i64 partner = text.tags[i].partner;
    // Linking from the begin side only avoids pairing the same two tags twice. Records with
    // partner -1 stay unpaired.
    if (partner < 0 || made[i]->IsEnd()) continue;
    Tag::Pair(*made[i], *made[static_cast<size_t>(partner)]);
  }
  tagged_.Insert(std::min(at, tagged_.Length()), chars);
  // Returns how many characters were inserted, which callers add to the insertion point to find
  // the position after the content.
  return chars.size();
}

cTextEditBase::sSnapshot cTextEditBase::Snapshot() const {
  // The snapshot holds the whole text as a capture, the document attributes and the caret position
  // (0 without a caret).
  return {CaptureRange(0, tagged_.Length()), tagged_.Attributes(), caret_.IsValid() ? caret_.Pointer() : 0};
}

void cTextEditBase::RestoreSnapshot(const sSnapshot& snapshot) {
  full_layout_needed_ = true;  // handles start again at 1: equal characters may name other tags
  tagged_.ClearBuffer();
  link_tag_ = nullptr;
  tagged_.SetAttributes(snapshot.document);
  (void)InsertCapture(snapshot.text, 0);
  modified_ = true;
  Relayout();
  tagged_.SetPosition(snapshot.caret);
  SetCaretFromPointer(snapshot.caret);
  host_->Repaint();
}

void cTextEditBase::BeginEdit(bool typing) {
  edit_pushed_ = false;
  // A typing edit joins the open run when the caret is still where the run ended and nothing is
  // selected. It then pushes no snapshot, and EndEdit does nothing.
  if (typing && typing_run_ && caret_.IsValid() && caret_.Pointer() == typing_end_ && !HasSelection()) return;
  typing_run_ = false;
  undo_.push_back(Snapshot());
  // The history is capped at kUndoSteps by dropping the oldest snapshot.
  if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
  // The content is kept so EndEdit can tell whether the edit changed any character.
  pending_text_.assign(tagged_.Content());
  edit_pushed_ = true;
}

void cTextEditBase::EndEdit() {
  // An edit that changed no character (a Backspace at the start) is no step to undo.
  if (edit_pushed_ && tagged_.Content() == std::u16string_view(pending_text_)) {
    undo_.pop_back();
  } else if (edit_pushed_) {
    redo_.clear();
  }
  edit_pushed_ = false;
  pending_text_.clear();
}

i32 cTextEditBase::Undo() {
  if (undo_.empty()) return rc::kNotFound;
  typing_run_ = false;
  // The current state goes to the redo history before the last undo snapshot is restored.
  redo_.push_back(Snapshot());
  const sSnapshot snapshot = std::move(undo_.back());
  undo_.pop_back();
  RestoreSnapshot(snapshot);
  return rc::kOk;
}

i32 cTextEditBase::Redo() {
  if (redo_.empty()) return rc::kNotFound;
  typing_run_ = false;
  // The current state goes to the undo history before the last redo snapshot is restored.
  undo_.push_back(Snapshot());
  const sSnapshot snapshot = std::move(redo_.back());
  redo_.pop_back();
  RestoreSnapshot(snapshot);
  return rc::kOk;
}

// ---------------------------------------------------------------- keys

bool cTextEditBase::Key(i32 key, char16_t character, u32 shift_state) {
  // Keys do nothing without a caret. The buffer position is synced with the caret first, because
  // every case below reads it.
  if (!caret_.IsValid()) return false;
  (void)MoveCaret(0);
  const bool ctrl = (shift_state & shift::kCtrl) != 0;
  const bool with_shift = (shift_state & shift::kShift) != 0;
  bool consumed = true;
  switch (key) {
    case kKeyBackspace:
      BeginEdit(false);
      if (HasSelection()) {
        DeleteSelection();
      } else if (Succeeded(MoveCaret(-1))) {
        const size_t pos = tagged_.Position();
        DeleteRange(pos, pos + CharLengthAt(pos));
      }
      EndEdit();
      break;
    case kKeyDelete:
      BeginEdit(false);
      if (HasSelection()) {
        DeleteSelection();
      } else {
        const size_t pos = tagged_.Position();
        const size_t text = SkipTagsAt(pos);
        // Delete removes from the caret through the next character, tags in between included.
        // DeleteRange keeps the tags of spans that cross the range.
        if (text < tagged_.Length()) DeleteRange(pos, text + CharLengthAt(text));
      }
      EndEdit();
      break;
    // Tab is consumed without doing anything.
    case kKeyTab:
      break;
    case kKeyPageUp:
    case kKeyPageDown: {
      const i32 line_height = std::max(1, caret_.Line()->Height());
      // The page size is the view height over the caret line's height, at least 1. A 600 pixel
      // view with 20 pixel lines moves 30 lines.
      const i32 lines = std::max(1, host_->ViewHeight() / line_height);
      MoveVertical(key == kKeyPageUp ? -lines : lines, shift_state);
      break;
    }
    case kKeyEnter:
      BeginEdit(false);
      if (HasSelection()) DeleteSelection();
      // The line feed and the deletion of any selection form one undo step.
      InsertChar(u'\n');
      EndEdit();
      break;
    case kKeyCtrl:
      consumed = false;
      break;
    case kKeyLeft:
    case kKeyRight: {
      const i32 n = key == kKeyLeft ? -1 : 1;
      if (ctrl) {
        MoveSelecting(shift_state, [this, n] { MoveWord(n); });
      } else {
        MoveHorizontal(n, shift_state);
      }
      break;
    }
    case kKeyUp:
    case kKeyDown:
      MoveVertical(key == kKeyUp ? -1 : 1, shift_state);
      break;
    case kKeyHome:
    case kKeyEnd:
      MoveSelecting(shift_state, [this, key] { MoveLineEnd(key == kKeyEnd); });
      break;
    case kKeyInsert:
      insert_mode_ = !insert_mode_;
      break;
    default:
      if (ctrl) {
        switch (key) {
          case kKeyA:
            SelectAll();
            break;
          // Without a selection the clipboard keeps what it holds.
          case kKeyC:
            if (HasSelection()) (void)CopyHtml();
            break;
          case kKeyV:
            if (clipboard_ != nullptr && clipboard_->HasText()) (void)PasteText();
            break;
          case kKeyX:
            if (HasSelection()) (void)CutHtml();
            break;
          case kKeyZ:
            (void)(with_shift ? Redo() : Undo());
            break;
          case kKeyY:
            (void)Redo();
            break;
          case kKeyS:
            break;  // saving is the window's
          default:
            consumed = false;
        }
      } else if (character >= 32) {
        TypeText(std::u16string_view(&character, 1));
      } else {
        consumed = false;
      }
  }
  // Runs after every key, consumed or not, to scroll and update the toolbar.
  AfterKey();
  return consumed;
}

void cTextEditBase::AfterKey() {
  if (!caret_.IsValid()) return;
  cTextLineBase& line = *caret_.Line();
  const i32 offset = host_->ScrollY();
  const i32 view = host_->ViewHeight();
  const i32 bottom = line.Top() + line.Height() - 1;
  // A caret line above the view scrolls so one line's height shows above it. A line below the view
  // scrolls so one line's height shows below it: top 500, height 20, view 400 at offset 0 gives
  // 519 + 20 - 400 + 1 = 140.
  if (line.Top() < offset) {
    host_->SetScrollY(std::max(0, line.Top() - line.Height()));
  } else if (bottom >= offset + view) {
    host_->SetScrollY(std::max(0, bottom + line.Height() - view + 1));
  }
  if (HasSelection()) {
    // The toolbar shows what the selection starts with, the text a format request would change.
    const cTextLineMarker& first = end_.Less(anchor_) ? end_ : anchor_;
    first.Line()->MoveTo(first.Index(), true);
    (void)ShowAttributes(first.Line()->CurrentAttributes());
  } else {
    line.MoveTo(caret_.Index());
    (void)ShowAttributes(line.CurrentAttributes());
  }
  host_->Repaint();
}

// ---------------------------------------------------------------- pointer

void cTextEditBase::MouseDown(i32 button, i32 x, i32 y) {
  typing_run_ = false;
  cTextLineBase* line = nullptr;
  const bool found = Succeeded(LineAtY(line, y));
  size_t index = 0;
  sAttributes attributes;
  if (found) {
    // x is turned into line coordinates by removing the alignment offset.
    const i32 lx = x - line->AlignmentOffset(host_->ViewWidth());
    // The toolbar shows the attributes at the character under the pointer, while the anchor takes
    // the nearest character boundary.
    const size_t under = IndexAtX(*line, lx, false);
    line->MoveTo(under, true);
    attributes = line->CurrentAttributes();
    (void)ShowAttributes(attributes);
    index = IndexAtX(*line, lx, true);
  }
  if ((button & mouse::kPrimary) != 0) {
    if (anchor_.IsValid() || end_.IsValid()) {
      ClearSelection();
      host_->Repaint();
    }
    // A primary press only sets the anchor. end_ follows in MouseMove, so a press alone leaves no
    // selection.
    if (found) anchor_.Set(line, index, line->WidthUpTo(index, Zoom()));
  }
  if ((button & mouse::kSecondary) != 0) {
    // The link under the pointer is remembered for the Edit hyperlink command, and the menu is
    // placed in view coordinates.
    link_tag_ = nullptr;
    edit_hyperlink_enabled_ = false;
    if (found) {
      if (Tag* link = LinkAt(line->PointerAtPosition(), attributes)) {
        link_tag_ = link;
        edit_hyperlink_enabled_ = true;
      }
    }
    host_->ShowContextMenu(x, y - host_->ScrollY());
  }
}

void cTextEditBase::MouseMove(u32 buttons, i32 x, i32 y) {
  cTextLineBase* line = nullptr;
  if (Failed(LineAtY(line, y))) return;
  const i32 lx = x - line->AlignmentOffset(host_->ViewWidth());
  line->MoveTo(IndexAtX(*line, lx, false), true);
  // Every move updates the link pointer state, so the hyperlink command follows the latest hover.
  Tag* link = LinkAt(line->PointerAtPosition(), line->CurrentAttributes());
  host_->SetLinkPointer(link != nullptr);
  link_tag_ = link;
  edit_hyperlink_enabled_ = link != nullptr;
  // While the primary button is held, the selection end follows the pointer to the nearest
  // boundary.
  if ((buttons & mouse::kPrimary) != 0) {
    const size_t index = IndexAtX(*line, lx, true);
    end_.Set(line, index, line->WidthUpTo(index, Zoom()));
    host_->Repaint();
  }
}

void cTextEditBase::MouseUp() { OrderSelection(); }

void cTextEditBase::Click(i32 x, i32 y) {
  typing_run_ = false;
  cTextLineBase* line = LineForPointer(y);
  if (line != nullptr) {
    const i32 lx = x - line->AlignmentOffset(host_->ViewWidth());
    const size_t index = IndexAtX(*line, lx, true);
    const size_t pointer = line->PointerAt(index);
    tagged_.SetPosition(pointer);
    SetCaretFromPointer(pointer);
    line->MoveTo(IndexAtX(*line, lx, false), true);
    Tag* link = LinkAt(line->PointerAtPosition(), line->CurrentAttributes());
    // A link is followed only when no selection end exists, so releasing a drag over a link does
    // not open it.
    if (link != nullptr && !end_.IsValid()) {
      (void)FollowLink(link->Link(), x, y);
    } else {
      host_->Repaint();
    }
  }
  // Focus and controls are activated even when the click hit no line.
  host_->TakeFocus();
  if (controls_ != nullptr) controls_->Activate();
}

void cTextEditBase::DoubleClick(i32 x, i32 y) {
  typing_run_ = false;
  cTextLineBase* line = LineForPointer(y);
  if (line != nullptr) {
    const i32 lx = x - line->AlignmentOffset(host_->ViewWidth());
    const size_t under = IndexAtX(*line, lx, false);
    line->MoveTo(under, true);
    (void)ShowAttributes(line->CurrentAttributes());
    size_t start = line->PointerAtPosition();
    tagged_.SetPosition(start);
    SetCaretFromPointer(start);
    size_t end = start;
    const size_t line_end = line->First() + line->Length();
    while (end < line_end && IsWordChar(end)) end += CharLengthAt(end);
    while (start > line->First() && IsWordChar(start) && IsWordChar(start - 1)) --start;
    anchor_.Set(line, start - line->First(), line->WidthUpTo(start - line->First(), Zoom()));
    end_.Set(line, end - line->First(), line->WidthUpTo(end - line->First(), Zoom()));
  }
  host_->TakeFocus();
  if (controls_ != nullptr) controls_->Activate();
  host_->Repaint();
}

void cTextEditBase::FocusGained() {
  // Keys act only with a caret; a text just loaded has none until it is clicked.
  if (!caret_.IsValid()) SetCaretFromPointer(SkipTagsAt(0));
  if (controls_ != nullptr) controls_->Activate();
  host_->Repaint();
}

i32 cTextEditBase::FollowLink(const std::u16string& link, i32 x, i32 y) {
  size_t first = 0;
  size_t last = link.size();
  while (first < last && cCharString::IsTrimWhite(link[first])) ++first;
  while (last > first && cCharString::IsTrimWhite(link[last - 1])) --last;
  std::u16string target = link.substr(first, last - first);
  if (target.starts_with(u"http://") || target.starts_with(u"https://")) {
    host_->OpenInBrowser(target);
    return rc::kOk;
  }
  // Any other target has '/' turned into '\\' and goes to the link callback. Without a callback
  // the result is rc::kNotFound.
  std::replace(target.begin(), target.end(), u'/', u'\\');
  if (link_fn_ == nullptr) return rc::kNotFound;
  return link_fn_(link_context_, this, target, x, y);
}

// ---------------------------------------------------------------- menu and clipboard

bool cTextEditBase::CommandEnabled(eCommand command) {
  switch (command) {
    case kSelectAll:
      return true;
    case kCopy:
    case kCopyPlain:
    case kCut:
    case kRemoveFormatting:
      return HasSelection();
    case kPaste:
      return clipboard_ != nullptr && clipboard_->HasText();
    case kEditHyperlink:
      return edit_hyperlink_enabled_;
    case kUndo:
      return CanUndo();
    case kRedo:
      return CanRedo();
    default:
      return false;
  }
}

const char16_t* cTextEditBase::CommandLabel(eCommand command) {
  static constexpr const char16_t* kLabels[] = {u"Select all",     u"Copy", u"Copy plain text",
                                                u"Paste",          u"Cut",  u"Remove formatting",
                                                u"Edit hyperlink", u"Undo", u"Redo"};
  // Labels are looked up by the command's value. Values outside 0 to kCommandCount - 1 give an
  // empty label.
  return command >= 0 && command < kCommandCount ? kLabels[command] : u"";
}

i32 cTextEditBase::RunCommand(eCommand command) {
  switch (command) {
    case kSelectAll:
      SelectAll();
      return rc::kOk;
    case kCopy:
      return CopyHtml();
    case kCopyPlain:
      return CopyPlainText();
    case kPaste:
      return PasteText();
    case kCut:
      return CutHtml();
    case kRemoveFormatting:
      RemoveFormattingCommand();
      return rc::kOk;
    case kEditHyperlink:
      return EditHyperlink();
    case kUndo:
      return Undo();
    case kRedo:
      return Redo();
    default:
      return rc::kNotFound;
  }
}

void cTextEditBase::SelectAll() {
  if (Lines().empty()) return;
  cTextLineBase* first = Lines().front().get();
  cTextLineBase* last = Lines().back().get();
  anchor_.Set(first, 0, 0);
  // The selection runs from the start of the first line to the full length and width of the last
  // line.
  end_.Set(last, last->Length(), last->Width());
  (void)ShowAttributes(first->StartAttributes());
  host_->Repaint();
}

i32 cTextEditBase::CopyRangeHtml(size_t from, size_t to) {
  if (clipboard_ == nullptr) return rc::kFail;
  cSubString::sState state;
  // The buffer's read state is saved and restored around the writers, so the caller's position is
  // the same afterwards.
  tagged_.Save(state);
  std::u16string html;
  std::u16string plain;
  const i32 result = HtmlOfRange(html, from, to);
  (void)PlainTextOfRange(plain, from, to);
  if (Succeeded(result)) {
    // Markup and plain text go to the clipboard together. The markup and a capture are also kept,
    // so a later paste can recognise this copy.
    clipboard_->SetHtml(html, plain);
    clip_html_ = html;
    clip_fragment_ = CaptureRange(from, to);
  }
  tagged_.Restore(state);
  return result;
}

i32 cTextEditBase::CopyHtml() {
  // Marks the clipboard as holding this editor's copy, which PasteText tests. SelectionRange
  // clears the selection, hence the repaint.
  own_clipboard_ = true;
  const sRange range = SelectionRange();
  host_->Repaint();
  return CopyRangeHtml(range.from, range.to);
}

i32 cTextEditBase::CopyPlainText() {
  // A plain copy clears the mark, so a later paste does not use the kept fragment.
  own_clipboard_ = false;
  const sRange range = SelectionRange();
  host_->Repaint();
  if (clipboard_ == nullptr) return rc::kFail;
  std::u16string plain;
  const i32 result = PlainTextOfRange(plain, range.from, range.to);
  clipboard_->SetText(plain);
  return result;
}

i32 cTextEditBase::CutHtml() {
  // The copy and the deletion form one undo step.
  BeginEdit(false);
  own_clipboard_ = true;
  const sRange range = SelectionRange();
  const i32 result = CopyRangeHtml(range.from, range.to);
  DeleteRange(range.from, range.to);
  EndEdit();
  return result;
}

i32 cTextEditBase::PasteText() {
  if (clipboard_ == nullptr || !caret_.IsValid()) return rc::kFail;
  BeginEdit(false);
  (void)MoveCaret(0);
  const size_t at = tagged_.Position();
  i32 result = rc::kFail;
  std::u16string html;
  std::u16string text;
  // When this editor made the last copy, the clipboard markup is compared with the kept copy. If
  // they match, the kept capture is inserted and the exact tags come back. Otherwise the markup is
  // parsed.
  if (own_clipboard_ && Succeeded(clipboard_->GetHtml(html))) {
    if (html == clip_html_) {
      // Our own copy comes back as it was taken, without going through markup.
      size_t pos = at;
      // Like InsertText, the fragment goes after tags at the caret up to the first paired begin.
      while (Tag* tag = tagged_.TagAt(pos)) {
        if (tag->IsPairedBegin()) break;
        pos += kTag;
      }
      const size_t inserted = InsertCapture(clip_fragment_, pos);
      tagged_.SetPosition(pos + inserted);
      RemoveRedundantTags();
      const size_t after = tagged_.Position();
      Relayout();
      tagged_.SetPosition(after);
      SetCaretFromPointer(after);
      modified_ = true;
      result = static_cast<i32>(inserted);
    } else {
      result = InsertHtml(html, at);
    }
  } else if (ReadsHtml() && Succeeded(clipboard_->GetHtml(html)) && html != clip_html_) {
    // Another program's copy (a web page, an office document) keeps what formatting the
    // narrative can show.
    result = InsertHtml(html, at);
  } else if (Succeeded(clipboard_->GetText(text))) {
    result = InsertText(text, at);
  }
  ClearSelection();
  // The mark is cleared after every paste, whichever path was taken.
  own_clipboard_ = false;
  EndEdit();
  host_->Repaint();
  return result;
}

void cTextEditBase::RemoveFormattingCommand() {
  // The removal is one undo step. SelectionRange clears the selection before it.
  BeginEdit(false);
  const sRange range = SelectionRange();
  RemoveFormatting(range.from, range.to);
  EndEdit();
}

i32 cTextEditBase::EditHyperlink() {
  if (link_tag_ == nullptr || controls_ == nullptr) return rc::kFail;
  // Kept by handle: the pointer may pass over other links while the link editor is open, and the
  // text (with the tag) may be deleted meanwhile.
  editing_link_ = link_tag_->Handle();
  return controls_->OpenLinkEditor(link_tag_->Link());
}

void cTextEditBase::SetLinkTarget(const std::u16string& text) {
  // The tag is looked up by its saved handle first, so a link deleted while the editor was open
  // yields null and nothing changes. An unchanged address is no edit.
  Tag* target = editing_link_ != 0 ? tagged_.Tags().Find(editing_link_) : link_tag_;
  editing_link_ = 0;
  link_tag_ = nullptr;
  if (target == nullptr || target->Link() == text) return;
  // A changed address is an edit like any other: it is saved with the narrative and undone.
  BeginEdit(false);
  target->SetLink(text);
  // The characters stay as they were, so the step is kept here rather than by EndEdit.
  edit_pushed_ = false;
  pending_text_.clear();
  redo_.clear();
  modified_ = true;
  host_->Repaint();
}

i32 cTextEditBase::ShowAttributes(const sAttributes& attributes) {
  if (controls_ == nullptr) return rc::kFail;
  // The controls take a tag, so the attributes are wrapped in a temporary block tag that saves and
  // sets the same values.
  const Tag tag(Tag::kBlockBegin, attributes, attributes);
  return controls_->ShowAttributes(tag);
}
