#include "visual/DialogResult.h"

#include <iterator>

#include "foundation/Modules.h"

GB_MODULE(DialogResult)

namespace {

struct sAnswerResult {
  eFrameworkAnswer answer;
  i32 result;
};
constexpr sAnswerResult kAnswerResults[] = {
    {eFrameworkAnswer::kOk, dlg::kOk},           {eFrameworkAnswer::kCancel, dlg::kCancel},
    {eFrameworkAnswer::kYes, dlg::kYes},         {eFrameworkAnswer::kNo, dlg::kNo},
    {eFrameworkAnswer::kNoToAll, dlg::kNoToAll}, {eFrameworkAnswer::kYesToAll, dlg::kYesToAll},
};

using A = eFrameworkAnswer;
constexpr sDialogButtons kButtons[] = {
    {{A::kOk}, 1, A::kOk},
    {{A::kYes, A::kNo}, 2, A::kYes},
    {{A::kYes, A::kNo, A::kCancel, A::kNoToAll, A::kYesToAll}, 5, A::kYes},
    {{A::kOk, A::kCancel}, 2, A::kOk},
};

}  // namespace

i32 DialogResultOf(eFrameworkAnswer answer) {
  for (const sAnswerResult& r : kAnswerResults)
    if (r.answer == answer) return r.result;
  return dlg::kNone;
}

const sDialogButtons& ButtonsOf(eDialogKind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kButtons) ? kButtons[index] : kButtons[0];
}
