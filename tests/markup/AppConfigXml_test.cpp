#include "markup/AppConfigXml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/DataFolder.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "markup/MarkupTestHelpers.h"
#include "support/TestSupport.h"

using markuptest::N;

namespace {

using testsupport::Internal;

bool AlwaysExists(void*, const std::u16string&) { return true; }

}  // namespace

TEST(AppConfigXml, FirstStartCreatesAnEmptyConfigurationAndLogsIt) {
  const std::string dir = testsupport::MakeTempDir("config-first");
  cAppConfigXml config;
  EXPECT_EQ(config.ClassId(), 0xc00004u);
  config.SetFileName(Internal(dir + "/GlimmerboxConfig.xml"));
  EXPECT_EQ(config.Reload(), rc::kFail);
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<!DOCTYPE  GlimmerboxConfig=\"\">\n"
      "    <GlimmerboxConfig/>\n"
      "\n";
  EXPECT_EQ(testsupport::ReadFile(dir + "/GlimmerboxConfig.xml"), expected);
  EXPECT_NE(testsupport::ReadFile(DebugLog().FilePathNative()).find(expected), std::string::npos);
  // The second start finds the file.
  cAppConfigXml again;
  again.SetFileName(config.FileName());
  EXPECT_EQ(again.Reload(), 0);
  EXPECT_EQ(again.TopElement()->Name(), u"GlimmerboxConfig");
}

TEST(AppConfigXml, OpensInTheDataFolder) {
  cAppConfigXml config;
  (void)config.OpenInDataFolder();  // a first start finds no file; what counts is where it goes
  EXPECT_EQ(N(config.FileName()), N(Internal(DataFolderNative() + "GlimmerboxConfig.xml")));
  EXPECT_TRUE(testsupport::FileExists(DataFolderNative() + "GlimmerboxConfig.xml"));
  bool registered = false;
  for (cModules* m = ModuleList().Head(); !ModuleList().IsEnd(m); m = m->Next())
    if (m->Name() == u"AppConfigXml") registered = m->Priority() == 9;
  EXPECT_TRUE(registered);
}

TEST(AppConfigXml, RecentFilesAreWrittenLastFirstAndReadBackInFileOrder) {
  const std::string dir = testsupport::MakeTempDir("config-recent");
  cAppConfigXml config;
  config.SetFileName(Internal(dir + "/GlimmerboxConfig.xml"));
  config.Reload();
  std::vector<std::u16string> list;
  for (const char* name : {"first", "second", "third"}) {
    testsupport::WriteFile(dir + "/" + name + ".glmr", "x");
    list.push_back(Internal(dir + "/" + name + ".glmr"));
  }
  EXPECT_EQ(config.WriteRecentFiles(list), 3);
  ASSERT_EQ(config.Save(), 0);
  const std::string text = testsupport::ReadFile(dir + "/GlimmerboxConfig.xml");
  const size_t third = text.find("third.glmr"), second = text.find("second.glmr"), first = text.find("first.glmr");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(third, second);
  EXPECT_LT(second, first);
  EXPECT_NE(text.find("    <GlimmerboxConfig>\n        <RecentOpenedFiles>\n            <File>"), std::string::npos);

  cAppConfigXml loaded;
  loaded.SetFileName(config.FileName());
  ASSERT_EQ(loaded.Reload(), 0);
  std::vector<std::u16string> read = {u"stale"};
  EXPECT_EQ(loaded.ReadRecentFiles(read), 3);
  EXPECT_EQ(read, (std::vector<std::u16string>{list[2], list[1], list[0]}));
}

TEST(AppConfigXml, AtMostOneHundredRecentFilesAreRead) {
  const std::string dir = testsupport::MakeTempDir("config-many");
  cAppConfigXml config;
  config.SetFileName(Internal(dir + "/GlimmerboxConfig.xml"));
  config.Reload();
  std::vector<std::u16string> list;
  for (int i = 0; i < 120; ++i) list.push_back(u"\\photos\\album" + std::u16string(1, u'A' + i % 26) + u".glmr");
  config.WriteRecentFiles(list);
  ASSERT_EQ(config.Save(), 0);
  cAppConfigXml loaded;
  loaded.SetFileName(config.FileName());
  ASSERT_EQ(loaded.Reload(), 0);
  std::vector<std::u16string> read;
  EXPECT_EQ(loaded.ReadRecentFiles(read, &AlwaysExists), 100);
  ASSERT_EQ(read.size(), 100u);
  EXPECT_EQ(read.front(), list[119]);
  EXPECT_EQ(read.back(), list[20]);
}

TEST(AppConfigXml, DeletedRecentFilesAreDroppedAndTheNextSaveWritesAnEmptyList) {
  const std::string dir = testsupport::MakeTempDir("config-deleted");
  cAppConfigXml config;
  config.SetFileName(Internal(dir + "/GlimmerboxConfig.xml"));
  config.Reload();
  config.WriteRecentFiles({Internal(dir + "/gone1.glmr"), Internal(dir + "/gone2.glmr")});
  ASSERT_EQ(config.Save(), 0);

  cAppConfigXml loaded;
  loaded.SetFileName(config.FileName());
  ASSERT_EQ(loaded.Reload(), 0);
  std::vector<std::u16string> read = {u"old"};
  EXPECT_EQ(loaded.ReadRecentFiles(read), 0);
  EXPECT_TRUE(read.empty());
  loaded.WriteRecentFiles(read);
  ASSERT_EQ(loaded.Save(), 0);
  EXPECT_NE(testsupport::ReadFile(dir + "/GlimmerboxConfig.xml").find("<RecentOpenedFiles/>"), std::string::npos);

  cAppConfigXml fresh;
  fresh.SetFileName(Internal(dir + "/other.xml"));
  fresh.Reload();
  read = {u"kept"};
  EXPECT_EQ(fresh.ReadRecentFiles(read), rc::kNotFound);
  EXPECT_EQ(read.size(), 1u);
}

