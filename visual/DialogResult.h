#pragma once
// Dialog results of the visual layer and the mapping from the framework's answers to them.
// The framework binding reports which button closed a box as an eFrameworkAnswer; everything the
// program sees is one of the result codes 2..8. Batch operations keep the last answer, so a
// yes-to-all or no-to-all suppresses further questions. Constant data; any thread.
// The result codes themselves (dlg::) are the foundation's, so that lower layers can ask too.
#include "foundation/BaseDefs.h"
#include "foundation/MessageTarget.h"

// The kinds of box the visible objects show.
enum class eDialogKind : i32 {
  kMessage = 0,      // OK
  kYesNo = 1,        // Yes, No; default Yes
  kYesNoCancel = 2,  // Yes, No, Cancel, No to all, Yes to all; default Yes
  kOkCancel = 3,     // OK, Cancel; default OK
};

// What the framework says closed a box.
enum class eFrameworkAnswer : i32 {
  kOther = 0,  // closed by the window's close box, or a button this layer does not know
  kOk,
  kCancel,
  kYes,
  kNo,
  kNoToAll,
  kYesToAll,
};

// OK → 7, Cancel → 8, Yes → 3, No → 4, No to all → 6, Yes to all → 5, anything else → 2.
i32 DialogResultOf(eFrameworkAnswer answer);

// The answers a box of `kind` offers, in button order, and how many there are (at most 5).
struct sDialogButtons {
  eFrameworkAnswer buttons[5];
  int count;
  eFrameworkAnswer default_button;
};
const sDialogButtons& ButtonsOf(eDialogKind kind);

// True for a result that ends a batch of questions (yes to all, no to all, cancel).
constexpr bool EndsQuestions(i32 result) {
  return result == dlg::kYesToAll || result == dlg::kNoToAll || result == dlg::kCancel;
}
