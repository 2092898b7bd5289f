#include "devices/DevicePlatformBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "support/RecordingTarget.h"
#include "support/TestSupport.h"

namespace {

std::string U8(const std::u16string& text) { return cCharString(text).ToUtf8(); }

// What the debug log gained since construction.
class cLogSince {
 public:
  cLogSince() : start_(Read().size()) {}
  std::string Text() const {
    const std::string all = Read();
    return all.size() >= start_ ? all.substr(start_) : all;
  }

 private:
  static std::string Read() {
    const std::string path = DebugLog().FilePathNative();
    return testsupport::FileExists(path) ? testsupport::ReadFile(path) : std::string();
  }
  size_t start_;
};

// A platform whose restart is recorded instead of started.
class cRecordingPlatform : public cDevicePlatformBase {
 public:
  struct sRestart {
    std::u16string path;
    std::u16string parameter;
  };
  std::vector<sRestart> restarts;

 protected:
  i32 RestartProgram(std::u16string_view path, std::u16string_view parameter) override {
    restarts.push_back({std::u16string(path), std::u16string(parameter)});
    return 0;
  }
};

struct SplitCase {
  const char16_t* line;
  const char16_t* path;
  const char16_t* argument;
};
constexpr SplitCase kSplitCases[] = {
    // A quoted program path with a space, then a quoted file name with a space.
    {u"\"C:\\Program Files\\Glimmerbox\\gb.exe\" \"D:\\My Albums\\trip 2019.glmr\"",
     u"C:\\Program Files\\Glimmerbox\\gb.exe", u"D:\\My Albums\\trip 2019.glmr"},
    // Three unquoted words: the second is the argument.
    {u"gb.exe album.glmr extra", u"gb.exe", u"album.glmr"},
    {u"\"C:\\Program Files\\gb.exe\"", u"C:\\Program Files\\gb.exe", u""},
    {u"\"C:\\Program Files\\gb.exe\" ErrorRestart", u"C:\\Program Files\\gb.exe", u"ErrorRestart"},
    // Quoted: the last piece wins.
    {u"\"C:\\a b\\gb.exe\" \"x y\" \"z w\"", u"C:\\a b\\gb.exe", u"z w"},
    {u"gb.exe", u"gb.exe", u""},
    {u"", u"", u""},
    {u"gb.exe   album.glmr", u"gb.exe", u"album.glmr"},
    // An unquoted program path followed by a quoted file name keeps the file name whole.
    {u"\\usr\\bin\\glimmerbox \"\\home\\ann\\My Albums\\trip.glmr\"", u"\\usr\\bin\\glimmerbox",
     u"\\home\\ann\\My Albums\\trip.glmr"},
};

TEST(DevicePlatformBase, SplitsCommandLines) {
  for (const SplitCase& c : kSplitCases) {
    std::u16string path = u"old", argument = u"old";
    cDevicePlatformBase::SplitCommandLine(c.line, path, argument);
    EXPECT_EQ(U8(path), U8(c.path)) << U8(c.line);
    EXPECT_EQ(U8(argument), U8(c.argument)) << U8(c.line);
  }
}

TEST(DevicePlatformBase, JoinedArgumentsSplitBackIntoPathAndArgument) {
  const std::vector<std::vector<std::u16string>> cases = {
      {u"\\opt\\Glimmer Box\\glimmerbox", u"\\home\\ann\\My Albums\\trip.glmr"},
      {u"\\usr\\bin\\glimmerbox", u"\\home\\ann\\My Albums\\trip.glmr"},
      {u"\\usr\\bin\\glimmerbox", u"trip.glmr"},
      {u"\\opt\\Glimmer Box\\glimmerbox", u"ErrorRestart"},
      {u"glimmerbox", u""},
  };
  for (const auto& pieces : cases) {
    const std::u16string line = cDevicePlatformBase::JoinCommandLine(pieces);
    std::u16string path, argument;
    cDevicePlatformBase::SplitCommandLine(line, path, argument);
    EXPECT_EQ(U8(path), U8(pieces[0])) << U8(line);
    EXPECT_EQ(U8(argument), U8(pieces[1])) << U8(line);
  }
}

TEST(DevicePlatformBase, OpenSplitsAndAnswersCopiesWithTheirLength) {
  cRecordingPlatform platform;
  platform.SetCommandLine(u"gb.exe trip.glmr");
  EXPECT_EQ(platform.Open(), 0);
  std::u16string text;
  EXPECT_EQ(platform.ProgramPath(text), 6);
  EXPECT_EQ(U8(text), "gb.exe");
  EXPECT_EQ(platform.Argument(text), 9);
  EXPECT_EQ(U8(text), "trip.glmr");
  EXPECT_EQ(platform.FileArgument(text), 9);
  EXPECT_FALSE(platform.IsRestartRun());

  // A restarted run has an argument, but no file to open at the first activation.
  platform.SetCommandLine(u"gb.exe ErrorRestart");
  EXPECT_TRUE(platform.IsRestartRun());
  EXPECT_EQ(platform.Argument(text), 12);
  EXPECT_EQ(platform.FileArgument(text), 0);
  EXPECT_TRUE(text.empty());

  // Nor is an option.
  platform.SetCommandLine(u"gb.exe --gtest_filter=Top*");
  EXPECT_EQ(platform.FileArgument(text), 0);
  EXPECT_TRUE(text.empty());
}

TEST(DevicePlatformBase, TheNewestPlatformIsTheGlobalOneWhileItLives) {
  cDevicePlatformBase& before = DevicePlatform();
  {
    cRecordingPlatform shadow;
    EXPECT_EQ(&DevicePlatform(), &shadow);
    EXPECT_EQ(U8(shadow.ClassName()), "DevicePlatformBase");
    EXPECT_EQ(shadow.ClassId() & 0xfff00000u, 0x300000u);
  }
  EXPECT_EQ(&DevicePlatform(), &before);
}

TEST(DevicePlatformBase, BaseAnswersNotSupported) {
  cRecordingPlatform platform;
  EXPECT_EQ(platform.ScreenWidth(), 0);
  EXPECT_EQ(platform.ScreenHeight(), 0);
  EXPECT_EQ(platform.ProcessEvents(), 0);
  EXPECT_EQ(platform.ShellOpen(u"https://example.org/"), rc::kFail);
  std::u16string text = u"x";
  EXPECT_EQ(platform.LoadResourceString(7, text), rc::kNotFound);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(platform.InstallCrashHandler(), rc::kFail);
  cLogSince log;
  EXPECT_EQ(platform.WriteMemoryReport(), rc::kFail);
  EXPECT_EQ(log.Text().find("AllocatedSmall="), std::string::npos) << "nothing is written without figures";
}

TEST(DevicePlatformBase, ExceptionCodesMapToTheirIndex) {
  struct Case {
    u32 code;
    i32 index;
  };
  constexpr Case kCases[] = {
      {0xC0000005u, 0},  {0x80000003u, 1},  {0x80000002u, 2},  {0x80000004u, 3},  {0xC000008Cu, 4},  {0xC000008Du, 5},
      {0xC0000094u, 12}, {0xC0000096u, 14}, {0xC0000025u, 15}, {0xC000001Du, 16}, {0xC0000006u, 17}, {0xC0000026u, 18},
      {0xC00000FDu, 19}, {0x40000015u, 20}, {0xC000008Bu, 20}, {0xC0000097u, 20}, {0u, 20},
  };
  for (const Case& c : kCases) EXPECT_EQ(cDevicePlatformBase::ExceptionIndex(c.code), c.index) << std::hex << c.code;
}

TEST(DevicePlatformBase, ExceptionLineNamesAddressAndParameters) {
  sExceptionRecord record;
  record.address = 0x401a2f;
  record.parameter_count = 2;
  record.parameters[0] = 1;
  record.parameters[1] = 0xdeadbeef;
  EXPECT_EQ(U8(cDevicePlatformBase::ExceptionLine(record)), "Exception address: 0x401A2F Data = 0x1, 0xDEADBEEF");
}

struct CrashCase {
  const char16_t* command_line;
  bool with_record;
  bool restarts;
};
constexpr CrashCase kCrashCases[] = {
    {u"gb.exe", true, true},
    {u"gb.exe", false, true},
    {u"gb.exe album.glmr", true, true},
    // The program already is the restart after a crash: it is not started a third time.
    {u"gb.exe ErrorRestart", true, false},
    {u"\"C:\\Program Files\\gb.exe\" ErrorRestart", false, false},
};

TEST(DevicePlatformBase, HandleCrashLogsReportsAndRestartsOnlyTheFirstRun) {
  for (const CrashCase& c : kCrashCases) {
    SCOPED_TRACE(U8(c.command_line));
    cRecordingPlatform platform;
    platform.SetCommandLine(c.command_line);
    cRecordingTarget popups;
    ErrorReporter().ResetForTest();
    ErrorReporter().SetRootVisible(&popups);
    sExceptionRecord record;
    record.address = 0x7f00aa;
    record.parameter_count = 1;
    record.parameters[0] = 0x10;
    cLogSince log;

    EXPECT_EQ(platform.HandleCrash(0xC0000094u, c.with_record ? &record : nullptr), 1);

    ErrorReporter().SetRootVisible(nullptr);
    EXPECT_TRUE(popups.shown.empty()) << "a crash never shows a dialog";
    EXPECT_TRUE(ErrorReporter().PopupEnabled());
    const std::string text = log.Text();
    EXPECT_EQ(text.find("Exception address: 0x7F00AA Data = 0x10") != std::string::npos, c.restarts && c.with_record);
    EXPECT_EQ(text.find("Error in DevicePlatform: 12") != std::string::npos, c.restarts);
    ASSERT_EQ(platform.restarts.size(), c.restarts ? 1u : 0u);
    if (c.restarts) {
      std::u16string path;
      platform.ProgramPath(path);
      EXPECT_EQ(U8(platform.restarts[0].path), U8(path));
      EXPECT_EQ(U8(platform.restarts[0].parameter), "ErrorRestart");
      // A second fault in the same process does not start another copy.
      EXPECT_EQ(platform.HandleCrash(0xC0000005u, &record), 1);
      EXPECT_EQ(platform.restarts.size(), 1u);
    }
  }
  ErrorReporter().ResetForTest();
}

TEST(DevicePlatformBase, MemoryReportLinesInMegabytes) {
  sMemoryFigures f;
  constexpr u64 kMB = 1024 * 1024;
  f.allocated_small = kMB / 2;
  f.allocated_medium = 3 * kMB;
  f.reserved_medium = 4 * kMB;
  f.allocated_large = kMB + kMB / 4;
  f.reserved_large = 2 * kMB;
  f.total_physical = 16384 * kMB;
  f.available_physical = 1000 * kMB + 1024;
  f.committed_block = 100 * kMB;
  f.uncommitted_block = 0;
  f.heap_total = 7 * kMB;
  f.heap_committed = 5 * kMB;
  f.heap_uncommitted = 2 * kMB;
  const std::vector<std::u16string> lines = cDevicePlatformBase::MemoryReportLines(f);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(U8(lines[0]),
            "AllocatedSmall=0.500MB, AllocatedMedium=3.000MB, ReservedMedium=4.000MB, AllocatedLarge=1.250MB, "
            "ReservedLarge=2.000MB, Total Memory Used = 4.750MB");
  EXPECT_EQ(U8(lines[1]), "GlobalTotalPhys=16384.000MB, GlobalAvailPhys=1000.001MB");
  EXPECT_EQ(U8(lines[2]), "Committed Block Size=100.000MB, UnCommitted Block Size=0.000MB");
  EXPECT_EQ(U8(lines[3]),
            "Total Bytes in Heap=7.000MB, Total Committed Bytes in Heap=5.000MB, Total UnCommitted Bytes in "
            "Heap=2.000MB");
}

TEST(DevicePlatformBase, ModuleLogsTheCommandLineAtInitWithPriority10) {
  cModules* module = nullptr;
  cModuleList& list = ModuleList();
  for (cModules* m = list.Head(); !list.IsEnd(m); m = m->Next())
    if (m->Name() == u"DevicePlatformBase") module = m;
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->Priority(), 10u);
  cRecordingPlatform platform;
  platform.SetCommandLine(u"gb.exe \"my album.glmr\"");
  cLogSince log;
  EXPECT_GE(module->Init(), 0);
  EXPECT_NE(log.Text().find("System command line: gb.exe \"my album.glmr\""), std::string::npos);
}

}  // namespace
