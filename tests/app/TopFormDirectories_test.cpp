// The Directories tab of the main window, driven as a user does: choosing a folder (the scripted
// responder answers the folder dialog), sieving it through the Sieve dialog, clicking branches,
// the tree's popup and the Directories menu, and loading the selection into the Select tab.
#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "app/ActiveImage.h"
#include "app/SearchDialog.h"
#include "app/SelectDate.h"
#include "app/TopForm.h"
#include "photos/view/ImageArray.h"
#include "photos/view/ImageRectangle.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/view/DirectoryLoadView.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/ControlCheckboxBase.h"
#include "visual/LogTail.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

// Trip/a.jpg (2008-05-30)
// Trip/Day1/b.jpg (2008-10-22 16:28), Trip/Day1/c.jpg (2008-03-15)
// Trip/Day2/d.jpg (no date), Trip/Day2/Late/e.jpg (2008-10-22 16:46)
// Trip/Empty/                                    no photos: pruned
QString MakeTrip(const std::string& tag) {
  const std::string root = testsupport::MakeTempDir(tag) + "/Trip";
  const std::pair<const char*, const char*> kFiles[] = {
      {"Canon_40D.jpg", "a.jpg"},        {"DSCN0010.jpg", "Day1/b.jpg"},      {"Nikon_D70.jpg", "Day1/c.jpg"},
      {"landscape_1.jpg", "Day2/d.jpg"}, {"DSCN0029.jpg", "Day2/Late/e.jpg"},
  };
  for (const auto& [source, target] : kFiles) {
    fs::create_directories(fs::path(root + "/" + target).parent_path());
    fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + source, root + "/" + target);
  }
  fs::create_directories(root + "/Empty");
  return QString::fromStdString(root);
}

struct TopFormDirectoriesTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    form = std::make_unique<cTopForm>();
    form->show();
    // The first activation (which picks the starting tab) happens now, not inside a test's work.
    QApplication::processEvents();
    tree = form->findChild<QTreeWidget*>("LoadDirectoryTree");
    tabs = form->findChild<QTabWidget*>("TabControl1");
  }
  void TearDown() override {
    form->ShutDown();
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  void Trigger(const char* name) {
    QAction* action = form->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }
  void ShowTab(const char* name) { tabs->setCurrentWidget(form->findChild<QWidget*>(name)); }
  // Chooses the folder through File > "Load Directory".
  void Choose(const QString& folder) {
    cScriptedResponder::Instance().PushText(folder);
    Trigger("LoadDirectory");
  }
  QTreeWidgetItem* Item(const QString& name) const {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0).startsWith(name + " (")) return *it;
    return nullptr;
  }
  void ClickItem(const QString& name, Qt::KeyboardModifiers modifiers = {}) {
    QTreeWidgetItem* item = Item(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualItemRect(item).center());
  }
  QString Status() const { return form->findChild<QLabel*>("StatusFileCount")->text(); }
  cImageArrayDirLoad& Preview() const { return form->DirectoryLoader()->Preview(); }
  QStringList PreviewNames() const {
    QStringList names;
    for (int i = 0; i < Preview().Count(); ++i) {
      const std::u16string& n = Preview().PhotoAt(i)->FileName();
      names << QString::fromStdU16String(n.substr(n.rfind(u'\\') + 1)) +
                   (Preview().PhotoAt(i)->IsSelected() ? "+" : "");
    }
    return names;
  }

  std::unique_ptr<cTopForm> form;
  QTreeWidget* tree = nullptr;
  QTabWidget* tabs = nullptr;
};

