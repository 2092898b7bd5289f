/*
 * Turns a module's numbered error into text and delivers it, through one function-local instance.
 * Report calls Format to build the message under the current mode bits, then Deliver logs it. On
 * the first flagged error of a run, Deliver also writes the dump and shows the popup, counts the
 * report, and ends with a continue or abort popup when asked. ReportError always passes
 * kFirstError.
 */
#include "foundation/ErrorMsg.h"

#include "foundation/DebugLog.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ErrorMsg)

cErrorMsg& ErrorReporter() {
  static cErrorMsg instance;
  return instance;
}

i32 ReportError(const sErrorTable& table, u32 index) {
  return ErrorReporter().Report(table, index, cErrorMsg::kFirstError);
}

std::u16string cErrorMsg::Format(const sErrorTable& table, u32 index, u32 flags) const {
  std::u16string message = u"Error ";
  // With the default mode (kModeErrorName | kModeModuleName), module "Scan" and index 2 give
  // "Error in Scan: " followed by messages[2]. An index at or past count prints the number
  // instead.
  const bool named = (mode_ & (kModeNumberOnly | kModeErrorName)) != 0;
  if (mode_ & kModeModuleName) {
    message += u"in ";
    message += table.module;
    if (named) message += u": ";
  }
  if (named) {
    if ((mode_ & kModeNumberOnly) || index >= table.count)
      message += UnsignedText(index);
    else
      message += table.messages[index];
  }
  if (flags & kContinue) message += u". Waiting ...";
  if (flags & kAbort) message += u". Aborting";
  if (mode_ & kModeCrLf) message += u"\r\n";
  return message;
}

i32 cErrorMsg::Report(const sErrorTable& table, u32 index, u32 flags) {
  return Deliver(Format(table, index, flags), flags);
}

i32 cErrorMsg::Deliver(const std::u16string& message, u32 flags) {
  // A report raised while the modules dump their state would recurse into the dump.
  if (cModules::DataDumpRunning()) return 1;
  i32 result = LogText(message);
  // first_error_count_ limits the dump and popup to one per run until ResetForTest clears it.
  // result is overwritten by each later step, so the last step that runs decides the answer.
  if ((flags & kFirstError) && first_error_count_ == 0) {
    result = FirstErrorDump();
    if (popup_enabled_) result = PopupText(message);
    ++first_error_count_;
  }
  ++reported_count_;
  if (flags & kContinue) result = PopupContinue();
  if (flags & kAbort) return PopupAbort();
  return result;
}

i32 cErrorMsg::LogText(const std::u16string& text) { return DebugLog().WriteLine(text); }

i32 cErrorMsg::Popup(const std::u16string& title, const std::u16string& text) {
  if (root_visible_ != nullptr) return root_visible_->ShowMessage(title, text);
  DebugLog().WriteLine(u"ErrorMessage Popup Error: " + title + u", " + text);
  return rc::kFail;
}

i32 cErrorMsg::FirstErrorDump() {
  if (dump_writer_ != nullptr) DebugLog().Write(dump_writer_());
  DebugLog().EndSession();
  const i32 result = DebugLog().WriteErrorReport(DebugLog().FolderPath() + cDebugLog::kErrorReportName);
  DebugLog().StartSession(u"");
  return result;
}

void cErrorMsg::ResetForTest() {
  first_error_count_ = 0;
  reported_count_ = 0;
}
