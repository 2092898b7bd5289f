// The tag grid on the Qt grid binding, driven as a user drives it (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "exif/ExifGps.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/NativePath.h"
#include "grid/PhotoTags.h"
#include "grid/view/TagGrid.h"
#include "grid/view/TagGridPhotoRows.h"
#include "markup/Coordinate.h"
#include "photos/view/Image.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ControlGrid.h"
#include "visual/qt/ControlScroller.h"
#include "visual/qt/QtPlatform.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<cPhoto> Photo(const std::string& name) {
  static int n = 0;
  const std::string path =
      testsupport::MakeTempDir("gridqt-" + std::to_string(++n)) + "/" + fs::path(name).filename().string();
  fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + name, path);
  std::u16string internal;
  EXPECT_TRUE(FromNativePath(path, internal));
  auto photo = std::make_unique<cImage>(nullptr);
  EXPECT_EQ(photo->SetFile(internal), 0);
  return photo;
}

struct TagGridOnQt : ::testing::Test {
  void SetUp() override {
    table = new QTableWidget(&window);
    table->setGeometry(0, 0, 900, 400);
    grid = std::make_unique<cControlGrid>(nullptr, table);
    tags = std::make_unique<cTagGrid>(*grid);
    tags->ResetColumns();
    window.resize(900, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    tags.reset();
    grid.reset();
  }
  // Types `text` into the cell as a user does: start editing, type, press Return.
  void Type(i32 column, i32 row, const QString& text) {
    QTableWidgetItem* item = table->item(row - 1, column);
    ASSERT_NE(item, nullptr);
    table->setCurrentItem(item);
    table->editItem(item);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr) << "no cell editor opened";
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor's text through a queued call.
    QApplication::processEvents();
  }

  QApplication& app = EnsureQtApp();  // before any widget
  QWidget window;
  QTableWidget* table = nullptr;
  std::unique_ptr<cControlGrid> grid;
  std::unique_ptr<cTagGrid> tags;
};

TEST_F(TagGridOnQt, ANewGridShowsFiveGreyReadOnlyHeaders) {
  ASSERT_EQ(table->columnCount(), 5);
  EXPECT_EQ(table->rowCount(), 0);
  const QStringList headers = {"File Name", "File Path", "File Date", "Photo Date", "GPS Lat, Long"};
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    QTableWidgetItem* header = table->horizontalHeaderItem(c);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), headers[c]);
    EXPECT_EQ(header->font().pointSize(), 14);
  }
}

