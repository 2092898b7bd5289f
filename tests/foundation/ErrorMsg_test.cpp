/*
 * Checks how cErrorMsg builds and shows messages from a module's table: the text for each mode,
 * index and flag, the first error's popup and report, the logging of later errors, and popups with
 * no window to show them. The fixture resets the reporter and routes popups to a cRecordingTarget,
 * whose shown list records title and text pairs.
 */
#include "foundation/ErrorMsg.h"

#include <gtest/gtest.h>

#include "foundation/DataFolder.h"
#include "foundation/DebugLog.h"
#include "support/RecordingTarget.h"
#include "support/TestSupport.h"

namespace {

constexpr const char16_t* kModulesMessages[] = {u"Self-Test", u"CodeCheck"};
constexpr sErrorTable kModules = MakeErrorTable(u"Modules", kModulesMessages);

struct ErrorMsgFixture : ::testing::Test {
  void SetUp() override {
    ErrorReporter().ResetForTest();
    ErrorReporter().SetMode(6);
    ErrorReporter().SetRootVisible(&target);
  }
  // Detached before the member target is destroyed, so the reporter keeps no pointer to it.
  void TearDown() override { ErrorReporter().SetRootVisible(nullptr); }
  cRecordingTarget target;
};

TEST_F(ErrorMsgFixture, FormatsByModeAndIndex) {
  struct Case {
    u32 mode, index, flags;
    const char16_t* text;
  };
  // The expected texts pin each mode and flag pair; index 7 lies past the table's two messages, so
  // its number is printed instead.
  const Case cases[] = {
      {6, 1, 0, u"Error in Modules: CodeCheck"},
      {6, 7, 0, u"Error in Modules: 7"},
      {7, 0, 0, u"Error in Modules: 0"},
      {2, 0, 0, u"Error Self-Test"},
      {4, 0, 0, u"Error in Modules"},
      {14, 0, 0x400, u"Error in Modules: Self-Test. Waiting ...\r\n"},
      {6, 0, 0x800, u"Error in Modules: Self-Test. Aborting"},
  };
  for (const Case& c : cases) {
    ErrorReporter().SetMode(c.mode);
    EXPECT_EQ(ErrorReporter().Format(kModules, c.index, c.flags), c.text);
  }
}

TEST_F(ErrorMsgFixture, FirstErrorDumpsAndShowsOnceThenOnlyLogs) {
  const std::string report = DataFolderNative() + "ErrorReport.txt";
  // Removed first, so the file existing afterwards proves this error wrote it.
  std::remove(report.c_str());
  ReportError(kModules, 1);
  ASSERT_EQ(target.shown.size(), 1u);
  EXPECT_EQ(target.shown[0].first, u"Error Message");
  EXPECT_EQ(target.shown[0].second, u"Error in Modules: CodeCheck");
  ASSERT_TRUE(testsupport::FileExists(report));
  EXPECT_NE(testsupport::ReadFile(report).find("Error in Modules: CodeCheck"), std::string::npos);

  ReportError(kModules, 0);
  EXPECT_EQ(target.shown.size(), 1u) << "later errors are only logged";
  EXPECT_EQ(ErrorReporter().ReportedCount(), 2u);
  EXPECT_NE(testsupport::ReadFile(DebugLog().FilePathNative()).find("Error in Modules: Self-Test"), std::string::npos);
}

TEST_F(ErrorMsgFixture, PopupWithoutRootVisibleGoesToTheLog) {
  ErrorReporter().SetRootVisible(nullptr);
  // With no window the popup fails, and its title and body go to the log instead.
  EXPECT_EQ(ErrorReporter().Popup(u"T", u"body"), rc::kFail);
  EXPECT_NE(testsupport::ReadFile(DebugLog().FilePathNative()).find("ErrorMessage Popup Error: T, body"),
            std::string::npos);
}

TEST_F(ErrorMsgFixture, ContinueAndAbortFlagsShowTheirPopups) {
  ErrorReporter().Report(kModules, 0, cErrorMsg::kFirstError);  // uses up the first-error popup
  // Cleared so the checks below see only the popups the flags cause.
  target.shown.clear();
  ErrorReporter().Report(kModules, 0, cErrorMsg::kContinue);
  ErrorReporter().Report(kModules, 0, cErrorMsg::kAbort);
  ASSERT_EQ(target.shown.size(), 2u);
  EXPECT_EQ(target.shown[0].second, u"Click OK to continue.");
  EXPECT_EQ(target.shown[1].second, u"Click OK to abort.");
}

}  // namespace
