// The Tags tab of the main window, driven as a user does: photos chosen and sieved on the
// Directories tab, loaded, tagged in the grid, saved, and seen again by a new window; and the
// grid kept in step with the main collection.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "app/ActiveImage.h"
#include "app/SearchDialog.h"
#include "app/SelectDate.h"
#include "app/TopForm.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "grid/PhotoTags.h"
#include "grid/view/TagGrid.h"
#include "photos/view/ImageArray.h"
#include "photos/view/ImageRectangle.h"
#include "support/QtApp.h"
#include "support/QtDialogPhotos.h"
#include "support/QtTagTable.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

// Trip/a.jpg (2008-05-30)
// Trip/Day1/b.jpg (2008-10-22 16:28), Trip/Day1/c.jpg (2008-03-15)
// Trip/Day2/d.jpg (no date), Trip/Day2/Late/e.jpg (2008-10-22 16:46)
std::string MakeTrip(const std::string& tag) {
  const std::string root = testsupport::MakeTempDir(tag) + "/Trip";
  const std::pair<const char*, const char*> kFiles[] = {
      {"Canon_40D.jpg", "a.jpg"},        {"DSCN0010.jpg", "Day1/b.jpg"},      {"Nikon_D70.jpg", "Day1/c.jpg"},
      {"landscape_1.jpg", "Day2/d.jpg"}, {"DSCN0029.jpg", "Day2/Late/e.jpg"},
  };
  for (const auto& [source, target] : kFiles) {
    fs::create_directories(fs::path(root + "/" + target).parent_path());
    fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + source, root + "/" + target);
  }
  return root;
}

// Every file below `root` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[entry.path().string()] = testsupport::ReadFile(entry.path().string());
  return files;
}

std::string UserComment(const std::string& path) {
  std::string out;
  testsupport::RunCommand("exiftool -s3 -UserComment '" + path + "' 2>/dev/null", &out);
  return out;
}

