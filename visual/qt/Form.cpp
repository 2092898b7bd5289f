#include "visual/qt/Form.h"

#include <QDialog>

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"
#include "visual/qt/ScriptedResponder.h"

GB_MODULE(Form)

cForm::cForm(cVisibleBase* parent, QWidget* window)
    : cFormRoot(parent, std::make_unique<cQtPlatform>(window)), window_(window) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  UpdateDebugName();
}

std::u16string cForm::Caption() const { return window_ ? window_->windowTitle().toStdU16String() : u""; }

i32 cForm::SetCaption(const std::u16string& caption) {
  cFormRoot::SetCaption(caption);
  if (window_) window_->setWindowTitle(QString::fromStdU16String(caption));
  return 0;
}

i32 cForm::Show() {
  if (!window_) return rc::kFail;
  window_->show();
  window_->raise();
  return 0;
}

i32 cForm::ShowModal() {
  auto* dialog = qobject_cast<QDialog*>(window_.data());
  if (!dialog) return rc::kFail;
  cScriptedResponder& responder = cScriptedResponder::Instance();
  if (responder.Active()) return responder.NextAnswer(dialog->windowTitle(), QString(), dlg::kCancel);
  const int code = dialog->exec();
  return code == QDialog::Accepted ? dlg::kOk : dlg::kCancel;
}

i32 cForm::Close() {
  if (!window_) return rc::kFail;
  window_->close();
  return 0;
}
