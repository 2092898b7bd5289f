#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "devices/qt/DeviceFileStorage.h"
#include "photos/qt/PhotoFixture.h"
#include "support/FileStorageFault.h"
#include "visual/LogTail.h"
#include "visual/qt/PopupMenu.h"

using namespace photostest;

namespace {

struct ImageWindowTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
};

void Click(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(w, button, mods, QPoint(10, 10));
}

}  // namespace

TEST_F(ImageWindowTest, LoadsTenPhotosAndSkipsDuplicatesAndBadFiles) {
  cWindowRig rig;
  std::string dir;
  const auto paths = CopyPhotos("load10", TenPhotoNames(), &dir);
  std::vector<std::string> messages;
  rig.window->SetMessageCallback(
      [](void* ctx, cClassRoot*, const char16_t* text) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(QString::fromStdU16String(text).toStdString());
        return 0;
      },
      &messages);
  EXPECT_EQ(rig.window->AddPhotos(paths), 10);
  ASSERT_EQ(rig.window->Count(), 10);
  EXPECT_EQ(rig.window->ActiveIndex(), 0);
  EXPECT_TRUE(rig.window->CollectionChanged());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), "Loading ...");
  EXPECT_EQ(messages.back(), "10 files, 0 selected, 0 hidden.");
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(rig.window->PhotoAt(i)->IsValid());
    EXPECT_FALSE(rig.window->PhotoAt(i)->IsChanged());
    EXPECT_LE(rig.window->PhotoAt(i)->PictureWidth(), 320);
    EXPECT_LE(rig.window->PhotoAt(i)->PictureHeight(), 240);
  }

  // The same files again: nothing new, and the log names a file that stayed out and why.
  {
    cLogTail log;
    EXPECT_EQ(rig.window->AddPhotos(paths), 0);
    EXPECT_NE(log.Since().find("Not added, the picture is loaded already: "), std::string::npos) << log.Since();
  }
  // The same file name from another folder is another photo.
  const auto other = CopyPhotos("load10b", {"landscape_1.jpg"});
  EXPECT_EQ(rig.window->AddPhotos(other), 1);
  EXPECT_EQ(rig.window->FindByName(other.front()), rig.window->PhotoAt(10));
  EXPECT_EQ(rig.window->FindByName(u"landscape_1.jpg"), rig.window->PhotoAt(0));
  ASSERT_EQ(rig.window->MakeActiveByName(other.front()), 0);
  ASSERT_EQ(rig.window->RemoveActive(), 0);
  ASSERT_EQ(rig.window->Count(), 10);

  // Empty, truncated and non-picture files are left out without harm.
  const std::string full = testsupport::ReadFile(dir + "/DSCN0010.jpg");
  testsupport::WriteFile(dir + "/empty.jpg", "");
  testsupport::WriteFile(dir + "/cut.jpg", full.substr(0, 300));
  testsupport::WriteFile(dir + "/notes.txt", "hello");
  testsupport::WriteFile(dir + "/fake.jpg", "this is not a jpeg at all");
  EXPECT_EQ(
      rig.window->AddPhotos({Internal(dir + "/empty.jpg"), Internal(dir + "/cut.jpg"), Internal(dir + "/notes.txt"),
                             Internal(dir + "/fake.jpg"), Internal(dir + "/missing.jpg")}),
      0);
  EXPECT_EQ(rig.window->Count(), 10);
  EXPECT_EQ(rig.window->CheckPhotos(), 0);
}

TEST_F(ImageWindowTest, ShiftClickSelectsRangeAndCtrlClickToggles) {
  cWindowRig rig;
  rig.window->AddPhotos(CopyPhotos("click", TenPhotoNames()));
  ASSERT_EQ(rig.window->Count(), 10);
  rig.window->PhotoAt(4)->SetHidden(true);
  rig.window->PhotoAt(4)->SetSelected(false);

  Click(rig.Picture(2));
  EXPECT_EQ(rig.window->ActiveIndex(), 2);
  EXPECT_EQ(rig.window->SelectedCount(), 0) << "a plain click selects nothing";

  Click(rig.Picture(6), Qt::ShiftModifier);
  EXPECT_EQ(rig.window->ActiveIndex(), 6);
  EXPECT_EQ(rig.Selected(), (std::vector<bool>{false, false, true, true, false, true, true, false, false, false}))
      << "both ends included, the hidden photo untouched";

  Click(rig.Picture(8), Qt::ControlModifier);
  EXPECT_TRUE(rig.window->PhotoAt(8)->IsSelected());
  EXPECT_EQ(rig.window->ActiveIndex(), 8);
  Click(rig.Picture(8), Qt::ControlModifier);
  EXPECT_FALSE(rig.window->PhotoAt(8)->IsSelected());

  // Shift without Ctrl clears what lies outside the new range.
  Click(rig.Picture(9), Qt::ShiftModifier);
  EXPECT_EQ(rig.Selected(), (std::vector<bool>{false, false, false, false, false, false, false, false, true, true}));
  EXPECT_EQ(rig.Tile(9)->FrameColorNow(), cImageRectangle::kColorSelectedActive);
  EXPECT_EQ(rig.Tile(8)->FrameColorNow(), cImageRectangle::kColorSelected);
  EXPECT_EQ(rig.Tile(0)->FrameColorNow(), cImageRectangle::kColorPlain);
}

