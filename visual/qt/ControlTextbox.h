#pragma once
// cControlTextbox: cControlTextboxBase on a QLabel. Owned by its Qt parent. UI thread only.
#include <QLabel>
#include <QPointer>

#include "visual/ControlTextboxBase.h"

class cControlTextbox : public cControlTextboxBase {
 public:
  cControlTextbox(cVisibleBase* parent, QLabel* label);
  const char16_t* ClassName() const override { return u"Textbox"; }
  std::u16string Text() const override;
  i32 SetText(const std::u16string& text) override;

 private:
  QPointer<QLabel> label_;
};
