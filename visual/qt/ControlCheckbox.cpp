#include "visual/qt/ControlCheckbox.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlCheckbox)

cControlCheckbox::cControlCheckbox(cVisibleBase* parent, QCheckBox* box)
    : cControlCheckboxBase(parent, std::make_unique<cQtPlatform>(box)), box_(box) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  // clicked() comes only from the user (or a simulated click), never from setChecked().
  QObject::connect(box, &QCheckBox::clicked, static_cast<cQtPlatform*>(Platform())->Context(),
                   [this](bool checked) { CheckChanged(checked); });
  UpdateDebugName();
}

std::u16string cControlCheckbox::Text() const { return box_ ? box_->text().toStdU16String() : u""; }

i32 cControlCheckbox::SetText(const std::u16string& text) {
  cControlCheckboxBase::SetText(text);
  if (box_) box_->setText(QString::fromStdU16String(text));
  return 0;
}

bool cControlCheckbox::IsChecked() const { return box_ ? box_->isChecked() : cControlCheckboxBase::IsChecked(); }

i32 cControlCheckbox::SetChecked(bool checked) {
  cControlCheckboxBase::SetChecked(checked);
  if (box_) box_->setChecked(checked);
  return 0;
}
