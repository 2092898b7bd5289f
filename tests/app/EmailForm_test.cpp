// The "Help by Email" dialog as a user meets it: what will be sent is listed with sizes and can be
// unticked, incomplete settings keep "Send" unavailable and say what to set, and "Send" hands the
// e-mail device the text and one zip holding exactly the ticked attachments (made for the send
// and gone afterwards). The device here records the message instead of reaching a server.
#include "app/EmailForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

class cRecordingEmail : public cDeviceEmailBase {
 public:
  int sends = 0;
  sMessage last;
  std::string zip_copy;  // where the attachment was copied while it existed
  std::string entries;   // its entries, one a line

 protected:
  i32 Send(const sMessage& message) override {
    ++sends;
    last = message;
    if (!message.attachment.empty()) {
      std::filesystem::copy_file(ToNativePath(message.attachment), zip_copy,
                                 std::filesystem::copy_options::overwrite_existing);
      testsupport::RunCommand("unzip -Z1 '" + zip_copy + "'", &entries);
    }
    SetProgress(10, 10);
    return 0;
  }
};

struct EmailFormTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    dir = testsupport::MakeTempDir("emailform");
    device.zip_copy = dir + "/sent.zip";
    sEmailSettings settings;
    settings.host = u"mail.example.org";
    settings.user = u"helper@example.org";
    settings.recipient = u"support@example.org";
    device.SetSettings(settings);
    window = std::make_unique<QWidget>();
    window->resize(320, 200);
    window->show();
    // As the window's start-up does.
    if (DebugLog().FileName().empty()) (void)DebugLog().OpenDaily();
    (void)DebugLog().WriteLine(u"A line the log holds for the e-mail test");
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
  std::unique_ptr<cEmailForm> Form(const std::u16string& photo) {
    auto form = std::make_unique<cEmailForm>(window.get(), photo);
    form->SetPasswordSource([](const sEmailSettings&, std::u16string& password) {
      password = u"s3cret";
      return 0;
    });
    return form;
  }
  static QStringList Kinds(const QStringList& contents) {
    QStringList kinds;
    for (const QString& line : contents) kinds << line.left(line.indexOf(u':'));
    return kinds;
  }

  cRecordingEmail device;
  std::unique_ptr<QWidget> window;
  std::string dir;
};

}  // namespace

TEST_F(EmailFormTest, WhatIsSentIsListedAndEachAttachmentCanBeUnticked) {
  const std::string photo = testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/hopper.jpg");
  auto form = Form(testsupport::Internal(photo));
  auto* image = form->findChild<QCheckBox*>("CheckSelectedImage");
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(8, image->height() / 2));
  EXPECT_EQ(Kinds(form->Contents()), QStringList({"Message", "Log file", "Screen shot", "Photo"}));
  EXPECT_TRUE(form->Contents()[3].startsWith("Photo: hopper.jpg ("));
  EXPECT_TRUE(form->Contents()[2].startsWith("Screen shot: 320 x 200 pixels"));
  // The preview shows the log's last lines.
  EXPECT_TRUE(form->findChild<QTextBrowser*>("EmailPreview")
                  ->toPlainText()
                  .contains("A line the log holds for the e-mail test"));
  // A picture of the dialog, when one is asked for.
  if (const char* shot = std::getenv("GLIMMERBOX_EMAIL_SCREENSHOT")) {
    form->show();
    QApplication::processEvents();
    form->grab().save(QString::fromLocal8Bit(shot));
  }
  auto* log = form->findChild<QCheckBox*>("CheckLogScreenShot");
  QTest::mouseClick(log, Qt::LeftButton, {}, QPoint(8, log->height() / 2));
  EXPECT_EQ(Kinds(form->Contents()), QStringList({"Message", "Photo"}));
  // An extra file is listed; a path that is no file stops the send and says so.
  QTest::keyClicks(form->findChild<QLineEdit*>("EmailAttach"), QString::fromStdString(dir + "/nothing.zip"));
  EXPECT_FALSE(form->findChild<QPushButton*>("BtnSend")->isEnabled());
  EXPECT_TRUE(form->findChild<QLabel*>("EmailProblem")->text().contains("not a file"));
}

