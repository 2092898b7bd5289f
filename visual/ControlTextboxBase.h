#pragma once
// cControlTextboxBase: a text shown to the user (a label). UI thread only.
#include "visual/ControlObject.h"

class cControlTextboxBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb07800;
  explicit cControlTextboxBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextboxBase"; }

  virtual std::u16string Text() const { return text_; }
  virtual i32 SetText(const std::u16string& text) {
    text_ = text;
    return 0;
  }

 private:
  std::u16string text_;
};