struct TagsWorkflowTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
  }
  void TearDown() override {
    if (form) form->ShutDown();
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  void NewWindow() {
    form = std::make_unique<cTopForm>();
    form->resize(1200, 850);
    form->show();
    // The first activation (which picks the starting tab) happens now, not inside a test's work.
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    tabs = form->findChild<QTabWidget*>("TabControl1");
    table = form->findChild<QTableWidget*>("EditGroupGrid");
  }
  void Trigger(const char* name) {
    QAction* action = form->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }
  void ShowTab(const char* name) { tabs->setCurrentWidget(form->findChild<QWidget*>(name)); }
  // "Add Custom Tag": the popup asks for the name, typed and confirmed with OK.
  void AddCustomTag(const QString& name) {
    Trigger("AddCustomColumn");
    auto* popup = form->findChild<QWidget*>("PopupAddCategory");
    ASSERT_TRUE(popup->isVisible());
    auto* edit = form->findChild<QLineEdit*>("AddCategoryText");
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClicks(edit, name);
    QTest::mouseClick(form->findChild<QPushButton*>("AddCategoryOk"), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
  }
  int Column(const QString& header) const { return TagTableColumn(*table, header); }
  int RowOf(const QString& name) const { return TagTableRow(*table, name); }
  void ClickCell(int row, int column) {
    QTableWidgetItem* item = table->item(row, column);
    ASSERT_NE(item, nullptr);
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
  }
  // Clicks the cell, then types `text` into it as a user does and presses Return.
  void Type(int row, int column, const QString& text) {
    QApplication::setActiveWindow(form.get());
    ClickCell(row, column);
    QTableWidgetItem* item = table->item(row, column);
    table->editItem(item);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr) << "no cell editor opened";
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  QStringList Names() const {
    QStringList names;
    const int c = Column("File Name");
    for (int r = 0; r < table->rowCount(); ++r)
      if (!table->isRowHidden(r)) names << table->item(r, c)->text();
    return names;
  }
  cImage* Photo(const QString& name) const {
    for (int i = 0; i < form->Collection()->Count(); ++i)
      if (QString::fromStdU16String(form->Collection()->PhotoAt(i)->FileName()).endsWith(name))
        return form->Collection()->PhotoAt(i);
    return nullptr;
  }

  std::unique_ptr<cTopForm> form;
  QTabWidget* tabs = nullptr;
  QTableWidget* table = nullptr;
};

TEST_F(TagsWorkflowTest, SieveLoadTagSaveAndSeeTheTagInANewWindow) {
  const std::string trip = MakeTrip("tagsflow");
  const std::string tagged = trip + "/Day2/Late/e.jpg";
  const std::map<std::string, std::string> before = Snapshot(trip);
  NewWindow();

  // Directories tab: choose the tree, sieve it by the date taken, load the selection.
  cScriptedResponder::Instance().PushText(QString::fromStdString(trip));
  Trigger("LoadDirectory");
  cSearchDialog* dialog = form->SearchDialog();
  dialog->show();
  dialog->DateDialog()->findChild<QCalendarWidget*>("CalendarFrom")->setSelectedDate(QDate(2008, 10, 22));
  dialog->DateDialog()->findChild<QCalendarWidget*>("CalendarTo")->setSelectedDate(QDate(2008, 10, 22));
  cScriptedResponder::Instance().PushAnswer(7);
  QTest::mouseClick(dialog->findChild<QAbstractButton*>("ButtonDate"), Qt::LeftButton);
  QTest::mouseClick(dialog->findChild<QCheckBox*>("DateExifCheckBox"), Qt::LeftButton);
  dialog->hide();
  cScriptedResponder::Instance().PushAnswer(7);
  Trigger("MenuDirectorySieve");
  Trigger("MenuDirectoryAddSelected");
  ASSERT_EQ(form->Collection()->Count(), 2);

  // The Tags tab shows one row per loaded photo with the five fixed columns.
  ShowTab("EditGroup");
  EXPECT_TRUE(form->findChild<QMenu*>("MenuMainTags")->isEnabled());
  ASSERT_EQ(table->columnCount(), 5);
  EXPECT_EQ(Names(), (QStringList{"b.jpg", "e.jpg"}));
  EXPECT_EQ(form->findChild<QSlider*>("EditGroupTrackbarScale")->value(), 40);
  EXPECT_EQ(table->item(0, 0)->font().pointSize(), 14) << "zoom 0.4 gives font 14";

  AddCustomTag("Place");
  const int place = Column("Place");
  ASSERT_EQ(place, 5);
  EXPECT_TRUE(table->item(0, place)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(Photo("b.jpg")->IsChanged()) << "adding a column alone changes no photo";
  EXPECT_FALSE(Photo("e.jpg")->IsChanged());
  // The new column's cell in the active photo's row is selected and in view, however narrow the grid.
  EXPECT_EQ(table->currentColumn(), place);
  EXPECT_EQ(table->currentRow(), RowOf("b.jpg"));
  EXPECT_TRUE(table->viewport()->rect().intersects(table->visualItemRect(table->item(table->currentRow(), place))));

  // A click on e.jpg's row makes it the active photo; typing into its Place cell changes it.
  const int row = RowOf("e.jpg");
  ASSERT_GE(row, 0);
  Type(row, place, "Rome");
  EXPECT_EQ(form->Collection()->ActivePhoto(), Photo("e.jpg"));
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), Photo("e.jpg"));
  EXPECT_EQ(table->item(row, place)->text(), "Rome");
  EXPECT_TRUE(Photo("e.jpg")->IsChanged());
  EXPECT_FALSE(Photo("b.jpg")->IsChanged());

  cScriptedResponder::Instance().ClearAsked();
  Trigger("SaveAll");
  EXPECT_FALSE(Photo("e.jpg")->NeedsSaving());

  // exiftool finds the tag in the photo document of the UserComment; every other file is as it was.
  const std::string comment = UserComment(tagged);
  const std::string element = "<" + Utf16ToUtf8(cPhotoTags::Escape(u"Place")) + ">" +
                              Utf16ToUtf8(cPhotoTags::Escape(u"Rome")) + "</" +
                              Utf16ToUtf8(cPhotoTags::Escape(u"Place")) + ">";
  EXPECT_NE(comment.find("<Glimmerbox>"), std::string::npos) << comment;
  EXPECT_NE(comment.find("<grid>" + element + "</grid>"), std::string::npos) << comment;
  const std::map<std::string, std::string> after = Snapshot(trip);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [path, bytes] : before) {
    SCOPED_TRACE(path);
    if (path == tagged)
      EXPECT_TRUE(after.at(path) != bytes) << "not saved";
    else
      EXPECT_TRUE(after.at(path) == bytes) << "changed";
  }

  // A picture of the tab for the documentation, when one is asked for.
  if (const char* shot = std::getenv("GLIMMERBOX_TAGS_SCREENSHOT")) {
    ShowTab("EditGroup");
    Trigger("ResizeColumns");
    table->scrollToItem(table->item(row, place));
    QApplication::processEvents();
    form->grab().save(QString::fromLocal8Bit(shot));
  }

  // Closing asks about no photo: every change is saved. The loaded photos are a project the
  // user may keep as an album (answered No).
  cScriptedResponder::Instance().PushAnswer(dlg::kNo);
  form->ShutDown();
  ASSERT_EQ(cScriptedResponder::Instance().Asked().size(), 1u);
  EXPECT_EQ(cScriptedResponder::Instance().Asked()[0].text, "Project has changed.  Would you like to save?");
  form.reset();

  // A new window (the program started again) loading that photo shows Rome in the Place column.
  NewWindow();
  cScriptedResponder::Instance().PushText(QString::fromStdString(tagged));
  Trigger("Open");
  ASSERT_EQ(form->Collection()->Count(), 1);
  ShowTab("EditGroup");
  ASSERT_EQ(table->rowCount(), 1);
  const int shown = Column("Place");
  ASSERT_GE(shown, 0);
  EXPECT_EQ(table->item(0, shown)->text(), "Rome");
  EXPECT_EQ(table->item(0, Column("File Name"))->text(), "e.jpg");
}

