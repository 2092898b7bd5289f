/*
 * Implements the daily diagnostic log. Each Write converts text to UTF-8 and appends it through
 * the file system object to the resolved name, which places relative names in the data folder.
 * OpenDaily, run by the module's Init, picks the dated name, records the file's current size as
 * the start of this run and opens a session; Done closes it. DumpToErrorReport chains the dump
 * writer, EndSession, WriteErrorReport and StartSession, so the report ends with a closed session
 * and logging goes on in a fresh one.
 */
#include "foundation/DebugLog.h"

#include "foundation/DataFolder.h"
#include "foundation/DateTime.h"
#include "foundation/FileSystem.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "foundation/TextConvert.h"

namespace {

// Indexed by eMouseRecord, so the order must match the enum: kRightUp (3) picks "R-=".
constexpr const char16_t* kMouseRecordNames[] = {u"L+=", u"L-=", u"R+=", u"R-=", u"LR="};

class cDebugLogModule : public cModules {
 public:
  cDebugLogModule() : cModules(u"DebugLog") { Register(); }
  // Before every other module, so everything they log at start-up lands in the day's file; and,
  // since shutdown runs backwards, the log closes last.
  u32 Priority() const override { return 8; }
  i32 Init() override { return DebugLog().OpenDaily(); }
  i32 Done() override { return DebugLog().EndSession(); }
};
cDebugLogModule gDebugLogModule;

}  // namespace

cDebugLog& DebugLog() {
  static cDebugLog instance;
  return instance;
}

cDebugLog::cDebugLog() {
  file_name_ = kBaseName;
  file_name_.SetExtension(kExtension);
  UpdateDebugName();
}

i32 cDebugLog::SetFileName(std::u16string_view path) {
  file_name_.assign(path);
  return static_cast<i32>(file_name_.size());
}

cFilenameString cDebugLog::ResolvedName() const {
  // Absolute names are used as they are; a relative one, with any leading ".\" removed, goes after
  // the data folder, so ".\a.txt" becomes <data folder>a.txt.
  if (file_name_.IsAbsolute()) return file_name_;
  std::u16string_view relative(file_name_);
  if (relative.substr(0, 2) == u".\\") relative.remove_prefix(2);
  return cFilenameString(DataFolderInternal() + std::u16string(relative));
}

std::string cDebugLog::FilePathNative() const {
  if (file_name_.empty()) return {};
  return ToNativePath(ResolvedName());
}

std::u16string cDebugLog::FolderPath() const {
  std::u16string folder;
  if (ResolvedName().Directory(folder) < 0) return DataFolderInternal();
  return folder;
}

// Without a file system set through SetFileSystem, the installed one is used.
cFileSystem& cDebugLog::Files() const { return files_ != nullptr ? *files_ : FileSystem(); }

i32 cDebugLog::Write(std::u16string_view text, i32 lineEnds) {
  // Counted before the name check, so failed writes count too.
  ++write_count_;
  if (file_name_.empty()) return rc::kFail;
  std::string bytes = Utf16ToUtf8(text);
  for (i32 i = 0; i < lineEnds; ++i) bytes.push_back('\n');
  return Files().Append(ResolvedName(), bytes);
}

std::u16string cDebugLog::SessionTime() const {
  cDateTime now;
  now.SetNow();
  cCharString text;
  (void)Format(now, u"%c", text);
  text.Trim();
  return text;
}

i32 cDebugLog::StartSession(std::u16string_view note) {
  if (note.empty()) note = session_note_;
  std::u16string record = u"<Session time=\"" + SessionTime();
  if (!note.empty()) {
    record += u"\", note=\"";
    record += note;
  }
  record += u"\">";
  const i32 result = Write(record, 1);
  // Reset after the record is written, so the session record itself is not counted.
  write_count_ = 0;
  return result;
}

i32 cDebugLog::EndSession() { return Write(u"</Session time=\"" + SessionTime() + u"\">\n", 1); }

i32 cDebugLog::MouseRecord(eMouseRecord kind, std::u16string_view where) {
  // Guards the index into kMouseRecordNames against values outside the enum.
  if (kind < kLeftDown || kind > kBothButtons) return rc::kInvalid;
  return Write(kMouseRecordNames[kind] + std::u16string(where), 1);
}

i32 cDebugLog::CopyTo(std::u16string_view path) const {
  if (file_name_.empty()) return rc::kFail;
  return Files().CopyFile(ResolvedName(), std::u16string(path));
}

i32 cDebugLog::WriteErrorReport(std::u16string_view path) const {
  if (report_rule_ == eReportRule::kReplaceWithLog) return CopyTo(path);
  if (file_name_.empty()) return rc::kFail;
  std::string run;
  // Only the bytes from run_start_ on are appended, which is what this run logged.
  GB_RETURN_IF_FAILED(Files().ReadFrom(ResolvedName(), run_start_, run));
  return Files().Append(std::u16string(path), run);
}

i32 cDebugLog::DumpToErrorReport(std::u16string& out) {
  out = DataFolderInternal() + kErrorReportName;
  // Order matters: the dump lands in the session being closed, the report is taken after its end
  // record, then a new session begins; the results of these steps are ignored and 0 is answered.
  if (dump_writer_ != nullptr) Write(dump_writer_(), 0);
  EndSession();
  WriteErrorReport(out);
  StartSession();
  return 0;
}

i32 cDebugLog::DumpToErrorReport() {
  std::u16string ignored;
  return DumpToErrorReport(ignored);
}

i32 cDebugLog::OpenDaily() {
  // The folder file storage answers as the data folder; taken from the same source directly, so the
  // log does not depend on which file-storage object is installed.
  const std::u16string folder = DataFolderInternal();
  cDateTime now;
  std::u16string name;
  StampName(now, kBaseName, kDateStampFormat, kExtension, name);
  SetFileName(folder + name);
  const i64 size = Files().FileSize(ResolvedName());
  // Taken before StartSession, so this run's part begins with its own session record; a negative
  // size (no file yet) counts as 0.
  run_start_ = size < 0 ? 0 : static_cast<u64>(size);
  const i32 result = StartSession();
  // Matches every dated log in the folder, for example <folder>GlimmerboxLog*.txt.
  std::u16string pattern = folder + kBaseName + u"*.";
  pattern += kExtension;
  (void)Files().DeleteOldFiles(pattern, kFilesToKeep);
  return result;
}
