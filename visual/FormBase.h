#pragma once
// cFormBase and cFormRoot: a window of the program (the dialogs derive from cForm, the binding).
// A form has a caption, can be shown, shown modally (answering a dialog result) and closed.
// UI thread only.
#include "visual/VisibleObject.h"

class cFormBase : public cVisibleObject {
 public:
  static constexpr u32 kClassId = 0xb0b000;
  explicit cFormBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cVisibleObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"FormBase"; }

  virtual std::u16string Caption() const { return caption_; }
  virtual i32 SetCaption(const std::u16string& caption) {
    caption_ = caption;
    return 0;
  }
  virtual i32 Show() { return SetVisible(true); }
  // Modal: answers 7 (OK), 8 (cancel) or 2; 0x80000000 without a framework window.
  virtual i32 ShowModal() { return rc::kFail; }
  virtual i32 Close() { return SetVisible(false); }

 private:
  std::u16string caption_;
};

class cFormRoot : public cFormBase {
 public:
  static constexpr u32 kClassId = 0xb0b001;
  explicit cFormRoot(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cFormBase(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"FormRoot"; }
};
