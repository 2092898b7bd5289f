#pragma once
// cControlButton: cControlButtonBase on a QPushButton; a click of the button is the press event.
// The button is owned by its Qt parent. UI thread only.
#include <QPointer>
#include <QPushButton>

#include "visual/ControlButtonBase.h"

class cControlButton : public cControlButtonBase {
 public:
  cControlButton(cVisibleBase* parent, QPushButton* button);
  const char16_t* ClassName() const override { return u"Button"; }
  std::u16string Text() const override;
  i32 SetText(const std::u16string& text) override;

 private:
  QPointer<QPushButton> button_;
};