TEST_F(TopFormDirectoriesTest, ChooseSieveAndLoadSelected) {
  const QString trip = MakeTrip("dirgui");
  ShowTab("SelectGroup");
  Choose(trip);
  EXPECT_EQ(tabs->currentWidget()->objectName(), "TabDirectories");
  EXPECT_EQ(form->findChild<QLabel*>("DirectoriesText")->text(), trip + "/");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Trip (1 pictures, 0 selected, 0 hidden)");
  ASSERT_EQ(root->childCount(), 2);  // Empty is pruned
  EXPECT_EQ(root->child(0)->text(0), "Day1 (2 pictures, 0 selected, 0 hidden)");
  EXPECT_EQ(root->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Status(), "5 pictures, 0 selected, 0 hidden");
  EXPECT_EQ(PreviewNames(), QStringList{"a.jpg"});
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), Preview().PhotoAt(0));

  // Sieve: photos taken on 2008-10-22, chosen through the dialog's own controls.
  cSearchDialog* dialog = form->SearchDialog();
  dialog->show();
  dialog->DateDialog()->findChild<QCalendarWidget*>("CalendarFrom")->setSelectedDate(QDate(2008, 10, 22));
  dialog->DateDialog()->findChild<QCalendarWidget*>("CalendarTo")->setSelectedDate(QDate(2008, 10, 22));
  cScriptedResponder::Instance().PushAnswer(7);
  QTest::mouseClick(dialog->findChild<QAbstractButton*>("ButtonDate"), Qt::LeftButton);
  QTest::mouseClick(dialog->findChild<QCheckBox*>("DateExifCheckBox"), Qt::LeftButton);
  dialog->hide();
  cLogTail log;
  cScriptedResponder::Instance().PushAnswer(7);
  Trigger("MenuDirectorySieve");
  EXPECT_NE(log.Since().find("<date taken=\"1\" file=\"0\">10/22/08 - 10/22/08</date>"), std::string::npos);
  EXPECT_NE(log.Since().find("Sieving 5 files"), std::string::npos);
  EXPECT_TRUE(dialog->findChild<QLineEdit*>("DateWithinEdit")->isEnabled());
  EXPECT_EQ(Status(), "5 pictures, 2 selected, 0 hidden");
  EXPECT_FALSE(form->findChild<QProgressBar*>("StatusFileProgress")->isVisible());
  EXPECT_EQ(Item("Day1")->text(0), "Day1 (2 pictures, 1 selected, 0 hidden)");
  EXPECT_EQ(Item("Day1")->foreground(0).color().rgba(), cDirectoryLoadBase::cDirectoryTreeBranch::kColorSomeSelected);
  EXPECT_EQ(Item("Day2")->foreground(0).color().rgba(), cDirectoryLoadBase::cDirectoryTreeBranch::kColorSelectedBelow);
  EXPECT_EQ(Item("Late")->foreground(0).color().rgba(), cDirectoryLoadBase::cDirectoryTreeBranch::kColorAllSelected);
  EXPECT_EQ(Item("Trip")->toolTip(0), "2 total selected, 0 hidden.");

  // A click on a branch shows its photos with their marks.
  ClickItem("Day1");
  EXPECT_EQ(PreviewNames(), (QStringList{"b.jpg+", "c.jpg"}));
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), Preview().PhotoAt(0));

  Trigger("MenuDirectoryAddSelected");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 2);
  EXPECT_TRUE(QString::fromStdU16String(collection->PhotoAt(0)->FileName()).endsWith("Day1\\b.jpg"));
  EXPECT_TRUE(QString::fromStdU16String(collection->PhotoAt(1)->FileName()).endsWith("Late\\e.jpg"));
  EXPECT_EQ(form->findChild<QSlider*>("TrackBar1")->value(), 3);
  // Cancelling the folder dialog empties the path text and keeps the tree.
  cScriptedResponder::Instance().PushText(QString());
  Trigger("MenuDirectorySelect");
  EXPECT_TRUE(form->findChild<QLabel*>("DirectoriesText")->text().isEmpty());
  EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(TopFormDirectoriesTest, SelectMenuActsOnThePreviewWhileTheDirectoriesTabIsShown) {
  Choose(MakeTrip("dirtarget"));
  Trigger("MenuDirectoryAddAll");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 5);
  ClickItem("Day1");

  Trigger("SelectAll");
  EXPECT_EQ(PreviewNames(), (QStringList{"b.jpg+", "c.jpg+"}));
  EXPECT_EQ(collection->SelectedCount(), 0);
  EXPECT_EQ(Item("Day1")->text(0), "Day1 (2 pictures, 2 selected, 0 hidden)");
  EXPECT_EQ(Status(), "5 pictures, 2 selected, 0 hidden");

  ShowTab("SelectGroup");
  EXPECT_FALSE(form->findChild<QMenu*>("MenuMainDirectories")->isEnabled());
  EXPECT_EQ(form->SelectionTarget(), collection);
  Trigger("SelectAll");
  EXPECT_EQ(collection->SelectedCount(), 5);
  Trigger("SelectNone");
  EXPECT_EQ(collection->SelectedCount(), 0);

  // Back on the tab the tree is read again (the preview changed it), and the marks stay.
  cLogTail log;
  ShowTab("TabDirectories");
  EXPECT_NE(log.Since().find("Loading directory"), std::string::npos);
  EXPECT_EQ(PreviewNames(), (QStringList{"b.jpg+", "c.jpg+"}));  // still on Day1
  EXPECT_TRUE(form->findChild<QMenu*>("MenuMainDirectories")->isEnabled());
  EXPECT_EQ(form->SelectionTarget(), &Preview());
  EXPECT_EQ(Item("Day1")->text(0), "Day1 (2 pictures, 2 selected, 0 hidden)");
  EXPECT_EQ(Status(), "5 pictures, 2 selected, 0 hidden");
  Trigger("MenuDirectoryUnselectAll");
  EXPECT_EQ(Status(), "5 pictures, 0 selected, 0 hidden");
  EXPECT_EQ(form->DirectoryLoader()->LoadSelected(), 0);
  Trigger("MenuDirectoryToggleSelected");
  EXPECT_EQ(Status(), "5 pictures, 5 selected, 0 hidden");
}

