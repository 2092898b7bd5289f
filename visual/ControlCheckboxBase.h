#pragma once
// cControlCheckboxBase: a check box with a caption. The user's change (CheckChanged) logs
// " check=" and the new state, then notifies through the change callback with 1 or 0; SetChecked
// from the program notifies nobody. UI thread only.
#include "visual/ControlObject.h"

class cControlCheckboxBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb01800;
  explicit cControlCheckboxBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"CheckboxBase"; }

  virtual std::u16string Text() const { return text_; }
  virtual i32 SetText(const std::u16string& text) {
    text_ = text;
    return 0;
  }
  virtual bool IsChecked() const { return checked_; }
  virtual i32 SetChecked(bool checked) {
    checked_ = checked;
    return 0;
  }
  // Event: the user changed the check mark.
  virtual i32 CheckChanged(bool checked);

 private:
  std::u16string text_;
  bool checked_ = false;
};
