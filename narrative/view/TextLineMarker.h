#pragma once
// cTextLineMarker: a position in the laid-out text (a line, the index within it and its x in
// pixels), as the caret and the two ends of a selection. It refers to a line of its cTextLines
// without owning it; lines are rebuilt after every edit, so a marker is set again from a buffer
// index afterwards (FromPointer), and one whose line is gone is not valid.
// User-interface thread only.
#include "foundation/ClassRoot.h"

class cTextLines;
class cTextLineBase;

class cTextLineMarker : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0xA02800;

  // On the first line of `owner`, if any, at index 0 and x 0.
  explicit cTextLineMarker(cTextLines& owner);

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextLineMarker"; }

  // The marker's line is a live line of its owner.
  virtual bool IsValid() const;
  // The index is clipped to the line's length.
  virtual void Set(cTextLineBase* line, size_t index, i32 x);
  // The buffer index the marker stands on (0 without a line).
  virtual size_t Pointer() const;
  // The last line (searching from the end) that starts at or before `pointer`; the index is where
  // walking that line to the pointer ends (after a tag the pointer lies in); x measured at the
  // owner's zoom. 0, or 0xC00000E1 when there are no lines.
  [[nodiscard]] virtual i32 FromPointer(size_t pointer);
  // By the lines' tops, then by index.
  virtual bool Less(const cTextLineMarker& other) const;
  virtual void Clear();

  cTextLineBase* Line() const { return line_; }
  size_t Index() const { return index_; }
  i32 X() const { return x_; }

 private:
  cTextLines* owner_;
  cTextLineBase* line_ = nullptr;
  size_t index_ = 0;
  i32 x_ = 0;
};
