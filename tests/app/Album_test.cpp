// Albums and project bundles in the window, driven as a user does: photos loaded and tagged, a
// track and a marker on the map, quest tasks, "Save Album As", "Save Project Bundle" at 1000
// pixels, a new start with the bundle on the command line, and everything back; an album folder
// moved to another place; the "Project has changed" question at close; the maximum-size dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/AppAlbum.h"
#include "app/AppViews.h"
#include "app/FormMaxSize.h"
#include "app/TopForm.h"
#include "foundation/NativePath.h"
#include "maps/view/MapMarker.h"
#include "maps/view/MapOverlay.h"
#include "maps/view/WorldMap.h"
#include "photos/view/ImageArray.h"
#include "quest/AdventureQuest.h"
#include "support/QtApp.h"
#include "support/QtTagTable.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kWalk = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><name>walk</name>
<Placemark><name>Town walk</name><LineString><coordinates>11.8790,43.4650,0 11.8820,43.4668,0 11.8851,43.4674,0</coordinates></LineString></Placemark>
</Document></kml>
)";

// A photo larger than the bundle's 1000 pixels: a fixture enlarged, keeping its metadata.
void MakeLargePhoto(const std::string& fixture, const std::string& target, int longer) {
  QImage image(QString::fromStdString(testsupport::FixturesDir() + "/" + fixture));
  ASSERT_FALSE(image.isNull());
  image = image.scaled(longer, longer, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  ASSERT_TRUE(image.save(QString::fromStdString(target), "JPEG", 90));
  ASSERT_EQ(testsupport::RunCommand("exiftool -q -q -overwrite_original -TagsFromFile '" + testsupport::FixturesDir() +
                                    "/" + fixture + "' -all:all -unsafe '" + target + "'"),
            0);
}

std::string Exif(const std::string& file, const std::string& tags) {
  std::string out;
  testsupport::RunCommand("exiftool -s3 -n " + tags + " '" + file + "' 2>/dev/null", &out);
  return out;
}

struct AlbumWindowTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    dir = testsupport::MakeTempDir("albumwindow");
  }
  void TearDown() override {
    if (form) form->ShutDown();
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  // One window at a time, as in the program: the old one goes before the next is made.
  void NewWindow() {
    if (form) form->ShutDown();
    form.reset();
    form = std::make_unique<cTopForm>();
    form->resize(1200, 850);
    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    table = form->findChild<QTableWidget*>("EditGroupGrid");
  }
  void Trigger(const char* name) {
    QAction* action = form->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }
  void ShowTab(const char* name) {
    form->findChild<QTabWidget*>("TabControl1")->setCurrentWidget(form->findChild<QWidget*>(name));
  }
  QString CurrentTab() const { return form->findChild<QTabWidget*>("TabControl1")->currentWidget()->objectName(); }
  void AddCustomTag(const QString& name) {
    Trigger("AddCustomColumn");
    QTest::keyClicks(form->findChild<QLineEdit*>("AddCategoryText"), name);
    QTest::mouseClick(form->findChild<QPushButton*>("AddCategoryOk"), Qt::LeftButton);
  }
  int Column(const QString& header) const { return TagTableColumn(*table, header); }
  int RowOf(const QString& name) const { return TagTableRow(*table, name); }
  void Type(int row, int column, const QString& text) {
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    QApplication::setActiveWindow(form.get());
    QTableWidgetItem* item = table->item(row, column);
    ASSERT_NE(item, nullptr);
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
    table->editItem(item);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr) << "no cell editor opened";
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  QStringList PhotoNames() const {
    QStringList names;
    for (int i = 0; i < form->Collection()->Count(); ++i) {
      const QString path = QString::fromStdU16String(form->Collection()->PhotoAt(i)->FileName());
      names << path.mid(path.lastIndexOf(u'\\') + 1);
    }
    return names;
  }
  cWorldMapMenu& Map() const { return form->Views()->MainMap(); }
  QString Status() const { return form->statusBar()->currentMessage(); }
  // Opens paths as a start with them on the command line does.
  void StartWith(const QStringList& paths) {
    form->OpenAtStart(paths);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  std::string Native(const std::u16string& internal) const { return ToNativePath(internal); }

  std::unique_ptr<cTopForm> form;
  QTableWidget* table = nullptr;
  std::string dir;
};

}  // namespace

