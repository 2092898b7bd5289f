#pragma once
// Answers the program's questions and file dialogs from a queue instead of showing a modal box.
// Tests fill it before driving the window, so no test ever waits on a real dialog; when it is not
// active, the real dialogs are shown. An answer is either a dialog result code (2 none .. 8
// cancel) or a framework button, which goes through the same mapping as a real click (a button
// the box does not offer, or QMessageBox::NoButton for the window's close box, gives 2).
// While active and out of answers, messages answer OK and questions 2. UI thread only.
#include <QMessageBox>
#include <QString>
#include <deque>

class cScriptedResponder {
 public:
  struct sAsked {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;  // offered buttons; none for file and text prompts
  };
  struct sAnswer {
    bool is_button = false;
    int value = 0;  // a result code, or a QMessageBox::StandardButton
  };

  static cScriptedResponder& Instance();

  // Each activation starts with nothing asked yet.
  void Activate() {
    active_ = true;
    asked_.clear();
  }
  void Deactivate() {
    active_ = false;
    answers_.clear();
    texts_.clear();
  }
  bool Active() const { return active_; }

  // Queues a dialog result code (2 none .. 8 cancel) for the next question or message.
  void PushAnswer(int result) { answers_.push_back({false, result}); }
  // Queues a click on a framework button (NoButton: the window's close box).
  void PushButton(QMessageBox::StandardButton button) { answers_.push_back({true, static_cast<int>(button)}); }
  // Queues a text (a path for file dialogs, a line for text input); empty means cancelled.
  void PushText(const QString& text) { texts_.push_back(text); }

  // Records the question and takes the next queued answer; false when the queue is empty.
  bool Next(const QString& title, const QString& text, QMessageBox::StandardButtons buttons, sAnswer& out);
  // The next queued result code, or `fallback` when the queue is empty (a queued button counts
  // as its result through the standard mapping). Records what was asked.
  int NextAnswer(const QString& title, const QString& text, int fallback);
  QString NextText(const QString& title, const QString& fallback);

  const std::deque<sAsked>& Asked() const { return asked_; }
  void ClearAsked() { asked_.clear(); }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }

 private:
  bool active_ = false;
  std::deque<sAnswer> answers_;
  std::deque<QString> texts_;
  std::deque<sAsked> asked_;
};
