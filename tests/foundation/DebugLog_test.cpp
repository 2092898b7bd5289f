/*
 * Drives cDebugLog through a temporary data folder, a frozen clock and the C locale, then checks
 * the files it leaves. The checks cover the bare name used before OpenDaily, the dated daily file,
 * session start and end records, pruning to three logs, UTF-8 output, mouse records and error
 * reports. Lines splits file text so whole files compare as vectors. cFileSystemFault injects
 * failures into chosen operations to show each one comes back as rc::kFail, and a dump writer
 * stands in for the modules' dump.
 */
#include "foundation/DebugLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CharString.h"
#include "foundation/DataFolder.h"
#include "foundation/DateTime.h"
#include "foundation/ErrorMsg.h"
#include "support/FileSystemFault.h"
#include "support/RecordingTarget.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Returns the epoch count of the fixture's local time, with tm_isdst -1 letting mktime apply the
// current zone's summer rule.
i64 FixedClock() {
  std::tm local{};
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 7;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  return static_cast<i64>(std::mktime(&local));
}

// The time text is the C locale's %c for the frozen clock; the end record repeats the start tag
// after a slash.
constexpr const char* kStart = "<Session time=\"Tue Mar  5 14:07:09 2024\">";
constexpr const char* kEnd = "</Session time=\"Tue Mar  5 14:07:09 2024\">";

// A final newline adds no empty element, so an empty string in an expected vector marks a blank
// line. For example, a, newline, newline, b, newline splits into a, an empty element, and b.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Every test gets its own data folder, a fixed clock (5 March 2024, 14:07:09) and the C locale's
// "%c", so file names and session records are known exactly.
struct DebugLogFixture : ::testing::Test {
  void SetUp() override {
    // Old values are saved before setenv overwrites them, so TearDown can restore or remove them.
    Remember("GLIMMERBOX_HOME", old_home_);
    Remember("LC_ALL", old_lc_all_);
    // A fresh folder for each test keeps log files from earlier tests out of the pruning and
    // appending checks.
    home_ = testsupport::MakeTempDir("log");
    setenv("GLIMMERBOX_HOME", home_.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    SetClock(&FixedClock);
  }
  void TearDown() override {
    SetClock(nullptr);
    Restore("GLIMMERBOX_HOME", old_home_);
    Restore("LC_ALL", old_lc_all_);
  }
  static void Remember(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot)
      setenv(name, slot->c_str(), 1);
    else
      unsetenv(name);
  }
  // The dated name is built from the frozen clock as _yy_mm_dd.
  std::string TodaysLog() const { return home_ + "/GlimmerboxLog_24_03_05.txt"; }

  std::string home_;
  std::optional<std::string> old_home_, old_lc_all_;
};

TEST_F(DebugLogFixture, StartsWithTheBareNameThenUsesTheDatedFileInTheDataFolder) {
  cDebugLog log;
  EXPECT_EQ(log.FileName(), u"GlimmerboxLog.txt");
  // Early writes land in the data folder too, never in the current directory.
  EXPECT_EQ(log.WriteLine(u"early"), 0);
  EXPECT_EQ(testsupport::ReadFile(home_ + "/GlimmerboxLog.txt"), "early\n");

  // OpenDaily switches to the dated file in the data folder and writes the session start record as
  // its first line.
  EXPECT_EQ(log.OpenDaily(), 0);
  EXPECT_EQ(log.FilePathNative(), TodaysLog());
  EXPECT_EQ(log.FileName(), DataFolderInternal() + u"GlimmerboxLog_24_03_05.txt");
  EXPECT_EQ(log.FolderPath(), DataFolderInternal());
  EXPECT_EQ(testsupport::ReadFile(TodaysLog()), std::string(kStart) + "\n");
}