TEST_F(EmailFormTest, SendHandsOverTheTextAndOneZipOfTheTickedParts) {
  const std::string photo = testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/hopper.jpg");
  testsupport::WriteFile(dir + "/notes.txt", "extra notes");
  auto form = Form(testsupport::Internal(photo));
  QStringList status;
  form->SetStatus([&status](const QString& text) { status << text; });
  QTest::keyClicks(form->findChild<QLineEdit*>("EmailFromText"), "me@example.org");
  QTest::keyClicks(form->findChild<QPlainTextEdit*>("EmailText"), "The map stays grey.");
  auto* image = form->findChild<QCheckBox*>("CheckSelectedImage");
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(8, image->height() / 2));
  QTest::keyClicks(form->findChild<QLineEdit*>("EmailAttach"), QString::fromStdString(dir + "/notes.txt"));
  ASSERT_TRUE(form->findChild<QPushButton*>("BtnSend")->isEnabled())
      << form->findChild<QLabel*>("EmailProblem")->text().toStdString();
  cScriptedResponder::Instance().PushAnswer(7);
  EXPECT_EQ(form->Run(), 0);
  ASSERT_EQ(device.sends, 1);
  EXPECT_EQ(device.last.from, u"me@example.org");
  EXPECT_EQ(device.last.to, u"support@example.org") << "the default recipient";
  EXPECT_EQ(device.last.subject, u"Glimmerbox Report");
  EXPECT_EQ(device.last.body, u"me@example.org\nThe map stays grey.");
  EXPECT_EQ(device.last.password, u"s3cret");
  // The log, the screen shot, the photo and the extra file; the zip itself is gone after the send.
  const std::string log = DebugLog().FilePathNative();
  const std::string logName = log.substr(log.rfind('/') + 1);
  EXPECT_NE(device.entries.find(logName + "\n"), std::string::npos) << device.entries;
  EXPECT_NE(device.entries.find("GlimmerboxScreenShot_"), std::string::npos) << device.entries;
  EXPECT_NE(device.entries.find("hopper.jpg\n"), std::string::npos) << device.entries;
  EXPECT_NE(device.entries.find("notes.txt\n"), std::string::npos) << device.entries;
  EXPECT_FALSE(std::filesystem::exists(ToNativePath(device.last.attachment)));
  EXPECT_EQ(status, QStringList({"Sending email ...", "Email sent"}));

  // Nothing ticked: the text goes alone.
  auto plain = Form(u"");
  QTest::keyClicks(plain->findChild<QLineEdit*>("EmailFromText"), "me@example.org");
  auto* log2 = plain->findChild<QCheckBox*>("CheckLogScreenShot");
  QTest::mouseClick(log2, Qt::LeftButton, {}, QPoint(8, log2->height() / 2));
  EXPECT_FALSE(plain->findChild<QCheckBox*>("CheckSelectedImage")->isEnabled()) << "no photo selected";
  cScriptedResponder::Instance().PushAnswer(7);
  EXPECT_EQ(plain->Run(), 0);
  EXPECT_EQ(device.sends, 2);
  EXPECT_TRUE(device.last.attachment.empty());
}

TEST_F(EmailFormTest, IncompleteSettingsKeepSendUnavailableAndSayWhatToSet) {
  sEmailSettings settings;
  settings.user = u"helper@example.org";
  device.SetSettings(settings);
  auto form = Form(u"");
  QTest::keyClicks(form->findChild<QLineEdit*>("EmailFromText"), "me@example.org");
  EXPECT_FALSE(form->findChild<QPushButton*>("BtnSend")->isEnabled());
  const QString problem = form->findChild<QLabel*>("EmailProblem")->text();
  EXPECT_TRUE(problem.contains("the SMTP server")) << problem.toStdString();
  EXPECT_TRUE(problem.contains("the recipient")) << problem.toStdString();
  EXPECT_TRUE(problem.contains("GlimmerboxConfig.xml")) << problem.toStdString();
  cScriptedResponder::Instance().PushAnswer(7);
  EXPECT_EQ(form->Run(), cDeviceEmailBase::kNotConfigured);
  EXPECT_EQ(device.sends, 0);
}

TEST_F(EmailFormTest, WithoutAKeyringThePasswordIsAskedAtEachSend) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/glimmerbox-test-bus", 1);
  const tPasswordFn source = KeyringOrAskPassword(nullptr);
  sEmailSettings settings = device.Settings();
  std::u16string password;
  cScriptedResponder::Instance().ClearAsked();
  cScriptedResponder::Instance().PushText(QStringLiteral("first"));
  ASSERT_EQ(source(settings, password), 0);
  EXPECT_EQ(password, u"first");
  ASSERT_EQ(cScriptedResponder::Instance().Asked().size(), 1u);
  EXPECT_EQ(cScriptedResponder::Instance().Asked()[0].title,
            QStringLiteral("Password of helper@example.org on mail.example.org:"));
  // Not kept: the next send asks again, and a cancelled question gives none.
  cScriptedResponder::Instance().PushText(QStringLiteral("pw-Zq81x"));
  ASSERT_EQ(source(settings, password), 0);
  EXPECT_EQ(password, u"pw-Zq81x");
  cScriptedResponder::Instance().PushText(QString());
  EXPECT_LT(source(settings, password), 0);
  // Nothing of it reached the configuration or the log.
  EXPECT_EQ(testsupport::ReadFile(DebugLog().FilePathNative()).find("pw-Zq81x"), std::string::npos);
}
