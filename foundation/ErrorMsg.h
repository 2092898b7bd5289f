#pragma once
// The error reporter: turns a module's numbered error into a message, logs it, and on the first
// error of a run dumps the state of every module, leaves "ErrorReport.txt" by the log's report rule
// (cDebugLog::eReportRule) and shows a popup through the root visible object. One global
// instance, UI thread only.
#include <cstddef>
#include <string>

#include "foundation/ClassRoot.h"

class cMessageTarget;
class cMarkupTag;

// One error table per source file that reports errors: the module name and its numbered messages.
struct sErrorTable {
  const char16_t* module;
  u32 count;
  const char16_t* const* messages;
};

template <std::size_t N>
constexpr sErrorTable MakeErrorTable(const char16_t* module, const char16_t* const (&messages)[N]) {
  return sErrorTable{module, static_cast<u32>(N), messages};
}

class cErrorMsg : public cClassRoot {
 public:
  // Report flags.
  static constexpr u32 kFirstError = 0x200;
  static constexpr u32 kContinue = 0x400;
  static constexpr u32 kAbort = 0x800;
  // Mode bits.
  static constexpr u32 kModeNumberOnly = 1;
  static constexpr u32 kModeErrorName = 2;
  static constexpr u32 kModeModuleName = 4;
  static constexpr u32 kModeCrLf = 8;

  cErrorMsg() { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"ErrorMsg"; }

  virtual i32 PopupText(const std::u16string& text) { return Popup(u"Error Message", text); }
  virtual i32 FirstErrorDump();
  virtual i32 PopupContinue() { return Popup(u"Error Message", u"Click OK to continue."); }
  virtual i32 PopupAbort() { return Popup(u"Error Message", u"Click OK to abort."); }
  virtual i32 LogText(const std::u16string& text);
  // Through the root visible object when there is one, else into the log; answers 0x80000000 then.
  virtual i32 Popup(const std::u16string& title, const std::u16string& text);

  // Builds the message for error `index` of `table` and delivers it.
  i32 Report(const sErrorTable& table, u32 index, u32 flags);
  // Formats without delivering (what Report would log).
  std::u16string Format(const sErrorTable& table, u32 index, u32 flags) const;

  u32 Mode() const { return mode_; }
  void SetMode(u32 mode) { mode_ = mode; }
  u32 ReportedCount() const { return reported_count_; }
  bool PopupEnabled() const { return popup_enabled_; }
  void SetPopupEnabled(bool on) { popup_enabled_ = on; }

  void SetRootVisible(cMessageTarget* target) { root_visible_ = target; }
  cMessageTarget* RootVisible() const { return root_visible_; }

  // The markup subsystem installs the writer that turns a module data dump into text; until then
  // the first-error dump holds the log alone.
  using tDumpWriter = std::u16string (*)();
  void SetDumpWriter(tDumpWriter writer) { dump_writer_ = writer; }

  // For tests: forget that a first error happened.
  void ResetForTest();

 private:
  i32 Deliver(const std::u16string& message, u32 flags);

  u32 mode_ = kModeErrorName | kModeModuleName;
  u32 reported_count_ = 0;
  u32 first_error_count_ = 0;
  bool popup_enabled_ = true;
  cMessageTarget* root_visible_ = nullptr;
  tDumpWriter dump_writer_ = nullptr;
};

cErrorMsg& ErrorReporter();

// Every module reports its numbered errors with the first-error flag.
i32 ReportError(const sErrorTable& table, u32 index);
