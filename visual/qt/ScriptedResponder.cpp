/*
 * Takes scripted replies from the front of each queue, logging every prompt in asked_ first, so
 * the log also lists prompts that got the fallback.
 */
#include "visual/qt/ScriptedResponder.h"

#include "visual/qt/QtDialogs.h"

cScriptedResponder& cScriptedResponder::Instance() {
  static cScriptedResponder instance;
  return instance;
}

bool cScriptedResponder::Next(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                              sAnswer& out) {
  asked_.push_back({title, text, buttons});
  if (answers_.empty()) return false;
  out = answers_.front();
  answers_.pop_front();
  return true;
}

int cScriptedResponder::NextAnswer(const QString& title, const QString& text, int fallback) {
  sAnswer answer;
  if (!Next(title, text, QMessageBox::NoButton, answer)) return fallback;
  // A queued result code is returned unchanged.
  if (!answer.is_button) return answer.value;
  // A queued button goes through the same mapping a real click would.
  return DialogResultOf(qtdialogs::AnswerOf(static_cast<QMessageBox::StandardButton>(answer.value)));
}

QString cScriptedResponder::NextText(const QString& title, const QString& fallback) {
  // Text prompts are logged with empty text and no buttons.
  asked_.push_back({title, QString(), QMessageBox::NoButton});
  if (texts_.empty()) return fallback;
  QString text = texts_.front();
  texts_.pop_front();
  return text;
}
