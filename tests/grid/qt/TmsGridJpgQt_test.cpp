// The tag grid on the Qt grid binding, driven as a user drives it (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "exif/ExifGps.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/NativePath.h"
#include "grid/PhotoTags.h"
#include "grid/TmsGridJpg.h"
#include "maps/Coordinate.h"
#include "photos/Image.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ControlGrid.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<cImageBaseJpg> Photo(const std::string& name) {
  static int n = 0;
  const std::string path =
      testsupport::MakeTempDir("gridqt-" + std::to_string(++n)) + "/" + fs::path(name).filename().string();
  fs::copy_file(testsupport::TestDataDir() + "/jpeg/" + name, path);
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
    tags = std::make_unique<cTmsGridJpg>(*grid);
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
  std::unique_ptr<cTmsGridJpg> tags;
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
  tags->AppendPhotoRow(Photo("exif-samples/landscape_1.jpg"));
  tags->AppendPhotoRow(Photo("exif-samples/Canon_40D.jpg"));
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
  tags->AppendPhotoRow(Photo("exif-samples/landscape_1.jpg"));
  tags->AppendPhotoRow(Photo("exif-samples/Canon_40D.jpg"));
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
  cImageBaseJpg& photo = *tags->PhotoOfRow(2);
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
  tags->AppendPhotoRow(Photo("exif-samples/landscape_1.jpg"));
  EXPECT_EQ(tags->ApplyZoom(2.0f), 36);
  EXPECT_EQ(table->horizontalHeaderItem(0)->font().pointSize(), 36);
  EXPECT_EQ(table->item(0, 0)->font().pointSize(), 36);
  EXPECT_EQ(tags->ApplyZoom(0.1f), 6);
  EXPECT_EQ(table->item(0, 0)->font().pointSize(), 6);
}

}  // namespace
