#include "visual/qt/MessageBoxTarget.h"

#include <QMessageBox>

#include "visual/qt/ScriptedResponder.h"

namespace {
constexpr int kResultOk = 7;
}

i32 cMessageBoxTarget::ShowMessage(const std::u16string& title, const std::u16string& text) {
  const QString qtitle = QString::fromStdU16String(title);
  const QString qtext = QString::fromStdU16String(text);
  cScriptedResponder& responder = cScriptedResponder::Instance();
  if (responder.Active()) return responder.NextAnswer(qtitle, qtext, kResultOk);
  QMessageBox::information(parent_, qtitle, qtext);
  return kResultOk;
}
