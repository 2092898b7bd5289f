#pragma once
// cControlScrollerBase: a scrolling area. The offset is the content position shown at the view's
// top-left corner. A scroll by the user notifies through the change callback. UI thread only.
#include "visual/ControlObject.h"

class cControlScrollerBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb06000;
  explicit cControlScrollerBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ScrollerBase"; }

  virtual sPoint ScrollOffset() const { return offset_; }
  virtual i32 SetScrollOffset(sPoint offset) {
    offset_ = offset;
    return 0;
  }
  virtual sPoint ContentSize() const { return content_; }
  virtual i32 SetContentSize(sPoint size) {
    content_ = size;
    return 0;
  }
  // The visible part of the content.
  virtual sPoint ViewportSize() const { return {Width(), Height()}; }
  // Event: the user scrolled.
  virtual i32 Scrolled(sPoint offset) {
    offset_ = offset;
    return Changed(0);
  }

 private:
  sPoint offset_;
  sPoint content_;
};
