// Tracks on the window's map: "Load GPS Tracks" opens a track file and loads the photos it names,
// "Show Track Points" shows the points, "Create Route"/"End Route" records the device location's
// route, and "Save As" writes the map's markers as KML.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "app/AppViews.h"
#include "app/TopForm.h"
#include "devices/DeviceLocationBase.h"
#include "devices/posix/DeviceZipFile.h"
#include "foundation/DataFolder.h"
#include "foundation/NativePath.h"
#include "maps/TileSources.h"
#include "maps/qt/MapWidget.h"
#include "maps/qt/TileServer.h"
#include "maps/view/MapMarker.h"
#include "maps/view/MapOverlay.h"
#include "maps/view/WorldMap.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

// A walk that starts beside the photo (DSCN0010, at 43.46745, 11.88513) and names it.
constexpr const char* kWalk = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Document><name>walk</name>
<Folder><Placemark><name>Town walk</name><gx:Track>
<when>2024-05-01T10:00:00Z</when><when>2024-05-01T10:05:00Z</when><when>2024-05-01T10:10:00Z</when>
<when>2024-05-01T10:15:00Z</when>
<gx:coord>11.8790 43.4650 300</gx:coord><gx:coord>11.8820 43.4668 301</gx:coord>
<gx:coord>11.8851 43.4674 302</gx:coord><gx:coord>11.8880 43.4700 303</gx:coord>
</gx:Track></Placemark></Folder>
<Placemark><description title="Market"><![CDATA[<table style="width:480px"><tr><td><img src="DSCN0010.jpg"/></td></tr></table>]]></description>
<Point><coordinates>11.8851,43.4674,0</coordinates></Point></Placemark>
</Document></kml>
)";

// Every test builds a fresh 1280×800 main window and a temporary folder holding the fixture photo
// and the walk track, so the tests share no map or collection state.
struct MapTracksTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    // The responder is activated before the window exists, so every file dialog or message the
    // form raises takes its answer from the scripted queue instead of blocking.
    cScriptedResponder::Instance().Activate();
    form = std::make_unique<cTopForm>();
    form->resize(1280, 800);
    form->show();
    dir = testsupport::MakeTempDir("maptracks");
    testsupport::CopyFixture("jpeg/DSCN0010.jpg", dir + "/DSCN0010.jpg");
    // walk.kml names DSCN0010.jpg relative to itself, so the photo must sit in the same folder for
    // the load to find it.
    testsupport::WriteFile(dir + "/walk.kml", kWalk);
  }
  void TearDown() override {
    // The form is destroyed while the responder is still active, in the reverse order of SetUp.
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  void ShowMapTab() {
    auto* tabs = form->findChild<QTabWidget*>("EditPictureTabs");
    tabs->setCurrentWidget(form->findChild<QWidget*>("EditPictureTabMap"));
    // The short wait lets the tab switch and the map widget's layout settle before anything reads
    // positions or pixels.
    QTest::qWait(50);
  }
  QAction* Item(const char* name) const { return form->findChild<QAction*>(name); }
  cWorldMapMenu& Map() const { return form->Views()->ActiveImageOwner().Map(); }
  cMapWidget& Widget() const { return form->Views()->ActiveImageOwner().MapWidget(); }
  // Scans a (2·reach+1)² square around the point, 49 pixels for reach 3, and matches when each
  // channel differs by less than 30; for example, (20,140,10) against (0,128,0) differs by 20, 12
  // and 10, so it counts.
  bool ColourNear(QPoint at, QRgb colour, int reach) const {
    const QImage image = Widget().grab().toImage();
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const QPoint p(at.x() + dx, at.y() + dy);
        // Points past the grabbed image's edge are skipped rather than read.
        if (!image.rect().contains(p)) continue;
        const QRgb c = image.pixel(p);
        if (std::abs(qRed(c) - qRed(colour)) < 30 && std::abs(qGreen(c) - qGreen(colour)) < 30 &&
            std::abs(qBlue(c) - qBlue(colour)) < 30)
          return true;
      }
    return false;
  }
  // Converts through the live map projection, so the result depends on the current zoom and
  // centre; lround sends 412.5 to 413.
  QPoint PointOf(double latitude, double longitude) const {
    double x = 0, y = 0;
    Widget().Map().FromLatLngToXY(latitude, longitude, x, y);
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }

  std::unique_ptr<cTopForm> form;
  std::string dir;
};

}  // namespace