TEST_F(TagsWorkflowTest, TheGridFollowsTheCollectionAndTheTagsMenuWorks) {
  NewWindow();
  cScriptedResponder::Instance().PushText(
      CopyPhotos({"landscape_1.jpg", "landscape_2.jpg", "DSCN0010.jpg", "Canon_40D.jpg"}));
  Trigger("Open");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 4);
  ShowTab("EditGroup");
  EXPECT_EQ(Names(), (QStringList{"landscape_1.jpg", "landscape_2.jpg", "DSCN0010.jpg", "Canon_40D.jpg"}));
  EXPECT_EQ(table->currentRow(), RowOf("landscape_1.jpg")) << "the current row is the active photo's";

  // The active photo moves the current row; a click on a row makes its photo active.
  QTest::mouseClick(form->findChild<QPushButton*>("Next"), Qt::LeftButton);
  EXPECT_EQ(collection->ActivePhoto(), Photo("landscape_2.jpg"));
  EXPECT_EQ(table->currentRow(), RowOf("landscape_2.jpg"));
  ClickCell(RowOf("Canon_40D.jpg"), 1);
  EXPECT_EQ(collection->ActivePhoto(), Photo("Canon_40D.jpg"));
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), Photo("Canon_40D.jpg"));
  // Up and Down walk the shown rows; a hidden photo is skipped.
  QTest::keyClick(table, Qt::Key_Up);
  EXPECT_EQ(collection->ActivePhoto(), Photo("DSCN0010.jpg"));
  EXPECT_EQ(table->currentRow(), RowOf("DSCN0010.jpg"));
  Photo("landscape_2.jpg")->SetHidden(true);
  ShowTab("SelectGroup");
  ShowTab("EditGroup");
  EXPECT_TRUE(table->isRowHidden(RowOf("landscape_2.jpg")));
  QTest::keyClick(table, Qt::Key_Up);
  EXPECT_EQ(collection->ActivePhoto(), Photo("landscape_1.jpg"));
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(collection->ActivePhoto(), Photo("DSCN0010.jpg"));
  Photo("landscape_2.jpg")->SetHidden(false);

  // Select, hide, show and remove through the Select menu show in the rows.
  const QColor selected(0x32, 0xCD, 0x32);
  Trigger("SelectAll");
  for (int r = 0; r < table->rowCount(); ++r) EXPECT_EQ(table->item(r, 0)->background().color(), selected) << r;
  Trigger("SelectNone");
  EXPECT_NE(table->item(0, 0)->background().color(), selected);
  collection->SetSelected(Photo("DSCN0010.jpg"), true, true);
  Trigger("HideUnselected");
  EXPECT_EQ(Names(), QStringList{"DSCN0010.jpg"});
  Trigger("ShowAll");
  EXPECT_EQ(Names().size(), 4);
  Trigger("RemoveSelected");
  ASSERT_EQ(collection->Count(), 3);
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_EQ(RowOf("DSCN0010.jpg"), -1);
  for (int r = 0; r < table->rowCount(); ++r)
    EXPECT_EQ(form->TagGrid()->PhotoOfRow(r + 1), collection->PhotoAt(r)) << "each row shows its collection photo";

  std::u16string value;
  // The scale slider zooms the grid's font between 6 and 36 points.
  auto* scale = form->findChild<QSlider*>("EditGroupTrackbarScale");
  const struct {
    int value;
    int points;
  } kZooms[] = {{100, 36}, {20, 7}, {40, 14}};
  for (const auto& z : kZooms) {
    scale->setValue(z.value);
    EXPECT_EQ(table->item(0, 0)->font().pointSize(), z.points) << z.value;
  }

  // "Add Exif Tag" makes a read-only column of the entry highlighted in the EXIF tree, with each
  // photo's own value, and changes no photo.
  auto* exifTree = form->findChild<QTreeWidget*>("ExifDataTree");
  Trigger("AddExifColumn");
  EXPECT_EQ(table->columnCount(), 5) << "the tree's file line is no entry";
  QTreeWidgetItem* makeItem = nullptr;
  for (QTreeWidgetItemIterator it(exifTree); *it; ++it)
    if ((*it)->text(0).startsWith("Make = ")) makeItem = *it;
  ASSERT_NE(makeItem, nullptr);
  exifTree->setCurrentItem(makeItem);
  Trigger("AddExifColumn");
  const int make = Column("Make");
  ASSERT_EQ(make, 5);
  EXPECT_FALSE(table->item(0, make)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(table->item(RowOf("Canon_40D.jpg"), make)->text(), "Canon");
  EXPECT_EQ(table->item(RowOf("landscape_1.jpg"), make)->text(), "");
  for (int i = 0; i < collection->Count(); ++i) {
    EXPECT_FALSE(collection->PhotoAt(i)->IsChanged()) << i;
    EXPECT_FALSE(cPhotoTags(collection->PhotoAt(i)->Document()).Get(u"Make", value));
  }

  // A custom tag typed into, resized to its text, then deleted again.
  AddCustomTag("My Tag");
  const int mine = Column("My Tag");
  ASSERT_GE(mine, 0);
  const int row = RowOf("landscape_2.jpg");
  const int narrow = table->columnWidth(mine);
  Type(row, mine, "A rather long value for one cell");
  cImage* photo = Photo("landscape_2.jpg");
  EXPECT_TRUE(cPhotoTags(photo->Document()).Get(u"My Tag", value));
  EXPECT_EQ(value, u"A rather long value for one cell");
  EXPECT_TRUE(photo->IsChanged());
  // The typed value is shown whole: its column widened, and "Resize Cells" keeps it so.
  const int fitted = table->columnWidth(mine);
  EXPECT_GT(fitted, narrow);
  EXPECT_GE(fitted, QFontMetrics(table->item(row, mine)->font())
                        .horizontalAdvance(QStringLiteral("A rather long value for one cell")));
  Trigger("ResizeColumns");
  EXPECT_GE(table->columnWidth(mine), fitted - 1);
  // Moving to another photo saves the one left, without a question.
  const int other = RowOf("landscape_1.jpg");
  Type(other, mine, "short");
  EXPECT_FALSE(photo->IsChanged());
  EXPECT_NE(UserComment(ToNativePath(photo->FileName())).find("A%20rather%20long"), std::string::npos);
  // Deleting the column takes the tag out of both documents.
  ClickCell(other, mine);
  Trigger("DeleteColumn");
  EXPECT_EQ(Column("My Tag"), -1);
  EXPECT_FALSE(cPhotoTags(photo->Document()).Get(u"My Tag", value));
  EXPECT_TRUE(photo->IsChanged());
  EXPECT_EQ(collection->ActivePhoto(), Photo("landscape_1.jpg"));

  // Closing saves the shown photo and asks about the other changed one.
  cScriptedResponder::Instance().ClearAsked();
  cScriptedResponder::Instance().PushAnswer(4);
  cScriptedResponder::Instance().PushAnswer(4);
  form->ShutDown();
  ASSERT_EQ(cScriptedResponder::Instance().Asked().size(), 2u);
  EXPECT_EQ(cScriptedResponder::Instance().Asked()[0].text,
            QString::fromStdU16String(ShownPath(photo->FileName())) + " changed.  Do you want to save?");
  EXPECT_EQ(cScriptedResponder::Instance().Asked()[1].text, "Project has changed.  Would you like to save?");
  EXPECT_FALSE(Photo("landscape_1.jpg")->IsChanged());
}