TEST_F(AlbumWindowTest, ABundleSavedAt1000PixelsBringsEverythingBackAtTheNextStart) {
  const std::string photos = dir + "/Trip";
  fs::create_directories(photos);
  MakeLargePhoto("jpeg/DSCN0010.jpg", photos + "/big.jpg", 1600);
  testsupport::CopyFixture("jpeg/landscape_1.jpg", photos + "/small.jpg");
  testsupport::CopyFixture("jpeg/hopper.jpg", photos + "/hopper.jpg");
  testsupport::WriteFile(photos + "/walk.kml", kWalk);
  const std::string bigBytes = testsupport::ReadFile(photos + "/big.jpg");

  NewWindow();
  form->OpenPaths({QString::fromStdString(photos + "/big.jpg"), QString::fromStdString(photos + "/small.jpg"),
                   QString::fromStdString(photos + "/hopper.jpg")});
  ASSERT_EQ(PhotoNames(), QStringList({"big.jpg", "small.jpg", "hopper.jpg"}));
  // Tagged in the grid and saved into the photos.
  ShowTab("EditGroup");
  AddCustomTag("Place");
  Type(RowOf("small.jpg"), Column("Place"), "Rome");
  Trigger("SaveAll");
  const std::string smallBytes = testsupport::ReadFile(photos + "/small.jpg");
  ASSERT_NE(smallBytes.find("Rome"), std::string::npos);
  // A track and a marker on the map.
  cScriptedResponder::Instance().PushText(QString::fromStdString(photos + "/walk.kml"));
  Trigger("MenuMapsLoad");
  ASSERT_EQ(Map().AddUserMarkerAt(cCoordinate(43.4674, 11.8851)), 0);
  ASSERT_EQ(Map().OverlayCount(), 2);
  // Two quest tasks.
  cAdventureQuest& quest = form->Quest();
  quest.AddTask();
  ASSERT_EQ(quest.EditTitle(0, u"Old bridge"), 0);
  ASSERT_EQ(quest.EditScore(0, u"20"), 0);
  ASSERT_EQ(quest.SetFound(0, true), 0);
  quest.AddTask();
  ASSERT_EQ(quest.EditTitle(1, u"Tower"), 0);
  ASSERT_EQ(quest.EditScore(1, u"40"), 0);

  cScriptedResponder::Instance().PushText(QString::fromStdString(photos + "/trip"));
  Trigger("SaveProjectAs");
  ASSERT_TRUE(testsupport::FileExists(photos + "/trip.glmr")) << "the extension is added";
  EXPECT_TRUE(form->windowTitle().startsWith("trip.glmr"));
  EXPECT_FALSE(form->Album()->ProjectChanged());

  // "Save Project Bundle": the album chosen, 1000 pixels confirmed in the maximum-size dialog.
  cScriptedResponder::Instance().ClearAsked();
  cScriptedResponder::Instance().PushText(QString::fromStdString(photos + "/trip.glmr"));
  cScriptedResponder::Instance().PushAnswer(7);
  Trigger("MenuSaveBundle");
  ASSERT_EQ(cScriptedResponder::Instance().PendingAnswers(), 0);
  const std::string bundle = photos + "/trip.glmz";
  ASSERT_TRUE(testsupport::FileExists(bundle)) << Status().toStdString();
  EXPECT_TRUE(Status().contains("3 photos (1 reduced)")) << Status().toStdString();
  // The originals are untouched.
  EXPECT_TRUE(testsupport::ReadFile(photos + "/big.jpg") == bigBytes);

  // Any zip tool opens it: the photos, the map's files, the album last; the album is valid XML.
  std::string listing;
  ASSERT_EQ(testsupport::RunCommand("unzip -Z1 '" + bundle + "'", &listing), 0);
  EXPECT_EQ(listing.find("big.jpg\nsmall.jpg\nhopper.jpg\nwalk.kml\n"), 0u) << listing;
  EXPECT_NE(listing.find("MarkerOverlay"), std::string::npos) << listing;
  EXPECT_TRUE(listing.size() > 10 && listing.substr(listing.size() - 10) == "trip.glmr\n") << listing;
  const std::string look = dir + "/look";
  ASSERT_EQ(testsupport::RunCommand("unzip -q '" + bundle + "' -d '" + look + "'"), 0);
  EXPECT_EQ(testsupport::RunCommand("xmllint --noout '" + look + "/trip.glmr'"), 0);
  // The large photo is at most 1000 pixels and its EXIF says so; the small one went in unchanged.
  EXPECT_EQ(
      Exif(look + "/big.jpg", "-File:ImageWidth -File:ImageHeight -ExifIFD:ExifImageWidth -ExifIFD:ExifImageHeight"),
      "1000\n750\n1000\n750\n");
  EXPECT_EQ(Exif(look + "/big.jpg", "-Model"), Exif(photos + "/big.jpg", "-Model"));
  EXPECT_TRUE(testsupport::ReadFile(look + "/small.jpg") == smallBytes);

  // Quit, and start again with the bundle on the command line.
  form->ShutDown();
  form.reset();
  NewWindow();
  StartWith({QString::fromStdString(bundle)});
  EXPECT_EQ(CurrentTab(), "SelectGroup");
  ASSERT_EQ(PhotoNames(), QStringList({"big.jpg", "small.jpg", "hopper.jpg"}));
  const std::u16string extracted = form->Album()->AlbumPath();
  // In the data folder's "glmz" (trip, or trip_2... when an earlier run opened a bundle of that name).
  EXPECT_NE(extracted.find(u"\\glmz\\trip"), std::u16string::npos) << Native(extracted);
  EXPECT_TRUE(extracted.ends_with(u"\\trip.glmr")) << Native(extracted);
  EXPECT_TRUE(form->windowTitle().startsWith("trip.glmr"));
  for (int i = 0; i < form->Collection()->Count(); ++i) EXPECT_FALSE(form->Collection()->PhotoAt(i)->IsSelected());
  // The tag column and the tag, the track and the marker, the quest.
  ShowTab("EditGroup");
  ASSERT_GE(Column("Place"), 0);
  EXPECT_EQ(table->item(RowOf("small.jpg"), Column("Place"))->text(), "Rome");
  ASSERT_EQ(Map().OverlayCount(), 2);
  EXPECT_GT(Map().Overlay(0)->MarkerCount(), 0);
  EXPECT_EQ(Map().Overlay(1)->MarkerCount(), 1);
  ASSERT_EQ(form->Quest().TaskCount(), 2);
  EXPECT_EQ(form->Quest().SummaryText(), u"1 of 2 quests complete, 20 of 60 points.");
  EXPECT_EQ(form->Quest().Task(1)->Title(), u"Tower");
  // Loaded into an empty window: nothing to save yet.
  EXPECT_FALSE(form->Album()->ProjectChanged());
  // The reduced photo is what came back.
  EXPECT_EQ(Exif(Native(form->Collection()->PhotoAt(0)->FileName()), "-File:ImageWidth"), "1000\n");
}

