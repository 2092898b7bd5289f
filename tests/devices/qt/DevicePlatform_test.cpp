#include "devices/qt/DevicePlatform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <string>
#include <vector>

#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace {

std::string U8(const std::u16string& text) { return cCharString(text).ToUtf8(); }

std::string LogText() {
  const std::string path = DebugLog().FilePathNative();
  return testsupport::FileExists(path) ? testsupport::ReadFile(path) : std::string();
}

using testsupport::Internal;

// Records the addresses the desktop would have been asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  UrlCatcher() {
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~UrlCatcher() override {
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

TEST(DevicePlatform, TheProgramsPlatformDeviceKnowsItsCommandLine) {
  cDevicePlatformBase& platform = DevicePlatform();
  EXPECT_EQ(U8(platform.ClassName()), "DevicePlatform");
  EXPECT_EQ(platform.ClassId(), 0x30b000u);
  std::u16string path;
  EXPECT_GT(platform.ProgramPath(path), 0);
  EXPECT_NE(U8(path).find("test_devices_qt"), std::string::npos) << U8(path);
  EXPECT_EQ(U8(path).find('/'), std::string::npos) << "program paths use the backslash";
  EXPECT_FALSE(platform.IsRestartRun());
}

TEST(DevicePlatform, CommandLineOfTheSystemsArguments) {
  struct Case {
    std::vector<std::string> arguments;
    const char* path;
    const char* argument;
    const char* file;
  };
  const Case cases[] = {
      {{"/opt/Glimmer Box/glimmerbox", "/home/ann/My Albums/trip.glmr"},
       "\\opt\\Glimmer Box\\glimmerbox",
       "\\home\\ann\\My Albums\\trip.glmr",
       "\\home\\ann\\My Albums\\trip.glmr"},
      {{"/usr/bin/glimmerbox", "/home/ann/My Albums/trip.glmr"},
       "\\usr\\bin\\glimmerbox",
       "\\home\\ann\\My Albums\\trip.glmr",
       "\\home\\ann\\My Albums\\trip.glmr"},
      {{"glimmerbox", "album.glmz", "second"}, "glimmerbox", "album.glmz", "album.glmz"},
      {{"/usr/bin/glimmerbox", "ErrorRestart"}, "\\usr\\bin\\glimmerbox", "ErrorRestart", ""},
      {{"./glimmerbox"}, ".\\glimmerbox", "", ""},
  };
  for (const Case& c : cases) {
    cDevicePlatformApi platform;
    platform.SetCommandLine(cDevicePlatformApi::CommandLineOfArguments(c.arguments));
    EXPECT_EQ(platform.Open(), 0);
    std::u16string text;
    platform.ProgramPath(text);
    EXPECT_EQ(U8(text), c.path) << U8(platform.CommandLine());
    platform.Argument(text);
    EXPECT_EQ(U8(text), c.argument) << U8(platform.CommandLine());
    platform.FileArgument(text);
    EXPECT_EQ(U8(text), c.file) << U8(platform.CommandLine());
  }
}

TEST(DevicePlatform, ScreenSizeIsThePrimaryScreens) {
  EnsureQtApp();
  const QSize size = QGuiApplication::primaryScreen()->size();
  EXPECT_GT(size.width(), 0);
  EXPECT_EQ(DevicePlatform().ScreenWidth(), size.width());
  EXPECT_EQ(DevicePlatform().ScreenHeight(), size.height());
}

TEST(DevicePlatform, ProcessEventsRunsPendingEvents) {
  EnsureQtApp();
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  EXPECT_EQ(DevicePlatform().ProcessEvents(), 0);
  EXPECT_TRUE(ran);
}

TEST(DevicePlatform, ShellUrlForAcceptsWebMailAndHarmlessLocalFilesOnly) {
  const std::string dir = testsupport::MakeTempDir("shellurl");
  testsupport::WriteFile(dir + "/notes.pdf", "%PDF");
  testsupport::WriteFile(dir + "/run.sh", "#!/bin/sh\n");
  ::chmod((dir + "/run.sh").c_str(), 0755);
  testsupport::WriteFile(dir + "/app.desktop", "[Desktop Entry]\nExec=true\n");
  testsupport::WriteFile(dir + "/a; b $(x).txt", "x");
  struct Case {
    std::u16string target;
    i32 code;
    QString url;
  };
  const QString local = QUrl::fromLocalFile(QString::fromStdString(dir)).toString();
  const Case cases[] = {
      {u"https://example.org/help?a=1&b=2", 0, QStringLiteral("https://example.org/help?a=1&b=2")},
      {u"  http://example.org/  ", 0, QStringLiteral("http://example.org/")},
      {u"mailto:ann@example.org", 0, QStringLiteral("mailto:ann@example.org")},
      {Internal(dir + "/notes.pdf"), 0, local + QStringLiteral("/notes.pdf")},
      {Internal(dir + "/a; b $(x).txt"), 0, local + QStringLiteral("/a; b $(x).txt")},
      {Internal(dir) + u"\\", 0, local + QStringLiteral("/")},
      {u"file://" + cCharString::FromUtf8(dir) + u"/notes.pdf", 0, local + QStringLiteral("/notes.pdf")},
      {u"", rc::kInvalid, QString()},
      {u"   ", rc::kInvalid, QString()},
      {u"javascript:alert(1)", rc::kInvalid, QString()},
      {u"smb://server/share", rc::kInvalid, QString()},
      {u"https://", rc::kInvalid, QString()},
      {Internal(dir + "/run.sh"), rc::kInvalid, QString()},
      {Internal(dir + "/app.desktop"), rc::kInvalid, QString()},
      {u"file://" + cCharString::FromUtf8(dir) + u"/run.sh", rc::kInvalid, QString()},
      {Internal(dir + "/missing.pdf"), rc::kMissing, QString()},
  };
  for (const Case& c : cases) {
    QUrl url;
    EXPECT_EQ(cDevicePlatform::ShellUrlFor(c.target, url), c.code) << U8(c.target);
    EXPECT_EQ(url.toString(), c.url) << U8(c.target);
  }
}

TEST(DevicePlatform, ShellOpenHandsOnlyAcceptedTargetsToTheDesktop) {
  EnsureQtApp();
  const std::string dir = testsupport::MakeTempDir("shellopen");
  // A name that a shell would run a command for.
  const std::string tricky = dir + "/x $(touch pwned); `touch pwned` y.txt";
  testsupport::WriteFile(tricky, "x");
  UrlCatcher catcher;
  cDevicePlatformBase& platform = DevicePlatform();

  EXPECT_EQ(platform.ShellOpen(u"https://example.org/manual"), 0);
  EXPECT_EQ(platform.ShellOpen(Internal(tricky)), 0);
  EXPECT_EQ(platform.ShellOpen(u"javascript:alert(1)"), rc::kInvalid);
  EXPECT_EQ(platform.ShellOpen(u"https://example.org/", u"--flag"), rc::kFail) << "no parameters";
  EXPECT_EQ(platform.ShellOpen(Internal(dir + "/nothing.txt")), rc::kFail);

  ASSERT_EQ(catcher.opened.size(), 2u);
  EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("https://example.org/manual")));
  EXPECT_EQ(catcher.opened[1].toLocalFile().toStdString(), tricky);
  EXPECT_FALSE(testsupport::FileExists(dir + "/pwned"));
  EXPECT_FALSE(testsupport::FileExists("pwned"));
}

