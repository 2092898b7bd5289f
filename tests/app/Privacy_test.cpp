// What leaves the user's machine: the photo document inside a saved photo names the photo without
// its folder, and the log (sent with help e-mails) holds no typed text.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "app/TopForm.h"
#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/NativePath.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/LogTail.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

std::string UserComment(const std::string& path) {
  std::string out;
  testsupport::RunCommand("exiftool -s3 -UserComment '" + path + "' 2>/dev/null", &out);
  return out;
}

// A photo document as an earlier version saved it, with the full internal path.
void StoreOldDocument(const std::string& path) {
  std::u16string internal;
  ASSERT_TRUE(FromNativePath(path, internal));
  cExifFile doc;
  ASSERT_EQ(doc.Load(internal, 0), 0);
  float share = 0;
  const std::string markup =
      "<Glimmerbox><filename>\\home\\ann\\Pictures\\Holiday\\old.jpg</filename>"
      "<grid><Place>Bern</Place></grid></Glimmerbox>";
  ASSERT_EQ(SetUserCommentText(*doc.FindApp1(), markup.c_str(), share), 0);
  ASSERT_EQ(doc.SaveInPlace(), 0);
}

struct PrivacyTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
};

TEST_F(PrivacyTest, ASavedPhotoNamesItselfWithoutItsFolder) {
  const std::string dir = testsupport::MakeTempDir("privacy") + "/Family Secrets";
  const std::string a = testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/a.jpg");
  const std::string old = testsupport::CopyFixture("jpeg/Nikon_D70.jpg", dir + "/old.jpg");
  StoreOldDocument(old);
  cTopForm form;
  form.resize(1200, 850);
  form.show();
  cScriptedResponder::Instance().PushText(QString::fromStdString(a + "\n" + old));
  form.findChild<QAction*>("Open")->trigger();
  cImageWindowGrid* collection = form.Collection();
  ASSERT_EQ(collection->Count(), 2);
  // The document of an earlier version still reads: its tags and the photo's name.
  cImage* legacy = collection->PhotoAt(1);
  EXPECT_EQ(legacy->RecordedFileName(), u"old.jpg");
  EXPECT_NE(legacy->DocumentUtf8().find("<Place>Bern</Place>"), std::string::npos);

  // Each photo is changed while shown and saved when the picture leaves it.
  collection->PhotoAt(0)->SetChanged(true);
  QTest::mouseClick(form.findChild<QPushButton*>("Next"), Qt::LeftButton);
  legacy->SetChanged(true);
  QTest::mouseClick(form.findChild<QPushButton*>("Previous"), Qt::LeftButton);
  EXPECT_FALSE(collection->PhotoAt(0)->NeedsSaving());
  EXPECT_FALSE(legacy->NeedsSaving());
  form.ShutDown();

  for (const auto& [path, name] : {std::pair{a, "a.jpg"}, std::pair{old, "old.jpg"}}) {
    SCOPED_TRACE(path);
    const std::string comment = UserComment(path);
    EXPECT_NE(comment.find(std::string("<filename>") + name + "</filename>"), std::string::npos) << comment;
    EXPECT_EQ(comment.find("Family Secrets"), std::string::npos) << comment;
    EXPECT_EQ(comment.find("Holiday"), std::string::npos) << comment;
    EXPECT_EQ(comment.find('\\'), std::string::npos) << comment;
    EXPECT_EQ(comment.find('/'), comment.find("</") + 1) << "no slash but those of closing tags: " << comment;
  }
  EXPECT_NE(UserComment(old).find("<Place>Bern</Place>"), std::string::npos);
}

TEST_F(PrivacyTest, TheLogKeepsShortcutsButNoTypedLetters) {
  const std::string dir = testsupport::MakeTempDir("privacykeys");
  const std::string a = testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/a.jpg");
  const std::string b = testsupport::CopyFixture("jpeg/Nikon_D70.jpg", dir + "/b.jpg");
  cTopForm form;
  form.resize(1200, 850);
  form.show();
  QApplication::setActiveWindow(&form);
  cScriptedResponder::Instance().PushText(QString::fromStdString(a + "\n" + b));
  form.findChild<QAction*>("Open")->trigger();
  auto* cover = form.findChild<QWidget*>("Coverflow");
  ASSERT_NE(cover, nullptr);
  cover->setFocus();
  cLogTail tail;
  QTest::keyClicks(cover, QStringLiteral("hello Wqz"));
  QTest::keyClick(cover, Qt::Key_Right);
  QTest::keyClick(cover, Qt::Key_C, Qt::ControlModifier);
  const std::string logged = tail.Since();
  EXPECT_NE(logged.find("code 39"), std::string::npos) << "the window logs the keys it gets\n" << logged;
  EXPECT_NE(logged.find("code 67 Ctrl"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("Key "), std::string::npos) << logged;
  for (const char* code : {"code 72\n", "code 69\n", "code 76\n", "code 79\n", "code 32\n", "code 87\n", "code 81\n"})
    EXPECT_EQ(logged.find(code), std::string::npos) << code << logged;
  form.ShutDown();
}

}  // namespace