TEST(AppConfigXml, EmptyFileGetsItsTopElementBack) {
  const std::string dir = testsupport::MakeTempDir("config-empty");
  testsupport::WriteFile(dir + "/GlimmerboxConfig.xml", "");
  cAppConfigXml config;
  config.SetFileName(Internal(dir + "/GlimmerboxConfig.xml"));
  EXPECT_EQ(config.Reload(), 0);
  EXPECT_EQ(config.TopElement()->Name(), u"GlimmerboxConfig");
}

TEST(AppConfigXml, LocateFileLooksInTheDataFolder) {
  testsupport::WriteFile(DataFolderNative() + "located.xml", "<a/>");
  cAppConfigXml config;
  std::u16string name = u"\\nowhere\\located.txt";
  EXPECT_EQ(config.LocateFile(name), 0);
  EXPECT_EQ(N(name), N(Internal(DataFolderNative() + "located.xml")));
  std::u16string missing = u"\\nowhere\\absent.xml";
  EXPECT_EQ(config.LocateFile(missing), rc::kFail);
  EXPECT_EQ(missing, u"\\nowhere\\absent.xml");
}

TEST(AppConfigXml, FirstErrorDumpHoldsTheModuleDump) {
  ErrorReporter().ResetForTest();
  ReportError(kMarkupErrors, kMarkupNullBuffer);
  const std::string report = testsupport::ReadFile(DataFolderNative() + "ErrorReport.txt");
  EXPECT_NE(report.find("<DataDumpAll"), std::string::npos);
}

TEST(AppConfigXml, SlideshowIntervalComesFromTheConfigurationWithinItsBounds) {
  struct Case {
    const char16_t* text;  // nullptr: no entry at all
    i32 expected_ms;
  };
  constexpr Case kCases[] = {
      {nullptr, cAppConfigXml::kSlideshowDefaultMs},
      {u"7", 7000},
      {u"2.5", 2500},
      {u"0.1", cAppConfigXml::kSlideshowMinMs},
      {u"-3", cAppConfigXml::kSlideshowMinMs},
      {u"99999", cAppConfigXml::kSlideshowMaxMs},
      {u"", cAppConfigXml::kSlideshowDefaultMs},
      {u"4 s", cAppConfigXml::kSlideshowDefaultMs},
      {u"nan", cAppConfigXml::kSlideshowDefaultMs},
  };
  const std::string dir = testsupport::MakeTempDir("config-slideshow");
  for (const Case& c : kCases) {
    cAppConfigXml config;
    config.SetFileName(Internal(dir + "/GlimmerboxConfig.xml"));
    (void)config.Reload();
    if (c.text != nullptr) config.TopElement()->FindOrCreate(cAppConfigXml::kSlideshowSeconds)->SetText(c.text);
    EXPECT_EQ(config.SlideshowIntervalMs(), c.expected_ms) << N(c.text != nullptr ? c.text : u"(none)");
  }
  // The entry survives a save and a reload, as a user who edits the file expects.
  cAppConfigXml config;
  config.SetFileName(Internal(dir + "/GlimmerboxConfig.xml"));
  (void)config.Reload();
  config.TopElement()->FindOrCreate(cAppConfigXml::kSlideshowSeconds)->SetText(u"6");
  ASSERT_EQ(config.Save(), 0);
  cAppConfigXml again;
  again.SetFileName(config.FileName());
  ASSERT_EQ(again.Reload(), 0);
  EXPECT_EQ(again.SlideshowIntervalMs(), 6000);
}

TEST(AppConfigXml, NetworkAddressesAreEmptyUntilSetAndSurviveASave) {
  const std::string dir = testsupport::MakeTempDir("config-network");
  cAppConfigXml config;
  config.SetFileName(Internal(dir + "/GlimmerboxConfig.xml"));
  (void)config.Reload();
  // Nothing reaches the network by default.
  EXPECT_EQ(config.VersionDocumentAddress(), u"");
  EXPECT_EQ(config.UpdateHost(), u"");
  EXPECT_EQ(config.OnlineHelpAddress(), u"");
  EXPECT_EQ(config.SmtpHost(), u"");
  config.SetNetworkSetting(u"VersionDocument", u"  https://example.org/version.xml\n");
  config.SetNetworkSetting(u"SmtpHost", u"mail.example.org");
  ASSERT_EQ(config.Save(), 0);
  cAppConfigXml again;
  again.SetFileName(config.FileName());
  ASSERT_EQ(again.Reload(), 0);
  EXPECT_EQ(again.VersionDocumentAddress(), u"https://example.org/version.xml");
  EXPECT_EQ(again.SmtpHost(), u"mail.example.org");
  EXPECT_EQ(again.OnlineHelpAddress(), u"");
  // No password is ever among them.
  EXPECT_EQ(testsupport::ReadFile(dir + "/GlimmerboxConfig.xml").find("assword"), std::string::npos);
}