TEST(DevicePlatform, ParsesProcStatus) {
  struct Case {
    const char* text;
    u64 committed;
    u64 uncommitted;
  };
  constexpr Case kCases[] = {
      {"\nName:\tx\nVmPeak:\t  9000 kB\nVmSize:\t    8000 kB\nVmLck:\t 0 kB\nVmRSS:\t    3000 kB\n", 3000 * 1024,
       5000 * 1024},
      {"\nVmRSS:\t 10 kB\n", 10 * 1024, 0},
      {"\nName:\tkernel-thread\n", 0, 0},
  };
  for (const Case& c : kCases) {
    sMemoryFigures f;
    cDevicePlatformApi::ParseProcStatus(c.text, f);
    EXPECT_EQ(f.committed_block, c.committed) << c.text;
    EXPECT_EQ(f.uncommitted_block, c.uncommitted) << c.text;
  }
}

TEST(DevicePlatform, MemoryReportWritesItsFourLines) {
  sMemoryFigures f;
  ASSERT_EQ(DevicePlatform().MemoryFigures(f), 0);
  EXPECT_GT(f.total_physical, 0u);
  EXPECT_LE(f.available_physical, f.total_physical);
  EXPECT_GT(f.committed_block, 0u) << "the process has resident memory";
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps no malloc statistics
  EXPECT_GT(f.allocated_medium + f.allocated_large, 0u) << "and a heap in use";
#endif
  EXPECT_LE(f.heap_committed, f.heap_total);

  const size_t before = LogText().size();
  EXPECT_EQ(DevicePlatform().WriteMemoryReport(), 0);
  const std::string added = LogText().substr(before);
  for (const char* start : {"AllocatedSmall=", "MB, Total Memory Used = ", "GlobalTotalPhys=", "MB, GlobalAvailPhys=",
                            "Committed Block Size=", "MB, UnCommitted Block Size=", "Total Bytes in Heap=",
                            "MB, Total UnCommitted Bytes in Heap="})
    EXPECT_NE(added.find(start), std::string::npos) << start << " in\n" << added;
}

}  // namespace

#include "DevicePlatform_test.moc"
