/*
 * Shows a textbox control's text in a QLabel. SetText stores the text in the base and then in the
 * label, and Text reads it back from the label, or returns empty once the label is gone.
 */
#include "visual/qt/ControlTextbox.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlTextbox)

cControlTextbox::cControlTextbox(cVisibleBase* parent, QLabel* label)
    : cControlTextboxBase(parent, std::make_unique<cQtPlatform>(label)), label_(label) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  UpdateDebugName();
}

std::u16string cControlTextbox::Text() const { return label_ ? label_->text().toStdU16String() : u""; }

i32 cControlTextbox::SetText(const std::u16string& text) {
  cControlTextboxBase::SetText(text);
  if (label_) label_->setText(QString::fromStdU16String(text));
  return 0;
}
