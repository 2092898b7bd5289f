#pragma once
// cControlCheckbox: cControlCheckboxBase on a QCheckBox. A click by the user is the check-change
// event; SetChecked from the program raises none. Owned by its Qt parent. UI thread only.
#include <QCheckBox>
#include <QPointer>

#include "visual/ControlCheckboxBase.h"

class cControlCheckbox : public cControlCheckboxBase {
 public:
  cControlCheckbox(cVisibleBase* parent, QCheckBox* box);
  const char16_t* ClassName() const override { return u"Checkbox"; }
  std::u16string Text() const override;
  i32 SetText(const std::u16string& text) override;
  bool IsChecked() const override;
  i32 SetChecked(bool checked) override;

 private:
  QPointer<QCheckBox> box_;
};
