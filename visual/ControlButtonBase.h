#pragma once
// cControlButtonBase: a push button with a caption; a press logs " pressed" and calls the click
// callback. The binding cControlButton shows it. UI thread only.
#include "visual/ControlObject.h"

class cControlButtonBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb01000;
  explicit cControlButtonBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ButtonBase"; }

  virtual std::u16string Text() const { return text_; }
  virtual i32 SetText(const std::u16string& text) {
    text_ = text;
    return 0;
  }
  i32 Click() override;

 private:
  std::u16string text_;
};