TEST_F(TopFormDirectoriesTest, TreePopupChecksAndRemovals) {
  Choose(MakeTrip("dirtree"));
  auto* popup = form->findChild<QMenu*>("LoadDirectoryMenu");
  ASSERT_NE(popup, nullptr);
  QStringList texts;
  for (QAction* a : popup->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Expand All", "Collapse All", "Expand Selected", "Collapse Selected"}));

  Trigger("LoadDirectoryMenuExpandAll");
  EXPECT_TRUE(Item("Day2")->isExpanded());
  Trigger("LoadDirectoryMenuCollapseAll");
  EXPECT_FALSE(Item("Day2")->isExpanded());
  EXPECT_TRUE(Item("Trip")->isExpanded());  // the highlighted branch opens again
  ClickItem("Day2");
  Trigger("LoadDirectoryMenuExpandSelected");
  EXPECT_TRUE(Item("Day2")->isExpanded());
  Trigger("LoadDirectoryMenuCollapseSelected");
  EXPECT_FALSE(Item("Day2")->isExpanded());

  // Shift-click checks the siblings from the previously clicked branch, with their subtrees.
  Trigger("LoadDirectoryMenuExpandAll");
  ClickItem("Day1");
  ClickItem("Day2", Qt::ShiftModifier);
  for (const char* name : {"Day1", "Day2", "Late"}) EXPECT_EQ(Item(name)->checkState(0), Qt::Checked) << name;
  EXPECT_EQ(Item("Trip")->checkState(0), Qt::Unchecked);
  Trigger("MenuDirectoryCheckToggle");
  EXPECT_EQ(Item("Trip")->checkState(0), Qt::Checked);
  EXPECT_EQ(Item("Late")->checkState(0), Qt::Unchecked);
  Trigger("MenuDirectoryUncheckAll");
  EXPECT_EQ(Item("Trip")->checkState(0), Qt::Unchecked);

  // Day1's photos selected, Day2 (not Late below it) checked: "Remove Unchecked" spares Day2's
  // unselected photo, "Remove Unselected" does not.
  ClickItem("Day1");
  Trigger("SelectAll");
  Item("Day2")->setCheckState(0, Qt::Checked);
  Trigger("MenuDirectoryRemovedUnchecked");
  EXPECT_EQ(Status(), "3 pictures, 2 selected, 0 hidden");
  EXPECT_EQ(Item("Trip")->text(0), "Trip (0 pictures, 0 selected, 0 hidden)");
  ASSERT_NE(Item("Day2"), nullptr);
  EXPECT_EQ(Item("Late"), nullptr);
  Trigger("MenuDirectoryRemoveUnselected");
  EXPECT_EQ(Status(), "2 pictures, 2 selected, 0 hidden");
  EXPECT_EQ(Item("Day2"), nullptr);
  EXPECT_EQ(Item("Trip")->foreground(0).color().rgba(), cDirectoryLoadBase::cDirectoryTreeBranch::kColorOnlyBelow);
}

TEST_F(TopFormDirectoriesTest, PreviewSliderAndPopup) {
  Choose(MakeTrip("dirslider"));
  auto* slider = form->findChild<QSlider*>("LoadDirectoryControlsTrackBar");
  EXPECT_EQ(slider->maximum(), 8);
  EXPECT_EQ(slider->value(), 3);
  EXPECT_EQ(Preview().TileHeight(), 120);
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_End);
  EXPECT_EQ(Preview().TileHeight(), 240);
  EXPECT_EQ(Preview().TileWidth(), 320);

  auto* popup = form->findChild<QMenu*>("LoadDirectoryLayoutImagesPreviewMenu");
  ASSERT_NE(popup, nullptr);
  QStringList texts;
  for (QAction* a : popup->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Select All", "Select None", "Select Invert", "Remove Unselected", "Hide Unselected",
                                "Show All", "Hide Invert"}));
  ClickItem("Day1");
  Trigger("PreviewInvertSelection");
  EXPECT_EQ(Status(), "5 pictures, 2 selected, 0 hidden");
  Trigger("PreviewInvertHidden");
  EXPECT_EQ(Status(), "5 pictures, 2 selected, 2 hidden");
  // Hidden records are never loaded.
  Trigger("MenuDirectoryAddAll");
  EXPECT_EQ(form->Collection()->Count(), 3);
  Trigger("MenuDirectoryShowAll");
  EXPECT_EQ(Status(), "5 pictures, 2 selected, 0 hidden");
}

