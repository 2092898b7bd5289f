// The "Search/Replace" dialog beside the main window, driven as a user does: cells selected in the
// tag grid with the mouse, "Tags > Replace/Find", texts typed, buttons and boxes clicked. Photos
// are copies of the fixtures named IMG_0001.jpg .. IMG_0003.jpg.
#include "app/SearchReplaceDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ActiveImage.h"
#include "app/AppViews.h"
#include "app/TopForm.h"
#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "grid/view/GridReplaceJpg.h"
#include "grid/view/TagGrid.h"
#include "maps/view/MapMarkerBase.h"
#include "maps/view/WorldMap.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

// Grid rows 1..3 in this order; dates taken 2008-05-30, 2008-10-22 (with GPS), 2008-03-15.
constexpr std::pair<const char*, const char*> kPhotos[] = {
    {"Canon_40D.jpg", "IMG_0001.jpg"}, {"DSCN0010.jpg", "IMG_0002.jpg"}, {"Nikon_D70.jpg", "IMG_0003.jpg"}};

// The files of the folder by name, each with a digest of its bytes (a failure prints names, not bytes).
std::map<std::string, size_t> Snapshot(const std::string& root) {
  std::map<std::string, size_t> files;
  // Only the top level of root and only regular files are listed; since the map is ordered by
  // name, two snapshots compare equal exactly when the same names carry the same digests, so a
  // file added, lost, renamed or rewritten shows up.
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = std::hash<std::string>()(testsupport::ReadFile(entry.path().string()));
  return files;
}

// Joins every recorded question as a "title: text" line; it is used only as a failure message, so
// a wrong count prints what was actually asked.
std::string AskedText() {
  std::string out;
  for (const auto& a : cScriptedResponder::Instance().Asked())
    out += a.title.toStdString() + ": " + a.text.toStdString() + "\n";
  return out;
}