TEST_F(AlbumWindowTest, AMovedAlbumFolderLoadsWhatIsThereAndSaysWhatIsMissing) {
  const std::string home = dir + "/Home";
  fs::create_directories(home + "/pics");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    testsupport::CopyFixture("jpeg/landscape_2.jpg", home + "/pics/" + name);
  NewWindow();
  form->OpenPaths({QString::fromStdString(home + "/pics/c.jpg"), QString::fromStdString(home + "/pics/a.jpg"),
                   QString::fromStdString(home + "/pics/b.jpg")});
  // One selected, one hidden: an album loads them all unselected and shown.
  cImageWindowGrid& collection = *form->Collection();
  (void)collection.SetSelected(collection.PhotoAt(0), true, true);
  collection.PhotoAt(1)->SetHidden(true);
  cScriptedResponder::Instance().PushText(QString::fromStdString(home + "/holiday.glmr"));
  Trigger("SaveProjectAs");
  const std::string album = testsupport::ReadFile(home + "/holiday.glmr");
  EXPECT_NE(album.find(">pics\\c.jpg<"), std::string::npos) << "relative inside the album folder:\n" << album;
  EXPECT_EQ(testsupport::RunCommand("xmllint --noout '" + home + "/holiday.glmr'"), 0);
  form->ShutDown();
  form.reset();

  // The folder goes to another place (another machine), and one photo is lost on the way.
  const std::string moved = dir + "/Elsewhere";
  fs::rename(home, moved);
  fs::remove(moved + "/pics/a.jpg");
  NewWindow();
  StartWith({QString::fromStdString(moved + "/holiday.glmr")});
  ASSERT_EQ(PhotoNames(), QStringList({"c.jpg", "b.jpg"}));
  EXPECT_EQ(ToNativePath(form->Collection()->PhotoAt(0)->FileName()), moved + "/pics/c.jpg");
  for (int i = 0; i < form->Collection()->Count(); ++i) {
    EXPECT_FALSE(form->Collection()->PhotoAt(i)->IsSelected());
    EXPECT_FALSE(form->Collection()->PhotoAt(i)->IsHidden());
  }
  EXPECT_TRUE(Status().contains("2 photos loaded, 1 not found")) << Status().toStdString();
  std::string log;
  testsupport::RunCommand("find \"$GLIMMERBOX_HOME\" -name 'GlimmerboxLog_*.txt' -exec cat {} +", &log);
  EXPECT_NE(log.find("photo not found"), std::string::npos);

  // An upper-case extension on the disk loads as well.
  fs::rename(moved + "/holiday.glmr", moved + "/COPY.GLMR");
  NewWindow();
  StartWith({QString::fromStdString(moved + "/COPY.GLMR")});
  EXPECT_EQ(form->Collection()->Count(), 2);
}

