#pragma once
// cControlEditBase: a one-line edit box. A password box (SetSecret) never has its keys logged.
// The user's edits notify through the change callback. UI thread only.
#include "visual/ControlObject.h"

class cControlEditBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb02000;
  explicit cControlEditBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"EditBase"; }

  virtual std::u16string Text() const { return text_; }
  virtual i32 SetText(const std::u16string& text) {
    text_ = text;
    return 0;
  }
  virtual bool IsReadOnly() const { return read_only_; }
  virtual i32 SetReadOnly(bool on) {
    read_only_ = on;
    return 0;
  }
  virtual bool IsSecret() const { return secret_; }
  virtual i32 SetSecret(bool on) {
    secret_ = on;
    return 0;
  }
  // Event: the user changed the text.
  virtual i32 TextChanged(const std::u16string& text);
  i32 Key(i32 key, char16_t character, u32 shiftState, bool secret = false) override;

 private:
  std::u16string text_;
  bool read_only_ = false;
  bool secret_ = false;
};
