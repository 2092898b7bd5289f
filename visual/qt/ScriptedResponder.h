#pragma once
// Answers the program's questions and file dialogs from a queue instead of showing a modal box.
// Tests fill it before driving the window, so no test ever waits on a real dialog; when it is not
// active, the real dialogs are shown. UI thread only.
#include <QString>
#include <deque>

class cScriptedResponder {
 public:
  struct sAsked {
    QString title;
    QString text;
  };

  static cScriptedResponder& Instance();

  void Activate() { active_ = true; }
  void Deactivate() {
    active_ = false;
    answers_.clear();
    texts_.clear();
  }
  bool Active() const { return active_; }

  // Queues a dialog result code (2 none .. 8 cancel) for the next question or message.
  void PushAnswer(int result) { answers_.push_back(result); }
  // Queues a text (a path for file dialogs, a line for text input); empty means cancelled.
  void PushText(const QString& text) { texts_.push_back(text); }

  // The next queued answer, or `fallback` when the queue is empty. Records what was asked.
  int NextAnswer(const QString& title, const QString& text, int fallback);
  QString NextText(const QString& title, const QString& fallback);

  const std::deque<sAsked>& Asked() const { return asked_; }
  void ClearAsked() { asked_.clear(); }

 private:
  bool active_ = false;
  std::deque<int> answers_;
  std::deque<QString> texts_;
  std::deque<sAsked> asked_;
};
