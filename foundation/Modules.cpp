/*
 * Implements the registry as a doubly linked list threaded through the modules themselves and
 * closed by a sentinel, along with the passes that walk it and one status text shared by all
 * modules. Each pass clears the status, calls its hook on every module and hands the result and
 * the status to FinishPass. DoneAll walks backwards from the last module.
 */
#include "foundation/Modules.h"

#include "foundation/ErrorMsg.h"
#include "foundation/NumberText.h"

namespace {

constexpr const char16_t* kMessages[] = {u"Self-Test", u"CodeCheck"};
constexpr sErrorTable kErrors = MakeErrorTable(u"Modules", kMessages);
// A pass whose failure is not reported as the module list's own error.
constexpr int kNoPassError = -1;
// These are the indices into kMessages, and the static_assert keeps the two in step.
enum eError : int { kErrSelfTest, kErrCodeCheck, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

std::u16string& SharedStatus() {
  static std::u16string text;
  return text;
}

int& DumpDepth() {
  static int depth = 0;
  return depth;
}

cModuleList* Resolve(cModuleList* list) { return list ? list : &ModuleList(); }

// After a pass: the collected status wins; without one, a failed self-test or code check is
// reported as the module list's own error.
void FinishPass(i32 result, const char16_t* passName, int errorIndex) {
  if (!SharedStatus().empty()) {
    ShowPassResult(SharedStatus(), passName);
  } else if (result < 0 && errorIndex >= 0) {
    ReportError(kErrors, static_cast<u32>(errorIndex));
  }
}

}  // namespace

// A module whose links point to itself is in no list, and Insert relies on this to skip a second
// registration.
cModules::cModules(const char16_t* name) : next_(this), previous_(this), name_(name) {}

void cModules::Register(cModuleList* list) { Resolve(list)->Insert(this); }

i32 cModules::ShowError(const std::u16string& text) { return ErrorReporter().Popup(name_ + u" Module", text); }

i32 cModules::SetStatus(i32 code, const std::u16string& text) {
  std::u16string& status = SharedStatus();
  status = name_ + u" status: " + DecimalText(code) + u"\n";
  status += text;
  return 0;
}

i32 cModules::Report(i32 code, const std::u16string& text) {
  // The counts give how many errors the reporter had at this module's previous Report and how many
  // came since: 3 then 5 gives "3 previous error messages." and "2 new errors.".
  const u32 reported = ErrorReporter().ReportedCount();
  std::u16string message = name_ + u" status: " + DecimalText(code) + u"\n";
  message += DecimalText(error_count_at_report_) + u" previous error messages.\n";
  message += DecimalText(static_cast<i64>(reported) - error_count_at_report_) + u" new errors.\n";
  message += text;
  error_count_at_report_ = static_cast<i32>(reported);
  // The shared status keeps only the header line, without the text.
  SetStatus(code);
  if (code < 0) return ShowError(message);
  return 0;
}

const std::u16string& cModules::StatusText() { return SharedStatus(); }
void cModules::ClearStatusText() { SharedStatus().clear(); }
bool cModules::DataDumpRunning() { return DumpDepth() > 0; }

cModuleList::cModuleList() : sentinel_(u"NULL"), head_(&sentinel_) {}

void cModuleList::Insert(cModules* module) {
  // Already in a list: inserting again would corrupt the links.
  if (module->next_ != module || module == head_) return;
  // The first module, or one with a lower priority than the head, becomes the head, and its
  // previous_ is the sentinel.
  if (head_ == &sentinel_ || module->Priority() < head_->Priority()) {
    module->next_ = head_;
    module->previous_ = &sentinel_;
    if (head_ != &sentinel_) head_->previous_ = module;
    head_ = module;
    return;
  }
  cModules* at = head_;
  while (at->next_ != &sentinel_ && module->Priority() >= at->next_->Priority()) at = at->next_;
  module->next_ = at->next_;
  module->previous_ = at;
  if (at->next_ != &sentinel_) at->next_->previous_ = module;
  at->next_ = module;
}

int cModuleList::Count() const {
  int n = 0;
  for (cModules* m = head_; !IsEnd(m); m = m->Next()) ++n;
  return n;
}

// A function-local static is built on first use, so GB_MODULE objects of other files, which
// register during static initialisation, never meet an unconstructed list.
cModuleList& ModuleList() {
  static cModuleList list;
  return list;
}

GB_MODULE(Modules)

i32 InitAll(cModuleList* list) {
  cModuleList* l = Resolve(list);
  cModules::ClearStatusText();
  i32 result = 0;
  for (cModules* m = l->Head(); !l->IsEnd(m); m = m->Next()) result = Worst(result, m->Init());
  FinishPass(result, u"InitAll", kNoPassError);
  return result;
}

i32 SelfTestAll(cModuleList* list) {
  cModuleList* l = Resolve(list);
  cModules::ClearStatusText();
  i32 result = 0;
  for (cModules* m = l->Head(); !l->IsEnd(m); m = m->Next()) result = Worst(result, m->SelfTest(0, 0));
  FinishPass(result, u"SelfTestAll", kErrSelfTest);
  return result;
}

i32 CodeCheckAll(i32 mode, cCodeCheckParam* param, cModuleList* list) {
  cModuleList* l = Resolve(list);
  cModules::ClearStatusText();
  i32 result = 0;
  for (cModules* m = l->Head(); !l->IsEnd(m); m = m->Next()) result = Worst(result, m->CodeCheck(mode, param));
  FinishPass(result, u"CodeCheckAll", kErrCodeCheck);
  return result;
}

i32 DoneAll(cModuleList* list) {
  cModuleList* l = Resolve(list);
  cModules::ClearStatusText();
  i32 result = 0;
  // Finding the last module first lets the modules shut down in the reverse of their init order.
  cModules* last = l->Head();
  if (!l->IsEnd(last)) {
    while (!l->IsEnd(last->Next())) last = last->Next();
  }
  for (cModules* m = last; !l->IsEnd(m); m = m->Previous()) result = Worst(result, m->Done());
  FinishPass(result, u"DoneAll", kNoPassError);
  return result;
}

cMarkupTag* DataDumpAll(cMarkupTag* tag, cModuleList* list) {
  // A DataDump that calls DataDumpAll again gets the tag back untouched instead of recursing.
  if (DumpDepth() > 0) return tag;
  cModuleList* l = Resolve(list);
  ++DumpDepth();
  for (cModules* m = l->Head(); !l->IsEnd(m); m = m->Next()) m->DataDump(tag);
  --DumpDepth();
  return tag;
}

i32 ShowPassResult(const std::u16string& text, const std::u16string& title) {
  ErrorReporter().Popup(title, text);
  return 0;
}