TEST_F(TagGridOnQt, TypingIntoACustomCellWritesOnlyThatPhotosDocument) {
  tags->AppendPhotoRow(Photo("landscape_1.jpg"));
  tags->AppendPhotoRow(Photo("Canon_40D.jpg"));
  const i32 place = tags->AddCustomColumn(u"Place");
  ASSERT_EQ(table->horizontalHeaderItem(place)->text(), QStringLiteral("Place"));
  for (i32 r : {1, 2}) tags->PhotoOfRow(r)->SetChanged(false);
  // The fixed columns cannot be edited; the custom one can.
  EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(table->item(0, place)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(table->item(0, 0)->background().color(), QColor(0xDC, 0xDC, 0xDC));
  Type(place, 2, QStringLiteral("Rome"));
  ASSERT_EQ(table->item(1, place)->text(), QStringLiteral("Rome"));
  ASSERT_EQ(grid->Cell(place, 2), u"Rome");
  std::u16string value;
  EXPECT_TRUE(cPhotoTags(tags->PhotoOfRow(2)->Document()).Get(u"Place", value));
  EXPECT_EQ(value, u"Rome");
  EXPECT_TRUE(tags->PhotoOfRow(2)->IsChanged());
  EXPECT_TRUE(cPhotoTags(tags->PhotoOfRow(1)->Document()).Get(u"Place", value));
  EXPECT_EQ(value, u"");
  EXPECT_FALSE(tags->PhotoOfRow(1)->IsChanged());
  // Saved through the photo, the file holds the tag and a new photo of it shows it again.
  ASSERT_EQ(tags->PhotoOfRow(2)->Save(), 0);
  cImage reread(nullptr);
  ASSERT_EQ(reread.SetFile(tags->PhotoOfRow(2)->FileName()), 0);
  EXPECT_TRUE(cPhotoTags(reread.Document()).Get(u"Place", value));
  EXPECT_EQ(value, u"Rome");
}

TEST_F(TagGridOnQt, PasteCoordinateAsksAndSetsThePhotosGpsPosition) {
  tags->AppendPhotoRow(Photo("landscape_1.jpg"));
  tags->AppendPhotoRow(Photo("Canon_40D.jpg"));
  for (i32 r : {1, 2}) tags->PhotoOfRow(r)->SetChanged(false);
  cScriptedResponder& responder = cScriptedResponder::Instance();
  responder.Activate();
  struct Case {
    const char* clipboard;
    i32 column;  // the one selected cell's column, or -1 for two cells
    int answer;
    bool set;
    QString title;
    QString text;
  };
  const Case kCases[] = {
      {"48.85, 2.35", 4, dlg::kCancel, false, "", "Do you want to set the coordinates to 48.850000, 2.350000?"},
      {"48.85, 2.35", 4, dlg::kOk, true, "", "Do you want to set the coordinates to 48.850000, 2.350000?"},
      {"", 4, dlg::kOk, false, "Paste Error", "The clipboard contains: nothing."},
      {"Rome", 4, dlg::kOk, false, "Paste Error", "The clipboard contains: Rome"},
      {"48.85, 2.35", 0, dlg::kOk, false, "Paste Error",
       "Select only one GPS cell. The clipboard contains: 48.85, 2.35"},
      {"48.85, 2.35", -1, dlg::kOk, false, "Paste Error",
       "Select only one GPS cell. The clipboard contains: 48.85, 2.35"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.clipboard + std::string(" / ") + std::to_string(c.column) + " / " + std::to_string(c.answer));
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    if (c.column < 0) {
      grid->SelectCell(4, 2);
      grid->AddToSelection(4, 1);
    } else {
      grid->SelectCell(c.column, 2);
    }
    responder.ClearAsked();
    responder.PushAnswer(c.answer);
    EXPECT_EQ(tags->PasteCoordinate() == 0, c.set);
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked().front().title, c.title);
    EXPECT_TRUE(responder.Asked().front().text.endsWith(c.text)) << responder.Asked().front().text.toStdString();
    while (responder.PendingAnswers() > 0) responder.NextAnswer("", "", 2);
    if (&c == &kCases[0]) {
      EXPECT_FALSE(tags->PhotoOfRow(2)->IsChanged()) << "Cancel changes nothing";
      EXPECT_EQ(grid->Cell(4, 2), u"");
    }
  }
  responder.Deactivate();
  cPhoto& photo = *tags->PhotoOfRow(2);
  EXPECT_TRUE(photo.IsChanged());
  EXPECT_FALSE(tags->PhotoOfRow(1)->IsChanged());
  EXPECT_EQ(grid->Cell(4, 2), u"48.850000, 2.350000");
  cCoordinate gps;
  gps.Clear();
  ASSERT_EQ(GpsToCoordinate(photo.ExifSegment(), gps), 0);
  EXPECT_NEAR(gps.LatitudeDegrees(), 48.85, 1e-6);
  EXPECT_NEAR(gps.LongitudeDegrees(), 2.35, 1e-6);
}

TEST_F(TagGridOnQt, ZoomSetsTheTablesFonts) {
  tags->AppendPhotoRow(Photo("landscape_1.jpg"));
  EXPECT_EQ(tags->ApplyZoom(2.0f), 36);
  EXPECT_EQ(table->horizontalHeaderItem(0)->font().pointSize(), 36);
  EXPECT_EQ(table->item(0, 0)->font().pointSize(), 36);
  EXPECT_EQ(tags->ApplyZoom(0.1f), 6);
  EXPECT_EQ(table->item(0, 0)->font().pointSize(), 6);
}

// The tag grid beside the main collection, as in the window: the collection keeps its photos in
// the grid's rows.
struct TagGridWithCollection : TagGridOnQt {
  void SetUp() override {
    TagGridOnQt::SetUp();
    other = new QLineEdit(&window);
    other->setGeometry(0, 0, 10, 10);
    area = new QScrollArea(&window);
    area->setGeometry(0, 0, 10, 10);
    auto* cover = new QWidget;
    area->setWidget(cover);
    auto platform = std::make_unique<cQtPlatform>(cover);
    cQtPlatform* raw = platform.get();
    collection = std::make_unique<cImageWindowGrid>(nullptr, std::move(platform),
                                                    std::make_unique<cControlScroller>(nullptr, area));
    raw->BindEvents(collection.get());
    // Made after the window was shown: shown by hand.
    other->show();
    area->show();
    table->raise();
    std::vector<std::u16string> paths;
    const std::string dir = testsupport::MakeTempDir("gridqt-owner");
    for (const char* name : {"Canon_40D.jpg", "DSCN0010.jpg", "landscape_1.jpg", "Nikon_D70.jpg"}) {
      const std::string path = dir + "/" + name;
      fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + name, path);
      std::u16string internal;
      ASSERT_TRUE(FromNativePath(path, internal));
      paths.push_back(internal);
    }
    rows = std::make_unique<cTagGridPhotoRows>(*tags);
    ASSERT_EQ(collection->KeepPhotosIn(rows.get()), 0);
    ASSERT_EQ(collection->AddPhotos(paths), 4);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(tags->RowOfPhoto(collection->PhotoAt(i)), i + 1);
    tags->SetOwner(collection.get());
  }
  void TearDown() override {
    // The photos go back to the collection before the grid goes.
    collection->KeepPhotosIn(nullptr);
    rows.reset();
    TagGridOnQt::TearDown();
    collection.reset();
  }
  // Clicks the cell as the user does, with the modifiers held.
  void Click(i32 column, i32 row, Qt::KeyboardModifiers modifiers) {
    const QRect cell = table->visualItemRect(table->item(row - 1, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
  }
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (int i = 0; i < collection->Count(); ++i)
      if (collection->PhotoAt(i)->IsSelected()) out.push_back(i);
    return out;
  }
  QColor Background(i32 column, i32 row) const { return table->item(row - 1, column)->background().color(); }

  QLineEdit* other = nullptr;
  QScrollArea* area = nullptr;
  std::unique_ptr<cTagGridPhotoRows> rows;
  std::unique_ptr<cImageWindowGrid> collection;
};