struct SearchReplaceDialogTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    // Activated before the window exists, so every question the program asks from here on goes
    // through the scripted responder.
    cScriptedResponder::Instance().Activate();
    dir = testsupport::MakeTempDir("searchreplace");
    QStringList paths;
    for (const auto& [source, target] : kPhotos)
      paths << QString::fromStdString(testsupport::CopyFixture("jpeg/" + std::string(source), dir + "/" + target));
    form = std::make_unique<cTopForm>();
    form->resize(1200, 850);
    form->show();
    // The window is made active and pending events handled before photos are opened, so activation
    // work happens here rather than inside a test's steps.
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    form->OpenPaths(paths);
    auto* tabs = form->findChild<QTabWidget*>("TabControl1");
    // The Tags tab must be current: clicks aim at visualItemRect, which needs the grid on screen.
    tabs->setCurrentWidget(form->findChild<QWidget*>("EditGroup"));
    table = form->findChild<QTableWidget*>("EditGroupGrid");
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(Cell(1, 0), "IMG_0001.jpg");
    ASSERT_EQ(Cell(3, 0), "IMG_0003.jpg");
  }
  void TearDown() override {
    // form is null if SetUp failed before creating it.
    if (form) form->ShutDown();
    form.reset();
    // Deactivated only after the window is gone, so questions asked during ShutDown still get
    // scripted answers.
    cScriptedResponder::Instance().Deactivate();
  }

  // Grid rows count from 1 (row 0 is the header), as the program counts them.
  QString Cell(int row, int column) const { return table->item(row - 1, column)->text(); }
  void ClickCell(int row, int column, Qt::KeyboardModifiers modifiers = {}) {
    QTableWidgetItem* item = table->item(row - 1, column);
    ASSERT_NE(item, nullptr);
    // Without scrolling first, an item outside the view has a rectangle beyond the viewport and
    // the click would miss it.
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualItemRect(item).center());
  }
  // Clicks the first row's cell of the column, then Shift+clicks the last one.
  void SelectColumn(int column, int first, int last) {
    ClickCell(first, column);
    if (last != first) ClickCell(last, column, Qt::ShiftModifier);
    // The program's own grid must count the range, e.g. rows 1..3 give 3 selected cells; a
    // mismatch means the clicks did not land.
    ASSERT_EQ(form->TagGrid()->Grid().SelectedCount(), last - first + 1);
  }
  // A custom tag column with these texts in rows 1.., typed into the cells.
  int AddTagColumn(const std::vector<QString>& texts) {
    form->findChild<QAction*>("AddCustomColumn")->trigger();
    QTest::keyClicks(form->findChild<QLineEdit*>("AddCategoryText"), "Note");
    QTest::mouseClick(form->findChild<QPushButton*>("AddCategoryOk"), Qt::LeftButton);
    // The new column is appended last, so its index is the final one.
    const int column = table->columnCount() - 1;
    for (size_t i = 0; i < texts.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      // QApplication::focusWidget reports focus only in the active window, so the window is made
      // active again before each cell.
      QApplication::setActiveWindow(form.get());
      ClickCell(row, column);
      table->editItem(table->item(row - 1, column));
      QWidget* editor = QApplication::focusWidget();
      EXPECT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
      // With no editor, the failure is already recorded and typing is skipped rather than sent to
      // a null widget.
      if (editor == nullptr) return column;
      QTest::keyClicks(editor, texts[i]);
      QTest::keyClick(editor, Qt::Key_Return);
      // Lets the view commit the editor's text to the grid before the next cell is edited.
      QApplication::processEvents();
    }
    return column;
  }
  void OpenDialog() {
    QAction* action = form->findChild<QAction*>("TagsMenuReplace");
    ASSERT_NE(action, nullptr);
    // The action is only usable with a grid selection, which every test makes before calling this.
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    // The dialog is non-modal, so trigger returns with it shown and the form hands out its
    // pointer.
    dialog = form->ReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
  }
  template <typename T>
  T* Get(const char* name) const {
    T* widget = dialog->findChild<T*>(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; a missing name is printed and nullptr returned.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void TypeInto(const char* field, const QString& text) {
    auto* edit = Get<QLineEdit>(field);
    edit->setFocus();
    // Ctrl+A then Backspace clears earlier text through the keyboard, since the fields keep their
    // texts while the dialog is hidden and reopened.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  void Click(const char* name) {
    QAbstractButton* button = Get<QAbstractButton>(name);
    QPoint at = button->rect().center();
    // A check box takes clicks on its box and its text only, not on the row's empty rest.
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
      QStyleOptionButton option;
      option.initFrom(box);
      // The style computes where the indicator is drawn, and its centre is clicked instead of the
      // button's centre.
      at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
  }
  // The row of the highlighted match, or -1.
  int HighlightedRow() const {
    const auto& h = form->TagGrid()->Grid().Highlight();
    // The row is in the program's numbering from 1, so it compares directly with the rows passed
    // to ClickCell.
    return h.IsSet() ? h.cell.row : -1;
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  QString Preview() const { return dialog->findChild<QPlainTextEdit*>("MemoPreview")->toPlainText(); }

  std::string dir;
  std::unique_ptr<cTopForm> form;
  QTableWidget* table = nullptr;
  // Set only by OpenDialog; it stays null in a test that never opens the dialog.
  cSearchReplaceDialog* dialog = nullptr;
};

TEST_F(SearchReplaceDialogTest, TheDialogHasItsControlsAndStaysOpenBesideTheWindow) {
  SelectColumn(0, 1, 3);
  OpenDialog();
  EXPECT_EQ(dialog->windowTitle(), "Search/Replace");
  EXPECT_FALSE(dialog->isModal());
  for (const char* text : {"Search", "Replace", "Replace All", "Cancel"}) {
    bool found = false;
    // Buttons are found by their shown text among all push buttons of the dialog, not by object
    // name.
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) found = found || b->text() == text;
    EXPECT_TRUE(found) << text;
  }
  // The preview field stays hidden until the preview box is checked.
  EXPECT_FALSE(Get<QPlainTextEdit>("MemoPreview")->isVisible());
  EXPECT_TRUE(Get<QPlainTextEdit>("MemoPreview")->isReadOnly());
  // The window stays usable: a click in the grid works while the dialog is shown.
  ClickCell(2, 0);
  EXPECT_TRUE(dialog->isVisible());
  // Cancel only hides it; the next "Replace/Find" shows the same dialog with its texts.
  TypeInto("EditFind", "IMG");
  Click("ButtonSearch");
  EXPECT_EQ(HighlightedRow(), 2) << "the dialog works on the selection the click made";
  EXPECT_EQ(dialog->History(), QStringList{"IMG"}) << "earlier search texts are offered again";
  Click("ButtonCancel");
  EXPECT_EQ(HighlightedRow(), -1) << "Cancel takes the highlight away";
  EXPECT_FALSE(dialog->isVisible());
  // Kept so the reopened dialog can be shown to be the same object.
  cSearchReplaceDialog* first = dialog;
  OpenDialog();
  EXPECT_EQ(dialog, first);
  EXPECT_EQ(Get<QLineEdit>("EditFind")->text(), "IMG");
}

// Steps: S "Search", R "Replace", A "Replace All", x the regular-expression box clicked,
// y / n the answer to the next question queued.
struct sSequenceCase {
  const char* name;
  const char* steps;
  std::vector<int> highlighted;  // the highlighted row after each S
  std::vector<QString> texts;    // the tag cells afterwards
  // Counted by the exact question text, so other questions in a case do not count.
  int questions;                 // how often "At the end! Start over?" was asked
};

TEST_F(SearchReplaceDialogTest, SearchAndReplaceSequences) {
  // With find "a" and replace "X", apple (row 1) and avocado (row 3) match and berry does not; a
  // single Replace changes only the first "a" in one cell, so avocado becomes Xvocado, not
  // XvocXdo.
  const sSequenceCase kCases[] = {
      {"search twice: first, then next match", "SS", {1, 3}, {"apple", "berry", "avocado"}, 0},
      {"at the end, Yes starts over", "SSyS", {1, 3, 1}, {"apple", "berry", "avocado"}, 1},
      {"at the end, No stops", "SSnS", {1, 3, -1}, {"apple", "berry", "avocado"}, 1},
      {"search then replace: the found cell", "SR", {1}, {"Xpple", "berry", "avocado"}, 0},
      {"search twice then replace: the second", "SSR", {1, 3}, {"apple", "berry", "Xvocado"}, 0},
      {"replace twice: each matching cell", "RR", {}, {"Xpple", "berry", "Xvocado"}, 0},
      {"regex box changed: starts again", "SxS", {1, 1}, {"apple", "berry", "avocado"}, 0},
  };
  const int column = AddTagColumn({"apple", "berry", "avocado"});
  OpenDialog();
  for (const sSequenceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the untouched texts of the first case, written straight into the
    // program's grid, since earlier cases replaced some of them.
    for (int row = 1; row <= 3; ++row) form->TagGrid()->SetCell(column, row, kCases[0].texts[row - 1].toStdU16String());
    // A case that clicks the regex box leaves it checked for the next one.
    if (Get<QCheckBox>("CheckBoxRegex")->isChecked()) Click("CheckBoxRegex");
    SelectColumn(column, 1, 3);
    TypeInto("EditFind", "a");
    TypeInto("EditReplace", "X");
    // Clears the record so only this case's questions are counted.
    cScriptedResponder::Instance().ClearAsked();
    std::vector<int> highlighted;
    // A y or n step only queues an answer; it must come before the S that reaches the end and
    // asks, as in "SSyS".
    for (const char* s = c.steps; *s != 0; ++s) {
      switch (*s) {
        case 'S':
          Click("ButtonSearch");
          highlighted.push_back(HighlightedRow());
          break;
        case 'R':
          Click("ButtonReplace");
          break;
        case 'A':
          Click("ButtonReplaceAll");
          break;
        case 'x':
          Click("CheckBoxRegex");
          break;
        case 'y':
          cScriptedResponder::Instance().PushButton(QMessageBox::Yes);
          break;
        case 'n':
          cScriptedResponder::Instance().PushButton(QMessageBox::No);
          break;
      }
    }
    EXPECT_EQ(highlighted, c.highlighted);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(Cell(row, column), c.texts[row - 1]) << "row " << row;
    int questions = 0;
    for (const auto& asked : cScriptedResponder::Instance().Asked())
      if (asked.text == "At the end! Start over?") ++questions;
    EXPECT_EQ(questions, c.questions);
  }
}

TEST_F(SearchReplaceDialogTest, PatternMenuItemsAppendAtTheEndWhereverTheCursorIs) {
  // In menu order; the pattern test below relies on the last entry being the two-digit index.
  const std::pair<const char*, const char*> kItems[] = {{"2-digit year", "%y"}, {"4-digit year", "%Y"},
                                                        {"month", "%m"},        {"day", "%d"},
                                                        {"index", "%1"},        {"2-digit index", "%2"}};
  SelectColumn(0, 1, 3);
  OpenDialog();
  for (const auto& [text, pattern] : kItems) {
    SCOPED_TRACE(text);
    TypeInto("EditReplace", "Trip_");
    // The cursor goes to the start of the field, yet each item must still land after "Trip_".
    QTest::keyClick(Get<QLineEdit>("EditReplace"), Qt::Key_Home);
    Click("ButtonPattern");
    QMenu* menu = dialog->PatternMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == text) item = a;
    ASSERT_NE(item, nullptr);
    // Clicks the item where the menu draws it, as a user would.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_EQ(Get<QLineEdit>("EditReplace")->text(), QString("Trip_") + pattern);
  }
}

