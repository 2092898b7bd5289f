// The Text tab of the main window, driven as a user does: a narrative typed and formatted for one
// photo follows that photo through navigation, reaches its file (and only its UserComment) when
// the picture leaves it, comes back after a restart, follows links to other photos and receives
// the tag grid's cells.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <sstream>

#include "app/ActiveImage.h"
#include "app/AppViews.h"
#include "app/TopForm.h"
#include "foundation/FilenameString.h"
#include "foundation/MessageTarget.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "grid/view/TagGrid.h"
#include "maps/view/MapMarkerBase.h"
#include "maps/view/MapOverlay.h"
#include "maps/view/WorldMap.h"
#include "markup/Coordinate.h"
#include "narrative/qt/QtTextEditWidget.h"
#include "narrative/view/TextEditHtml.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/QtDialogPhotos.h"
#include "support/TestSupport.h"
#include "visual/ControlGridBase.h"
#include "visual/ControlMenuBase.h"
#include "visual/LogTail.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

using Tag = cTextEmbeddedData;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string ExifJson(const std::string& file) {
  std::string out;
  EXPECT_EQ(testsupport::RunCommand("exiftool -j -a -G1 -n '" + file + "'", &out), 0);
  return out;
}

struct NarrativeTabTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    Open();
  }
  void TearDown() override {
    Close();
    cScriptedResponder::Instance().Deactivate();
  }
  void Open() {
    form = std::make_unique<cTopForm>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    editor_widget = form->findChild<cQtTextEditWidget*>("RectangleHtml");
    ASSERT_NE(editor_widget, nullptr);
    auto* tabs = form->findChild<QTabWidget*>("EditPictureTabs");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(form->findChild<QWidget*>("EditPictureTabComment"));
  }
  void Close() {
    if (form) form->ShutDown();
    form.reset();
  }
  void Load(const QString& paths, int count) {
    cScriptedResponder::Instance().PushText(paths);
    form->findChild<QAction*>("Open")->trigger();
    ASSERT_EQ(form->Collection()->Count(), count);
  }
  cTextEditHtml& Editor() { return *form->Views()->ActiveImageOwner().Narrative(); }
  std::u16string Plain() {
    std::u16string out;
    (void)Editor().GetPlainText(out);
    return out;
  }
  std::u16string Html() {
    std::u16string out;
    (void)Editor().GetHtml(out);
    return out;
  }
  void Click(const char* button) {
    auto* b = form->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  std::string PathOf(int index) { return ToNativePath(form->Collection()->PhotoAt(index)->FileName()); }

  std::unique_ptr<cTopForm> form;
  cQtTextEditWidget* editor_widget = nullptr;
};