TEST_F(TagsWorkflowTest, HeaderClicksSortTheRowsAndThePopupPastesIntoTheSelection) {
  NewWindow();
  cScriptedResponder::Instance().PushText(CopyPhotos({"landscape_2.jpg", "Canon_40D.jpg", "DSCN0010.jpg"}));
  Trigger("Open");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 3);
  ShowTab("EditGroup");
  const auto clickHeader = [this](const QString& name) {
    QHeaderView* header = table->horizontalHeader();
    const int c = Column(name);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
  };
  clickHeader("File Name");
  EXPECT_EQ(Names(), (QStringList{"Canon_40D.jpg", "DSCN0010.jpg", "landscape_2.jpg"}));
  clickHeader("File Name");
  EXPECT_EQ(Names(), (QStringList{"landscape_2.jpg", "DSCN0010.jpg", "Canon_40D.jpg"}));
  // The thumbnails are the same photos in the same order: the collection keeps them in the rows.
  for (int i = 0; i < collection->Count(); ++i) {
    EXPECT_TRUE(QString::fromStdU16String(collection->PhotoAt(i)->FileName()).endsWith(Names()[i])) << i;
    if (i == 0) continue;
    const sRect before = collection->PhotoAt(i - 1)->Bounds();
    const sRect here = collection->PhotoAt(i)->Bounds();
    EXPECT_LT(before.y * 10000 + before.x, here.y * 10000 + here.x) << "tiles laid out in the new order";
  }
  // Each row still shows its own photo: a click makes that photo active, and the collection's
  // changes keep the sorted order.
  for (int r = 0; r < table->rowCount(); ++r)
    EXPECT_TRUE(QString::fromStdU16String(form->TagGrid()->PhotoOfRow(r + 1)->FileName()).endsWith(Names()[r]));
  ClickCell(RowOf("DSCN0010.jpg"), 0);
  EXPECT_EQ(collection->ActivePhoto(), Photo("DSCN0010.jpg"));
  Trigger("SelectNone");
  EXPECT_EQ(Names(), (QStringList{"landscape_2.jpg", "DSCN0010.jpg", "Canon_40D.jpg"}));

  // The popup's "Paste" repeats one pasted row into every selected row.
  AddCustomTag("Place");
  AddCustomTag("Who");
  const int place = Column("Place");
  ASSERT_EQ(Column("Who"), place + 1);
  form->TagGrid()->Grid().SelectCell(place, 1);
  for (int row : {2, 3}) form->TagGrid()->Grid().AddToSelection(place, row);
  QApplication::clipboard()->setText("Rome\tAnna");
  QAction* paste = form->findChild<QAction*>("EditGroupGridPaste");
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  for (int r = 0; r < table->rowCount(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(table->item(r, place)->text(), "Rome");
    EXPECT_EQ(table->item(r, place + 1)->text(), "Anna");
    std::u16string value;
    EXPECT_TRUE(cPhotoTags(form->TagGrid()->PhotoOfRow(r + 1)->Document()).Get(u"Who", value));
    EXPECT_EQ(value, u"Anna");
    EXPECT_TRUE(form->TagGrid()->PhotoOfRow(r + 1)->IsChanged());
  }
  cScriptedResponder::Instance().PushAnswer(6);  // No to all
  form->ShutDown();
}