TEST_F(SearchReplaceDialogTest, PreviewLeavesGridAndFilesAloneAndTogglingItRestartsTheCounter) {
  const auto before = Snapshot(dir);
  SelectColumn(0, 1, 3);
  OpenDialog();
  TypeInto("EditFind", "IMG_");
  // %2 is a two-digit counter from 1, so IMG_0001.jpg with find "IMG_" becomes Trip_01_0001.jpg.
  TypeInto("EditReplace", "Trip_%2_");
  Click("CheckBoxPreview");
  EXPECT_TRUE(Get<QPlainTextEdit>("MemoPreview")->isVisible());
  Click("ButtonReplaceAll");
  EXPECT_EQ(Preview(),
            "IMG_0001.jpg => Trip_01_0001.jpg\nIMG_0002.jpg => Trip_02_0002.jpg\nIMG_0003.jpg => Trip_03_0003.jpg\n");
  EXPECT_EQ(Cell(1, 0), "IMG_0001.jpg");
  // With the preview on, Replace All fills only the field: the cell and the files stay as they
  // were.
  EXPECT_EQ(Snapshot(dir), before);

  // One replace at a time: the counter and the cell move on.
  Click("ButtonReplace");
  // The preview shows only the latest action's line; the next Replace moves to row 2 and counter
  // 02.
  EXPECT_EQ(Preview(), "IMG_0001.jpg => Trip_01_0001.jpg\n");
  Click("ButtonReplace");
  EXPECT_EQ(Preview(), "IMG_0002.jpg => Trip_02_0002.jpg\n");
  // The preview switched off hides the field; the next action starts at the first cell, counter 1.
  Click("CheckBoxPreview");
  EXPECT_FALSE(Get<QPlainTextEdit>("MemoPreview")->isVisible());
  Click("ButtonSearch");
  EXPECT_EQ(HighlightedRow(), 1);
  // Unsigned literal because Counter returns an unsigned value.
  EXPECT_EQ(form->ReplaceEngine()->Counter(), 1u);
  Click("CheckBoxPreview");
  Click("ButtonReplace");
  EXPECT_EQ(Preview(), "IMG_0001.jpg => Trip_01_0001.jpg\n");
  EXPECT_EQ(Snapshot(dir), before);

  // Each action went to the debug log before it ran.
  std::string log = testsupport::ReadFile(DebugLog().FilePathNative());
  // All three option flags log as 0 because no box was checked.
  EXPECT_NE(log.find("ReplaceAll: IMG_=>Trip_%2_, RegEx:0, case:0, word:0"), std::string::npos);
  EXPECT_NE(log.find("find: IMG_=>Trip_%2_, RegEx:0, case:0, word:0"), std::string::npos);
}

