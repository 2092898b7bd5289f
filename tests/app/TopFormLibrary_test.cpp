// The main window with a library as cameras leave it: the same file names in every folder, files
// that carry a photo's extension but are no pictures, photos without a date taken, and pictures
// that are not JPEG files. Driven through the menus, the Sieve dialog and the tag grid.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>

#include "app/ActiveImage.h"
#include "app/AppViews.h"
#include "app/SearchDialog.h"
#include "app/SelectDate.h"
#include "app/TopForm.h"
#include "exif/ExifApp1.h"
#include "foundation/NativePath.h"
#include "grid/view/TagGrid.h"
#include "photos/view/ImageArray.h"
#include "scan/view/DirectoryLoadView.h"
#include "support/QtApp.h"
#include "support/QtTagTable.h"
#include "support/TestSupport.h"
#include "visual/LogTail.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Internal;

struct TopFormLibraryTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    form = std::make_unique<cTopForm>();
    form->resize(1200, 850);
    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    table = form->findChild<QTableWidget*>("EditGroupGrid");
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
  // File > "Load Directory", the folder dialog answered with `folder`.
  void ChooseFolder(const std::string& folder) {
    cScriptedResponder::Instance().PushText(QString::fromStdString(folder));
    Trigger("LoadDirectory");
  }
  // File > "Load Pictures", the file dialog answered with `paths`.
  void LoadPictures(const QStringList& paths) {
    cScriptedResponder::Instance().PushText(paths.join(u'\n'));
    Trigger("Open");
  }
  QString Status() const { return form->findChild<QLabel*>("StatusFileCount")->text(); }
  int Column(const QString& header) const { return TagTableColumn(*table, header); }
  int RowOf(const QString& fileName) const { return TagTableRow(*table, fileName); }
  QString Cell(const QString& fileName, const QString& header) const {
    const int r = RowOf(fileName);
    const int c = Column(header);
    if (r < 0 || c < 0 || table->item(r, c) == nullptr) return QStringLiteral("<none>");
    return table->item(r, c)->text();
  }

  std::unique_ptr<cTopForm> form;
  QTableWidget* table = nullptr;
};

}  // namespace

// Ten folders of IMG_0001.JPG style names: every photo comes in, a name with its folder finds that
// very photo, a bare name the first, and loading the same files again adds nothing.
TEST_F(TopFormLibraryTest, RepeatedFileNamesAllLoadAndANameWithItsFolderFindsItsPhoto) {
  const std::string root = testsupport::MakeTempDir("repeated") + "/Camera";
  const char* kSources[] = {"Canon.jpg", "Nikon_D70.jpg", "Pentax.jpg"};
  for (int folder = 0; folder < 3; ++folder) {
    const std::string dir = root + "/10" + std::to_string(folder) + "CANON";
    testsupport::CopyFixture(std::string("jpeg/") + kSources[folder], dir + "/IMG_0001.JPG");
    testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/IMG_0002.JPG");
  }
  ChooseFolder(root);
  EXPECT_EQ(Status(), "6 pictures, 0 selected, 0 hidden");
  Trigger("MenuDirectoryAddAll");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 6);
  EXPECT_EQ(Status(), "6 files, 0 selected, 0 hidden.");

  const std::u16string second = Internal(root + "/101CANON/IMG_0001.JPG");
  ASSERT_GE(form->Views()->GoToPhotoByName(second), 0);
  EXPECT_EQ(collection->ActivePhoto()->FileName(), second);
  EXPECT_EQ(form->ActivePicture()->ShownPhoto(), collection->ActivePhoto());
  // Its own EXIF data (Nikon_D70.jpg), not that of the first IMG_0001.JPG.
  std::u16string taken;
  ASSERT_GE(DateTakenText(collection->ActivePhoto()->ExifSegment(), taken), 0);
  EXPECT_EQ(taken, u"2008:03:15 09:52:01");
  ASSERT_GE(form->Views()->GoToPhotoByName(u"IMG_0001.JPG"), 0);
  EXPECT_EQ(collection->ActivePhoto()->FileName(), Internal(root + "/100CANON/IMG_0001.JPG"));
  // A path no photo has (the folder was renamed since the link was written) falls back to the name.
  ASSERT_GE(form->Views()->GoToPhotoByName(Internal(root + "/OLD/IMG_0002.JPG")), 0);
  EXPECT_EQ(collection->ActivePhoto()->FileName(), Internal(root + "/100CANON/IMG_0002.JPG"));

  // Every row of the grid names its own folder.
  QStringList folders;
  for (int r = 0; r < table->rowCount(); ++r) folders << table->item(r, Column("File Path"))->text();
  folders.removeDuplicates();
  EXPECT_EQ(folders.size(), 3) << folders.join(", ").toStdString();

  Trigger("MenuDirectoryAddAll");
  EXPECT_EQ(collection->Count(), 6) << "the same files twice are kept out";
}