TEST_F(TopFormDirectoriesTest, LongWorkLetsEventsThroughButNoSecondLoaderCommand) {
  Choose(MakeTrip("dirbusy"));
  auto* menu = form->findChild<QMenu*>("MenuMainDirectories");
  bool menuDuringSieve = true;
  bool loadDuringSieve = true;
  bool closedDuringSieve = true;
  int ran = 0;
  // Runs inside the sieve, when it lets pending events through after a branch.
  QTimer::singleShot(0, form.get(), [&] {
    ++ran;
    menuDuringSieve = menu->isEnabled();
    loadDuringSieve = form->findChild<QAction*>("LoadDirectory")->isEnabled();
    // A command that arrives anyway (a shortcut) is ignored instead of rebuilding the tree.
    cScriptedResponder::Instance().PushText(QString());
    form->findChild<QAction*>("MenuDirectorySelect")->trigger();
    // Closing the window now stops the sieve and waits for it instead of shutting down under it.
    form->close();
    closedDuringSieve = form->ShutdownDone();
  });
  cSearchDialog* dialog = form->SearchDialog();
  dialog->show();
  QTest::keyClicks(dialog->findChild<QLineEdit*>("SearchText"), "Late");
  QTest::mouseClick(dialog->findChild<QCheckBox*>("CheckBoxFilename"), Qt::LeftButton);
  dialog->hide();
  cScriptedResponder::Instance().PushAnswer(7);
  Trigger("MenuDirectorySieve");
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(menuDuringSieve);
  EXPECT_FALSE(loadDuringSieve);
  // The folder dialog was never asked: its queued answer is still there.
  EXPECT_FALSE(form->findChild<QLabel*>("DirectoriesText")->text().isEmpty());
  EXPECT_TRUE(menu->isEnabled());
  // The close stopped the sieve before it reached Day2/Late/e.jpg.
  EXPECT_EQ(Status(), "5 pictures, 0 selected, 0 hidden");
  EXPECT_FALSE(closedDuringSieve);
  EXPECT_FALSE(form->ShutdownDone());
  QApplication::processEvents();
  EXPECT_TRUE(form->ShutdownDone()) << "the close follows once the sieve is done";
}

