// The check for a newer release against a server on 127.0.0.1 inside the test: what each version
// document shows, that no address means no request, and that a silent server never holds up the
// window.
#include "app/VersionCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/TopForm.h"
#include "foundation/ErrorMsg.h"
#include "foundation/VersionNumber.h"
#include "markup/AppConfigXml.h"
#include "support/QtApp.h"
#include "support/QtHttpServer.h"
#include "visual/qt/MessageBoxTarget.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

using testsupport::cCannedHttpServer;

QByteArray VersionText(u32 value) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(value >> 24)
      .arg((value >> 16) & 0xff)
      .arg((value >> 8) & 0xff)
      .arg(value & 0xff, 3, 8, QLatin1Char('0'))
      .toLatin1();
}

QByteArray Document(const QByteArray& release) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Glimmerbox>\n  <release>" + release +
         "</release>\n</Glimmerbox>\n";
}

// The application comes first: a server made before it would have no event loop to accept in.
struct WithQtApp : ::testing::Test {
  WithQtApp() { EnsureQtApp(); }
};

struct VersionCheckTest : WithQtApp {
  void SetUp() override {
    // The settings live below the configuration's top element, which a read file gives.
    if (AppConfig().ChildCount() == 0) (void)AppConfig().OpenInDataFolder();
    cScriptedResponder::Instance().Activate();
    before_ = ErrorReporter().RootVisible();
    ErrorReporter().SetRootVisible(&target_);
  }
  void TearDown() override {
    ErrorReporter().SetRootVisible(before_);
    AppConfig().SetNetworkSetting(u"VersionDocument", u"");
    cScriptedResponder::Instance().Deactivate();
  }
  // Runs a check against the page `path` of the server and waits until it has ended.
  void RunCheck(const QString& path, u32 running) {
    AppConfig().SetNetworkSetting(u"VersionDocument", server.Url(path));
    QPointer<QObject> check = StartVersionCheck(&window_, running);
    ASSERT_NE(check, nullptr);
    QSignalSpy ended(check.data(), &QObject::destroyed);
    ASSERT_TRUE(ended.wait(10000)) << "the check ends, at the latest after the time-out";
  }

  cCannedHttpServer server;
  QWidget window_;
  cMessageBoxTarget target_{&window_};
  cMessageTarget* before_ = nullptr;
};

TEST_F(VersionCheckTest, OnlyALaterReleaseIsShown) {
  const u32 running = RunningVersion();
  ASSERT_GT(running >> 8, 0u);
  ASSERT_LT(running >> 8, 0xffffffu);
  struct Case {
    const char* name;
    QByteArray body;
    QByteArray shown;  // the release the message names, or nothing
  };
  const QByteArray newer_build = VersionText(running + 0x100);
  const QByteArray newer_major = VersionText((running & 0xff000000u) + 0x01000000u);
  const Case cases[] = {
      {"newer build", Document(newer_build), newer_build},
      {"newer major", Document(" " + newer_major + "\n"), (running >> 24) < 0xff ? newer_major : ""},
      {"equal", Document(VersionText(running)), ""},
      {"older", Document(VersionText(running - 0x100)), ""},
      {"only the flags differ", Document(VersionText((running & ~0xffu) | ((running & 0xff) ^ 0x3f))), ""},
      {"not markup", "Service Unavailable", ""},
      {"html page", "<html><body><h1>Moved</h1></body></html>", ""},
      {"release is no version", Document("soon"), ""},
      {"release of another program", "<Other><release>99.0.0.000</release></Other>", ""},
      {"empty", "", ""},
  };
  int page = 0;
  for (const Case& c : cases) {
    const QString path = QStringLiteral("/v%1.xml").arg(++page);
    server.Serve(path, c.body);
    cScriptedResponder::Instance().ClearAsked();
    RunCheck(path, running);
    const auto& asked = cScriptedResponder::Instance().Asked();
    ASSERT_EQ(asked.size(), c.shown.isEmpty() ? 0u : 1u) << c.name;
    if (!c.shown.isEmpty()) {
      EXPECT_EQ(asked.front().title.toStdU16String(), kNewVersionTitle) << c.name;
      EXPECT_EQ(asked.front().text.toStdU16String(),
                cVisibleObject::MessageText(kNewVersionTitle, QString::fromLatin1(c.shown).toStdU16String()))
          << c.name;
    }
  }
  EXPECT_EQ(server.Paths().size(), page) << "one request per check";
}

TEST_F(VersionCheckTest, AFailedRequestShowsNothing) {
  RunCheck(QStringLiteral("/missing.xml"), RunningVersion());
  EXPECT_TRUE(cScriptedResponder::Instance().Asked().empty());
  EXPECT_EQ(server.Paths(), QStringList({"/missing.xml"}));
}

TEST_F(VersionCheckTest, WithoutAnAddressNothingIsFetched) {
  server.Serve(QStringLiteral("/v.xml"), Document("99.0.0.000"));
  AppConfig().SetNetworkSetting(u"VersionDocument", u"");
  EXPECT_EQ(StartVersionCheck(&window_), nullptr);
  AppConfig().SetNetworkSetting(u"VersionDocument", u"ftp://127.0.0.1/v.xml");
  EXPECT_EQ(StartVersionCheck(&window_), nullptr) << "only http and https";
  QTest::qWait(50);
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_TRUE(cScriptedResponder::Instance().Asked().empty());
}

// The window comes up, and is used, while the check still waits for a server that never answers.
TEST_F(VersionCheckTest, ASilentServerDoesNotHoldUpTheWindow) {
  server.SetSilent(true);
  std::vector<std::string> events;
  auto form = std::make_unique<cTopForm>();
  // After the window's start-up, which reads the configuration file again.
  AppConfig().SetNetworkSetting(u"VersionDocument", server.Url(QStringLiteral("/v.xml")));
  form->show();
  form->OpenAtStart({});
  events.push_back("window shown");
  QPointer<QObject> check;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    check = form->findChild<QObject*>(QStringLiteral("VersionCheck"));
    return check != nullptr && !server.Paths().isEmpty();
  }));
  events.push_back("request sent");
  QObject::connect(check.data(), &QObject::destroyed, [&events] { events.push_back("check ended"); });

  auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("TabControl1"));
  ASSERT_NE(tabs, nullptr);
  const int other = tabs->currentIndex() == 0 ? 1 : 0;
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(other).center());
  if (tabs->currentIndex() == other) events.push_back("window used");

  ASSERT_TRUE(QTest::qWaitFor([&] { return check.isNull(); }, 10000)) << "the check ends after the time-out";
  EXPECT_EQ(events, (std::vector<std::string>{"window shown", "request sent", "window used", "check ended"}));
  EXPECT_TRUE(cScriptedResponder::Instance().Asked().empty()) << "a failed check shows nothing";
  form->ShutDown();
  form.reset();
}

}  // namespace
