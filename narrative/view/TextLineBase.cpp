/*
 * Treats one line of the narrative as a span of the owner's tag-string buffer, starting at first_
 * and length_ characters long, where plain characters and embedded formatting tags of kTag
 * characters each are mixed. A cursor, position_, walks the span, and each tag it passes is
 * applied to current_, which starts from start_. Measure gives the width, height, baseline and
 * size range, and records each tag's x position. Draw later uses those positions, so a line must
 * be measured at the drawing zoom first. Wrap uses BreakIndex to move the text past the break into
 * the next line, which starts with the attributes in effect at the break.
 */
#include "narrative/view/TextLineBase.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/CharString.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "narrative/TagStringBuf.h"
#include "narrative/view/TextLines.h"
#include "narrative/view/TextMeasurer.h"

GB_MODULE(TextLineBase)

namespace {

// The order here must match eError; the static_assert keeps the two counts equal.
constexpr const char16_t* kMessages[] = {u"No formatting tag at the position", u"Line not in the text",
                                         u"Line position beyond the end of the text; clipped to the end"};
constexpr sErrorTable kErrors = MakeErrorTable(u"TextLineBase", kMessages);
enum eError : u32 { kErrNoTag, kErrNoLine, kErrBeyondEnd, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

constexpr size_t kTag = sEmbedded::kLength;

bool IsWhite(char16_t c) { return cCharString::IsWhite(c); }
// UTF-16 surrogate ranges, so that character-mode breaking never splits a pair.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

// A new line starts with the buffer's document attributes, and its smallest and largest sizes
// start at that font size.
cTextLineBase::cTextLineBase(cTextLines& owner)
    : owner_(&owner),
      buffer_(&owner.Buffer()),
      start_(owner.Buffer().Attributes()),
      current_(start_),
      smallest_(start_.font.size),
      largest_(start_.font.size) {
  UpdateDebugName();
}

void cTextLineBase::Assign(const cTextLineBase& other) {
  cClassRoot::operator=(other);
  owner_ = other.owner_;
  buffer_ = other.buffer_;
  start_ = other.start_;
  current_ = other.current_;
  top_ = other.top_;
  height_ = other.height_;
  width_ = other.width_;
  baseline_ = other.baseline_;
  first_ = other.first_;
  position_ = other.position_;
  length_ = other.length_;
  smallest_ = other.smallest_;
  largest_ = other.largest_;
}

const char16_t* cTextLineBase::Text() const { return buffer_->Text() + first_; }

// Answers null when a whole tag would not fit before the line's end, so a tag cut by the line end
// is never read. Otherwise the buffer decides, and it may answer null where no tag starts.
cTextEmbeddedData* cTextLineBase::TagAt(size_t index) const {
  if (index + kTag > length_) return nullptr;
  return buffer_->TagAt(first_ + index);
}

// Only the font size is scaled, rounded to the nearest integer: size 11 at zoom 1.5 gives 16.5,
// which rounds to 17.
sAttributes cTextLineBase::Scaled(double zoom) const {
  sAttributes scaled = current_;
  scaled.font.size = static_cast<i32>(std::lround(current_.font.size * zoom));
  return scaled;
}

std::u16string_view cTextLineBase::Visible(const char16_t* text, size_t max) {
  // A closing line feed takes no room on the line, and a measurer need not know what it is.
  if (max > 0 && text[max - 1] == u'\n') --max;
  return {text, max};
}

// Replays the line from its start, because the attributes at any index depend on every tag before
// it. The target is clamped to the line length. Answers the previous position.
size_t cTextLineBase::MoveTo(size_t index, bool skip_tags_there) {
  const size_t previous = position_;
  position_ = 0;
  current_ = start_;
  const size_t target = std::min(index, length_);
  while (position_ < target) {
    if (cTextEmbeddedData* tag = TagAt(position_)) {
      (void)tag->Apply(current_);
      position_ += kTag;
    } else {
      ++position_;
    }
  }
  if (skip_tags_there) SkipTagsForward();
  return previous;
}

// Grows the line by what the buffer read since its mark, but only when that mark is exactly the
// line's end, so the line stays contiguous. Otherwise nothing changes.
i32 cTextLineBase::ExtendByLastRead(double zoom) {
  const size_t mark = buffer_->Mark();
  const size_t end = std::min(buffer_->Position(), buffer_->Length());
  if (end > mark && mark == first_ + length_) {
    width_ += MeasureRun(Visible(buffer_->Text() + mark, end - mark), zoom);
    length_ += end - mark;
    position_ = length_;
  }
  return width_;
}

// Accepts only a tag at the buffer's current position that sits right at the line end. It stores
// the attributes in effect before the tag, for SkipTagsBackward, and its x position, for Draw.
i32 cTextLineBase::ExtendByTag() {
  const size_t at = first_ + length_;
  cTextEmbeddedData* tag = buffer_->Position() == at ? buffer_->TagAt(at) : nullptr;
  if (tag == nullptr) {
    ReportError(kErrors, kErrNoTag);
    return rc::kNotFound;
  }
  tag->SetSaved(current_);
  (void)tag->Apply(current_);
  tag->SetPosition(width_);
  length_ += kTag;
  position_ = length_;
  return rc::kOk;
}

// Stops at the next tag or at the line end and answers the count passed: 0 when the cursor already
// sits on a tag, kNotFound when it is at the end.
i32 cTextLineBase::NextRunEnd() {
  if (position_ >= length_) return rc::kNotFound;
  const size_t start = position_;
  while (position_ < length_ && TagAt(position_) == nullptr) ++position_;
  return static_cast<i32>(position_ - start);
}

// Leading tags (applied) and whitespace count toward the result, then the word up to whitespace or
// a tag.
size_t cTextLineBase::NextWordEnd() {
  const size_t start = position_;
  while (position_ < length_) {
    if (cTextEmbeddedData* tag = TagAt(position_)) {
      (void)tag->Apply(current_);
      position_ += kTag;
    } else if (IsWhite(Text()[position_])) {
      ++position_;
    } else {
      break;
    }
  }
  while (position_ < length_ && !IsWhite(Text()[position_]) && TagAt(position_) == nullptr) ++position_;
  return position_ - start;
}

size_t cTextLineBase::SkipSpaces() {
  const size_t start = position_;
  while (position_ < length_ && TagAt(position_) == nullptr && IsWhite(Text()[position_])) ++position_;
  return position_ - start;
}

i32 cTextLineBase::ReadTag(cTextEmbeddedData*& out) {
  cTextEmbeddedData* tag = TagAt(position_);
  if (tag == nullptr) return rc::kNotFound;
  (void)tag->Apply(current_);
  position_ += kTag;
  out = tag;
  return rc::kOk;
}

size_t cTextLineBase::SkipTagsForward() {
  const size_t start = position_;
  while (cTextEmbeddedData* tag = TagAt(position_)) {
    (void)tag->Apply(current_);
    position_ += kTag;
  }
  return position_ - start;
}

// Stops before a paired begin, so that a span opening at a break moves to the next line with its
// text.
size_t cTextLineBase::SkipTagsToPairedBegin() {
  const size_t start = position_;
  while (cTextEmbeddedData* tag = TagAt(position_)) {
    if (tag->IsPairedBegin()) break;
    (void)tag->Apply(current_);
    position_ += kTag;
  }
  return position_ - start;
}

// Walks back through tags whose last character is kSub, restoring current_ from each tag's saved
// attributes. The cursor never moves forward.
size_t cTextLineBase::SkipTagsBackward() {
  if (length_ == 0) return 0;
  const size_t from = std::min(position_, length_ - 1);
  size_t sub = from;
  size_t start = position_;
  while (sub >= kTag - 1 && Text()[sub] == sEmbedded::kSub) {
    cTextEmbeddedData* tag = TagAt(sub - (kTag - 1));
    if (tag == nullptr) break;
    current_ = tag->Saved();
    start = sub - (kTag - 1);
    if (start == 0) break;
    sub = start - 1;
  }
  const size_t passed = position_ > start ? position_ - start : 0;
  position_ = std::min(position_, start);
  return passed;
}

// The x position comes from the tag positions recorded by Measure, shifted by the alignment
// offset. A run between tags is drawn at the last tag's x.
void cTextLineBase::Draw(cTextCanvas& canvas, i32 available_width, double zoom, const sTextHighlight& highlight) {
  const i32 offset = AlignmentOffset(available_width);
  position_ = 0;
  current_ = start_;
  i32 x = offset;
  cTextMeasurer& measurer = owner_->Measurer();
  while (position_ < length_) {
    while (cTextEmbeddedData* tag = TagAt(position_)) {
      (void)tag->Apply(current_);
      x = tag->Position() + offset;
      position_ += kTag;
    }
    const size_t start = position_;
    if (NextRunEnd() <= 0) continue;
    const std::u16string_view run = Visible(Text() + start, position_ - start);
    if (!run.empty()) measurer.DrawRun(canvas, x, top_, baseline_, run, Scaled(zoom), highlight);
  }
}

void cTextLineBase::Clear() {
  position_ = 0;
  length_ = 0;
  width_ = 0;
  current_ = start_;
}

void cTextLineBase::SetAttributes(const sAttributes& start, const sAttributes& current) {
  start_ = start;
  current_ = current;
}

// Clamps a span past the buffer end and answers kFail. For example, with a buffer of length 10,
// first 8 and length 5 give length 2.
i32 cTextLineBase::SetText(size_t first, size_t length) {
  const size_t end = buffer_->Length();
  i32 result = rc::kOk;
  if (first > end || length > end - first) {
    ReportError(kErrors, kErrBeyondEnd);
    first = std::min(first, end);
    length = end - first;
    result = rc::kFail;
  }
  first_ = first;
  length_ = length;
  position_ = 0;
  return result;
}

void cTextLineBase::SetStartAttributes(const sAttributes& attributes) {
  start_ = attributes;
  current_ = attributes;
}

// Unlike SetStartAttributes, this leaves current_ as it is.
void cTextLineBase::ResetAttributes(const sAttributes& attributes) {
  start_ = attributes;
  position_ = 0;
}

// Answers this line's width when it fits. After the split, Measure leaves current_ at the new end,
// which is the attributes at the break that the next line starts with.
i32 cTextLineBase::Wrap(i32 available_width, cTextLineBase& next, double zoom) {
  if (width_ < available_width) return width_;
  i32 width = 0;
  const size_t at = BreakIndex(width, available_width, true, zoom);
  (void)next.SetText(first_ + at, length_ - at);
  length_ = at;
  Measure(zoom);
  next.SetStartAttributes(current_);
  next.top_ = top_ + height_;
  return next.Measure(zoom);
}

// Used for trial measurements: it leaves the line's height, baseline and size range untouched.
i32 cTextLineBase::MeasureText(std::u16string_view text, double zoom, i32& height) {
  sAttributes scaled = Scaled(zoom);
  cTextMeasurer& measurer = owner_->Measurer();
  measurer.MeasureFont(scaled.font);
  height = scaled.font.height;
  return text.empty() ? 0 : measurer.RunWidth(text, scaled);
}

// Grows the line's height, baseline and size range even for empty text, so a line holding only
// tags still takes the height of its font.
i32 cTextLineBase::MeasureRun(std::u16string_view text, double zoom) {
  sAttributes scaled = Scaled(zoom);
  cTextMeasurer& measurer = owner_->Measurer();
  measurer.MeasureFont(scaled.font);
  height_ = std::max(height_, scaled.font.height);
  baseline_ = std::max(baseline_, scaled.font.baseline);
  smallest_ = std::min(smallest_, current_.font.size);
  largest_ = std::max(largest_, current_.font.size);
  return text.empty() ? 0 : measurer.RunWidth(text, scaled);
}

// Clamps the length to what is left after the cursor.
i32 cTextLineBase::MeasureRunHere(size_t length, double zoom) {
  length = std::min(length, length_ - std::min(position_, length_));
  return MeasureRun(Visible(Text() + position_, length), zoom);
}

// Resets the metrics to those of an empty line before the walk, and records each tag's x for Draw.
i32 cTextLineBase::Measure(double zoom) {
  position_ = 0;
  height_ = kEmptyHeight;
  baseline_ = kEmptyBaseline;
  width_ = 0;
  current_ = start_;
  smallest_ = largest_ = start_.font.size;
  while (position_ < length_) {
    if (cTextEmbeddedData* tag = TagAt(position_)) {
      (void)tag->Apply(current_);
      tag->SetPosition(width_);
      position_ += kTag;
      continue;
    }
    const size_t start = position_;
    (void)NextRunEnd();
    width_ += MeasureRun(Visible(Text() + start, position_ - start), zoom);
  }
  return width_;
}

// Saves and restores the cursor and attributes, so it can be called in the middle of a walk. A run
// is cut at the index.
i32 cTextLineBase::WidthUpTo(size_t index, double zoom) {
  const size_t saved_position = position_;
  const sAttributes saved_current = current_;
  const size_t target = std::min(index, length_);
  position_ = 0;
  current_ = start_;
  i32 width = 0;
  i32 height = 0;
  while (position_ < target) {
    if (cTextEmbeddedData* tag = TagAt(position_)) {
      (void)tag->Apply(current_);
      position_ += kTag;
      continue;
    }
    const size_t start = position_;
    (void)NextRunEnd();
    position_ = std::min(position_, target);
    width += MeasureText(Visible(Text() + start, position_ - start), zoom, height);
  }
  position_ = saved_position;
  current_ = saved_current;
  return width;
}

// A piece is measured from piece_start as one string. In word mode a piece is a word plus its
// trailing spaces, and a break is allowed only after spaces or at the end. In character mode every
// character or surrogate pair may end the line. Example: with available width 100 and words "ab "
// 40, "cd " 50 and "ef" 30, the result is 6 with width 90. A tag commits the piece in progress.
size_t cTextLineBase::BreakIndex(i32& width, i32 available_width, bool word_mode, double zoom) {
  position_ = 0;
  current_ = start_;
  i32 committed = 0;
  i32 piece = 0;
  i32 height = 0;
  size_t piece_start = 0;
  bool have_break = false;
  size_t result = 0;
  i32 result_width = 0;
  while (position_ < length_) {
    if (cTextEmbeddedData* tag = TagAt(position_)) {
      committed += piece;
      piece = 0;
      (void)tag->Apply(current_);
      position_ += kTag;
      piece_start = position_;
      continue;
    }
    bool ended_with_spaces = false;
    if (word_mode) {
      if (!IsWhite(Text()[position_])) {
        while (position_ < length_ && !IsWhite(Text()[position_]) && TagAt(position_) == nullptr) ++position_;
      }
      ended_with_spaces = SkipSpaces() > 0;
    } else {
      const bool pair =
          IsHighSurrogate(Text()[position_]) && position_ + 1 < length_ && IsLowSurrogate(Text()[position_ + 1]);
      position_ += pair ? 2 : 1;
    }
    piece = MeasureText(Visible(Text() + piece_start, position_ - piece_start), zoom, height);
    if (committed + piece > available_width) {
      if (!have_break) {
        // Nothing fitted: a word stays whole, and a character line keeps its first character, so
        // that every line takes something and wrapping ends.
        result = position_;
        result_width = committed + piece;
      }
      break;
    }
    if (word_mode) {
      committed += piece;
      piece = 0;
      piece_start = position_;
      if (ended_with_spaces || position_ >= length_) {
        have_break = true;
        result = position_;
        result_width = committed;
      }
    } else {
      have_break = true;
      result = position_;
      result_width = committed + piece;
    }
  }
  // The tags right after the break stay on this line, except a span that begins there.
  MoveTo(result);
  position_ = result;
  const size_t skipped = word_mode ? SkipTagsToPairedBegin() : SkipTagsForward();
  result += skipped;
  width = result_width;
  return result;
}

// Uses the alignment after the leading tags. Centred, 200 available and 120 wide gives 40; right
// alignment gives a negative offset when the line is wider than the space.
i32 cTextLineBase::AlignmentOffset(i32 available_width) {
  Rewind();
  switch (current_.alignment) {
    case sAttributes::kAlignCenter:
      return (available_width - width_) / 2;
    case sAttributes::kAlignRight:
      return available_width - width_;
    default:
      return 0;
  }
}

void cTextLineBase::Rewind() {
  position_ = 0;
  current_ = start_;
  SkipTagsForward();
}

// Measures again at the owner's zoom, then steps back before any closing tags, restoring the
// attributes in effect there.
void cTextLineBase::GoToLastCharacter() {
  Measure(owner_->Zoom());
  if (length_ == 0) return;
  position_ = length_ - 1;
  SkipTagsBackward();
}