TEST_F(SearchReplaceDialogTest, RenameThroughFileNameCellsAndEveryViewFollows) {
  const auto before = Snapshot(dir);
  // The photo with a GPS position has a marker on the map; the second photo is the active one.
  cWorldMapMenu& map = form->Views()->MainMap();
  (void)map.AddPhotoMarker(testsupport::Internal(Path("IMG_0002.jpg")));
  SelectColumn(0, 1, 3);
  // The last photo clicked is the one the picture and the EXIF tree show.
  cImage* active = form->Collection()->ActivePhoto();
  // PhotoAt counts from 0; index 2 is row 3, the shift-clicked cell that SelectColumn clicked
  // last.
  ASSERT_EQ(active, form->Collection()->PhotoAt(2));
  ASSERT_EQ(form->ActivePicture()->ShownPhoto(), active);

  OpenDialog();
  TypeInto("EditFind", "*");
  TypeInto("EditReplace", "Trip_%Y-%m-%d_");
  Click("ButtonPattern");
  // The menu's last entry appends %2, giving names such as Trip_2008-05-30_01.jpg for row 1.
  dialog->PatternMenu()->actions().last()->trigger();  // "2-digit index"
  Click("ButtonReplaceAll");

  const std::vector<std::string> kNew = {"Trip_2008-05-30_01.jpg", "Trip_2008-10-22_02.jpg", "Trip_2008-03-15_03.jpg"};
  std::map<std::string, size_t> expected;
  for (size_t i = 0; i < kNew.size(); ++i) {
    // The new name is mapped to the digest taken under the old name, so an equal snapshot proves
    // each file moved unchanged and nothing else remained.
    expected[kNew[i]] = before.at(kPhotos[i].second);
    EXPECT_TRUE(testsupport::ReadFile(Path(kNew[i])) ==
                testsupport::ReadFile(testsupport::FixturesDir() + "/jpeg/" + kPhotos[i].first))
        << kNew[i] << " is not byte for byte the photo it was";
  }
  EXPECT_EQ(Snapshot(dir), expected) << "renamed, byte for byte, nothing else left";
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Cell(row, 0).toStdString(), kNew[row - 1]);
  for (int i = 0; i < 3; ++i) {
    cImage* photo = form->Collection()->PhotoAt(i);
    EXPECT_EQ(photo->FileName(), testsupport::Internal(Path(kNew[i])));
    // The thumbnail's hint names the new file.
    auto* tile = static_cast<QWidget*>(static_cast<cControlObject*>(photo)->FrameworkControl());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->toolTip().toStdString(), kNew[i]);
  }
  cControlMapMarkerBase* marker = nullptr;
  // A result of 0 is expected when a marker is found, so the marker now answers to the new path
  // and no longer to the old one.
  EXPECT_EQ(map.FindByPhotoFile(marker, testsupport::Internal(Path(kNew[1]))), 0) << "the marker follows";
  EXPECT_NE(map.FindByPhotoFile(marker, testsupport::Internal(Path("IMG_0002.jpg"))), 0);
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), active);
  auto* tree = form->findChild<QTreeWidget*>("ExifDataTree");
  ASSERT_GT(tree->topLevelItemCount(), 0);
  // The tree's first line names the shown photo, which after the rename is the third new name.
  EXPECT_TRUE(tree->topLevelItem(0)->text(0).endsWith(QString::fromStdString(kNew[2])))
      << tree->topLevelItem(0)->text(0).toStdString();
  // Replace All ends with the question whether to start over (answered No); nothing else is asked.
  for (const auto& a : cScriptedResponder::Instance().Asked())
    EXPECT_EQ(a.text, "At the end! Start over?") << AskedText();
}