TEST_F(MapTracksTest, LoadGpsTracksShowsTheTrackAndLoadsThePhotosItNames) {
  ShowMapTab();
  ASSERT_TRUE(Item("MenuMapsLoad")->isEnabled());
  // Cancelled: nothing changes.
  cScriptedResponder::Instance().PushText(QString());
  Item("MenuMapsLoad")->trigger();
  EXPECT_EQ(Map().OverlayCount(), 0);

  cScriptedResponder::Instance().PushText(QString::fromStdString(dir + "/walk.kml"));
  Item("MenuMapsLoad")->trigger();
  ASSERT_EQ(Map().OverlayCount(), 1);
  const cMapOverlay& walk = *Map().Overlay(0);
  // One marker comes from the gx:Track placemark and one from the Market point placemark.
  ASSERT_EQ(walk.MarkerCount(), 2);
  EXPECT_EQ(walk.Marker(0)->GroupName(), u"Town walk");
  EXPECT_EQ(walk.Marker(0)->ChildCount(), 3);
  // The map stands on the track's start, and the next choice starts in the track's folder.
  EXPECT_NEAR(Widget().Map().CenterLatitude(), 43.4650, 1e-6);
  EXPECT_NEAR(Widget().Map().CenterLongitude(), 11.8790, 1e-6);
  // The remembered folder is kept in the internal path form with a trailing backslash.
  EXPECT_EQ(Map().DefaultFolder(), testsupport::Internal(dir) + u"\\");
  // The photo the track names joined the collection.
  ASSERT_EQ(form->Collection()->Count(), 1);
  EXPECT_EQ(form->Collection()->PhotoAt(0)->FileName(), testsupport::Internal(dir + "/DSCN0010.jpg"));

  // The track is drawn in its green.
  ASSERT_EQ(Map().SetZoomLevel(15), 0);
  ASSERT_EQ(Map().SetCenter(43.4674, 11.8840), 0);
  QTest::qWait(50);
  // This is the midpoint of the second and third track points: (43.4668+43.4674)/2 = 43.4671 and
  // (11.8820+11.8851)/2 = 11.88355.
  const QPoint between = PointOf(43.4671, 11.88355);
  EXPECT_TRUE(ColourNear(between, qRgb(0, 128, 0), 3)) << "the line between two points";
  // Twenty-five pixels below the line, no green is expected, so a match above cannot come from a
  // green background.
  EXPECT_FALSE(ColourNear(between + QPoint(0, 25), qRgb(0, 128, 0), 3)) << "and only there";

  // "Show Track Points" shows them, and hides them again.
  QAction* points = Item("MenuMapShowTrackPoints");
  ASSERT_TRUE(points->isCheckable());
  points->trigger();
  EXPECT_TRUE(points->isChecked());
  EXPECT_TRUE(walk.Marker(0)->Child(1)->IsVisible());
  points->trigger();
  EXPECT_FALSE(walk.Marker(0)->Child(1)->IsVisible());

  // A picture of the tab for the documentation, when one is asked for: tiles served on 127.0.0.1.
  if (const char* shot = std::getenv("GLIMMERBOX_MAP_TRACK_SCREENSHOT")) {
    maptest::cTileServer server;
    cTileSources sources = form->Views()->ActiveImageOwner().Sources();
    sTileSource local;
    local.name = u"local-test";
    local.url = server.UrlTemplate().toStdU16String();
    local.attribution = u"Test tiles served on 127.0.0.1";
    ASSERT_TRUE(sources.Put(local));
    sources.SetSourceOfKind(4, local.name);
    Widget().SetSources(sources);
    Map().SetSources(sources);
    // The probe always reports the network as present and SetOnlyLocal(false) allows tile
    // fetching, so the local server is actually contacted.
    Widget().Loader().SetNetworkProbe([] { return true; });
    Widget().Map().SetOnlyLocal(false);
    ASSERT_EQ(Map().SetMapKind(4), 0);
    if (auto* splitter = form->findChild<QSplitter*>("PhotoDataLayout")) splitter->setSizes({420, 860});
    points->trigger();
    // This wait gives the tiles time to arrive before the window is grabbed.
    QTest::qWait(1500);
    form->grab().save(QString::fromLocal8Bit(shot));
  }
}