TEST_F(AlbumWindowTest, AChangedProjectIsOfferedForSavingAtClose) {
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/a.jpg");
  struct sCase {
    const char* name;
    int answer;       // to "Project has changed"
    QString save_as;  // the Save As dialog's choice, when Yes asks for one
    bool closed;
    bool album_written;
  };
  const sCase cases[] = {
      {"No closes without an album", 4, {}, true, false},
      {"Yes with Save As cancelled keeps the window", 3, QString(), false, false},
      {"Yes saves, then closes", 3, "saved.glmr", true, true},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewWindow();
    form->OpenPaths({QString::fromStdString(dir + "/a.jpg")});
    cScriptedResponder::Instance().ClearAsked();
    cScriptedResponder::Instance().PushAnswer(c.answer);
    if (c.answer == 3)
      cScriptedResponder::Instance().PushText(c.save_as.isEmpty() ? QString()
                                                                  : QString::fromStdString(dir + "/") + c.save_as);
    form->close();
    bool asked = false;
    for (const auto& question : cScriptedResponder::Instance().Asked())
      asked |= question.text.contains("Project has changed.  Would you like to save?");
    EXPECT_TRUE(asked);
    EXPECT_EQ(form->ShutdownDone(), c.closed);
    EXPECT_EQ(testsupport::FileExists(dir + "/saved.glmr"), c.album_written);
    if (!form->ShutdownDone()) {
      // The next close is asked again and may go.
      cScriptedResponder::Instance().PushAnswer(4);
      form->close();
      EXPECT_TRUE(form->ShutdownDone());
    }
    form.reset();
  }
  // Nothing loaded: nothing asked.
  NewWindow();
  cScriptedResponder::Instance().ClearAsked();
  form->close();
  EXPECT_TRUE(form->ShutdownDone());
  EXPECT_TRUE(cScriptedResponder::Instance().Asked().empty());
}

TEST_F(AlbumWindowTest, TheMaximumSizeDialogTakesOnlyASizeWorthPacking) {
  NewWindow();
  cFormMaxSize& dialog = *form->MaxSizeDialog();
  cScriptedResponder::Instance().Deactivate();
  cDialogParamMaxSize param;
  QString problemShown;
  bool stillOpen = false;
  // Driven while the dialog runs: 99 pixels is refused with a reason, 0.1 MB is taken.
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), "Maximum Photo Size");
    auto* edit = dialog.findChild<QLineEdit*>("EditMaxSize");
    EXPECT_EQ(edit->text(), "1000");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("RadioMaxPixels")->isChecked());
    edit->clear();
    QTest::keyClicks(edit, "99");
    QTest::mouseClick(dialog.findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    stillOpen = dialog.isVisible();
    // A picture of the dialog saying why, when one is asked for.
    if (const char* shot = std::getenv("GLIMMERBOX_MAXSIZE_SCREENSHOT"))
      dialog.grab().save(QString::fromLocal8Bit(shot));
    problemShown = dialog.findChild<QLabel*>("MaxSizeProblem")->isVisible()
                       ? dialog.findChild<QLabel*>("MaxSizeProblem")->text()
                       : QString();
    // On its label, where a user clicks (the button is wider than what it shows).
    auto* mb = dialog.findChild<QRadioButton*>("RadioMaxMB");
    QTest::mouseClick(mb, Qt::LeftButton, {}, QPoint(12, mb->height() / 2));
    edit->clear();
    QTest::keyClicks(edit, "0.1");
    QTest::mouseClick(dialog.findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    if (dialog.isVisible()) {
      ADD_FAILURE() << "still open with '" << edit->text().toStdString() << "', MB checked "
                    << dialog.findChild<QRadioButton*>("RadioMaxMB")->isChecked();
      dialog.reject();
    }
  });
  EXPECT_EQ(dialog.Run(param), 7);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(problemShown.contains("100 pixels")) << problemShown.toStdString();
  EXPECT_EQ(param.Mode(), cDialogParamMaxSize::kMegabytes);
  EXPECT_EQ(param.Limit(), 100000);
  // Cancel gives no limit and keeps the entry as it was.
  QTimer::singleShot(0, &dialog, [&] {
    auto* edit = dialog.findChild<QLineEdit*>("EditMaxSize");
    EXPECT_EQ(edit->text(), "0.1");
    edit->clear();
    QTest::keyClicks(edit, "5");
    QTest::mouseClick(dialog.findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.Run(param), 8);
  EXPECT_EQ(param.Text(), u"0.1");
  cScriptedResponder::Instance().Activate();
}