// Coming back to the tab rescans the tree and fills the preview again, letting window events
// through; meanwhile it is a loader command like the others: no second one starts inside it.
TEST_F(TopFormDirectoriesTest, TheRescanOnComingBackToTheTabAdmitsNoSecondLoaderCommand) {
  // Enough photos in one folder that filling the preview lets events through.
  const std::string root = testsupport::MakeTempDir("dirrescan") + "/Many";
  for (int i = 0; i < 12; ++i)
    testsupport::CopyFixture(i % 2 ? "jpeg/hopper.jpg" : "jpeg/hopper_orientation_3.jpg",
                             root + "/p" + std::to_string(i) + ".jpg");
  Choose(QString::fromStdString(root));
  ASSERT_EQ(Preview().Count(), 12);
  Trigger("SelectAll");  // the preview changed the tree: coming back reads it again
  ShowTab("SelectGroup");

  auto* menu = form->findChild<QMenu*>("MenuMainDirectories");
  int ran = 0;
  bool loadDuringRescan = true;
  bool menuDuringRescan = true;
  QTimer::singleShot(0, form.get(), [&] {
    ++ran;
    loadDuringRescan = form->findChild<QAction*>("LoadDirectory")->isEnabled();
    menuDuringRescan = menu->isEnabled();
    // A command that arrives anyway (a shortcut) and a click on the tree are ignored.
    cScriptedResponder::Instance().PushText(QString());
    form->findChild<QAction*>("MenuDirectorySelect")->trigger();
    ClickItem("Many");
  });
  cLogTail log;
  ShowTab("TabDirectories");
  EXPECT_EQ(ran, 1) << "the rescan let events through";
  EXPECT_NE(log.Since().find("Loading directory"), std::string::npos);
  EXPECT_FALSE(loadDuringRescan);
  EXPECT_FALSE(menuDuringRescan);
  // The folder dialog was never asked: its queued answer would have emptied the path.
  EXPECT_EQ(form->findChild<QLabel*>("DirectoriesText")->text(), QString::fromStdString(root) + "/");
  EXPECT_EQ(Preview().Count(), 12);
  EXPECT_EQ(Status(), "12 pictures, 12 selected, 0 hidden");
  EXPECT_TRUE(menu->isEnabled());
  EXPECT_TRUE(form->findChild<QAction*>("LoadDirectory")->isEnabled());
}

// A tab chosen while the rescan lets events through keeps its own menus and target.
TEST_F(TopFormDirectoriesTest, ATabChosenDuringTheRescanKeepsItsMenus) {
  const std::string root = testsupport::MakeTempDir("dirrescantab") + "/Many";
  for (int i = 0; i < 12; ++i) testsupport::CopyFixture("jpeg/hopper.jpg", root + "/p" + std::to_string(i) + ".jpg");
  Choose(QString::fromStdString(root));
  Trigger("SelectAll");
  ShowTab("SelectGroup");
  QTimer::singleShot(0, form.get(), [&] { ShowTab("TabQuest"); });
  ShowTab("TabDirectories");
  EXPECT_EQ(tabs->currentWidget()->objectName(), "TabQuest");
  EXPECT_TRUE(form->findChild<QMenu*>("MenuMainQuest")->isEnabled());
  EXPECT_FALSE(form->findChild<QMenu*>("MenuMainDirectories")->isEnabled());
  EXPECT_FALSE(form->findChild<QMenu*>("MenuMainSelect")->isEnabled());
  EXPECT_EQ(form->SelectionTarget(), form->Collection());
}

