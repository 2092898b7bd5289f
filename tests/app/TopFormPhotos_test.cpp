#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "app/ActiveImage.h"
#include "app/TopForm.h"
#include "devices/DeviceClipboardBase.h"
#include "foundation/NativePath.h"
#include "photos/qt/PhotoFixture.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/QtDialogPhotos.h"
#include "support/TestSupport.h"
#include "visual/ControlMenuBase.h"
#include "visual/qt/PopupMenu.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct TopFormPhotosTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
};

}  // namespace

TEST_F(TopFormPhotosTest, LoadPicturesFillsTheSelectTabAndTheActivePicture) {
  cTopForm form;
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
  cTopForm form;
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

namespace {

std::vector<bool> SelectedMarks(const cImageOwnerBase* c) {
  std::vector<bool> out;
  for (int i = 0; i < c->Count(); ++i) out.push_back(c->PhotoAt(i)->IsSelected());
  return out;
}
std::vector<bool> HiddenMarks(const cImageOwnerBase* c) {
  std::vector<bool> out;
  for (int i = 0; i < c->Count(); ++i) out.push_back(c->PhotoAt(i)->IsHidden());
  return out;
}

// Loads the photos through "Load Pictures" of the File menu.
void LoadThroughMenu(cTopForm& form, const std::vector<std::string>& names) {
  cScriptedResponder::Instance().PushText(CopyPhotos(names));
  form.findChild<QAction*>("Open")->trigger();
}

const std::vector<std::string> kFive = {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg", "landscape_4.jpg",
                                        "landscape_5.jpg"};

}  // namespace

TEST_F(TopFormPhotosTest, SelectMenuCommandsActOnTheMainCollection) {
  // Each row: the Select menu item, then the marks and the count of photos it leaves. Photos 1 and
  // 3 start selected, photo 4 hidden, photo 0 active.
  struct Case {
    const char* item;
    std::vector<bool> selected;
    std::vector<bool> hidden;
  };
  const Case cases[] = {
      {"SelectAll", {true, true, true, true, false}, {false, false, false, false, true}},
      {"SelectNone", {false, false, false, false, false}, {false, false, false, false, true}},
      {"InvertSelection", {true, false, true, false, false}, {false, false, false, false, true}},
      {"HideUnselected", {false, true, false, true, false}, {true, false, true, false, true}},
      {"InvertHidden", {false, true, false, true, false}, {true, true, true, true, false}},
      {"ShowAll", {false, true, false, true, false}, {false, false, false, false, false}},
      {"RemoveSelected", {false, false, false}, {false, false, true}},
      {"RemoveUnselected", {true, true, false}, {false, false, true}},
      {"ActionSelectHideActive", {false, true, false, true, false}, {true, false, false, false, true}},
      {"ActionSelectRemoveActive", {true, false, true, false}, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    cTopForm form;
    form.show();
    LoadThroughMenu(form, kFive);
    cImageWindowGrid* collection = form.Collection();
    ASSERT_EQ(collection->Count(), 5);
    collection->SetSelectedAt(1, true, false);
    collection->SetSelectedAt(3, true, false);
    collection->PhotoAt(4)->SetHidden(true);
    collection->Relayout();
    QAction* action = form.findChild<QAction*>(c.item);
    ASSERT_NE(action, nullptr) << c.item;
    EXPECT_TRUE(action->isEnabled()) << c.item;
    action->trigger();
    EXPECT_EQ(SelectedMarks(collection), c.selected) << c.item;
    EXPECT_EQ(HiddenMarks(collection), c.hidden) << c.item;
    EXPECT_EQ(collection->CheckPhotos(), 0) << c.item;
    // The status line follows, and the picture shows the active photo (or nothing).
    EXPECT_EQ(form.findChild<QLabel*>("StatusFileCount")->text().toStdU16String(), collection->CountsText()) << c.item;
    cImage* active = collection->ActivePhoto();
    EXPECT_TRUE(active == &PlaceholderPhoto() || !active->IsHidden()) << c.item;
    EXPECT_EQ(form.ActivePicture()->ShownPhoto(), active) << c.item;
    form.ShutDown();
  }
}

TEST_F(TopFormPhotosTest, MoveSelectedToMovesTheFilesAway) {
  cTopForm form;
  form.show();
  LoadThroughMenu(form, kFive);
  cImageWindowGrid* collection = form.Collection();
  collection->SetSelectedAt(0, true, false);
  collection->SetSelectedAt(2, true, false);
  const std::u16string first = collection->PhotoAt(0)->FileName();
  const std::string target = testsupport::MakeTempDir("formmove");
  cScriptedResponder& responder = cScriptedResponder::Instance();
  // Cancelling the confirmation moves nothing.
  responder.ClearAsked();
  responder.PushText(QString::fromStdString(target));
  responder.PushButton(QMessageBox::Cancel);
  form.findChild<QAction*>("SaveSelectedTo")->trigger();
  ASSERT_EQ(responder.Asked().size(), 2u);
  EXPECT_EQ(responder.Asked()[1].text.toStdString(), "Move 2 photos to " + target + "?");
  EXPECT_TRUE(responder.Asked()[1].buttons.testFlag(QMessageBox::Cancel));
  EXPECT_EQ(collection->Count(), 5);
  EXPECT_FALSE(testsupport::FileExists(target + "/landscape_1.jpg"));

  responder.PushText(QString::fromStdString(target));
  responder.PushButton(QMessageBox::Ok);
  form.findChild<QAction*>("SaveSelectedTo")->trigger();
  EXPECT_EQ(collection->Count(), 3);
  EXPECT_TRUE(testsupport::FileExists(target + "/landscape_1.jpg"));
  EXPECT_TRUE(testsupport::FileExists(target + "/landscape_3.jpg"));
  EXPECT_EQ(collection->FindByName(first), &PlaceholderPhoto());
  EXPECT_EQ(form.findChild<QLabel*>("StatusFileCount")->text(), QStringLiteral("3 files, 0 selected, 0 hidden."));
  EXPECT_EQ(form.ActivePicture()->ShownPhoto(), collection->ActivePhoto());
  form.ShutDown();
}

// Folders A and B each hold a different IMG_1.jpg: moving A's photo to B asks first, and replaces
// B's photo only on Yes.
TEST_F(TopFormPhotosTest, MoveSelectedToAsksBeforeReplacingAPhotoOfTheSameName) {
  const std::string a = testsupport::MakeTempDir("formmoveA");
  const std::string b = testsupport::MakeTempDir("formmoveB");
  testsupport::CopyFixture("jpeg/hopper.jpg", a + "/IMG_1.jpg");
  testsupport::CopyFixture("jpeg/hopper_orientation_3.jpg", b + "/IMG_1.jpg");
  const std::string ours = testsupport::ReadFile(a + "/IMG_1.jpg");
  const std::string theirs = testsupport::ReadFile(b + "/IMG_1.jpg");
  cTopForm form;
  form.show();
  cScriptedResponder& responder = cScriptedResponder::Instance();
  responder.PushText(QString::fromStdString(a + "/IMG_1.jpg"));
  form.findChild<QAction*>("Open")->trigger();
  cImageWindowGrid* collection = form.Collection();
  ASSERT_EQ(collection->Count(), 1);
  form.findChild<QAction*>("SelectAll")->trigger();

  responder.ClearAsked();
  responder.PushText(QString::fromStdString(b));
  responder.PushButton(QMessageBox::Ok);
  responder.PushButton(QMessageBox::No);
  form.findChild<QAction*>("SaveSelectedTo")->trigger();
  ASSERT_EQ(responder.Asked().size(), 3u);  // the folder, the confirmation, then the question
  EXPECT_EQ(responder.Asked()[1].text.toStdString(), "Move 1 photo to " + b + "?");
  EXPECT_TRUE(responder.Asked()[2].text.startsWith(QString::fromStdString(b + "/IMG_1.jpg already exists.")));
  EXPECT_TRUE(responder.Asked()[2].buttons.testFlag(QMessageBox::YesToAll));
  EXPECT_TRUE(testsupport::ReadFile(a + "/IMG_1.jpg") == ours);
  EXPECT_TRUE(testsupport::ReadFile(b + "/IMG_1.jpg") == theirs);
  EXPECT_EQ(collection->Count(), 1) << "the photo stays where it is";

  responder.PushText(QString::fromStdString(b));
  responder.PushButton(QMessageBox::Ok);
  responder.PushButton(QMessageBox::Yes);
  form.findChild<QAction*>("SaveSelectedTo")->trigger();
  EXPECT_FALSE(testsupport::FileExists(a + "/IMG_1.jpg"));
  EXPECT_TRUE(testsupport::ReadFile(b + "/IMG_1.jpg") == ours);
  EXPECT_EQ(collection->Count(), 0);
  form.ShutDown();
}

TEST_F(TopFormPhotosTest, SlideshowButtonsSkipHiddenPhotosAndLoadPicturesResetsTheSlider) {
  cTopForm form;
  form.show();
  auto* slider = form.findChild<QSlider*>("TrackBar1");
  slider->setValue(8);
  LoadThroughMenu(form, kFive);
  EXPECT_EQ(slider->value(), 3) << "the thumbnails return to their starting size";
  cImageWindowGrid* collection = form.Collection();
  EXPECT_EQ(collection->TileWidth(), 160);
  collection->PhotoAt(1)->SetHidden(true);
  collection->Relayout();
  auto* next = form.findChild<QPushButton*>("Next");
  auto* previous = form.findChild<QPushButton*>("Previous");
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(collection->ActiveIndex(), 2);
  EXPECT_EQ(form.ActivePicture()->ShownPhoto(), collection->PhotoAt(2));
  for (int i = 0; i < 4; ++i) QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(collection->ActiveIndex(), 4) << "stops at the last photo";
  QTest::mouseClick(previous, Qt::LeftButton);
  QTest::mouseClick(previous, Qt::LeftButton);
  QTest::mouseClick(previous, Qt::LeftButton);
  EXPECT_EQ(collection->ActiveIndex(), 0);
  EXPECT_EQ(collection->SelectedCount(), 0) << "the buttons select nothing";
  form.ShutDown();
}

TEST_F(TopFormPhotosTest, SaveAllSavePictureAndCopyFilename) {
  cTopForm form;
  form.show();
  LoadThroughMenu(form, {"landscape_1.jpg", "landscape_2.jpg"});
  cImageWindowGrid* collection = form.Collection();
  for (int i = 0; i < 2; ++i) {
    collection->PhotoAt(i)
        ->Document()
        .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
        ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
        ->FindOrCreate(u"N", cMarkupTag::kAddAppend)
        ->SetTextInt(i);
    collection->PhotoAt(i)->SetChanged(true);
  }
  cScriptedResponder::Instance().ClearAsked();
  form.findChild<QAction*>("SaveAll")->trigger();
  EXPECT_TRUE(cScriptedResponder::Instance().Asked().empty()) << "no questions";
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(collection->PhotoAt(i)->NeedsSaving());
    cImage reread(nullptr);
    ASSERT_EQ(reread.SetFile(collection->PhotoAt(i)->FileName()), 0);
    std::u16string tags;
    reread.DescribeTags(tags);
    EXPECT_EQ(tags.substr(0, 9), u"Tag N = " + std::u16string(1, static_cast<char16_t>(u'0' + i)));
  }
  // "Save Picture" saves the photo the picture shows.
  cImage* shown = form.ActivePicture()->ShownPhoto();
  ASSERT_TRUE(IsPhoto(shown));
  shown->Document().FindOrCreate(u"Glimmerbox")->FindOrCreate(u"grid")->FindOrCreate(u"N")->SetText(u"seven");
  shown->SetChanged(true);
  form.findChild<QAction*>("FileSavePicture")->trigger();
  EXPECT_FALSE(shown->NeedsSaving());

  form.findChild<QAction*>("CopyFilename")->trigger();
  std::u16string clip;
  ASSERT_EQ(Clipboard().GetText(clip), 0);
  std::u16string internal;
  FromNativePath(cCharString(clip).ToUtf8(), internal);
  EXPECT_EQ(internal, static_cast<const std::u16string&>(collection->ActivePhoto()->FileName()));
  EXPECT_EQ(clip.find(u'\\'), std::u16string::npos) << "the path as the system writes it";
  form.ShutDown();
}

TEST_F(TopFormPhotosTest, WheelZoomsAroundThePointerAndDraggingScrolls) {
  cTopForm form;
  form.resize(1041, 800);
  form.show();
  LoadThroughMenu(form, {"DSCN0010.jpg"});
  cActiveImage* picture = form.ActivePicture();
  auto* surface = form.findChild<QWidget*>("EditPictureView");
  auto* area = form.findChild<QScrollArea*>("ScrollBoxActiveImg");
  ASSERT_TRUE(IsPhoto(picture->ShownPhoto()));
  auto* popup = dynamic_cast<cControlPopupMenu*>(picture->Popup());
  ASSERT_NE(popup, nullptr);
  QStringList texts;
  for (QAction* a : popup->Menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Best Fit", "Actual Size", "Back"}));
  popup->Menu()->actions().at(1)->trigger();  // "Actual Size"
  ASSERT_DOUBLE_EQ(picture->PictureScale(), 1.0);
  EXPECT_EQ(surface->size(), QSize(picture->PictureWidth(), picture->PictureHeight()));
  ASSERT_LT(area->viewport()->width(), surface->width()) << "the picture is larger than its box";
  const QPoint offset0(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
  EXPECT_EQ(offset0, QPoint(0, 0));

  // The wheel over the picture at (100, 80): 1.12 times, the same picture point stays under it.
  photostest::SystemWheel(surface, QPoint(100, 80), 120);
  EXPECT_NEAR(picture->PictureScale(), 1.12, 1e-9);
  const QPoint offset(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
  EXPECT_EQ(offset, QPoint(12, 10));
  EXPECT_EQ(surface->width(), static_cast<int>(std::lround(picture->PictureWidth() * 1.12)));

  // Dragging with the primary button scrolls the other way round.
  QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
  QMouseEvent move(QEvent::MouseMove, QPointF(260, 180), surface->mapToGlobal(QPointF(260, 180)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &move);
  QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(260, 180));
  EXPECT_EQ(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()), offset + QPoint(40, 20));

  popup->Menu()->actions().at(0)->trigger();  // "Best Fit"
  EXPECT_LE(surface->width(), area->viewport()->width());
  EXPECT_LE(surface->height(), area->viewport()->height());
  EXPECT_TRUE(surface->width() == area->viewport()->width() || surface->height() == area->viewport()->height());
  form.ShutDown();
}

TEST_F(TopFormPhotosTest, BadFilesAreLeftOutAndNeverShown) {
  const std::string dir = testsupport::MakeTempDir("formbad");
  const std::string malformed = testsupport::FixturesDir() + "/malformed-reported/";
  QStringList paths;
  for (const char* name : {"truncated_jpeg.jpg", "junk_jpeg_header.jpg", "invalid-exif.jpg"}) {
    std::filesystem::copy_file(malformed + name, dir + "/" + name);
    paths << QString::fromStdString(dir + "/" + name);
  }
  testsupport::WriteFile(dir + "/empty.jpg", "");
  testsupport::WriteFile(dir + "/text.jpg", "not a picture");
  paths << QString::fromStdString(dir + "/empty.jpg") << QString::fromStdString(dir + "/text.jpg");
  std::filesystem::copy_file(testsupport::FixturesDir() + "/jpeg/landscape_1.jpg", dir + "/good.jpg");
  paths << QString::fromStdString(dir + "/good.jpg");
  cTopForm form;
  form.show();
  cScriptedResponder::Instance().PushText(paths.join(u'\n'));
  form.findChild<QAction*>("Open")->trigger();
  cImageWindowGrid* collection = form.Collection();
  ASSERT_GE(collection->Count(), 1);
  EXPECT_EQ(collection->FindByName(u"empty.jpg"), &PlaceholderPhoto());
  EXPECT_EQ(collection->FindByName(u"text.jpg"), &PlaceholderPhoto());
  EXPECT_TRUE(IsPhoto(collection->FindByName(u"good.jpg")));
  // Every photo that made it in can be shown.
  for (int i = 0; i < collection->Count(); ++i) {
    collection->MakeActive(collection->PhotoAt(i));
    EXPECT_EQ(form.ActivePicture()->ShownPhoto(), collection->PhotoAt(i));
    EXPECT_GT(form.ActivePicture()->PictureWidth(), 1);
  }
  form.ShutDown();
}
TEST_F(TopFormPhotosTest, TheExifTreeTakesTheKeyboardOnlyAfterAClick) {
  cTopForm form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  LoadThroughMenu(form, {"landscape_1.jpg", "DSCN0010.jpg"});
  auto* tree = form.findChild<QTreeWidget*>("ExifDataTree");
  auto* cover = form.findChild<QWidget*>("Coverflow");
  cover->setFocus();
  EXPECT_EQ(tree->focusPolicy(), Qt::NoFocus);
  form.Collection()->Navigate(1, 0);
  EXPECT_EQ(QApplication::focusWidget(), cover) << "a refilled tree leaves the focus where it was";
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(QApplication::focusWidget(), tree);
  cover->setFocus();
  EXPECT_EQ(tree->focusPolicy(), Qt::NoFocus);
  // Focus on the picture tabs' bar while it shows "Exif" allows it again.
  auto* pictureTabs = form.findChild<QTabWidget*>("EditPictureTabs");
  pictureTabs->setCurrentWidget(form.findChild<QWidget*>("EditPictureTabExif"));
  pictureTabs->tabBar()->setFocus();
  EXPECT_NE(tree->focusPolicy(), Qt::NoFocus);
  form.ShutDown();
}