// Many photos, names in mixed case: after sorting by name, descending, the thumbnails stand in the
// grid's order, tile after tile.
TEST_F(TagsWorkflowTest, ThumbnailsFollowAGridSortedDescending) {
  NewWindow();
  const std::vector<std::string> names = {"landscape_3.jpg", "Canon_40D.jpg",       "dji_phantom4_2.jpg",
                                          "DSCN0010.jpg",    "Nikon_D70.jpg",       "landscape_1.jpg",
                                          "hopper.jpg",      "Pentax_K10D.jpg",     "Olympus.jpg",
                                          "DSCN0029.jpg",    "FurnaceCreekInn.jpg", "no_exif.jpg"};
  cScriptedResponder::Instance().PushText(CopyPhotos(names));
  Trigger("Open");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), static_cast<int>(names.size()));
  ShowTab("EditGroup");
  QHeaderView* header = table->horizontalHeader();
  const int c = Column("File Name");
  for (int click = 0; click < 2; ++click)
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
  QStringList expected;
  for (const std::string& n : names) expected << QString::fromStdString(n);
  std::sort(expected.begin(), expected.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) > 0; });
  EXPECT_EQ(Names(), expected);
  ShowTab("SelectGroup");
  for (int i = 0; i < collection->Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(QString::fromStdU16String(collection->PhotoAt(i)->FileName()).endsWith(expected[i]));
    if (i == 0) continue;
    const sRect before = collection->PhotoAt(i - 1)->Bounds();
    const sRect here = collection->PhotoAt(i)->Bounds();
    EXPECT_TRUE(here.y > before.y || (here.y == before.y && here.x > before.x)) << "tile out of order";
  }
  cScriptedResponder::Instance().PushAnswer(6);  // No to all
  form->ShutDown();
}

