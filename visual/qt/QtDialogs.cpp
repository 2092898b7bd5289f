#include "visual/qt/QtDialogs.h"

#include <QAbstractButton>
#include <QEvent>

#include "foundation/Modules.h"
#include "visual/qt/DialogTextInput.h"
#include "visual/qt/ScriptedResponder.h"

GB_MODULE(QtDialogs)

namespace qtdialogs {
namespace {

struct sButtonAnswer {
  QMessageBox::StandardButton button;
  eFrameworkAnswer answer;
};
constexpr sButtonAnswer kButtonAnswers[] = {
    {QMessageBox::Ok, eFrameworkAnswer::kOk},           {QMessageBox::Cancel, eFrameworkAnswer::kCancel},
    {QMessageBox::Yes, eFrameworkAnswer::kYes},         {QMessageBox::No, eFrameworkAnswer::kNo},
    {QMessageBox::NoToAll, eFrameworkAnswer::kNoToAll}, {QMessageBox::YesToAll, eFrameworkAnswer::kYesToAll},
};

}  // namespace

eFrameworkAnswer AnswerOf(QMessageBox::StandardButton button) {
  for (const sButtonAnswer& b : kButtonAnswers)
    if (b.button == button) return b.answer;
  return eFrameworkAnswer::kOther;
}

QMessageBox::StandardButton ButtonOf(eFrameworkAnswer answer) {
  for (const sButtonAnswer& b : kButtonAnswers)
    if (b.answer == answer) return b.button;
  return QMessageBox::NoButton;
}

QMessageBox::StandardButtons ButtonsFor(eDialogKind kind) {
  const sDialogButtons& set = ButtonsOf(kind);
  QMessageBox::StandardButtons buttons;
  for (int i = 0; i < set.count; ++i) buttons |= ButtonOf(set.buttons[i]);
  return buttons;
}

std::unique_ptr<QMessageBox> BuildBox(QWidget* parent, eDialogKind kind, const QString& caption, const QString& text) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(kind == eDialogKind::kMessage ? QMessageBox::Information : QMessageBox::Question);
  box->setWindowTitle(caption.isEmpty() ? QStringLiteral("Glimmerbox") : caption);
  box->setText(text);
  box->setStandardButtons(ButtonsFor(kind));
  box->setDefaultButton(ButtonOf(ButtonsOf(kind).default_button));
  return box;
}

cCloseWatch::cCloseWatch(QMessageBox* box) : QObject(box), box_(box) { box->installEventFilter(this); }

bool cCloseWatch::eventFilter(QObject* watched, QEvent* event) {
  // A button click sets the clicked button before the box hides; a close event without one is
  // the window's close box (Qt would then report its escape button).
  if (watched == box_ && event->type() == QEvent::Close && box_->clickedButton() == nullptr) closed_ = true;
  return false;
}

i32 ResultOf(const QMessageBox& box, bool closedByCloseBox) {
  if (closedByCloseBox) return dlg::kNone;
  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) return dlg::kNone;
  return DialogResultOf(AnswerOf(box.standardButton(clicked)));
}

i32 Show(QWidget* parent, eDialogKind kind, const std::u16string& caption, const std::u16string& text) {
  const QString qcaption = QString::fromStdU16String(caption);
  const QString qtext = QString::fromStdU16String(text);
  cScriptedResponder& responder = cScriptedResponder::Instance();
  if (responder.Active()) {
    cScriptedResponder::sAnswer answer;
    const QMessageBox::StandardButtons offered = ButtonsFor(kind);
    if (!responder.Next(qcaption, qtext, offered, answer)) return kind == eDialogKind::kMessage ? dlg::kOk : dlg::kNone;
    if (!answer.is_button) return answer.value;
    const auto button = static_cast<QMessageBox::StandardButton>(answer.value);
    // A button the box does not show cannot close it: like the close box, that is "anything else".
    if (!offered.testFlag(button)) return dlg::kNone;
    return DialogResultOf(AnswerOf(button));
  }
  auto box = BuildBox(parent, kind, qcaption, qtext);
  auto* watch = new cCloseWatch(box.get());
  box->exec();
  return ResultOf(*box, watch->ClosedByCloseBox());
}

i32 AskText(QWidget* parent, const std::u16string& prompt, std::u16string& value) {
  const QString qprompt = QString::fromStdU16String(prompt);
  cScriptedResponder& responder = cScriptedResponder::Instance();
  if (responder.Active()) {
    const QString text = responder.NextText(qprompt, QString());
    if (text.isEmpty()) return dlg::kCancel;
    value = text.toStdU16String();
    return dlg::kOk;
  }
  cDialogTextInput dialog(parent, qprompt);
  dialog.SetValue(QString::fromStdU16String(value));
  const int result = dialog.Run();
  if (result == dlg::kOk) value = dialog.Value().toStdU16String();
  return result;
}

}  // namespace qtdialogs