struct sRefusedCase {
  const char* name;
  const char* replacement;
  bool preview;
  const char* preview_text;  // expected preview field, or nullptr
  bool rename_error;         // the "Rename Error" box naming both paths
};

TEST_F(SearchReplaceDialogTest, RenamesThatWouldLoseOrBreakAFileAreRefused) {
  const sRefusedCase kCases[] = {
      {"onto an existing file", "Taken", false, nullptr, true},
      {"question mark, real run", "Trip?", false, nullptr, false},
      {"question mark, preview", "Trip?", true, "IMG_0001.jpg => <Invalid filename>Trip?\n", false},
  };
  // Written before the snapshot, so the refused rename must leave this file and the photos alike
  // untouched.
  testsupport::WriteFile(Path("Taken.jpg"), "not a photo, but the user's file");
  const auto before = Snapshot(dir);
  // Only row 1's name cell is selected, so each Replace targets IMG_0001.jpg.
  SelectColumn(0, 1, 1);
  OpenDialog();
  for (const sRefusedCase& c : kCases) {
    SCOPED_TRACE(c.name);
    cScriptedResponder::Instance().ClearAsked();
    // The box is clicked only when its state differs from what the case needs, since clicking
    // toggles it.
    if (Get<QCheckBox>("CheckBoxPreview")->isChecked() != c.preview) Click("CheckBoxPreview");
    TypeInto("EditFind", "*");
    TypeInto("EditReplace", c.replacement);
    Click("ButtonReplace");
    EXPECT_EQ(Snapshot(dir), before);
    EXPECT_EQ(Cell(1, 0), "IMG_0001.jpg");
    EXPECT_EQ(form->Collection()->PhotoAt(0)->FileName(), testsupport::Internal(Path("IMG_0001.jpg")));
    if (c.preview_text != nullptr) {
      EXPECT_EQ(Preview(), c.preview_text);
    }
    const auto& asked = cScriptedResponder::Instance().Asked();
    if (c.rename_error) {
      ASSERT_EQ(asked.size(), 1u) << AskedText();
      EXPECT_EQ(asked[0].title, "Rename Error");
      EXPECT_TRUE(
          asked[0].text.contains(QString::fromStdU16String(ShownPath(testsupport::Internal(Path("Taken.jpg"))))));
      EXPECT_TRUE(
          asked[0].text.contains(QString::fromStdU16String(ShownPath(testsupport::Internal(Path("IMG_0001.jpg"))))));
    } else {
      for (const auto& a : asked) EXPECT_NE(a.title, "Rename Error");
    }
  }
}

