#pragma once
// The message boxes of the visual layer on Qt: building the box for a dialog kind, mapping the
// button that closed it to a dialog result (a box closed with the window's close box answers 2,
// whatever escape button Qt would pick), and showing it modally, or answering from the scripted
// responder when a test has activated it. UI thread only.
#include <QMessageBox>
#include <memory>
#include <string>

#include "visual/DialogResult.h"

namespace qtdialogs {

eFrameworkAnswer AnswerOf(QMessageBox::StandardButton button);
QMessageBox::StandardButton ButtonOf(eFrameworkAnswer answer);
QMessageBox::StandardButtons ButtonsFor(eDialogKind kind);

// A box of `kind` with `text`; the caption is `caption`, or "Glimmerbox" when it is empty.
std::unique_ptr<QMessageBox> BuildBox(QWidget* parent, eDialogKind kind, const QString& caption, const QString& text);

// Watches a box for its window's close box (install before showing it).
class cCloseWatch : public QObject {
 public:
  explicit cCloseWatch(QMessageBox* box);
  bool ClosedByCloseBox() const { return closed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMessageBox* box_;
  bool closed_ = false;
};

// The dialog result of a box that has been closed.
i32 ResultOf(const QMessageBox& box, bool closedByCloseBox);

// Shows the box (or asks the scripted responder) and answers the dialog result.
i32 Show(QWidget* parent, eDialogKind kind, const std::u16string& caption, const std::u16string& text);

// The one-line text dialog (cDialogTextInput) with `prompt`, prefilled with `value`, or the
// scripted responder's next text, where an empty one means Cancel. 7 with the text in `value`
// (an empty line from the dialog included), or 8 with `value` unchanged.
i32 AskText(QWidget* parent, const std::u16string& prompt, std::u16string& value);

}  // namespace qtdialogs
