#pragma once
// cControlEdit: cControlEditBase on a QLineEdit. A secret edit shows its text as a password and
// its keys are never logged. Owned by its Qt parent. UI thread only.
#include <QLineEdit>
#include <QPointer>

#include "visual/ControlEditBase.h"

class cControlEdit : public cControlEditBase {
 public:
  cControlEdit(cVisibleBase* parent, QLineEdit* edit);
  const char16_t* ClassName() const override { return u"Edit"; }
  std::u16string Text() const override;
  i32 SetText(const std::u16string& text) override;
  bool IsReadOnly() const override;
  i32 SetReadOnly(bool on) override;
  bool IsSecret() const override;
  i32 SetSecret(bool on) override;

 private:
  QPointer<QLineEdit> edit_;
};
