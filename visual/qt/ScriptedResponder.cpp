#include "visual/qt/ScriptedResponder.h"

cScriptedResponder& cScriptedResponder::Instance() {
  static cScriptedResponder instance;
  return instance;
}

int cScriptedResponder::NextAnswer(const QString& title, const QString& text, int fallback) {
  asked_.push_back({title, text});
  if (answers_.empty()) return fallback;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

QString cScriptedResponder::NextText(const QString& title, const QString& fallback) {
  asked_.push_back({title, QString()});
  if (texts_.empty()) return fallback;
  QString text = texts_.front();
  texts_.pop_front();
  return text;
}
