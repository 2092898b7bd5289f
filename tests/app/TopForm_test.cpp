#include "app/TopForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "support/QtApp.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

std::vector<std::u16string>& DoneJournal() {
  static std::vector<std::u16string> journal;
  return journal;
}

// Two modules at the ends of the program's list: the shutdown pass must reach the late one first.
class cEarlyProbe : public cModules {
 public:
  cEarlyProbe() : cModules(u"EarlyProbe") { Register(); }
  u32 Priority() const override { return 1; }
  i32 Done() override {
    DoneJournal().push_back(Name());
    return 0;
  }
};
class cLateProbe : public cModules {
 public:
  cLateProbe() : cModules(u"LateProbe") { Register(); }
  u32 Priority() const override { return 900; }
  i32 Done() override {
    DoneJournal().push_back(Name());
    return 0;
  }
};
cEarlyProbe gEarly;
cLateProbe gLate;

struct TopFormFixture : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    DoneJournal().clear();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
};

QStringList TabTexts(QTabWidget* tabs) {
  QStringList out;
  for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
  return out;
}

TEST_F(TopFormFixture, WindowHasItsTabsMenusAndStatusBar) {
  cTopForm form;
  auto* tabs = form.findChild<QTabWidget*>("TabControl1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(TabTexts(tabs), (QStringList{"Directories", "Select", "Tags", "Slideshow", "Quest"}));
  auto* pictureTabs = form.findChild<QTabWidget*>("EditPictureTabs");
  ASSERT_NE(pictureTabs, nullptr);
  EXPECT_EQ(TabTexts(pictureTabs), (QStringList{"Text", "Exif", "Map"}));

  QStringList menus;
  for (QAction* a : form.menuBar()->actions())
    if (a->isVisible()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"File", "Select", "Tags", "Maps", "Directories", "Quest", "Help"}));
  for (const char* name : {"MenuMainFile", "MenuMainSelect", "MenuMainTags", "MenuMainMaps", "MenuMainDirectories",
                           "MenuMainQuest", "MenuMainHelp"})
    EXPECT_NE(form.findChild<QMenu*>(name), nullptr) << name;
  for (const char* name : {"EditGroupGrid", "LoadDirectoryTree", "Coverflow", "ExifDataTree", "LayoutTop",
                           "SelectGroupScrollBox", "PopupAddCategory", "GridQuest"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  ASSERT_NE(form.findChild<QLabel*>("StatusFileCount"), nullptr);
  auto* progress = form.findChild<QProgressBar*>("StatusFileProgress");
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isHidden());
  auto* exit = form.findChild<QAction*>("Exit");
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(exit->isEnabled());
  auto* trackbar = form.findChild<QSlider*>("LoadDirectoryControlsTrackBar");
  ASSERT_NE(trackbar, nullptr);
  EXPECT_EQ(trackbar->maximum(), 8);
  EXPECT_EQ(trackbar->value(), 3);
  form.ShutDown();
}

// Without a window manager the window may be activated only by the user's first click, after a
// command has already run: that late activation must not switch the tab the command showed.
TEST_F(TopFormFixture, ALateFirstActivationLeavesTheTabACommandShowed) {
  cTopForm form;
  auto* tabs = form.findChild<QTabWidget*>("TabControl1");
  form.show();
  EXPECT_EQ(form.ActivationCount(), 1);
  EXPECT_EQ(tabs->currentWidget()->objectName(), "TabDirectories");
  tabs->setCurrentWidget(form.findChild<QWidget*>("SelectGroup"));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(form.ActivationCount(), 1);
  EXPECT_EQ(tabs->currentWidget()->objectName(), "SelectGroup");
  form.ShutDown();
}

