#pragma once
// cTextLineBase: one laid-out line of a narrative, a window onto the tagged buffer (it never owns
// characters): where it starts, how long it is (tags included), the attributes in force at its
// start and at its current position, and what measuring found (width, height, baseline, the
// smallest and largest font size met). It walks its characters applying the tags it meets,
// measures, breaks itself in two (by words or by characters), aligns and draws through the
// measurer of its cTextLines. Lines are rebuilt after every edit; the cTextLines owns them.
// User-interface thread only.
#include <string_view>

#include "foundation/Attributes.h"
#include "foundation/ClassRoot.h"

class cTagStringBuf;
class cTextCanvas;
class cTextEmbeddedData;
class cTextLines;
struct sTextHighlight;

class cTextLineBase : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0xA01800;
  // What an empty line measures.
  static constexpr i32 kEmptyHeight = 6;
  static constexpr i32 kEmptyBaseline = 4;

  explicit cTextLineBase(cTextLines& owner);

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextLineBase"; }

  // Copies every field (owner included).
  virtual void Assign(const cTextLineBase& other);
  // From the line start to min(index, length), applying and skipping whole every tag met (an index
  // inside a tag ends after it); with `skip_tags_there` also over the tags that start at the
  // target. Answers the previous position.
  virtual size_t MoveTo(size_t index, bool skip_tags_there = false);
  const sAttributes& CurrentAttributes() const { return current_; }
  const sAttributes& StartAttributes() const { return start_; }
  // Buffer indices (the buffer moves as it grows, so lines keep offsets, not addresses).
  virtual size_t PointerAtPosition() const { return first_ + position_; }
  virtual size_t PointerAt(size_t index) const { return first_ + index; }
  i32 SmallestSize() const { return smallest_; }
  i32 LargestSize() const { return largest_; }
  i32 Width() const { return width_; }
  // Takes in the characters the buffer's last scan passed (mark to position, which must follow the
  // line's end), measured at the zoom with the current attributes. Answers the width.
  virtual i32 ExtendByLastRead(double zoom);
  // With the buffer on a tag that follows the line's end: the tag records the attributes in force
  // and its x, is applied, and the line takes its four characters. 0, or 0xC00000E1 (no tag).
  [[nodiscard]] virtual i32 ExtendByTag();
  // To the next tag or the line end; the run's length, or 0xC00000E1 already at the end.
  virtual i32 NextRunEnd();
  // Over white space and tags (applied), then over the word up to white space or a tag. Answers
  // the characters passed.
  virtual size_t NextWordEnd();
  virtual size_t SkipSpaces();
  // At a tag: answers it through `out`, applies it and steps over it; else 0xC00000E1.
  [[nodiscard]] virtual i32 ReadTag(cTextEmbeddedData*& out);
  // Applies and steps over every tag at the position; answers the characters passed.
  virtual size_t SkipTagsForward();
  // From the position (or the last character when at the end) back over the tags that end there,
  // each giving the current attributes its saved attributes; stops at the line start. Answers the
  // characters passed.
  virtual size_t SkipTagsBackward();
  // As SkipTagsForward, but stops before a begin tag that has its end tag: a span that starts at a
  // break belongs to the next line.
  virtual size_t SkipTagsToPairedBegin();
  // Draws each run at the line's top, at the x its leading tag recorded plus the alignment offset.
  virtual void Draw(cTextCanvas& canvas, i32 available_width, double zoom, const sTextHighlight& highlight);
  // Position, length and width 0; current attributes = start attributes.
  virtual void Clear();
  virtual void SetAttributes(const sAttributes& start, const sAttributes& current);
  i32 Height() const { return height_; }
  i32 Baseline() const { return baseline_; }
  i32 Top() const { return top_; }
  void SetTop(i32 top) { top_ = top; }
  virtual bool ContainsY(i32 y) const { return top_ <= y && y < top_ + height_; }
  virtual bool ContainsPointer(size_t pointer) const { return pointer >= first_ && pointer < first_ + length_; }
  // A window onto the buffer; one reaching past the buffer's end is clipped to it and reported
  // (0x80000000 then, else 0).
  virtual i32 SetText(size_t first, size_t length);
  virtual void SetLength(size_t length) { length_ = length; }
  virtual void SetStartAttributes(const sAttributes& attributes);
  // Start attributes := attributes; position 0.
  virtual void ResetAttributes(const sAttributes& attributes);
  size_t Length() const { return length_; }
  size_t Position() const { return position_; }
  size_t First() const { return first_; }
  // When the line is not narrower than the width: breaks it by words, gives the rest to `next`
  // (which starts with this line's end attributes, below it) and measures both. Answers the width
  // of `next`, or of this line when nothing was moved.
  virtual i32 Wrap(i32 available_width, cTextLineBase& next, double zoom);
  // The width of the text at the zoom with the current attributes; its height through `height`.
  virtual i32 MeasureText(std::u16string_view text, double zoom, i32& height);
  // The same, raising the line's height and baseline to the run's and noting its font size.
  virtual i32 MeasureRun(std::u16string_view text, double zoom);
  virtual i32 MeasureRunHere(size_t length, double zoom);
  // Lays the line out (tags get their x); answers the width. An empty line measures 6/4/0.
  virtual i32 Measure(double zoom);
  virtual i32 WidthUpTo(size_t index, double zoom);
  // Where the line may break to fit `available_width` (by words or by characters); the width up
  // to there through `width`. A word longer than the width stays whole; at least one character
  // always stays, so that wrapping ends.
  virtual size_t BreakIndex(i32& width, i32 available_width, bool word_mode, double zoom);
  // Where the line's left edge goes for its alignment (centre, right) within the width.
  virtual i32 AlignmentOffset(i32 available_width);
  virtual void Rewind();
  // Measures the line, then goes to its last character and back over the tags before it.
  virtual void GoToLastCharacter();
  bool operator==(const cTextLineBase& other) const { return top_ == other.top_; }
  bool operator<(const cTextLineBase& other) const { return top_ < other.top_; }

  cTextLines& Owner() const { return *owner_; }
  cTagStringBuf& Buffer() const { return *buffer_; }

 private:
  const char16_t* Text() const;
  // The tag starting at `index` of the line, when all of it lies in the line.
  cTextEmbeddedData* TagAt(size_t index) const;
  sAttributes Scaled(double zoom) const;
  // The length of a run of `max` characters at `text` without a closing line feed.
  static std::u16string_view Visible(const char16_t* text, size_t max);

  cTextLines* owner_;
  cTagStringBuf* buffer_;
  sAttributes start_;
  sAttributes current_;
  i32 top_ = 0;
  i32 height_ = 20;
  i32 width_ = 0;
  i32 baseline_ = 15;
  size_t first_ = 0;
  size_t position_ = 0;
  size_t length_ = 0;
  i32 smallest_;
  i32 largest_;
};