// Files with a photo's extension that are no pictures (text, a JPEG cut short) are neither counted
// nor dropped in silence: the status line says how many, the log names them.
TEST_F(TopFormLibraryTest, FilesThatAreNoPicturesAreCountedOutAndTheStatusLineSaysSo) {
  const std::string dir = testsupport::MakeTempDir("notpictures") + "/Mixed";
  testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/good.jpg");
  testsupport::CopyFixture("jpeg/Nikon_D70.jpg", dir + "/also good.jpg");
  testsupport::WriteFile(dir + "/text.jpg", "not a picture");
  testsupport::WriteFile(dir + "/cut.jpg",
                         testsupport::ReadFile(testsupport::FixturesDir() + "/jpeg/Canon.jpg").substr(0, 300));
  testsupport::WriteFile(dir + "/notes.txt", "not listed at all");

  cLogTail log;
  ChooseFolder(dir);
  QTreeWidget* tree = form->findChild<QTreeWidget*>("LoadDirectoryTree");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Mixed (2 pictures, 0 selected, 0 hidden)");
  EXPECT_EQ(Status(), "2 pictures, 0 selected, 0 hidden. 2 files could not be read: see the log");
  EXPECT_EQ(form->DirectoryLoader()->PreviewCount(), 2);
  EXPECT_NE(log.Since().find("Not a picture, left out: " + dir + "/text.jpg"), std::string::npos) << log.Since();
  EXPECT_NE(log.Since().find("cut.jpg"), std::string::npos);

  // Chosen one by one through "Load Pictures": the same note after the counts.
  LoadPictures({QString::fromStdString(dir + "/good.jpg"), QString::fromStdString(dir + "/text.jpg")});
  EXPECT_EQ(form->Collection()->Count(), 1);
  EXPECT_EQ(Status(), "1 files, 0 selected, 0 hidden. 1 file could not be read: see the log");
}