TEST_F(DebugLogFixture, SessionRecordsFrameARun) {
  cDebugLog log;
  log.OpenDaily();
  log.WriteLine(u"Load Pictures");
  // WriteCount counts writes since the session started.
  EXPECT_EQ(log.WriteCount(), 1u);
  log.EndSession();
  log.StartSession(u"restart");
  const std::vector<std::string> lines = Lines(testsupport::ReadFile(TodaysLog()));
  // EndSession writes the end record and a blank line; a session started with a note adds that
  // note after the time.
  const std::vector<std::string> expected = {kStart, "Load Pictures", kEnd, "",
                                             "<Session time=\"Tue Mar  5 14:07:09 2024\", note=\"restart\">"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(log.WriteCount(), 0u) << "a session start restarts the count";
}

TEST_F(DebugLogFixture, TwoRunsOnOneDayAppendToTheSameFile) {
  // Each run opens the same dated file and appends, so the second run's records follow the first
  // run's.
  for (int run = 0; run < 2; ++run) {
    cDebugLog log;
    log.OpenDaily();
    log.WriteLine(u"run");
    log.EndSession();
  }
  const std::vector<std::string> lines = Lines(testsupport::ReadFile(TodaysLog()));
  const std::vector<std::string> expected = {kStart, "run", kEnd, "", kStart, "run", kEnd, ""};
  EXPECT_EQ(lines, expected);
}

TEST_F(DebugLogFixture, InitialisationKeepsTheThreeNewestLogs) {
  const auto now = fs::file_time_type::clock::now();
  // The four older logs get write times 4, 3, 2 and 1 days back. Once OpenDaily creates today's
  // file, only the two newest old ones survive beside it, three logs in all. Files that do not
  // match the log name are left alone.
  const char* old[] = {"GlimmerboxLog_24_03_01.txt", "GlimmerboxLog_24_03_02.txt", "GlimmerboxLog_24_03_03.txt",
                       "GlimmerboxLog_24_03_04.txt"};
  for (int i = 0; i < 4; ++i) {
    const std::string path = home_ + "/" + old[i];
    testsupport::WriteFile(path, "old\n");
    fs::last_write_time(path, now - std::chrono::hours(24 * (4 - i)));
  }
  testsupport::WriteFile(home_ + "/ErrorReport.txt", "report\n");
  testsupport::WriteFile(home_ + "/GlimmerboxConfig.xml", "<x/>\n");

  cDebugLog log;
  log.OpenDaily();
  std::vector<std::string> remaining;
  for (const auto& entry : fs::directory_iterator(home_)) remaining.push_back(entry.path().filename().string());
  std::sort(remaining.begin(), remaining.end());
  const std::vector<std::string> expected = {"ErrorReport.txt", "GlimmerboxConfig.xml", "GlimmerboxLog_24_03_03.txt",
                                             "GlimmerboxLog_24_03_04.txt", "GlimmerboxLog_24_03_05.txt"};
  EXPECT_EQ(remaining, expected);
}

TEST_F(DebugLogFixture, WritesTextAsUtf8WithTheLineEndsAsked) {
  cDebugLog log;
  log.OpenDaily();
  const std::string before = testsupport::ReadFile(TodaysLog());
  // A second argument of 0 writes no line end and 1 adds one. é becomes the two bytes C3 A9, and
  // the surrogate pair of U+1F600 becomes one four-byte sequence.
  EXPECT_EQ(log.Write(u"caf\u00e9 ", 0), 0);
  EXPECT_EQ(log.Write(std::u16string(u"\U0001F600 two"), 1), 0);
  EXPECT_EQ(testsupport::ReadFile(TodaysLog()).substr(before.size()), "caf\xC3\xA9 \xF0\x9F\x98\x80 two\n");
}

TEST_F(DebugLogFixture, MouseRecords) {
  cDebugLog log;
  log.OpenDaily();
  const std::string before = testsupport::ReadFile(TodaysLog());
  log.MouseRecord(cDebugLog::kLeftDown, u"Map");
  log.MouseRecord(cDebugLog::kLeftUp, u"Map");
  log.MouseRecord(cDebugLog::kRightDown, u"Grid");
  log.MouseRecord(cDebugLog::kRightUp, u"Grid");
  log.MouseRecord(cDebugLog::kBothButtons, u"Picture");
  // A value outside the enumeration is refused with rc::kInvalid, and the compared text shows it
  // wrote nothing.
  EXPECT_EQ(log.MouseRecord(static_cast<cDebugLog::eMouseRecord>(9), u"x"), rc::kInvalid);
  EXPECT_EQ(testsupport::ReadFile(TodaysLog()).substr(before.size()), "L+=Map\nL-=Map\nR+=Grid\nR-=Grid\nLR=Picture\n");
}

TEST_F(DebugLogFixture, AWriteThatCannotOpenFailsAndStillCounts) {
  cDebugLog log;
  // An empty name cannot be opened, yet the failed write is still counted.
  log.SetFileName(u"");
  EXPECT_EQ(log.Write(u"x", 1), rc::kFail);
  EXPECT_EQ(log.WriteCount(), 1u);
  // A folder cannot be opened as a file.
  std::u16string folder = DataFolderInternal();
  // Dropping the trailing separator leaves the folder's own path; SetFileName returns the length
  // of the name it took.
  folder.pop_back();
  EXPECT_EQ(log.SetFileName(folder), static_cast<i32>(folder.size()));
  EXPECT_EQ(log.WriteLine(u"x"), rc::kFail);
  EXPECT_EQ(log.WriteCount(), 2u);
}

TEST_F(DebugLogFixture, FailuresOfTheFileSystemAreAnsweredNotSwallowed) {
  // FailOn names the operation to fail, and an optional second argument narrows it to one file; 0
  // ends the failures.
  cFileSystemFault files;
  cDebugLog log;
  log.SetFileSystem(&files);
  log.OpenDaily();
  ASSERT_EQ(log.WriteLine(u"kept"), 0);
  const std::string before = testsupport::ReadFile(TodaysLog());

  files.FailOn(cFileSystemFault::kAppend);
  // The failing append must leave the file exactly as it was before, with nothing partly written.
  EXPECT_EQ(log.WriteLine(u"lost"), rc::kFail);
  EXPECT_EQ(testsupport::ReadFile(TodaysLog()), before) << "nothing of a failed write reaches the file";

  const std::u16string report = DataFolderInternal() + u"ErrorReport.txt";
  // The default rule copies the log file to the report, so a failing copy fails the report and no
  // report file appears.
  files.FailOn(cFileSystemFault::kCopy);
  EXPECT_EQ(log.WriteErrorReport(report), rc::kFail) << "the window's rule copies the log";
  EXPECT_FALSE(fs::exists(home_ + "/ErrorReport.txt"));

  // kAppendRun reads this run back from the log and appends it to the report. A failing read of
  // the log, or a failing append to the report, fails the report; four faults were injected in
  // all.
  log.SetReportRule(cDebugLog::eReportRule::kAppendRun);
  files.FailOn(cFileSystemFault::kRead, u"GlimmerboxLog");
  EXPECT_EQ(log.WriteErrorReport(report), rc::kFail) << "the command-line tool's rule reads its run back";
  files.FailOn(cFileSystemFault::kAppend, u"ErrorReport");
  EXPECT_EQ(log.WriteErrorReport(report), rc::kFail);
  EXPECT_FALSE(fs::exists(home_ + "/ErrorReport.txt"));
  EXPECT_EQ(files.Injected(), 4);

  files.FailOn(0);
  // With faults off, the report holds the log as it now stands: the start record and kept, but not
  // lost.
  EXPECT_EQ(log.WriteErrorReport(report), 0);
  EXPECT_EQ(Lines(testsupport::ReadFile(home_ + "/ErrorReport.txt")), (std::vector<std::string>{kStart, "kept"}));
}

// Stands in for the dump writer with a fixed three-line dump.
std::u16string ProbeDump() { return u"<DataDumpAll>\n  <Probe count=\"1\"/>\n</DataDumpAll>\n"; }

TEST_F(DebugLogFixture, DumpToErrorReportCopiesTheLogAndContinuesIt) {
  cDebugLog log;
  log.SetDumpWriter(&ProbeDump);
  log.OpenDaily();
  log.WriteLine(u"before the dump");
  std::u16string report;
  // The report's path comes back through the argument.
  EXPECT_EQ(log.DumpToErrorReport(report), 0);
  EXPECT_EQ(report, DataFolderInternal() + u"ErrorReport.txt");

  const std::vector<std::string> reportLines = Lines(testsupport::ReadFile(home_ + "/ErrorReport.txt"));
  const std::vector<std::string> expectedReport = {
      kStart, "before the dump", "<DataDumpAll>", "  <Probe count=\"1\"/>", "</DataDumpAll>", kEnd, ""};
  EXPECT_EQ(reportLines, expectedReport);

  // The dump ends the session in the log and starts a new one, so the log holds the report's lines
  // plus a fresh start record.
  std::vector<std::string> expectedLog = expectedReport;
  expectedLog.push_back(kStart);
  EXPECT_EQ(Lines(testsupport::ReadFile(TodaysLog())), expectedLog);
}

TEST_F(DebugLogFixture, AProgramsNoteMarksEverySessionItStarts) {
  cDebugLog log;
  // The note set here is added to every session the log starts by itself, including the one after
  // a dump. An explicit StartSession note replaces it, and end records carry no note.
  log.SetSessionNote(u"glimmerbox-cli");
  log.OpenDaily();
  log.DumpToErrorReport();
  log.StartSession(u"own note");
  const std::string withNote = "<Session time=\"Tue Mar  5 14:07:09 2024\", note=\"glimmerbox-cli\">";
  const std::vector<std::string> expected = {withNote, kEnd, "", withNote,
                                             "<Session time=\"Tue Mar  5 14:07:09 2024\", note=\"own note\">"};
  EXPECT_EQ(Lines(testsupport::ReadFile(TodaysLog())), expected);
}

TEST_F(DebugLogFixture, TheAppendRuleAddsThisRunToTheReportAndKeepsWhatItHeld) {
  // Another program's run earlier today, and the report it left.
  testsupport::WriteFile(TodaysLog(), "window line\n");
  testsupport::WriteFile(home_ + "/ErrorReport.txt", "window report\n");
  const std::string withNote = "<Session time=\"Tue Mar  5 14:07:09 2024\", note=\"cli\">";
  std::vector<std::string> expected = {"window report"};
  for (const char* run : {"first run", "second run"}) {
    cDebugLog log;
    log.SetSessionNote(u"cli");
    log.SetReportRule(cDebugLog::eReportRule::kAppendRun);
    log.SetDumpWriter(&ProbeDump);
    log.OpenDaily();
    log.WriteLine(cCharString::FromUtf8(run));
    // Under kAppendRun the report gains only this run, from its noted start record to its end
    // record, after what it already held. The earlier line in the day's log is not copied.
    log.DumpToErrorReport();
    log.EndSession();
    const std::vector<std::string> runLines = {
        withNote, run, "<DataDumpAll>", "  <Probe count=\"1\"/>", "</DataDumpAll>", kEnd, ""};
    expected.insert(expected.end(), runLines.begin(), runLines.end());
    EXPECT_EQ(Lines(testsupport::ReadFile(home_ + "/ErrorReport.txt")), expected) << run;
  }
  // rfind from position 0 checks that the log still begins with the earlier run's line.
  EXPECT_EQ(testsupport::ReadFile(TodaysLog()).rfind("window line\n", 0), 0u) << "the day's log is shared";
}

constexpr const char16_t* kProbeMessages[] = {u"Probe failure"};
constexpr sErrorTable kProbeErrors = MakeErrorTable(u"LogProbe", kProbeMessages);

TEST_F(DebugLogFixture, TheFirstErrorLeavesTheLogWithAnEndRecordInErrorReport) {
  cRecordingTarget target;
  // Reset so this error counts as the first, the one that writes the error report.
  ErrorReporter().ResetForTest();
  ErrorReporter().SetRootVisible(&target);
  // The global log is pointed back at its bare name, so both files are read from the data folder.
  DebugLog().SetFileName(u"GlimmerboxLog.txt");  // the program's log, not yet initialised
  ReportError(kProbeErrors, 0);
  ErrorReporter().SetRootVisible(nullptr);

  // The message, then the modules' dump, then the end record and its empty line.
  const std::vector<std::string> report = Lines(testsupport::ReadFile(home_ + "/ErrorReport.txt"));
  ASSERT_GE(report.size(), 3u);
  EXPECT_NE(std::find(report.begin(), report.end(), "Error in LogProbe: Probe failure"), report.end());
  EXPECT_EQ(report[report.size() - 2], kEnd);
  EXPECT_EQ(report.back(), "");
  const std::vector<std::string> log = Lines(testsupport::ReadFile(home_ + "/GlimmerboxLog.txt"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), kStart) << "the log goes on with a new session";
}

}  // namespace
