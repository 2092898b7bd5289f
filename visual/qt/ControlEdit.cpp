#include "visual/qt/ControlEdit.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlEdit)

cControlEdit::cControlEdit(cVisibleBase* parent, QLineEdit* edit)
    : cControlEditBase(parent, std::make_unique<cQtPlatform>(edit)), edit_(edit) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  QObject::connect(edit, &QLineEdit::textEdited, static_cast<cQtPlatform*>(Platform())->Context(),
                   [this](const QString& text) { TextChanged(text.toStdU16String()); });
  UpdateDebugName();
}

std::u16string cControlEdit::Text() const { return edit_ ? edit_->text().toStdU16String() : u""; }

i32 cControlEdit::SetText(const std::u16string& text) {
  cControlEditBase::SetText(text);
  if (edit_) edit_->setText(QString::fromStdU16String(text));
  return 0;
}

bool cControlEdit::IsReadOnly() const { return edit_ ? edit_->isReadOnly() : cControlEditBase::IsReadOnly(); }

i32 cControlEdit::SetReadOnly(bool on) {
  cControlEditBase::SetReadOnly(on);
  if (edit_) edit_->setReadOnly(on);
  return 0;
}

bool cControlEdit::IsSecret() const { return IsSecretInput(edit_.data()) || cControlEditBase::IsSecret(); }

i32 cControlEdit::SetSecret(bool on) {
  cControlEditBase::SetSecret(on);
  if (edit_) edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
  return 0;
}
