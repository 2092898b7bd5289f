#pragma once
// cControlTextEditBase: a multi-line text control. The memo binding (cControlTextMemo) keeps the
// text in a framework memo; the narrative editor's binding (cControlTextFormat) paints the text
// itself and only uses the drawing and measuring of the visible object. UI thread only.
#include "visual/ControlObject.h"

class cControlTextEditBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb08000;
  explicit cControlTextEditBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextEditBase"; }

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
  // Lines split at line feeds (a carriage return before one is dropped).
  int LineCount() const;
  std::u16string Line(int index) const;
  // Event: the user changed the text.
  virtual i32 TextChanged(const std::u16string& text) {
    text_ = text;
    return Changed(0);
  }
  // The binding asks the control to paint itself (narrative surfaces); nothing by default.
  virtual i32 Paint() { return 0; }

 private:
  std::u16string text_;
  bool read_only_ = false;
};
