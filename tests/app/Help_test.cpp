// The Help menu, the application menu's About, the About box and Online Help, on the real window
// and widgets. Nothing is opened: the desktop's handlers for the schemes used are caught here.
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <vector>

#include "app/About.h"
#include "app/OnlineHelp.h"
#include "app/TopForm.h"
#include "devices/DeviceEmailBase.h"
#include "markup/AppConfigXml.h"
#include "photos/Photo.h"
#include "support/QtApp.h"
#include "visual/DialogResult.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

constexpr const char* kCaughtSchemes[] = {"http", "https", "file", "mailto"};

// Records what the desktop would have been asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  UrlCatcher() {
    for (const char* scheme : kCaughtSchemes)
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~UrlCatcher() override {
    for (const char* scheme : kCaughtSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

void SetHelpAddress(const char16_t* address) { AppConfig().SetNetworkSetting(u"OnlineHelp", address); }

struct HelpFixture : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    SetHelpAddress(u"");
    cScriptedResponder::Instance().Activate();
  }
  // The window's shutdown saves the configuration: no address set here may outlive the test.
  void TearDown() override {
    SetHelpAddress(u"");
    cScriptedResponder::Instance().Deactivate();
  }
  QString LastMessage() const {
    const auto& asked = cScriptedResponder::Instance().Asked();
    return asked.empty() ? QString() : asked.back().text;
  }
};

QString LabelText(const QWidget& box, const char* name) {
  auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
  return label == nullptr ? QStringLiteral("<no label %1>").arg(QLatin1String(name)) : label->text();
}

TEST_F(HelpFixture, AboutBoxShowsNameVersionMakerBuildAndLicences) {
  cAbout about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(LabelText(about, "AboutProgramName"), QStringLiteral("Glimmerbox"));
  // The platform the build targets replaces the original's fixed suffix.
  const QString version = LabelText(about, "AboutVersion");
  EXPECT_TRUE(version.startsWith(QStringLiteral("Version ") + QString::fromStdU16String(cPhoto::VersionText()) +
                                 QStringLiteral("-Linux ")))
      << version.toStdString();
  EXPECT_FALSE(version.contains(QStringLiteral("Win32")));
  EXPECT_EQ(LabelText(about, "AboutMaker"), QStringLiteral("Made by the Glimmerbox developers"));
  const QString build = LabelText(about, "AboutBuild");
  EXPECT_TRUE(build.contains(QStringLiteral("Qt ") + QStringLiteral(QT_VERSION_STR))) << build.toStdString();
  EXPECT_TRUE(build.contains(QStringLiteral("GNU")) || build.contains(QStringLiteral("Clang"))) << build.toStdString();
  // What every build links: the toolkit, the zip library of the bundles, the sieve's and the
  // grid's regular expressions, and the compression under both.
  const QString licences = LabelText(about, "AboutLicences");
  for (const char* line : {"Qt 6 (Core, Gui, Widgets, Network): GNU Lesser General Public License v3",
                           "libzip: BSD 3-clause licence", "PCRE2: BSD 3-clause licence", "zlib: zlib licence"})
    EXPECT_TRUE(licences.contains(QString::fromLatin1(line))) << line << "\n" << licences.toStdString();
  EXPECT_EQ(licences.count(QLatin1Char('\n')), cAbout::LicenceLines().size());
  for (const char* button : {"BtnOK", "Website"})
    EXPECT_NE(about.findChild<QPushButton*>(QString::fromLatin1(button)), nullptr) << button;
}

TEST_F(HelpFixture, WebsiteFollowsTheConfiguredAddress) {
  struct Case {
    const char16_t* address;
    bool enabled;
    const char* tooltip;  // a part of the button's tooltip
  };
  const Case cases[] = {
      {u"", false, "GlimmerboxConfig.xml"},
      {u"https://help.example.org/glimmerbox/manual.html", true, "https://help.example.org/glimmerbox/manual.html"},
      {u"http://intranet.example/help", true, "http://intranet.example/help"},
      {u"javascript:alert(1)", false, "is not a web address"},
      {u"ftp://files.example.org/help", false, "is not a web address"},
  };
  cAbout about;
  about.show();
  auto* website = about.findChild<QPushButton*>(QStringLiteral("Website"));
  for (const Case& c : cases) {
    SetHelpAddress(c.address);
    about.FillForm();
    const std::string shown = QString::fromStdU16String(c.address).toStdString();
    EXPECT_EQ(website->isEnabled(), c.enabled) << shown;
    EXPECT_TRUE(website->toolTip().contains(QString::fromLatin1(c.tooltip)))
        << shown << ": " << website->toolTip().toStdString();
    UrlCatcher catcher;
    QTest::mouseClick(website, Qt::LeftButton);
    if (c.enabled) {
      ASSERT_EQ(catcher.opened.size(), 1u) << shown;
      EXPECT_EQ(catcher.opened[0], QUrl(QString::fromStdU16String(c.address)));
    } else {
      EXPECT_TRUE(catcher.opened.empty()) << shown;
    }
  }
}