// After "Add Custom Tag" the keyboard is in the grid at the new cell: typing fills it, Return
// commits it to the active photo.
TEST_F(TagsWorkflowTest, TypingRightAfterAddingATagFillsTheNewCell) {
  NewWindow();
  cScriptedResponder::Instance().PushText(CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg"}));
  Trigger("Open");
  ShowTab("EditGroup");
  QApplication::setActiveWindow(form.get());
  AddCustomTag("Who");
  ASSERT_EQ(QApplication::focusWidget(), table);
  // The first key opens the editor on the current cell; the rest go where the keyboard now is.
  QTest::keyClicks(table, "A");
  QTest::keyClicks(QApplication::focusWidget(), "nna");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();  // the view commits the editor's text after the key
  cImage* active = form->Collection()->ActivePhoto();
  std::u16string typed;
  EXPECT_TRUE(cPhotoTags(active->Document()).Get(u"Who", typed));
  EXPECT_EQ(typed, u"Anna");
  EXPECT_TRUE(active->IsChanged());
  cScriptedResponder::Instance().PushAnswer(6);  // No to all
  form->ShutDown();
}

// Select > Sieve looks at the photos as the grid shows them: a tag typed but not saved is found,
// also one still in its open cell editor.
TEST_F(TagsWorkflowTest, SelectSieveFindsTagsTypedButNotSaved) {
  const std::string dir = testsupport::MakeTempDir("sieveunsaved");
  const std::string a = testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/a.jpg");
  const std::string b = testsupport::CopyFixture("jpeg/hopper_orientation_3.jpg", dir + "/b.jpg");
  NewWindow();
  cScriptedResponder::Instance().PushText(QString::fromStdString(a + "\n" + b));
  Trigger("Open");
  ASSERT_EQ(form->Collection()->Count(), 2);
  ShowTab("EditGroup");
  AddCustomTag("Place");
  const int place = Column("Place");
  ASSERT_GE(place, 0);
  // b.jpg stays the active photo: leaving it would save it.
  Type(RowOf("b.jpg"), place, "Rome");
  ASSERT_TRUE(Photo("b.jpg")->NeedsSaving());

  const auto sieveTags = [this](const QString& text) {
    cSearchDialog* dialog = form->SearchDialog();
    auto* edit = dialog->findChild<QLineEdit*>("SearchText");
    edit->clear();
    QTest::keyClicks(edit, text);
    dialog->findChild<QCheckBox*>("SearchCategories")->setChecked(true);
    cScriptedResponder::Instance().PushAnswer(dlg::kOk);
    Trigger("search");
  };
  sieveTags("Rome");
  EXPECT_TRUE(Photo("b.jpg")->IsSelected());
  EXPECT_FALSE(Photo("a.jpg")->IsSelected());
  // The grid on show colours the matched row as selected, in its read-only and its own columns.
  const auto colour = [this](const char* name, int column) {
    return table->item(RowOf(name), column)->background().color().rgba();
  };
  EXPECT_EQ(colour("b.jpg", 0), cTagGridBase::kSelectedReadOnlyColor);
  EXPECT_EQ(colour("b.jpg", place), cTagGridBase::kSelectedEditableColor);
  EXPECT_EQ(colour("a.jpg", 0), cTagGridBase::kReadOnlyColor);
  EXPECT_EQ(colour("a.jpg", place), cTagGridBase::kEditableColor);
  EXPECT_EQ(form->Collection()->ActivePhoto(), Photo("b.jpg")) << "the first match is shown";
  EXPECT_TRUE(Photo("b.jpg")->NeedsSaving()) << "sieving saves nothing";
  EXPECT_EQ(UserComment(b).find("Rome"), std::string::npos);

  // "Paris" typed into a.jpg's cell, its editor still open.
  const int row = RowOf("a.jpg");
  QApplication::setActiveWindow(form.get());
  ClickCell(row, place);
  table->editItem(table->item(row, place));
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
  QTest::keyClicks(editor, "Paris");
  sieveTags("Paris");
  EXPECT_TRUE(Photo("a.jpg")->IsSelected());
  EXPECT_EQ(colour("a.jpg", 0), cTagGridBase::kSelectedReadOnlyColor);
  EXPECT_EQ(table->item(row, place)->text(), "Paris");
  cScriptedResponder::Instance().PushAnswer(dlg::kNoToAll);
  form->ShutDown();
}

// A value typed into a cell whose editor is still open when the window closes is not lost: the
// edit ends first, and the save question covers it.
TEST_F(TagsWorkflowTest, AnEditLeftOpenReachesThePhotoWhenTheWindowCloses) {
  NewWindow();
  cScriptedResponder::Instance().PushText(CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg"}));
  Trigger("Open");
  ShowTab("EditGroup");
  AddCustomTag("Place");
  const int place = Column("Place");
  ASSERT_GE(place, 0);
  const int row = RowOf("DSCN0010.jpg");
  QApplication::setActiveWindow(form.get());
  ClickCell(row, place);
  table->editItem(table->item(row, place));
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
  QTest::keyClicks(editor, "Paris");  // no Return
  cImage* photo = Photo("DSCN0010.jpg");
  const std::string path = ToNativePath(photo->FileName());
  cScriptedResponder::Instance().ClearAsked();
  cScriptedResponder::Instance().PushAnswer(dlg::kYes);
  cScriptedResponder::Instance().PushAnswer(dlg::kNo);  // no album
  form->ShutDown();
  // The shown photo is saved when the picture leaves it, or asked about; either way Paris is in
  // the file now.
  int photoQuestions = 0;
  for (const auto& asked : cScriptedResponder::Instance().Asked())
    photoQuestions += asked.text.endsWith("changed.  Do you want to save?") ? 1 : 0;
  EXPECT_LE(photoQuestions, 1);
  const std::string comment = UserComment(path);
  EXPECT_NE(comment.find("Paris"), std::string::npos) << comment;
}

}  // namespace

namespace {

// A save that fails at Exit keeps the window open with the edit when the user says Cancel, and the
// window closes only once the user gives the changes up knowingly.
TEST_F(TagsWorkflowTest, AFailedSaveAtCloseKeepsTheWindowOpenWithTheEdit) {
  NewWindow();
  cScriptedResponder::Instance().PushText(CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg"}));
  Trigger("Open");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 2);
  // The photo that is not shown, so that leaving the shown one saves nothing first.
  cImage* photo = collection->ActivePhoto() == Photo("DSCN0010.jpg") ? Photo("Canon_40D.jpg") : Photo("DSCN0010.jpg");
  const std::string path = ToNativePath(photo->FileName());
  const std::string before = testsupport::ReadFile(path);
  // A narrative too large for the EXIF data: every save of it fails.
  photo->Document()
      .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"narrative", cMarkupTag::kAddAppend)
      ->SetText(std::u16string(70000, u'x'));
  photo->SetChanged(true);

  cScriptedResponder::Instance().ClearAsked();
  for (int answer : {dlg::kYes, dlg::kOk, dlg::kCancel}) cScriptedResponder::Instance().PushAnswer(answer);
  EXPECT_FALSE(form->close()) << "the close is refused";
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->ShutdownDone());
  EXPECT_TRUE(photo->NeedsSaving()) << "the edit is still there";
  const auto& asked = cScriptedResponder::Instance().Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].title, QStringLiteral("Can't Save!"));
  EXPECT_TRUE(asked[1].text.contains(QString::fromStdString(path))) << asked[1].text.toStdString();
  EXPECT_TRUE(asked[2].text.contains(QStringLiteral("could not be saved")));

  // Now the user gives the changes up: the window closes, the file is as it was.
  for (int answer : {dlg::kYes, dlg::kOk, dlg::kNo}) cScriptedResponder::Instance().PushAnswer(answer);
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(form->ShutdownDone());
  EXPECT_EQ(testsupport::ReadFile(path), before);
}

}  // namespace