TEST_F(TopFormDirectoriesTest, SelectSieveSelectsMatchesOfTheCollectionAndShowsTheFirst) {
  Choose(MakeTrip("dircollection"));
  Trigger("MenuDirectoryAddAll");
  ShowTab("SelectGroup");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 5);
  collection->PhotoAt(2)->SetHidden(true);  // Day1/c.jpg: hidden photos are never selected
  cSearchDialog* dialog = form->SearchDialog();
  dialog->show();
  QTest::keyClicks(dialog->findChild<QLineEdit*>("SearchText"), "Day");
  QTest::mouseClick(dialog->findChild<QCheckBox*>("CheckBoxFilename"), Qt::LeftButton);
  dialog->hide();
  cScriptedResponder::Instance().PushAnswer(7);
  Trigger("search");
  EXPECT_FALSE(dialog->findChild<QLineEdit*>("DateWithinEdit")->isEnabled());
  QStringList selected;
  for (int i = 0; i < collection->Count(); ++i)
    if (collection->PhotoAt(i)->IsSelected()) {
      const std::u16string& n = collection->PhotoAt(i)->FileName();
      selected << QString::fromStdU16String(n.substr(n.rfind(u'\\') + 1));
    }
  EXPECT_EQ(selected, (QStringList{"b.jpg", "d.jpg", "e.jpg"}));
  EXPECT_EQ(collection->ActivePhoto(), collection->PhotoAt(1));
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), collection->PhotoAt(1));
  EXPECT_EQ(form->findChild<QLabel*>("SelectText")->text(), "5 files, 3 selected, 1 hidden.");
}

TEST_F(TopFormDirectoriesTest, ClicksOnPreviewTilesReachTheTree) {
  Choose(MakeTrip("dirclicks"));
  ClickItem("Day2");
  ClickItem("Day1");
  ASSERT_EQ(Preview().Count(), 2);
  // The tree keeps the keyboard while the preview fills.
  EXPECT_TRUE(tree->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), tree);
  const auto picture = [&](int i) { return static_cast<QWidget*>(Preview().PhotoAt(i)->Platform()->Native()); };
  const auto box = [&](int i) {
    auto* tile = dynamic_cast<cImageRectangle*>(Preview().PhotoAt(i));
    return static_cast<QCheckBox*>(tile->Checkbox()->Platform()->Native());
  };
  QTest::mouseClick(box(1), Qt::LeftButton);
  EXPECT_EQ(PreviewNames(), (QStringList{"b.jpg", "c.jpg+"}));
  EXPECT_EQ(Item("Day1")->text(0), "Day1 (2 pictures, 1 selected, 0 hidden)");
  QTest::mouseClick(picture(0), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
  EXPECT_EQ(Item("Day1")->text(0), "Day1 (2 pictures, 2 selected, 0 hidden)");
  EXPECT_EQ(Status(), "5 pictures, 2 selected, 0 hidden");
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), Preview().PhotoAt(0));
  // Another branch and back: the marks come from the records.
  ClickItem("Day2");
  EXPECT_EQ(PreviewNames(), QStringList{"d.jpg"});
  ClickItem("Day1");
  EXPECT_EQ(PreviewNames(), (QStringList{"b.jpg+", "c.jpg+"}));
}

TEST_F(TopFormDirectoriesTest, MoveSelectedFromThePreviewLeavesNoStalePhotoAnywhere) {
  const QString trip = MakeTrip("dirmove");
  const std::string elsewhere = testsupport::MakeTempDir("dirmoveto");
  Choose(trip);
  Trigger("MenuDirectoryAddAll");
  ASSERT_EQ(form->Collection()->Count(), 5);
  ClickItem("Day1");
  QTest::mouseClick(static_cast<QWidget*>(Preview().PhotoAt(0)->Platform()->Native()), Qt::LeftButton,
                    Qt::ControlModifier, QPoint(10, 10));
  cScriptedResponder::Instance().PushText(QString::fromStdString(elsewhere));
  cScriptedResponder::Instance().PushAnswer(7);  // OK to "Move 1 photo to ..."
  Trigger("SaveSelectedTo");
  EXPECT_TRUE(fs::exists(elsewhere + "/b.jpg"));
  EXPECT_FALSE(fs::exists(trip.toStdString() + "/Day1/b.jpg"));
  EXPECT_EQ(PreviewNames(), QStringList{"c.jpg"});
  EXPECT_EQ(Item("Day1")->text(0), "Day1 (1 pictures, 0 selected, 0 hidden)");
  EXPECT_EQ(Status(), "4 pictures, 0 selected, 0 hidden");
  EXPECT_EQ(form->Collection()->Count(), 4);
}

}  // namespace
