// The EXIF tab of the window: readable values with the raw ones beside them, and Interoperability
// entries under their own names.
#include <gtest/gtest.h>

#include <QAction>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "app/TopForm.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct ExifTabTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
};

const QTreeWidgetItem* FindLine(const QTreeWidgetItem* item, const QString& start) {
  if (item->text(0).startsWith(start)) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (const QTreeWidgetItem* found = FindLine(item->child(i), start)) return found;
  return nullptr;
}

TEST_F(ExifTabTest, ShowsReadableValuesWithTheRawOnesBeside) {
  const std::string dir = testsupport::MakeTempDir("exiftab");
  const std::string photo = testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/Canon_40D.jpg");
  cTopForm form;
  form.show();
  cScriptedResponder::Instance().PushText(QString::fromStdString(photo));
  form.findChild<QAction*>("Open")->trigger();
  auto* tree = form.findChild<QTreeWidget*>("ExifDataTree");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  const QTreeWidgetItem* root = tree->topLevelItem(0);
  struct Case {
    const char* line;
    const char* hint;
  };
  const Case cases[] = {
      {"Orientation = Horizontal (normal) (1)", "Orientation (tag 0x0112): raw value 1"},
      {"ExposureTime = 1/160 s (0.00625)", "ExposureTime (tag 0x829A): raw value 0.00625"},
      {"FNumber = f/7.1 (7.1)", nullptr},
      {"Flash = On, Fired (9)", nullptr},
      {"MeteringMode = Multi-segment (5)", nullptr},
      {"ComponentsConfiguration = Y, Cb, Cr, - (", nullptr},
      {"InteroperabilityIndex = R98 - DCF basic file (sRGB) (R98)",
       "InteroperabilityIndex (tag 0x0001): raw value R98"},
      {"InteroperabilityVersion = 0100", nullptr},
      {"Make = Canon", "Make (tag 0x010F): raw value Canon"},
  };
  for (const Case& c : cases) {
    const QTreeWidgetItem* item = FindLine(root, QString::fromUtf8(c.line));
    ASSERT_NE(item, nullptr) << c.line;
    if (c.hint != nullptr) {
      EXPECT_EQ(item->toolTip(0).toStdString(), c.hint);
    }
  }
  EXPECT_EQ(FindLine(root, QStringLiteral("GPSLatitudeRef = R98")), nullptr);
  EXPECT_EQ(FindLine(root, QStringLiteral("GPSLatitude = 0100")), nullptr);

  // A picture of the tab for the documentation, when one is asked for.
  if (const char* shot = std::getenv("GLIMMERBOX_EXIF_SCREENSHOT")) {
    form.resize(1280, 760);
    auto* tabs = form.findChild<QTabWidget*>("EditPictureTabs");
    tabs->setCurrentWidget(form.findChild<QWidget*>("EditPictureTabExif"));
    if (auto* splitter = form.findChild<QSplitter*>("PhotoDataLayout")) splitter->setSizes({420, 860});
    tree->scrollToItem(FindLine(root, QStringLiteral("ExposureTime")), QAbstractItemView::PositionAtTop);
    QTest::qWait(300);
    form.grab().save(QString::fromLocal8Bit(shot));
  }
  form.ShutDown();
}

}  // namespace