TEST_F(HelpFixture, HelpAndApplicationMenusOfferAboutAndOnlineHelp) {
  cTopForm form;
  for (const char* name : {"AboutGlimmerbox", "MenuHelpAbout", "website", "EmailHelp"}) {
    auto* action = form.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(action->isEnabled()) << name;
  }
  // "Help by Email" opens its form (cancelled here: nothing is sent), with the e-mail settings as
  // the configuration holds them now.
  AppConfig().SetNetworkSetting(u"SmtpHost", u"mail.example.org");
  AppConfig().SetNetworkSetting(u"SmtpRecipient", u"support@example.org");
  cScriptedResponder::Instance().ClearAsked();
  cScriptedResponder::Instance().PushAnswer(dlg::kCancel);
  form.findChild<QAction*>(QStringLiteral("EmailHelp"))->trigger();
  ASSERT_EQ(cScriptedResponder::Instance().Asked().size(), 1u);
  EXPECT_EQ(cScriptedResponder::Instance().Asked()[0].title, QStringLiteral("Help by Email"));
  EXPECT_EQ(form.EmailForm(), nullptr) << "the form goes once closed";
  EXPECT_EQ(Email().Settings().host, u"mail.example.org");
  EXPECT_EQ(Email().Settings().recipient, u"support@example.org");
  AppConfig().SetNetworkSetting(u"SmtpHost", u"");
  AppConfig().SetNetworkSetting(u"SmtpRecipient", u"");

  for (const char* name : {"MenuHelpAbout", "AboutGlimmerbox"}) {
    cScriptedResponder::Instance().ClearAsked();
    cScriptedResponder::Instance().PushAnswer(dlg::kOk);
    form.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    ASSERT_NE(form.AboutBox(), nullptr) << name;
    ASSERT_EQ(cScriptedResponder::Instance().Asked().size(), 1u) << name;
    EXPECT_EQ(cScriptedResponder::Instance().Asked()[0].title, QStringLiteral("About")) << name;
    EXPECT_EQ(cScriptedResponder::Instance().PendingAnswers(), 0) << name;
  }
  EXPECT_TRUE(LabelText(*form.AboutBox(), "AboutVersion").startsWith(QStringLiteral("Version ")));
  form.ShutDown();
}

TEST_F(HelpFixture, OnlineHelpOpensTheConfiguredAddressElseTheReadme) {
  cTopForm form;
  auto* online = form.findChild<QAction*>(QStringLiteral("website"));
  {
    // Nothing configured: the README, from the source tree when the program is not installed.
    UrlCatcher catcher;
    online->trigger();
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_TRUE(catcher.opened[0].isLocalFile());
    EXPECT_EQ(QFileInfo(catcher.opened[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(QStringLiteral(GLIMMERBOX_SOURCE_DIR "/README.md")).canonicalFilePath());
  }
  {
    SetHelpAddress(u"https://help.example.org/glimmerbox/");
    UrlCatcher catcher;
    EXPECT_EQ(form.OnlineHelp(), 0);
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("https://help.example.org/glimmerbox/")));
  }
  {
    // An address the desktop must not be handed is refused, with the reason and where to mend it.
    SetHelpAddress(u"javascript:alert(1)");
    cScriptedResponder::Instance().ClearAsked();
    UrlCatcher catcher;
    EXPECT_LT(form.OnlineHelp(), 0);
    EXPECT_TRUE(catcher.opened.empty());
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("javascript:alert(1)"))) << LastMessage().toStdString();
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("GlimmerboxConfig.xml"))) << LastMessage().toStdString();
  }
  SetHelpAddress(u"");
  form.ShutDown();
}

// An installed program opens the README installed beside it, not a source tree's.
TEST_F(HelpFixture, TheInstalledReadmeComesFirst) {
  const QString installed = onlinehelp::InstalledReadmePath();
  const QDir docFolder = QFileInfo(installed).dir();
  ASSERT_FALSE(docFolder.exists()) << "a README is installed beside the test program: " << installed.toStdString();
  ASSERT_TRUE(QDir().mkpath(docFolder.path()));
  {
    QFile readme(installed);
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.write("# Glimmerbox\n");
  }
  const QString chosen = onlinehelp::ShippedReadme();
  // The scratch folders go before any assertion can end the test.
  QFile::remove(installed);
  QDir up = docFolder;
  for (int level = 0; level < 3 && up.exists() && up.isEmpty(); ++level) {
    const QString name = up.dirName();
    up.cdUp();
    up.rmdir(name);
  }
  EXPECT_EQ(chosen, installed);
  EXPECT_EQ(onlinehelp::ShippedReadme(), QStringLiteral(GLIMMERBOX_SOURCE_DIR "/README.md"));
}

}  // namespace

#include "Help_test.moc"
