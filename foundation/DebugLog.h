#pragma once
// cDebugLog: the program's daily diagnostic log, GlimmerboxLog_yy_mm_dd.txt in the data folder
// (all runs of a day append to it; the three newest logs are kept). Every write opens the file,
// appends UTF-8 text and closes it again, so whatever was logged before a crash is on disk. A run
// is framed by session records; a dump (the first error, Ctrl+Alt+D, a help e-mail) writes the
// modules' state, ends the session, leaves "ErrorReport.txt" (see eReportRule) and starts a new
// session. The window and the command-line tool share the day's file; the tool's sessions carry
// its note.
//
// One global instance (DebugLog()), alive for the whole run. Until its module initialises, the
// file name is the bare "GlimmerboxLog.txt", which is placed in the data folder as well (never in
// whatever the current directory happens to be). The log never reports its own failures through
// the error reporter, which writes to the log. UI thread only.
#include <string>
#include <string_view>

#include "foundation/ClassRoot.h"
#include "foundation/FilenameString.h"

class cFileSystem;

class cDebugLog : public cClassRoot {
 public:
  static constexpr const char16_t* kBaseName = u"GlimmerboxLog";
  static constexpr const char16_t* kExtension = u"txt";
  static constexpr const char16_t* kErrorReportName = u"ErrorReport.txt";
  static constexpr size_t kFilesToKeep = 3;

  // The mouse records of the visual layer: L+= L-= R+= R-= LR=.
  enum eMouseRecord : i32 { kLeftDown = 0, kLeftUp = 1, kRightDown = 2, kRightUp = 3, kBothButtons = 4 };

  // Writes the modules' state (a "DataDumpAll" markup tag as text); installed by the markup layer.
  using tDumpWriter = std::u16string (*)();

  // How a dump leaves its error report. The window replaces the report with a copy of the whole
  // day's log. Another program sharing the data folder (the command-line tool) appends what it
  // logged itself since its log opened, so a report the window left is never lost to it.
  enum class eReportRule { kReplaceWithLog, kAppendRun };

  cDebugLog();
  const char16_t* ClassName() const override { return u"DebugLog"; }

  // Sets the log file name (program form); answers its length.
  i32 SetFileName(std::u16string_view path);
  const cFilenameString& FileName() const { return file_name_; }

  // Appends `text` as UTF-8 followed by `lineEnds` line ends (callers pass 0 or 1). 0, or
  // 0x80000000 when the name is empty or the file cannot be opened (nothing is written then).
  // The write count grows either way.
  virtual i32 Write(std::u16string_view text, i32 lineEnds = 0);
  i32 Write(const char16_t* text, i32 lineEnds = 0) { return Write(std::u16string_view(text ? text : u""), lineEnds); }
  i32 WriteLine(std::u16string_view text) { return Write(text, 1); }
  // <Session time="..."> or <Session time="...", note="...">, then the write count restarts at 0.
  // Without a note of its own, the session carries the program's note (SetSessionNote).
  i32 StartSession(std::u16string_view note = {});
  // </Session time="..."> and an empty line.
  i32 EndSession();
  // "L+=" etc., the control that took the press (`where`), line end. No pointer position: a click
  // on the map is where the user is, and the log goes out with help e-mails.
  i32 MouseRecord(eMouseRecord kind, std::u16string_view where);
  // Dump, session end, error report <data folder>ErrorReport.txt (named in `out`) by the report
  // rule, new session. Answers 0.
  i32 DumpToErrorReport(std::u16string& out);
  i32 DumpToErrorReport();

  // What the module's initialisation does: the dated name in the data folder, a session start
  // without a note, and all but the newest three logs deleted. Answers the session start's result.
  i32 OpenDaily();

  // Copies the log file to `path` (program form), replacing an older file; 0 or 0x80000000.
  i32 CopyTo(std::u16string_view path) const;
  // Leaves the error report at `path` (program form) by the report rule: a copy of the log, or
  // what this run logged since OpenDaily appended to it. 0 or 0x80000000.
  i32 WriteErrorReport(std::u16string_view path) const;
  // The folder of the log file in the program's form, with a trailing backslash.
  std::u16string FolderPath() const;
  // The log file's path in the system's form.
  std::string FilePathNative() const;
  u32 WriteCount() const { return write_count_; }
  void SetDumpWriter(tDumpWriter writer) { dump_writer_ = writer; }

  // Which program writes: its note on every session start (empty for the window) and its rule
  // for error reports. Set before the log opens, so the first session carries the note already.
  void SetSessionNote(std::u16string_view note) { session_note_ = note; }
  void SetReportRule(eReportRule rule) { report_rule_ = rule; }
  // The file system the log reads and writes through (tests make it fail); nullptr: the installed
  // one (FileSystem.h).
  void SetFileSystem(cFileSystem* files) { files_ = files; }

 private:
  // The file name with a relative name placed in the data folder.
  cFilenameString ResolvedName() const;
  std::u16string SessionTime() const;
  cFileSystem& Files() const;

  cFilenameString file_name_;
  u32 write_count_ = 0;
  tDumpWriter dump_writer_ = nullptr;
  std::u16string session_note_;
  eReportRule report_rule_ = eReportRule::kReplaceWithLog;
  // Size of the log file when OpenDaily opened it: where this run's part of the file begins.
  u64 run_start_ = 0;
  cFileSystem* files_ = nullptr;
};

cDebugLog& DebugLog();