TEST_F(MapTracksTest, AKmzIsUnpackedIntoTheDataFolderAndItsKmlShown) {
  {
    cDeviceZipFile zip(testsupport::Internal(dir + "/trip.kmz"));
    ASSERT_EQ(zip.AddFileAs(testsupport::Internal(dir + "/walk.kml"), u"doc.kml"), 0);
    ASSERT_EQ(zip.AddFileAs(testsupport::Internal(dir + "/DSCN0010.jpg"), u"DSCN0010.jpg"), 0);
    ASSERT_EQ(zip.Close(), 0);
  }
  ShowMapTab();
  cScriptedResponder::Instance().PushText(QString::fromStdString(dir + "/trip.kmz"));
  Item("MenuMapsLoad")->trigger();
  ASSERT_EQ(Map().OverlayCount(), 1);
  // The archive is expected to be unpacked under a folder named after its file stem, trip.
  const std::u16string unpacked = DataFolderInternal() + u"GpsTracks\\trip\\";
  EXPECT_EQ(Map().Overlay(0)->FileName(), unpacked + u"doc.kml");
  EXPECT_EQ(Map().Overlay(0)->MarkerCount(), 2);
  // The photo inside the archive is the one the collection got.
  ASSERT_EQ(form->Collection()->Count(), 1);
  EXPECT_EQ(form->Collection()->PhotoAt(0)->FileName(), unpacked + u"DSCN0010.jpg");
}

TEST_F(MapTracksTest, CreateRouteRecordsTheLocationUntilEndRoute) {
  ShowMapTab();
  QAction* route = Item("MenuMapCreateRoute");
  ASSERT_TRUE(route->isEnabled());
  EXPECT_EQ(route->text(), QStringLiteral("Create Route"));
  route->trigger();
  EXPECT_EQ(route->text(), QStringLiteral("End Route"));
  EXPECT_EQ(Map().RouteState(), cTrackRecord::kRecording);
  // Three positions are reported, each 0.001° north and east of the one before.
  for (double step : {0.0, 0.001, 0.002})
    ASSERT_EQ(Location().SetPosition(47.0 + step, 8.0 + step, cDeviceLocationBase::kReportedAltitude), 0);
  ASSERT_NE(Map().RouteRecord(), nullptr);
  const cTrackRecord& record = *Map().RouteRecord();
  ASSERT_EQ(record.MarkerCount(), 1);
  EXPECT_EQ(record.Marker(0)->ChildCount(), 2);
  // The location marker only passes by while recording.
  EXPECT_FALSE(Map().LocationMarker().IsVisible());

  route->trigger();
  EXPECT_EQ(route->text(), QStringLiteral("Create Route"));
  EXPECT_EQ(Map().RouteState(), cTrackRecord::kStopped);
  // Ending the route is expected to leave its file on disk.
  EXPECT_TRUE(testsupport::FileExists(ToNativePath(record.FileName())));
  // Stopped: the location no longer joins the route.
  ASSERT_EQ(Location().SetPosition(47.5, 8.5, cDeviceLocationBase::kReportedAltitude), 0);
  // The count stays at 2 after stopping, so a new position no longer extends the record.
  EXPECT_EQ(record.Marker(0)->ChildCount(), 2);

  route->trigger();
  EXPECT_EQ(route->text(), QStringLiteral("End Route"));
  // Clearing the map while recording is expected to end the route and drop the record.
  Item("MenuMapClear")->trigger();
  EXPECT_EQ(route->text(), QStringLiteral("Create Route"));
  EXPECT_EQ(Map().RouteRecord(), nullptr);
}

TEST_F(MapTracksTest, SaveAsWritesTheMarkersAsKml) {
  ShowMapTab();
  // Nothing on the map: the user is told, nothing is asked.
  cScriptedResponder::Instance().ClearAsked();
  Item("MenuMapSaveAs")->trigger();
  ASSERT_FALSE(cScriptedResponder::Instance().Asked().empty());
  EXPECT_TRUE(cScriptedResponder::Instance().Asked().back().text.contains("nothing to save"));

  ASSERT_EQ(Map().AddUserMarkerAt(cCoordinate(47.5, 8.7)), 0);
  cScriptedResponder::Instance().PushText(QString::fromStdString(dir + "/places.kml"));
  Item("MenuMapSaveAs")->trigger();
  const std::string written = testsupport::ReadFile(dir + "/places.kml");
  EXPECT_NE(written.find("<kml"), std::string::npos);
  // The marker's coordinates are expected in KML's longitude,latitude order, so 47.5, 8.7 appears
  // as "8.7,47.5".
  EXPECT_NE(written.find("8.7,47.5"), std::string::npos);
}
