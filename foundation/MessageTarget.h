#pragma once
// The object through which the error reporter shows popups and the layers below the visual one ask
// the user a question: the application's root visible object once the main window has created it
// (ErrorReporter().SetRootVisible). Kept abstract here so that neither the foundation nor the
// devices depend on the visual layer. UI thread only.
#include <string>

#include "foundation/BaseDefs.h"

// The dialog results the program sees, whichever toolkit showed the box.
namespace dlg {
constexpr i32 kNone = 2;  // none, pending, or the box was closed without a button
constexpr i32 kYes = 3;
constexpr i32 kNo = 4;
constexpr i32 kYesToAll = 5;
constexpr i32 kNoToAll = 6;
constexpr i32 kOk = 7;
constexpr i32 kCancel = 8;
}  // namespace dlg

class cMessageTarget {
 public:
  // The button sets of a question.
  enum class eQuestion : i32 {
    kYesNo = 0,           // Yes, No
    kYesNoCancelAll = 1,  // Yes, No, Cancel, No to all, Yes to all
  };

  virtual ~cMessageTarget() = default;
  // Shows a message box with `title` and `text`; answers a dialog result code.
  virtual i32 ShowMessage(const std::u16string& title, const std::u16string& text) = 0;
  // Asks `text` with the buttons of `question`; answers the dialog result, dlg::kNone from a target
  // that cannot ask (a log-only or recording target).
  virtual i32 AskQuestion(const std::u16string& text, eQuestion question) {
    (void)text;
    (void)question;
    return dlg::kNone;
  }
};