TEST_F(NarrativeTabTest, ANarrativeFollowsItsPhotoReachesOnlyItsUserCommentAndSurvivesARestart) {
  const QString paths = CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg"}, "narrativetab");
  Load(paths, 2);
  const std::string first = PathOf(0);
  const std::string before = ExifJson(first);
  ASSERT_EQ(form->Collection()->ActivePhoto(), form->Collection()->PhotoAt(0));
  EXPECT_TRUE(Plain().empty());

  // Typed into the widget, the last word made bold.
  QTest::mouseClick(editor_widget->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  QTest::keyClicks(editor_widget, "Day one at the lake");
  for (int i = 0; i < 4; ++i) QTest::keyClick(editor_widget, Qt::Key_Left, Qt::ShiftModifier);
  auto* bold = form->findChild<QToolButton*>("CornerButtonBold");
  ASSERT_NE(bold, nullptr);
  ASSERT_TRUE(bold->isVisible()) << "the toolbar sits above the editor";
  QTest::mouseClick(bold, Qt::LeftButton);
  EXPECT_TRUE(editor_widget->hasFocus()) << "typing goes on in the editor";
  ASSERT_NE(Html().find(u"font-weight:bold\">lake</div>"), std::u16string::npos) << Utf16ToUtf8(Html());

  // The next photo: the first one's narrative is stored and its file saved at once.
  cLogTail log;
  Click("Next");
  EXPECT_EQ(form->Collection()->ActivePhoto(), form->Collection()->PhotoAt(1));
  EXPECT_TRUE(Plain().empty()) << "the second photo has no narrative";
  EXPECT_NE(log.Since().find("Text saved."), std::string::npos);
  EXPECT_FALSE(form->Collection()->PhotoAt(0)->IsChanged()) << "saved when the picture left it";

  // exiftool sees the narrative element in the photo document; nothing but the UserComment and
  // what any rewrite changes (file size and times) differs.
  const std::string after = ExifJson(first);
  const std::vector<std::string> was = Lines(before);
  bool narrative = false;
  for (const std::string& line : Lines(after)) {
    if (std::find(was.begin(), was.end(), line) != was.end()) continue;
    if (line.find("\"ExifIFD:UserComment\"") != std::string::npos) {
      narrative = line.find("<narrative") != std::string::npos && line.find("lake") != std::string::npos;
      continue;
    }
    EXPECT_NE(line.find("\"System:File"), std::string::npos) << "changed: " << line;
  }
  EXPECT_TRUE(narrative) << after;

  // Back to the first photo: the narrative is there with its formatting.
  Click("Previous");
  EXPECT_EQ(Plain(), u"Day one at the lake");
  EXPECT_NE(Html().find(u"font-weight:bold\">lake</div>"), std::u16string::npos);
  EXPECT_FALSE(Editor().IsModified());

  // Quit and start again: read from the file.
  Close();
  Open();
  Load(paths, 2);
  EXPECT_EQ(Plain(), u"Day one at the lake");
  EXPECT_NE(Html().find(u"font-weight:bold\">lake</div>"), std::u16string::npos);
}

TEST_F(NarrativeTabTest, ALinkToAPhotoShowsItAndBackReturns) {
  Load(CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg", "Pentax.jpg"}, "narrativelink"), 3);
  cImageWindowGrid* collection = form->Collection();
  // A link as another session wrote it: a relative folder and a forward slash.
  ASSERT_GE(Editor().SetHtml(u"<html><body><a href=\"trip/Pentax.jpg\">the waterfall</a></body></html>"), 0);
  editor_widget->TextLoaded();
  QTest::mouseClick(editor_widget->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 8));
  EXPECT_EQ(collection->ActivePhoto(), collection->PhotoAt(2)) << "the link's photo, found by its name";
  auto* back = form->findChild<QPushButton*>("Back");
  EXPECT_TRUE(back->isEnabled());
  EXPECT_TRUE(form->ActivePicture()->BackItem()->IsEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(collection->ActivePhoto(), collection->PhotoAt(0));
  EXPECT_FALSE(back->isEnabled());
}

TEST_F(NarrativeTabTest, CopyTagsToTextAddsTheSelectedCellsBelowTheNarrative) {
  Load(CopyPhotos({"Canon_40D.jpg"}, "narrativecopy"), 1);
  ASSERT_GE(Editor().SetHtml(u"<html><body><div style=\"font-weight:bold\">Rome</div></body></html>"), 0);
  editor_widget->TextLoaded();
  cControlGridBase& grid = form->TagGrid()->Grid();
  ASSERT_GT(grid.ColumnCount(), 0);
  ASSERT_EQ(grid.SelectCell(0, 0), 0);
  const std::u16string cell = grid.Cell(0, 0);
  ASSERT_FALSE(cell.empty());
  form->findChild<QAction*>("MenuTagsCopyToNarrative")->trigger();
  EXPECT_EQ(Plain(), u"Rome\n" + cell + u"\n");
  EXPECT_NE(Html().find(u"font-weight:bold\">Rome</div>"), std::u16string::npos) << "the formatting stays";
  EXPECT_TRUE(form->Collection()->PhotoAt(0)->IsChanged()) << "stored into the photo";
}

// A marker without a photo keeps its own narrative: choosing it stores the photo's edit into the
// photo, and what is typed for the marker goes into its description and title, never a photo.
TEST_F(NarrativeTabTest, AMarkerWithoutAPhotoShowsAndKeepsItsOwnNarrative) {
  Load(CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg"}, "narrativemarker"), 2);
  cImage* photo = form->Collection()->PhotoAt(0);
  QTest::mouseClick(editor_widget->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  QTest::keyClicks(editor_widget, "Harbour");

  // A marker the user adds is chosen at once.
  cWorldMapMenu& map = form->Views()->MainMap();
  ASSERT_EQ(map.AddUserMarkerAt(cCoordinate(47.25, 8.5)), 0);
  cControlMapMarkerBase& marker = map.SelectedMarker();
  ASSERT_EQ(form->Views()->ActiveImageOwner().NarrativeOwner(), &marker);
  EXPECT_FALSE(photo->IsChanged()) << "the photo's narrative was stored and saved";
  EXPECT_EQ(Plain(), u"Added by user") << "the marker's description";

  QTest::mouseClick(editor_widget->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
  QTest::keyClick(editor_widget, Qt::Key_End);
  QTest::keyClicks(editor_widget, " on the hill");
  ASSERT_EQ(form->Collection()->MakeActive(photo), 0);
  EXPECT_EQ(form->Views()->ActiveImageOwner().NarrativeOwner(), nullptr);
  EXPECT_EQ(marker.Title(), u"Added by user on the hill");
  EXPECT_NE(marker.Description().find(u"on the hill"), std::u16string::npos);
  EXPECT_NE(marker.Description().find(u"<narrative"), std::u16string::npos);
  EXPECT_EQ(Plain(), u"Harbour") << "the photo's own narrative, untouched by the marker's";
  EXPECT_FALSE(photo->IsChanged());
}

// A narrative too large for the photo's EXIF data is refused with the reason; the file is as it was.
TEST_F(NarrativeTabTest, ANarrativeTooLargeToStoreIsRefusedAndTheFileKept) {
  Load(CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg"}, "narrativelarge"), 2);
  const std::string path = PathOf(0);
  const std::string before = testsupport::ReadFile(path);
  ASSERT_GE(Editor().SetHtml(std::u16string(70000, u'w')), 0);
  editor_widget->TextLoaded();
  QTest::keyClick(editor_widget, Qt::Key_End);
  QTest::keyClicks(editor_widget, "!");
  ASSERT_TRUE(Editor().IsModified());
  cScriptedResponder::Instance().ClearAsked();
  cScriptedResponder::Instance().PushAnswer(dlg::kOk);
  Click("Next");
  const auto& asked = cScriptedResponder::Instance().Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, QStringLiteral("Can't Save!"));
  EXPECT_TRUE(asked[0].text.contains(QStringLiteral("EXIF"))) << asked[0].text.toStdString();
  EXPECT_EQ(testsupport::ReadFile(path), before);
  EXPECT_TRUE(form->Collection()->PhotoAt(0)->NeedsSaving()) << "the narrative is kept for another try";
}

// A marker's narrative goes into the KML the map writes and comes back, formatting and all, when
// that file is opened again.
TEST_F(NarrativeTabTest, AMarkersNarrativeTravelsThroughKml) {
  Load(CopyPhotos({"Canon_40D.jpg"}, "narrativekml"), 1);
  cWorldMapMenu& map = form->Views()->MainMap();
  ASSERT_EQ(map.AddUserMarkerAt(cCoordinate(47.25, 8.5)), 0);
  ASSERT_GE(
      Editor().SetHtml(u"<html><body>Ferry to <div style=\"font-weight:bold\">Meersburg</div> at 9</body></html>"), 0);
  Editor().SetModified();
  ASSERT_EQ(form->Collection()->MakeActive(form->Collection()->PhotoAt(0)), 0);  // stores it into the marker
  const std::string dir = testsupport::MakeTempDir("narrativekml-out");
  cScriptedResponder::Instance().PushText(QString::fromStdString(dir + "/ferry.kml"));
  form->findChild<QAction*>("MenuMapSaveAs")->trigger();
  ASSERT_TRUE(testsupport::FileExists(dir + "/ferry.kml"));

  form->findChild<QAction*>("MenuMapClear")->trigger();
  cScriptedResponder::Instance().PushText(QString::fromStdString(dir + "/ferry.kml"));
  form->findChild<QAction*>("MenuMapsLoad")->trigger();
  ASSERT_GT(map.OverlayCount(), 0);
  cMapOverlay* overlay = map.Overlay(map.OverlayCount() - 1);
  ASSERT_GT(overlay->MarkerCount(), 0);
  cControlMapMarkerBase* marker = overlay->Marker(0);
  cAppViews::OnMarkerSelected(form->Views(), &map, marker);
  EXPECT_EQ(Plain(), u"Ferry to Meersburg at 9");
  EXPECT_NE(Html().find(u"font-weight:bold\">Meersburg</div>"), std::u16string::npos) << Utf16ToUtf8(Html());
}

// Quitting right after typing keeps the narrative: it is stored and saved before the window goes.
TEST_F(NarrativeTabTest, QuittingAfterTypingKeepsTheNarrative) {
  const QString paths = CopyPhotos({"Canon_40D.jpg"}, "narrativequit");
  Load(paths, 1);
  QTest::mouseClick(editor_widget->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  QTest::keyClicks(editor_widget, "Last words");
  EXPECT_TRUE(form->close());
  std::string comment;
  testsupport::RunCommand("exiftool -s3 -UserComment '" + paths.toStdString() + "'", &comment);
  EXPECT_NE(comment.find("Last words"), std::string::npos) << comment;
}

}  // namespace
