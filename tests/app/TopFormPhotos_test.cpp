#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "app/ActiveImage.h"
#include "app/TopForm.h"
#include "photos/ImageArray.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/ControlMenuBase.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct TopFormPhotosTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
};

QString CopyPhotos(const std::vector<std::string>& names) {
  const std::string dir = testsupport::MakeTempDir("formphotos");
  QStringList paths;
  for (const std::string& n : names) {
    std::filesystem::copy_file(testsupport::TestDataDir() + "/jpeg/exif-samples/" + n, dir + "/" + n);
    paths << QString::fromStdString(dir + "/" + n);
  }
  return paths.join(u'\n');
}

}  // namespace

TEST_F(TopFormPhotosTest, LoadPicturesFillsTheSelectTabAndTheActivePicture) {
  TTopForm form;
  form.show();
  cScriptedResponder::Instance().PushText(CopyPhotos({"landscape_1.jpg", "landscape_6.jpg", "DSCN0010.jpg"}));
  form.findChild<QAction*>("Open")->trigger();
  cImageWindowGrid* collection = form.Collection();
  ASSERT_EQ(collection->Count(), 3);
  EXPECT_EQ(form.findChild<QLabel*>("StatusFileCount")->text(), QStringLiteral("3 files, 0 selected, 0 hidden."));
  EXPECT_EQ(form.findChild<QLabel*>("SelectText")->text(), QStringLiteral("3 files, 0 selected, 0 hidden."));
  EXPECT_EQ(form.ActivePicture()->ShownPhoto(), collection->PhotoAt(0));
  EXPECT_GT(form.ActivePicture()->PictureWidth(), form.ActivePicture()->PictureHeight());

  auto* tree = form.findChild<QTreeWidget*>("ExifDataTree");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_TRUE(tree->topLevelItem(0)->text(0).endsWith(QStringLiteral("landscape_1.jpg")));
  EXPECT_GT(tree->topLevelItem(0)->childCount(), 0);

  auto* next = form.findChild<QPushButton*>("Next");
  ASSERT_TRUE(next->isEnabled());
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(collection->ActiveIndex(), 1);
  EXPECT_EQ(form.ActivePicture()->ShownPhoto(), collection->PhotoAt(1));
  EXPECT_TRUE(tree->topLevelItem(0)->text(0).endsWith(QStringLiteral("landscape_6.jpg")));
  QTest::mouseClick(form.findChild<QPushButton*>("Previous"), Qt::LeftButton);
  EXPECT_EQ(collection->ActiveIndex(), 0);

  form.findChild<QAction*>("SelectAll")->trigger();
  EXPECT_EQ(collection->SelectedCount(), 3);
  form.findChild<QAction*>("InvertSelection")->trigger();
  EXPECT_EQ(collection->SelectedCount(), 0);
  form.findChild<QAction*>("ActionSelectHideActive")->trigger();
  EXPECT_EQ(collection->HiddenCount(), 1);
  EXPECT_EQ(collection->ActiveIndex(), 1);
  form.findChild<QAction*>("ShowAll")->trigger();
  EXPECT_EQ(collection->HiddenCount(), 0);

  form.findChild<QSlider*>("TrackBar1")->setValue(8);
  EXPECT_EQ(collection->TileWidth(), 320);
  form.findChild<QSlider*>("TrackBar1")->setValue(0);
  EXPECT_EQ(collection->TileHeight(), 48);

  // Removing the shown photo leaves the picture on the next one.
  form.findChild<QAction*>("ActionSelectRemoveActive")->trigger();
  EXPECT_EQ(collection->Count(), 2);
  EXPECT_EQ(form.ActivePicture()->ShownPhoto(), collection->ActivePhoto());
  form.ShutDown();
}

TEST_F(TopFormPhotosTest, ActivePictureZoomsAroundThePointer) {
  TTopForm form;
  form.show();
  cScriptedResponder::Instance().PushText(CopyPhotos({"DSCN0010.jpg"}));
  form.findChild<QAction*>("Open")->trigger();
  cActiveImage* picture = form.ActivePicture();
  ASSERT_TRUE(IsPhoto(picture->ShownPhoto()));
  cControlPopupMenuBase* popup = picture->Popup();
  ASSERT_EQ(popup->ItemCount(), 3);
  EXPECT_EQ(popup->Item(0)->Text(), u"Best Fit");
  EXPECT_EQ(popup->Item(1)->Text(), u"Actual Size");
  EXPECT_EQ(popup->Item(2)->Text(), u"Back");
  EXPECT_FALSE(picture->BackItem()->IsEnabled());

  popup->Item(1)->Chosen();
  EXPECT_DOUBLE_EQ(picture->PictureScale(), 1.0);
  ASSERT_EQ(picture->ZoomAt(120, 100, 80), 0);
  EXPECT_NEAR(picture->PictureScale(), 1.12, 1e-9);

  popup->Item(0)->Chosen();
  EXPECT_LT(picture->PictureScale(), 1.0);
  form.ShutDown();
}