TEST_F(ImageWindowTest, ShiftClickWithoutActivePhotoIsAPlainClick) {
  cWindowRig rig;
  rig.window->AddPhotos(CopyPhotos("noactive", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg"}));
  rig.window->MakeActive(&PlaceholderPhoto());
  ASSERT_EQ(rig.window->ActiveIndex(), -1);
  Click(rig.Picture(2), Qt::ShiftModifier);
  EXPECT_EQ(rig.window->ActiveIndex(), 2);
  EXPECT_EQ(rig.window->SelectedCount(), 0);
}

TEST_F(ImageWindowTest, SelectAllAfterHideUnselectedTouchesNoHiddenPhoto) {
  cWindowRig rig;
  rig.window->AddPhotos(CopyPhotos("hideunsel", TenPhotoNames()));
  rig.window->SetSelectedAt(1, true, false);
  rig.window->SetSelectedAt(3, true, false);
  rig.window->HideUnselected();
  EXPECT_EQ(rig.window->HiddenCount(), 8);
  EXPECT_EQ(rig.window->ActiveIndex(), 1) << "the active photo moved to a shown one";
  rig.window->SelectAll();
  EXPECT_EQ(rig.window->SelectedCount(), 2);
  rig.window->ShowAll();
  EXPECT_EQ(rig.window->HiddenCount(), 0);
  rig.window->SelectInvert();
  EXPECT_EQ(rig.window->SelectedCount(), 8);
  EXPECT_EQ(rig.window->CountsText(), u"10 files, 8 selected, 0 hidden.");
}

TEST_F(ImageWindowTest, HidingTheActivePhotoMovesTheMark) {
  struct Case {
    int count;
    int active;
    std::vector<int> alreadyHidden;
    int expected;
  };
  const Case cases[] = {
      {4, 1, {}, 2},       // the next shown photo
      {4, 1, {2}, 3},      // skipping a hidden one
      {4, 3, {}, 2},       // at the end: the previous one
      {3, 2, {0, 1}, -1},  // nothing left to show
  };
  const auto paths =
      CopyPhotos("hideactive", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg", "landscape_4.jpg"});
  for (const Case& c : cases) {
    cWindowRig rig;
    rig.window->AddPhotos(std::vector<std::u16string>(paths.begin(), paths.begin() + c.count));
    for (int h : c.alreadyHidden) rig.window->PhotoAt(h)->SetHidden(true);
    rig.window->MakeActive(rig.window->PhotoAt(c.active));
    rig.window->HideActive();
    EXPECT_TRUE(rig.window->PhotoAt(c.active)->IsHidden());
    EXPECT_EQ(rig.window->ActiveIndex(), c.expected) << "active " << c.active;
  }
}

TEST_F(ImageWindowTest, SevenPhotosInThreeColumnsTakeThreeRowsAndFourHiddenLeaveOne) {
  // Three tiles of 160 + 5 fit into 500 pixels, four do not.
  cWindowRig rig(500);
  const auto paths = CopyPhotos("layout7", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg", "landscape_4.jpg",
                                            "landscape_5.jpg", "landscape_6.jpg", "landscape_7.jpg"});
  rig.window->AddPhotos(paths);
  ASSERT_EQ(rig.window->Count(), 7);
  EXPECT_EQ(rig.window->Columns(), 3);
  EXPECT_EQ(rig.window->Rows(), 3);
  EXPECT_EQ(rig.window->Height(), 3 * 125);
  EXPECT_EQ(rig.window->PhotoAt(3)->Position(), (sPoint{5, 130}));
  EXPECT_EQ(rig.window->PhotoAt(6)->Position(), (sPoint{5, 255}));
  for (int i : {0, 2, 4, 6}) rig.window->PhotoAt(i)->SetHidden(true);
  rig.window->Relayout();
  EXPECT_EQ(rig.window->Rows(), 1);
  EXPECT_EQ(rig.window->PhotoAt(1)->Position(), (sPoint{5, 5}));
  EXPECT_EQ(rig.window->PhotoAt(3)->Position(), (sPoint{170, 5}));
  EXPECT_EQ(rig.window->PhotoAt(5)->Position(), (sPoint{335, 5}));
}

TEST_F(ImageWindowTest, NarrowWindowStillShowsOneColumn) {
  cWindowRig rig(60);
  rig.window->AddPhotos(CopyPhotos("narrow", {"landscape_1.jpg", "landscape_2.jpg"}));
  EXPECT_EQ(rig.window->Columns(), 1);
  EXPECT_EQ(rig.window->Rows(), 2);
}

TEST_F(ImageWindowTest, InsertCutMovesTheCutPhotoInFrontOfTheTarget) {
  struct Case {
    int cut;
    int target;
    std::vector<std::u16string> order;
  };
  const Case cases[] = {
      {1, 2, {u"landscape_1.jpg", u"landscape_2.jpg", u"landscape_3.jpg", u"landscape_4.jpg"}},  // next: unchanged
      {3, 1, {u"landscape_1.jpg", u"landscape_4.jpg", u"landscape_2.jpg", u"landscape_3.jpg"}},  // before it
      {0, 3, {u"landscape_2.jpg", u"landscape_3.jpg", u"landscape_1.jpg", u"landscape_4.jpg"}},  // after it
      {2, 2, {u"landscape_1.jpg", u"landscape_2.jpg", u"landscape_3.jpg", u"landscape_4.jpg"}},  // onto itself
  };
  const auto paths = CopyPhotos("cut", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg", "landscape_4.jpg"});
  for (const Case& c : cases) {
    cWindowRig rig;
    rig.window->AddPhotos(paths);
    rig.window->SetCollectionChanged(false);
    rig.window->SetPopupTarget(rig.window->PhotoAt(c.cut));
    rig.window->Cut();
    rig.window->PreparePopup(true);
    EXPECT_TRUE(rig.window->Popup()->FindItem(u"Insert Cut Image")->IsEnabled());
    rig.window->SetPopupTarget(rig.window->PhotoAt(c.target));
    rig.window->Popup()->FindItem(u"Insert Cut Image")->Chosen();
    EXPECT_EQ(rig.Names(), c.order) << c.cut << " onto " << c.target;
    EXPECT_EQ(rig.window->CutPhoto(), &PlaceholderPhoto());
    EXPECT_EQ(rig.window->CollectionChanged(), c.cut != c.target);
    rig.window->PreparePopup(true);
    EXPECT_FALSE(rig.window->Popup()->FindItem(u"Insert Cut Image")->IsEnabled());
  }
}

TEST_F(ImageWindowTest, SliderStepsGiveTileSizes) {
  struct Case {
    int step;
    int width;
    int height;
  };
  const Case cases[] = {{0, 64, 48}, {3, 160, 120}, {8, 320, 240}, {12, 320, 240}};
  cWindowRig rig;
  rig.window->AddPhotos(CopyPhotos("slider", {"landscape_1.jpg", "landscape_6.jpg"}));
  for (const Case& c : cases) {
    rig.window->SetTileSizeStep(c.step);
    EXPECT_EQ(rig.window->TileWidth(), c.width) << c.step;
    EXPECT_EQ(rig.window->TileHeight(), c.height) << c.step;
    const sRect frame = rig.Tile(1)->Bounds();
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    EXPECT_EQ(rig.Tile(1)->PictureRect(), (sRect{5, 5, c.width - 10, c.height - 10}));
    EXPECT_EQ(rig.window->PhotoAt(1)->Position().x, 5 + c.width + 5) << "laid out again";
  }
}

TEST_F(ImageWindowTest, ArrowKeysMoveByOneAndDownByTheColumnCount) {
  cWindowRig rig(500);  // three columns
  rig.window->AddPhotos(CopyPhotos("keys", TenPhotoNames()));
  ASSERT_EQ(rig.window->Columns(), 3);
  ASSERT_EQ(rig.window->ActiveIndex(), 0);
  QTest::keyClick(rig.cover, Qt::Key_Down);
  EXPECT_EQ(rig.window->ActiveIndex(), 3);
  QTest::keyClick(rig.cover, Qt::Key_Right);
  EXPECT_EQ(rig.window->ActiveIndex(), 4);
  QTest::keyClick(rig.cover, Qt::Key_Up);
  EXPECT_EQ(rig.window->ActiveIndex(), 1);
  QTest::keyClick(rig.cover, Qt::Key_Left);
  EXPECT_EQ(rig.window->ActiveIndex(), 0);
  EXPECT_EQ(rig.window->SelectedCount(), 0);
  // Shift extends the selection; on the last row the mark stops at the last shown photo.
  rig.window->MakeActive(rig.window->PhotoAt(8));
  QTest::keyClick(rig.cover, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(rig.window->ActiveIndex(), 9);
  EXPECT_EQ(rig.Selected(), (std::vector<bool>{false, false, false, false, false, false, false, false, true, true}));
}

TEST_F(ImageWindowTest, CheckBoxSelectsWithoutActivating) {
  cWindowRig rig;
  rig.window->AddPhotos(CopyPhotos("check", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg"}));
  int clicks = 0;
  rig.window->SetClickedHook([](void* ctx, cImageOwnerBase*, cImage*) { return ++*static_cast<int*>(ctx); }, &clicks);
  QTest::mouseClick(rig.Box(2), Qt::LeftButton);
  EXPECT_TRUE(rig.window->PhotoAt(2)->IsSelected());
  EXPECT_EQ(rig.window->ActiveIndex(), 0);
  EXPECT_EQ(rig.Tile(2)->FrameColorNow(), cImageRectangle::kColorSelected);
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(rig.Box(2), Qt::LeftButton);
  EXPECT_FALSE(rig.window->PhotoAt(2)->IsSelected());
  // The active photo's box: selected, and its frame still shows it active.
  QTest::mouseClick(rig.Box(0), Qt::LeftButton);
  EXPECT_TRUE(rig.window->PhotoAt(0)->IsSelected());
  EXPECT_EQ(rig.Tile(0)->FrameColorNow(), cImageRectangle::kColorSelectedActive);
  EXPECT_EQ(rig.window->ActiveIndex(), 0);
}

TEST_F(ImageWindowTest, RemoveSelectedAndMissingCallTheRemovedHook) {
  cWindowRig rig;
  std::string dir;
  rig.window->AddPhotos(
      CopyPhotos("remove", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg", "landscape_4.jpg"}, &dir));
  std::vector<std::u16string> removed;
  rig.window->SetPhotoRemovedHook(
      [](void* ctx, cImageOwnerBase*, cImage* p) {
        static_cast<std::vector<std::u16string>*>(ctx)->push_back(p->FileName());
        return 0;
      },
      &removed);
  rig.window->SetSelectedAt(1, true, false);
  rig.window->SetSelectedAt(2, true, false);
  rig.window->SetCollectionChanged(false);
  EXPECT_EQ(rig.window->RemoveSelected(), 2);
  EXPECT_EQ(rig.Names(), (std::vector<std::u16string>{u"landscape_1.jpg", u"landscape_4.jpg"}));
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_TRUE(rig.window->CollectionChanged());
  std::filesystem::remove(dir + "/landscape_4.jpg");
  EXPECT_EQ(rig.window->RemoveMissing(), 1);
  EXPECT_EQ(rig.Names(), (std::vector<std::u16string>{u"landscape_1.jpg"}));
  EXPECT_EQ(rig.window->ActiveIndex(), 0);
}

TEST_F(ImageWindowTest, BackListReturnsToThePhotosLeft) {
  cWindowRig rig;
  rig.window->AddPhotos(CopyPhotos("back", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg"}));
  rig.window->GoToPhotoByName(u"landscape_3.jpg");
  EXPECT_EQ(rig.window->ActiveIndex(), 2);
  rig.window->GoToPhotoByName(u"sub\\landscape_2.jpg");
  EXPECT_EQ(rig.window->ActiveIndex(), 1);
  EXPECT_EQ(rig.window->BackCount(), 2);
  EXPECT_EQ(rig.window->GoBack(), 1);
  EXPECT_EQ(rig.window->ActiveIndex(), 2);
  EXPECT_EQ(rig.window->GoBack(), 0);
  EXPECT_EQ(rig.window->ActiveIndex(), 0);
  EXPECT_EQ(rig.window->GoBack(), 0);
}

namespace {

// `count` copies of one photo under numbered names in a fresh folder.
std::vector<std::u16string> NumberedCopies(const std::string& tag, int count, const std::string& prefix = "p") {
  const std::string dir = testsupport::MakeTempDir(tag);
  std::vector<std::u16string> out;
  for (int i = 0; i < count; ++i) {
    const std::string target = dir + "/" + prefix + std::to_string(100 + i) + ".jpg";
    std::filesystem::copy_file(Corpus("landscape_1.jpg"), target);
    out.push_back(Internal(target));
  }
  return out;
}

struct sProgressLog {
  std::vector<i32> percents;
  std::vector<bool> timer_seen;  // whether the posted timer had run, at each progress report
  bool timer_fired = false;
};

}  // namespace

TEST_F(ImageWindowTest, ProgressEveryTenPhotosLetsPendingEventsRun) {
  cWindowRig rig;
  sProgressLog log;
  rig.window->SetProgressCallback(
      [](void* ctx, cClassRoot*, i32 percent) {
        auto* l = static_cast<sProgressLog*>(ctx);
        l->percents.push_back(percent);
        l->timer_seen.push_back(l->timer_fired);
        return 0;
      },
      &log);
  QTimer::singleShot(0, [&log] { log.timer_fired = true; });
  ASSERT_EQ(rig.window->AddPhotos(NumberedCopies("progress", 25)), 25);
  // The counts at the end take the bar away (-1).
  EXPECT_EQ(log.percents, (std::vector<i32>{0, 40, 80, -1}));
  // The timer was due before the load started; it runs at the first ten.
  EXPECT_EQ(log.timer_seen, (std::vector<bool>{false, false, true, true}));

  // A second load counts its own photos: 10 of 10 is 100 percent, whatever was there before.
  log.percents.clear();
  ASSERT_EQ(rig.window->AddPhotos(NumberedCopies("progress2", 10, "q")), 10);
  EXPECT_EQ(log.percents, (std::vector<i32>{0, 100, -1}));
  EXPECT_EQ(rig.window->CountsText(), u"35 files, 0 selected, 0 hidden.");
}

TEST_F(ImageWindowTest, RightClickOpensThePopupAndItsItemsCutAndInsert) {
  cWindowRig rig;
  rig.window->AddPhotos(
      CopyPhotos("popup", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg", "landscape_4.jpg"}));
  auto* popup = dynamic_cast<cControlPopupMenu*>(rig.window->Popup());
  ASSERT_NE(popup, nullptr);
  QStringList texts;
  for (QAction* a : popup->Menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Select All", "Select None", "Select Invert", "Remove Unselected", "Hide Unselected",
                                "Show All", "Hide Invert", "Cut Image", "Insert Cut Image"}));
  auto action = [&](const char* text) {
    for (QAction* a : popup->Menu()->actions())
      if (a->text() == QLatin1String(text)) return a;
    return static_cast<QAction*>(nullptr);
  };

  Click(rig.Picture(3), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(rig.window->PopupTarget(), rig.window->PhotoAt(3));
  EXPECT_TRUE(popup->Menu()->isVisible());
  EXPECT_TRUE(action("Cut Image")->isVisible());
  EXPECT_FALSE(action("Insert Cut Image")->isEnabled()) << "nothing cut yet";
  EXPECT_EQ(rig.window->ActiveIndex(), 0) << "a right click does not activate";
  action("Cut Image")->trigger();
  popup->Menu()->hide();

  Click(rig.Picture(1), Qt::NoModifier, Qt::RightButton);
  EXPECT_TRUE(action("Insert Cut Image")->isEnabled());
  action("Insert Cut Image")->trigger();
  popup->Menu()->hide();
  EXPECT_EQ(rig.Names(), (std::vector<std::u16string>{u"landscape_1.jpg", u"landscape_4.jpg", u"landscape_2.jpg",
                                                      u"landscape_3.jpg"}));
  action("Select All")->trigger();
  EXPECT_EQ(rig.window->SelectedCount(), 4);
}

TEST_F(ImageWindowTest, MoveSelectedMovesTheFilesOfShownSelectedPhotos) {
  cWindowRig rig;
  std::string dir;
  rig.window->AddPhotos(
      CopyPhotos("move", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg", "landscape_4.jpg"}, &dir));
  const std::string target = testsupport::MakeTempDir("movetarget");
  int removed = 0;
  rig.window->SetPhotoRemovedHook([](void* ctx, cImageOwnerBase*, cImage*) { return ++*static_cast<int*>(ctx); },
                                  &removed);
  for (int i : {0, 1, 2}) rig.window->SetSelectedAt(i, true, false);
  rig.window->PhotoAt(1)->SetHidden(true);
  // A changed photo is saved on its way.
  rig.window->PhotoAt(2)
      ->Document()
      .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"Moved", cMarkupTag::kAddAppend)
      ->SetText(u"yes");
  rig.window->PhotoAt(2)->SetChanged(true);
  rig.window->SetCollectionChanged(false);

  cScriptedResponder::Instance().PushText(QString());  // cancelled: nothing happens
  EXPECT_EQ(rig.window->MoveSelected(), 0);
  EXPECT_EQ(rig.window->Count(), 4);

  cScriptedResponder::Instance().PushText(QString::fromStdString(target));
  cScriptedResponder::Instance().PushAnswer(7);
  EXPECT_EQ(rig.window->MoveSelected(), 2);
  const auto& asked = cScriptedResponder::Instance().Asked();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[asked.size() - 2].title, QStringLiteral("Choose a directory:"));
  EXPECT_EQ(asked.back().text, QString::fromStdString("Move 2 photos to " + target + "?")) << "the hidden one stays";
  EXPECT_EQ(rig.Names(), (std::vector<std::u16string>{u"landscape_2.jpg", u"landscape_4.jpg"}));
  EXPECT_EQ(removed, 2);
  EXPECT_TRUE(rig.window->CollectionChanged());
  for (const char* name : {"landscape_1.jpg", "landscape_3.jpg"}) {
    EXPECT_TRUE(testsupport::FileExists(target + "/" + name)) << name;
    EXPECT_FALSE(testsupport::FileExists(dir + "/" + name)) << name;
  }
  EXPECT_TRUE(testsupport::FileExists(dir + "/landscape_2.jpg")) << "hidden photos stay";
  cImage moved(nullptr);
  ASSERT_EQ(moved.SetFile(Internal(target + "/landscape_3.jpg")), 0);
  std::u16string tags;
  moved.DescribeTags(tags);
  EXPECT_EQ(tags.substr(0, 15), u"Tag Moved = yes");

  // Moving photos into the folder they are in must not delete them.
  rig.window->SetSelectedAt(1, true, false);
  cScriptedResponder::Instance().PushText(QString::fromStdString(dir));
  EXPECT_EQ(rig.window->MoveSelected(), 0);
  EXPECT_TRUE(testsupport::FileExists(dir + "/landscape_4.jpg"));
  EXPECT_EQ(rig.window->Count(), 2);
}

namespace {

// Folders A and B each hold their own IMG_1.jpg and IMG_2.jpg (different pictures under the same
// names); the window holds A's two photos, both selected.
struct sSameNames {
  std::string a = testsupport::MakeTempDir("samenamesA");
  std::string b = testsupport::MakeTempDir("samenamesB");
  sSameNames() {
    testsupport::CopyFixture("jpeg/hopper.jpg", a + "/IMG_1.jpg");
    testsupport::CopyFixture("jpeg/hopper_orientation_3.jpg", a + "/IMG_2.jpg");
    testsupport::CopyFixture("jpeg/hopper_orientation_3.jpg", b + "/IMG_1.jpg");
    testsupport::CopyFixture("jpeg/hopper.jpg", b + "/IMG_2.jpg");
  }
  void Load(cWindowRig& rig) const {
    ASSERT_EQ(rig.window->AddPhotos({Internal(a + "/IMG_1.jpg"), Internal(a + "/IMG_2.jpg")}), 2);
    rig.window->SetSelectedAt(0, true, false);
    rig.window->SetSelectedAt(1, true, false);
  }
  static std::string Fixture(const char* name) {
    return testsupport::ReadFile(testsupport::FixturesDir() + "/jpeg/" + name);
  }
};

// The failing file storage with the window's folder chooser (the scripted responder answers it).
class cFaultWithChooser : public cFileStorageFault {
 public:
  i32 ChooseFolder(std::u16string& path, std::u16string_view prompt) override {
    return chooser_.ChooseFolder(path, prompt);
  }

 private:
  cDeviceFileStorageQt chooser_{eRank::kFallback};
};

}  // namespace

TEST_F(ImageWindowTest, MoveSelectedAsksBeforeReplacingAFileOfTheSameName) {
  // The photos are visited from the last to the first: the first question is about IMG_2.
  struct Case {
    const char* name;
    std::vector<int> answers;
    size_t questions;
    bool moved1, moved2;
  };
  const Case cases[] = {
      {"yes, yes", {dlg::kYes, dlg::kYes}, 2, true, true}, {"no, yes", {dlg::kNo, dlg::kYes}, 2, true, false},
      {"yes to all", {dlg::kYesToAll}, 1, true, true},     {"no to all", {dlg::kNoToAll}, 1, false, false},
      {"cancel", {dlg::kCancel}, 1, false, false},         {"close box", {dlg::kNone}, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sSameNames folders;
    cWindowRig rig;
    folders.Load(rig);
    cScriptedResponder& responder = cScriptedResponder::Instance();
    responder.PushText(QString::fromStdString(folders.b));
    responder.PushAnswer(dlg::kOk);  // "Move 2 photos to B?"
    for (int answer : c.answers) responder.PushAnswer(answer);
    responder.ClearAsked();
    EXPECT_EQ(rig.window->MoveSelected(), int(c.moved1) + int(c.moved2));
    std::vector<QString> questions;
    for (const auto& asked : responder.Asked())
      if (asked.buttons != QMessageBox::NoButton) questions.push_back(asked.text);
    ASSERT_EQ(questions.size(), c.questions + 1);
    EXPECT_EQ(questions[0], QString::fromStdString("Move 2 photos to " + folders.b + "?"));
    questions.erase(questions.begin());
    EXPECT_EQ(questions[0], QString::fromStdString(folders.b + "/IMG_2.jpg already exists.\r\nReplace it with " +
                                                   folders.a + "/IMG_2.jpg?"));
    // B holds A's picture only where the user said yes; A's file is gone only then.
    const struct {
      const char* file;
      bool moved;
      const char* from_a;
      const char* in_b;
    } kFiles[] = {{"IMG_1.jpg", c.moved1, "hopper.jpg", "hopper_orientation_3.jpg"},
                  {"IMG_2.jpg", c.moved2, "hopper_orientation_3.jpg", "hopper.jpg"}};
    for (const auto& f : kFiles) {
      SCOPED_TRACE(f.file);
      EXPECT_EQ(testsupport::FileExists(folders.a + "/" + f.file), !f.moved);
      EXPECT_TRUE(testsupport::ReadFile(folders.b + "/" + f.file) == sSameNames::Fixture(f.moved ? f.from_a : f.in_b));
      EXPECT_EQ(IsPhoto(rig.window->FindByName(Internal(folders.a + "/" + f.file))), !f.moved);
    }
    EXPECT_EQ(rig.window->CheckPhotos(), 0);
  }
}

TEST_F(ImageWindowTest, MoveSelectedKeepsAPhotoWhoseCopyFailsAndSaysWhy) {
  const sSameNames folders;
  const std::string c = testsupport::MakeTempDir("movebadcopy");
  cWindowRig rig;
  folders.Load(rig);
  cFaultWithChooser storage;
  storage.FailOn(cFileStorageFault::kOtherFileSystem | cFileStorageFault::kCorruptCopy, u"IMG_2");
  cScriptedResponder::Instance().PushText(QString::fromStdString(c));
  cScriptedResponder::Instance().PushAnswer(dlg::kOk);
  cScriptedResponder::Instance().ClearAsked();
  EXPECT_EQ(rig.window->MoveSelected(), 1);
  // IMG_1 went; IMG_2's copy did not read back right: the original and its photo stay, no copy.
  EXPECT_TRUE(testsupport::ReadFile(c + "/IMG_1.jpg") == sSameNames::Fixture("hopper.jpg"));
  EXPECT_FALSE(testsupport::FileExists(c + "/IMG_2.jpg"));
  EXPECT_TRUE(testsupport::ReadFile(folders.a + "/IMG_2.jpg") == sSameNames::Fixture("hopper_orientation_3.jpg"));
  EXPECT_EQ(rig.Names(), std::vector<std::u16string>{u"IMG_2.jpg"});
  ASSERT_FALSE(cScriptedResponder::Instance().Asked().empty());
  const QString message = cScriptedResponder::Instance().Asked().back().text;
  EXPECT_TRUE(message.contains(QString::fromStdString(folders.a + "/IMG_2.jpg: ") +
                               QString::fromStdU16String(std::u16string(
                                   cDeviceFileStorageBase::MoveFailureText(cDeviceFileStorageBase::kCopyNotVerified)))))
      << message.toStdString();
  EXPECT_FALSE(message.contains("IMG_1")) << message.toStdString();
}

TEST_F(ImageWindowTest, RemoveUnselectedOffersToSaveFirst) {
  cWindowRig rig;
  std::string dir;
  rig.window->AddPhotos(CopyPhotos("remunsel", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg"}, &dir));
  rig.window->SetSelectedAt(1, true, false);
  rig.window->PhotoAt(2)
      ->Document()
      .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"Kept", cMarkupTag::kAddAppend)
      ->SetText(u"1");
  rig.window->PhotoAt(2)->SetChanged(true);
  cScriptedResponder::Instance().ClearAsked();
  cScriptedResponder::Instance().PushAnswer(dlg::kYes);
  EXPECT_EQ(rig.window->RemoveUnselected(), 2);
  EXPECT_EQ(rig.Names(), (std::vector<std::u16string>{u"landscape_2.jpg"}));
  ASSERT_EQ(cScriptedResponder::Instance().Asked().size(), 1u);
  cImage saved(nullptr);
  ASSERT_EQ(saved.SetFile(Internal(dir + "/landscape_3.jpg")), 0);
  std::u16string tags;
  saved.DescribeTags(tags);
  EXPECT_EQ(tags.substr(0, 12), u"Tag Kept = 1");
  EXPECT_EQ(rig.window->ActiveIndex(), 0);
}

TEST_F(ImageWindowTest, WheelOverATileScrollsTheWindowOnce) {
  cWindowRig rig(200);  // one column: ten rows, taller than the view
  rig.window->AddPhotos(CopyPhotos("wheel", TenPhotoNames()));
  ASSERT_EQ(rig.window->Columns(), 1);
  auto* scroller = rig.window->Scroller();
  scroller->SetScrollOffset({0, 0});
  SystemWheel(rig.Picture(0), QPoint(20, 20), -120);
  EXPECT_EQ(scroller->ScrollOffset().y, 120);
  SystemWheel(rig.Picture(0), QPoint(20, 20), 120);
  EXPECT_EQ(scroller->ScrollOffset().y, 0);
}

TEST_F(ImageWindowTest, ArraySortsBySortColumnAndKeepsTheActivePhoto) {
  EnsureQtApp();
  QScrollArea area;
  auto* cover = new QWidget;
  area.setWidget(cover);
  cover->resize(700, 100);
  cImageArray array(nullptr, std::make_unique<cQtPlatform>(cover), std::make_unique<cControlScroller>(nullptr, &area));
  array.AddPhotos(CopyPhotos("sort", {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg"}));
  const char16_t* places[] = {u"zug", u"Aarau", u"Basel"};
  for (int i = 0; i < 3; ++i)
    array.PhotoAt(i)
        ->Document()
        .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
        ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
        ->FindOrCreate(u"Place", cMarkupTag::kAddAppend)
        ->SetText(places[i]);
  cImage* active = array.PhotoAt(0);
  array.MakeActive(active);
  array.SetSortColumn(u"Place");
  array.Sort();
  auto names = [&array] {
    std::vector<std::u16string> out;
    for (int i = 0; i < array.Count(); ++i) {
      std::u16string n;
      array.PhotoAt(i)->FileName().FileName(n);
      out.push_back(n);
    }
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"landscape_2.jpg", u"landscape_3.jpg", u"landscape_1.jpg"}));
  EXPECT_EQ(array.ActivePhoto(), active);
  EXPECT_EQ(array.PhotoAt(0)->Position(), (sPoint{5, 5})) << "laid out in the new order";
  array.SetSortColumn(u"");
  array.Sort();
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"landscape_1.jpg", u"landscape_2.jpg", u"landscape_3.jpg"}));
}

TEST_F(ImageWindowTest, ASingleShownPhotoBecomesActiveAgain) {
  cWindowRig rig;
  rig.window->AddPhotos(CopyPhotos("single", {"landscape_1.jpg"}));
  ASSERT_EQ(rig.window->ActiveIndex(), 0);
  rig.window->HideActive();
  EXPECT_EQ(rig.window->ActiveIndex(), -1);
  EXPECT_EQ(rig.window->CountsText(), u"1 files, 0 selected, 1 hidden.");
  rig.window->ShowAll();
  EXPECT_EQ(rig.window->ActiveIndex(), 0);
  EXPECT_EQ(rig.Tile(0)->FrameColorNow(), cImageRectangle::kColorActive);
}

TEST_F(ImageWindowTest, ALoadStartedDuringALoadIsRefused) {
  cWindowRig rig;
  const auto first = NumberedCopies("outer", 20);
  const auto second = NumberedCopies("inner", 3, "r");
  sProgressLog log;
  rig.window->SetProgressCallback(
      [](void* ctx, cClassRoot*, i32 percent) {
        static_cast<sProgressLog*>(ctx)->percents.push_back(percent);
        return 0;
      },
      &log);
  int nested = -1;
  QTimer::singleShot(0, [&] { nested = rig.window->AddPhotos(second); });
  EXPECT_EQ(rig.window->AddPhotos(first), 20);
  EXPECT_EQ(nested, 0) << "the timer ran inside the load";
  EXPECT_EQ(log.percents, (std::vector<i32>{0, 50, 100, -1}));
  EXPECT_FALSE(rig.window->Loading());
  EXPECT_EQ(rig.window->AddPhotos(second), 3);
  EXPECT_EQ(rig.window->Count(), 23);
}