TEST_F(TopFormFixture, FirstActivationShowsDirectoriesAndMenusFollowTheTab) {
  cTopForm form;
  auto* tabs = form.findChild<QTabWidget*>("TabControl1");
  tabs->setCurrentIndex(3);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(form.ActivationCount(), 1);
  EXPECT_EQ(tabs->currentWidget()->objectName(), "TabDirectories");
  EXPECT_TRUE(form.findChild<QMenu*>("MenuMainDirectories")->isEnabled());

  struct Case {
    const char* tab;
    bool select, tags, directories, quest;
  };
  const Case cases[] = {{"SelectGroup", true, false, false, false},
                        {"EditGroup", true, true, false, false},
                        {"EditPicture", false, false, false, false},
                        {"TabQuest", false, false, false, true},
                        {"TabDirectories", true, false, true, false}};
  for (const Case& c : cases) {
    tabs->setCurrentWidget(form.findChild<QWidget*>(c.tab));
    EXPECT_EQ(form.findChild<QMenu*>("MenuMainSelect")->isEnabled(), c.select) << c.tab;
    EXPECT_EQ(form.findChild<QMenu*>("MenuMainTags")->isEnabled(), c.tags) << c.tab;
    EXPECT_EQ(form.findChild<QMenu*>("MenuMainDirectories")->isEnabled(), c.directories) << c.tab;
    EXPECT_EQ(form.findChild<QMenu*>("MenuMainQuest")->isEnabled(), c.quest) << c.tab;
  }
  auto* pictureTabs = form.findChild<QTabWidget*>("EditPictureTabs");
  EXPECT_FALSE(form.findChild<QMenu*>("MenuMainMaps")->isEnabled()) << "Maps only with the Map tab shown";
  pictureTabs->setCurrentIndex(2);
  EXPECT_TRUE(form.findChild<QMenu*>("MenuMainMaps")->isEnabled());
  pictureTabs->setCurrentIndex(1);
  EXPECT_FALSE(form.findChild<QMenu*>("MenuMainMaps")->isEnabled());
  form.close();
}

TEST_F(TopFormFixture, CloseAndExitRunTheShutdownPassOnceInReverseOrder) {
  {
    cTopForm form;
    form.show();
    EXPECT_TRUE(DoneJournal().empty());
    form.close();
    ASSERT_EQ(DoneJournal(), (std::vector<std::u16string>{u"LateProbe", u"EarlyProbe"}));
    // Exit after a close (or a second close) must not run the pass again.
    form.ExitClick();
    form.close();
    EXPECT_EQ(DoneJournal().size(), 2u);
  }
  DoneJournal().clear();
  cTopForm form;
  form.show();
  form.findChild<QAction*>("Exit")->trigger();
  EXPECT_EQ(DoneJournal(), (std::vector<std::u16string>{u"LateProbe", u"EarlyProbe"}));
}

TEST_F(TopFormFixture, CtrlAltSResizesOncePerPress) {
  cTopForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::keyPress(&form, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(form.size(), QSize(654, 488));
  form.resize(900, 700);
  QTest::keyPress(&form, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);  // key repeat: held
  EXPECT_EQ(form.size(), QSize(900, 700));
  QTest::keyRelease(&form, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyPress(&form, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(form.size(), QSize(833, 622));
  form.ShutDown();
}

TEST_F(TopFormFixture, CtrlAltDCopiesTheLogToTheErrorReportOncePerPress) {
  cTopForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  std::u16string report;
  ASSERT_EQ(DebugLog().DumpToErrorReport(report), 0);
  const std::string native = ToNativePath(report);
  const auto press = [&form] { QTest::keyPress(&form, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier); };
  std::filesystem::remove(native);
  press();
  EXPECT_TRUE(std::filesystem::exists(native));
  std::filesystem::remove(native);
  press();  // key repeat: held
  EXPECT_FALSE(std::filesystem::exists(native));
  QTest::keyRelease(&form, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
  press();
  EXPECT_TRUE(std::filesystem::exists(native));
  form.ShutDown();
}

TEST_F(TopFormFixture, LargeResizesGiveTheExifPanelHalfTheWidthAndSmallOnesKeepTheSplitter) {
  cTopForm form;
  form.resize(1041, 800);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::processEvents();
  auto* top = form.findChild<QWidget*>("LayoutTop");
  auto* exif = form.findChild<QWidget*>("ExifLayout");
  auto* photoData = form.findChild<QSplitter*>("PhotoDataLayout");
  auto* group = form.findChild<QWidget*>("GroupLayout");
  auto* upper = form.findChild<QWidget*>("PhotoDataLayout");
  const int handle = photoData->handleWidth() + 1;
  EXPECT_NEAR(exif->width(), top->width() / 2, handle);
  EXPECT_NEAR(upper->height(), top->height() * 0.4, handle + 1);
  EXPECT_GT(group->height(), upper->height());
  // The user drags the splitter; growing the window by 20 pixels keeps the dragged split.
  photoData->setSizes({top->width() - 300, 300});
  QApplication::processEvents();
  const int dragged = exif->width();
  form.resize(1061, 800);
  QApplication::processEvents();
  EXPECT_LT(std::abs(exif->width() - dragged), 25) << "a small change is not undone";
  // Growing it to 1100 gives the panel half the width again.
  form.resize(1100, 800);
  QApplication::processEvents();
  EXPECT_NEAR(exif->width(), top->width() / 2, handle);
  form.ShutDown();
}

}  // namespace