TEST_F(SearchReplaceDialogTest, ARegularExpressionThatCannotRunIsReportedNotHung) {
  const struct {
    const char* pattern;
    const char* reason;
  } kCases[] = {
      {"(a+)+$", "too many steps"},
      {"(IMG", "Invalid regular expression"},
  };
  // Row 1 is forty a's then "!", so "(a+)+$" must try a rapidly growing number of ways to split
  // the run before failing at the "!".
  const int column = AddTagColumn({QString(40, 'a') + "!", "b", "c"});
  SelectColumn(column, 1, 3);
  OpenDialog();
  // Checked once; every case runs as a regular expression.
  Click("CheckBoxRegex");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pattern);
    cScriptedResponder::Instance().ClearAsked();
    TypeInto("EditFind", c.pattern);
    Click("ButtonSearch");
    const auto& asked = cScriptedResponder::Instance().Asked();
    // Exactly one message must come back per pattern, titled like the dialog, and no cell may be
    // left highlighted.
    ASSERT_EQ(asked.size(), 1u) << AskedText();
    EXPECT_EQ(asked[0].title, "Search/Replace");
    EXPECT_TRUE(asked[0].text.contains(c.reason)) << asked[0].text.toStdString();
    EXPECT_EQ(HighlightedRow(), -1);
  }
}

}  // namespace