namespace {

// Unsaved changes show: an orange edge round the tile and "*" in the window title; Save All says
// what it did and the marks go.
TEST_F(TagsWorkflowTest, UnsavedPhotosAreMarkedAndSaveAllSaysWhatItDid) {
  NewWindow();
  cScriptedResponder::Instance().PushText(CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg"}));
  Trigger("Open");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 2);
  form->RefreshUnsaved();
  EXPECT_FALSE(form->isWindowModified());
  cImage* photo = Photo("Canon_40D.jpg");
  photo->Document()
      .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"Place", cMarkupTag::kAddAppend)
      ->SetText(u"Rome");
  photo->SetChanged(true);
  form->RefreshUnsaved();
  EXPECT_TRUE(form->isWindowModified());
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("[*]")));
  auto* tile = dynamic_cast<cImageRectangle*>(photo);
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->ShowsUnsaved());
  EXPECT_FALSE(dynamic_cast<cImageRectangle*>(Photo("DSCN0010.jpg"))->ShowsUnsaved());

  Trigger("SaveAll");
  EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Saved 1 photo"));
  EXPECT_FALSE(form->isWindowModified());
  EXPECT_FALSE(tile->ShowsUnsaved());
  EXPECT_NE(UserComment(ToNativePath(photo->FileName())).find("Rome"), std::string::npos);
}

}  // namespace