// A photo without a date taken shows its file's date marked as such, and a sieve by date taken
// leaves it out even when its file's date lies in the range.
TEST_F(TopFormLibraryTest, AFileDateIsMarkedAndStaysOutOfASieveByDateTaken) {
  const std::string dir = testsupport::MakeTempDir("nodate");
  const std::string undated = testsupport::CopyFixture("odd/no-dates.jpg", dir + "/undated.jpg");
  testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/dated.jpg");  // taken 2008-05-30 15:56:01
  // The file's date falls on the day the other photo was taken.
  const auto may30 = fs::file_time_type::clock::now() -
                     (std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(1212148800));
  fs::last_write_time(undated, may30);
  LoadPictures({QString::fromStdString(dir + "/undated.jpg"), QString::fromStdString(dir + "/dated.jpg")});
  ASSERT_EQ(form->Collection()->Count(), 2);

  EXPECT_TRUE(Cell("undated.jpg", "Photo Date").endsWith(" (file)")) << Cell("undated.jpg", "Photo Date").toStdString();
  EXPECT_TRUE(Cell("undated.jpg", "Photo Date").startsWith("2008:05:30"));
  EXPECT_EQ(Cell("dated.jpg", "Photo Date"), "2008:05:30 15:56:01");

  cSearchDialog* dialog = form->SearchDialog();
  dialog->show();
  dialog->DateDialog()->findChild<QCalendarWidget*>("CalendarFrom")->setSelectedDate(QDate(2008, 5, 30));
  dialog->DateDialog()->findChild<QCalendarWidget*>("CalendarTo")->setSelectedDate(QDate(2008, 5, 30));
  cScriptedResponder::Instance().PushAnswer(7);
  QTest::mouseClick(dialog->findChild<QAbstractButton*>("ButtonDate"), Qt::LeftButton);
  QTest::mouseClick(dialog->findChild<QCheckBox*>("DateExifCheckBox"), Qt::LeftButton);
  dialog->hide();
  cScriptedResponder::Instance().PushAnswer(7);
  Trigger("search");
  QStringList selected;
  for (int i = 0; i < form->Collection()->Count(); ++i)
    if (form->Collection()->PhotoAt(i)->IsSelected())
      selected << QString::fromStdU16String(form->Collection()->PhotoAt(i)->FileName()).section('\\', -1);
  EXPECT_EQ(selected, QStringList{"dated.jpg"});
  // Nothing was written into the file that has no date.
  EXPECT_EQ(testsupport::ReadFile(undated), testsupport::ReadFile(testsupport::FixturesDir() + "/odd/no-dates.jpg"));
}

// A picture that is not a JPEG has nowhere to keep tags: typing one is refused with a message that
// names the file, the cell keeps its old value, and no JPEG copy appears beside it.
TEST_F(TopFormLibraryTest, TagsTypedForAPictureThatIsNotAJpegAreRefused) {
  const std::string dir = testsupport::MakeTempDir("png");
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(QString::fromStdString(dir + "/drawing.png")));
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/photo.jpg");
  LoadPictures({QString::fromStdString(dir + "/drawing.png"), QString::fromStdString(dir + "/photo.jpg")});
  if (form->Collection()->Count() < 2) GTEST_SKIP() << "this Qt build cannot load PNG pictures";

  Trigger("AddCustomColumn");
  QTest::keyClicks(form->findChild<QLineEdit*>("AddCategoryText"), "Place");
  QTest::mouseClick(form->findChild<QPushButton*>("AddCategoryOk"), Qt::LeftButton);
  const int column = Column("Place");
  ASSERT_GE(column, 0);
  for (const char* name : {"drawing.png", "photo.jpg"}) {
    const int row = RowOf(name);
    ASSERT_GE(row, 0) << name;
    QApplication::setActiveWindow(form.get());
    QTableWidgetItem* item = table->item(row, column);
    ASSERT_NE(item, nullptr) << name;
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
    table->editItem(item);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr) << name;
    cScriptedResponder::Instance().ClearAsked();
    QTest::keyClicks(editor, "Home");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    const bool png = std::string(name) == "drawing.png";
    EXPECT_EQ(Cell(name, "Place"), png ? "" : "Home") << name;
    const auto& asked = cScriptedResponder::Instance().Asked();
    ASSERT_EQ(asked.size(), png ? 1u : 0u) << name;
    if (png) {
      EXPECT_TRUE(asked.front().text.contains(QString::fromStdString(dir + "/drawing.png")));
    }
  }
  Trigger("SaveAll");
  EXPECT_FALSE(fs::exists(dir + "/drawing.jpg"));
  EXPECT_FALSE(testsupport::ReadFile(dir + "/photo.jpg") ==
               testsupport::ReadFile(testsupport::FixturesDir() + "/jpeg/hopper.jpg"));
}