TEST_F(TagGridWithCollection, ClicksWithCtrlAndShiftSelectPhotosOfTheCollection) {
  const QColor selected(0x32, 0xCD, 0x32);
  const QColor plain(0xDC, 0xDC, 0xDC);
  collection->PhotoAt(2)->SetHidden(true);
  tags->UpdateHidden();
  ASSERT_TRUE(table->isRowHidden(2));
  struct Case {
    const char* name;
    i32 row;
    Qt::KeyboardModifiers modifiers;
    std::vector<int> selected;
  };
  const Case kCases[] = {
      {"plain", 2, Qt::NoModifier, {}},
      {"ctrl", 4, Qt::ControlModifier, {3}},
      {"ctrl again", 4, Qt::ControlModifier, {}},
      {"shift and ctrl from the active photo", 1, Qt::ShiftModifier | Qt::ControlModifier, {0, 1, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Click(1, c.row, c.modifiers);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(collection->ActivePhoto(), collection->PhotoAt(c.row - 1));
    EXPECT_EQ(tags->CurrentPhoto(), collection->PhotoAt(c.row - 1));
    for (i32 r : {1, 2, 4}) {
      const bool on = collection->PhotoAt(r - 1)->IsSelected();
      EXPECT_EQ(Background(0, r), on ? selected : plain) << "row " << r;
    }
  }
  EXPECT_FALSE(collection->PhotoAt(2)->IsSelected()) << "the hidden photo is left out";
}

TEST_F(TagGridWithCollection, ArrowKeysMoveTheTablesSelectionAndTheActivePhoto) {
  collection->PhotoAt(1)->SetHidden(true);
  tags->UpdateHidden();
  Click(3, 1, Qt::NoModifier);
  ASSERT_EQ(collection->ActivePhoto(), collection->PhotoAt(0));
  struct Case {
    i32 key;
    u32 shift;
    i32 result;
    int active;
  };
  const Case kCases[] = {{cTagGrid::kKeyDown, 0, 0, 2},
                         {cTagGrid::kKeyDown, shift::kCtrl, 0, 3},
                         {cTagGrid::kKeyDown, 0, rc::kFail, 3},
                         {cTagGrid::kKeyUp, 0, 0, 2},
                         {cTagGrid::kKeyUp, 0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    EXPECT_EQ(tags->KeyDown(c.key, c.shift), c.result);
    EXPECT_EQ(collection->ActivePhoto(), collection->PhotoAt(c.active));
    const QList<QTableWidgetItem*> items = table->selectedItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front()->row(), c.active);
    EXPECT_EQ(items.front()->column(), 3);
  }
  // Ctrl took the photo left along into the selection, and its row shows it.
  EXPECT_EQ(Selected(), std::vector<int>{2});
  EXPECT_EQ(Background(0, 3), QColor(0x32, 0xCD, 0x32));
}

TEST_F(TagGridWithCollection, TheGridSizesItselfAgainWhenItNextGetsTheFocus) {
  other->setFocus();
  ASSERT_TRUE(other->hasFocus());
  tags->Refresh();
  const int sized = table->columnWidth(0);
  struct Case {
    const char* name;
    bool refresh;
    bool resized;
  };
  const Case kCases[] = {{"after a refresh", true, true}, {"entered again", false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.refresh) tags->Refresh();
    grid->SetColumnWidth(0, 700);
    ASSERT_EQ(table->columnWidth(0), 700);
    table->setFocus();
    ASSERT_TRUE(table->hasFocus());
    EXPECT_EQ(table->columnWidth(0), c.resized ? sized : 700);
    other->setFocus();
  }
  // Leaving clears what a refresh asked for.
  tags->Refresh();
  table->setFocus();
  other->setFocus();
  grid->SetColumnWidth(0, 700);
  table->setFocus();
  EXPECT_EQ(table->columnWidth(0), 700);
}

}  // namespace
