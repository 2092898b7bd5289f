// The controller of the main window: its view owners, the status line, the photo navigation with
// the Back list, and its state dump, on a real window (offscreen).
#include "app/AppViews.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "app/ActiveImage.h"
#include "app/TopForm.h"
#include "foundation/Modules.h"
#include "markup/MarkupTag.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/QtDialogPhotos.h"
#include "support/TestSupport.h"
#include "visual/ControlMenuBase.h"
#include "visual/LogTail.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct AppViewsTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    form = std::make_unique<cTopForm>();
    form->show();
  }
  void TearDown() override {
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  void Load(const std::vector<std::string>& names) {
    cScriptedResponder::Instance().PushText(CopyPhotos(names));
    form->findChild<QAction*>("Open")->trigger();
    ASSERT_EQ(form->Collection()->Count(), static_cast<int>(names.size()));
  }
  std::unique_ptr<cTopForm> form;
};

TEST_F(AppViewsTest, TheControllerAndItsOwnersSitOnTheirLayoutsAndComeLastInThePasses) {
  cAppViews* views = form->Views();
  ASSERT_NE(views, nullptr);
  EXPECT_EQ(AppViews(), views);
  const struct {
    const cViewOwnerBase* owner;
    const char16_t* class_name;
    const char* layout;
  } kOwners[] = {{views, u"AppViews", "LayoutTop"},
                 {&views->Selection(), u"AppViewSelectionOwner", "GroupLayout"},
                 {&views->ActiveImageOwner(), u"AppViewActiveImage", "PhotoDataLayout"}};
  for (const auto& o : kOwners) {
    SCOPED_TRACE(o.layout);
    EXPECT_EQ(std::u16string(o.owner->ClassName()), o.class_name);
    auto* layout = static_cast<QWidget*>(o.owner->FrameworkControl());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), QString::fromLatin1(o.layout));
  }
  // "AppViews" comes after every module of the program in each pass (the tests' own late probe
  // module may follow it).
  bool seen = false;
  for (cModules* m = ModuleList().Head(); !ModuleList().IsEnd(m); m = m->Next()) {
    if (m->Name() == u"AppViews") {
      seen = true;
      EXPECT_EQ(m->Priority(), 144u);
    } else if (seen) {
      EXPECT_GT(m->Priority(), 144u) << "after AppViews";
    }
  }
  EXPECT_TRUE(seen);
  form.reset();
  EXPECT_EQ(AppViews(), nullptr);
}

TEST_F(AppViewsTest, StatusTextAndProgressReachTheStatusBar) {
  cAppViewSelectionOwner& selection = form->Views()->Selection();
  auto* bar = form->findChild<QProgressBar*>("StatusFileProgress");
  auto* status = form->findChild<QLabel*>("StatusFileCount");
  ASSERT_EQ(cAppViewSelectionOwner::OnStatusText(&selection, nullptr, u"12 files"), 0);
  EXPECT_EQ(status->text(), QStringLiteral("12 files"));
  const struct {
    i32 percent;
    bool visible;
    int value;
  } kCases[] = {{40, true, 40}, {100, true, 100}, {-1, false, 100}, {0, true, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.percent);
    ASSERT_EQ(cAppViewSelectionOwner::OnProgress(&selection, nullptr, c.percent), 0);
    EXPECT_EQ(bar->isVisible(), c.visible);
    EXPECT_EQ(bar->value(), c.value);
    EXPECT_EQ(bar->maximum(), 100);
  }
  // A load reports its counts on the same line when it is over, and the bar goes away.
  Load({"landscape_1.jpg", "DSCN0010.jpg"});
  EXPECT_EQ(status->text(), QStringLiteral("2 files, 0 selected, 0 hidden."));
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(AppViewsTest, APhotoNamedByNameBecomesActiveAndBackReturnsAndDisablesTheItem) {
  Load({"landscape_1.jpg", "DSCN0010.jpg", "Canon_40D.jpg"});
  cAppViews* views = form->Views();
  cImageWindowGrid* collection = form->Collection();
  cImage* first = collection->PhotoAt(0);
  ASSERT_EQ(collection->ActivePhoto(), first);
  const std::u16string third = collection->PhotoAt(2)->FileName();
  EXPECT_GE(views->GoToPhotoByName(third), 0);
  EXPECT_EQ(collection->ActivePhoto(), collection->PhotoAt(2));
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), collection->PhotoAt(2));
  auto* tree = form->findChild<QTreeWidget*>("ExifDataTree");
  EXPECT_TRUE(tree->topLevelItem(0)->text(0).endsWith(QStringLiteral("Canon_40D.jpg")));
  cPopupItemBase* back = form->ActivePicture()->BackItem();
  back->SetEnabled(true);  // as a followed link leaves it
  // The picture's own "Back" item runs the controller's command.
  EXPECT_EQ(form->ActivePicture()->BackCommand(), 0);
  EXPECT_EQ(collection->ActivePhoto(), first);
  EXPECT_FALSE(back->IsEnabled());
  EXPECT_EQ(views->GoBack(), 0) << "nothing left to go back to";
  EXPECT_EQ(collection->ActivePhoto(), first);
}

TEST_F(AppViewsTest, TheBackButtonReturnsAlongTwoFollowedPhotosAndIsDisabledAfterTheSecond) {
  Load({"landscape_1.jpg", "DSCN0010.jpg", "Canon_40D.jpg"});
  cImageWindowGrid* collection = form->Collection();
  cImage* first = collection->PhotoAt(0);
  cImage* second = collection->PhotoAt(1);
  ASSERT_GE(form->Views()->GoToPhotoByName(second->FileName()), 0);
  ASSERT_GE(form->Views()->GoToPhotoByName(collection->PhotoAt(2)->FileName()), 0);
  auto* back = form->findChild<QPushButton*>("Back");
  back->setEnabled(true);  // as a followed link leaves it
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(collection->ActivePhoto(), second);
  EXPECT_TRUE(back->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(collection->ActivePhoto(), first);
  EXPECT_FALSE(back->isEnabled());
}

TEST_F(AppViewsTest, TheDumpAddsTheActivePhotosExifAndLogsIt) {
  cMarkupTag empty(u"State");
  ASSERT_EQ(DataDumpAll(&empty), &empty);
  for (const cMarkupTag* child : empty.Children()) EXPECT_NE(child->Name(), u"JpegFile") << "no active photo yet";
  const size_t before = empty.Children().Count();

  Load({"Canon_40D.jpg"});
  cLogTail log;
  cMarkupTag state(u"State");
  ASSERT_EQ(form->Views()->DumpActivePhotoExif(&state), &state);
  ASSERT_EQ(state.Children().Count(), 1u);
  const cMarkupTag* exif = state.Children().At(0);
  EXPECT_GT(exif->Children().Count(), 0u);
  std::u16string text;
  (void)exif->WriteToString(text, 0, false, 0);
  EXPECT_NE(text.find(u"Canon"), std::u16string::npos);
  EXPECT_NE(log.Since().find("Canon"), std::string::npos) << "the same subtree goes to the log";
  // Through the pass, the dump comes after what the other modules added.
  cMarkupTag all(u"State");
  DataDumpAll(&all);
  ASSERT_GT(all.Children().Count(), before);
  EXPECT_EQ(all.Children().At(static_cast<int>(all.Children().Count()) - 1)->Name(), exif->Name());
}

}  // namespace
