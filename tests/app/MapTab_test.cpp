// The map of the window: the active photo's place on the Map tab, photo markers made from the
// selection, a click on a marker choosing its photo, the Maps menu, and the sieve's GPS criterion
// chosen on the location dialog's map.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/AppViews.h"
#include "app/SearchDialog.h"
#include "app/SelectGpsMap.h"
#include "app/TopForm.h"
#include "devices/DeviceLocationBase.h"
#include "foundation/NativePath.h"
#include "foundation/RetCode.h"
#include "maps/TileSources.h"
#include "maps/qt/MapWidget.h"
#include "maps/qt/TileServer.h"
#include "maps/view/MapMarker.h"
#include "maps/view/WorldMap.h"
#include "markup/Coordinate.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/QtDialogPhotos.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct MapTabTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    form = std::make_unique<cTopForm>();
    form->resize(1280, 800);
    form->show();
  }
  void TearDown() override {
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }

  void Load(const std::vector<std::string>& names) {
    cScriptedResponder::Instance().PushText(CopyPhotos(names, "maptab"));
    form->findChild<QAction*>("Open")->trigger();
    ASSERT_EQ(form->Collection()->Count(), static_cast<int>(names.size()));
  }
  cImage* Photo(const char* name) const { return form->Collection()->FindByName(QString(name).toStdU16String()); }
  void ShowMapTab() {
    auto* tabs = form->findChild<QTabWidget*>("EditPictureTabs");
    tabs->setCurrentWidget(form->findChild<QWidget*>("EditPictureTabMap"));
    QTest::qWait(50);
  }
  cAppViewActiveImageOwner& Owner() const { return form->Views()->ActiveImageOwner(); }
  cWorldMapMenu& Map() const { return Owner().Map(); }
  cMapWidget& Widget() const { return Owner().MapWidget(); }
  QPoint PointOf(double latitude, double longitude) const {
    double x = 0, y = 0;
    Widget().Map().FromLatLngToXY(latitude, longitude, x, y);
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
  // Whether a pin of about this colour is drawn just above the point (pins stand on their point).
  bool PinColourAbove(QPoint at, QRgb colour) const {
    const QImage image = Widget().grab().toImage();
    for (int dy = 8; dy <= 26; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const QPoint p(at.x() + dx, at.y() - dy);
        if (!image.rect().contains(p)) continue;
        const QRgb c = image.pixel(p);
        if (std::abs(qRed(c) - qRed(colour)) < 30 && std::abs(qGreen(c) - qGreen(colour)) < 30 &&
            std::abs(qBlue(c) - qBlue(colour)) < 30)
          return true;
      }
    return false;
  }

  std::unique_ptr<cTopForm> form;
};

// DSCN0010 lies at 43.46745, 11.88513; DSCN0029 some 400 m to its west; Canon_40D has no GPS data.
constexpr double kLat10 = 43.4674483333333, kLon10 = 11.8851266666639;
constexpr double kLat29 = 43.4682433333306, kLon29 = 11.8801716666389;

}  // namespace

TEST_F(MapTabTest, TheActivePhotoShowsWhereItWasTakenAndAPhotoWithoutGpsShowsNothing) {
  Load({"DSCN0010.jpg", "Canon_40D.jpg"});
  ShowMapTab();
  EXPECT_TRUE(form->findChild<QMenu*>("MenuMainMaps")->isEnabled());
  ASSERT_EQ(form->Collection()->MakeActive(Photo("DSCN0010.jpg")), 0);
  // No marker stands for the photo: the position marker (blue, not editable) shows its place, in view.
  cControlMapMarkerBase& position = Owner().PositionMarker();
  EXPECT_TRUE(position.IsVisible());
  EXPECT_NEAR(position.Latitude(), kLat10, 1e-6);
  EXPECT_NEAR(position.Longitude(), kLon10, 1e-6);
  EXPECT_TRUE(Map().IsInView(kLat10, kLon10));
  QTest::qWait(50);
  EXPECT_TRUE(PinColourAbove(PointOf(kLat10, kLon10), qRgb(0, 0, 255))) << "the blue pin is drawn on its place";

  // A photo without a position hides the marker and leaves the map where it was.
  const double centreLat = Widget().Map().CenterLatitude();
  ASSERT_EQ(form->Collection()->MakeActive(Photo("Canon_40D.jpg")), 0);
  EXPECT_FALSE(position.IsVisible());
  EXPECT_DOUBLE_EQ(Widget().Map().CenterLatitude(), centreLat);
  // A click on the map where no marker is becomes the program's current position.
  const QPoint spot(20, 20);
  QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, spot);
  double lat = 0, lon = 0;
  Widget().Map().FromXYToLatLng(spot.x(), spot.y(), lat, lon);
  EXPECT_NEAR(Location().Position().LatitudeDegrees(), lat, 1e-6);
  EXPECT_NEAR(Location().Position().LongitudeDegrees(), lon, 1e-6);
  EXPECT_DOUBLE_EQ(Location().Position().AltitudeMetres(), cDeviceLocationBase::kReportedAltitude);
  // The pointer text follows the pointer over the map.
  QTest::mouseMove(&Widget(), PointOf(kLat10, kLon10));
  QTest::qWait(20);
  EXPECT_TRUE(form->findChild<QLabel*>("TextMapCoordinate")->text().startsWith("Zoom="))
      << form->findChild<QLabel*>("TextMapCoordinate")->text().toStdString();
}

TEST_F(MapTabTest, CreateMapMarkersMarksTheSelectedPhotosWithAPositionAndAClickOnOneChoosesItsPhoto) {
  Load({"DSCN0010.jpg", "DSCN0029.jpg", "Canon_40D.jpg"});
  ShowMapTab();
  for (const char* name : {"DSCN0010.jpg", "DSCN0029.jpg", "Canon_40D.jpg"}) (void)Photo(name)->SetSelected(true);
  form->findChild<QAction*>("CreateMapMarkersSelect")->trigger();
  std::vector<std::u16string> files;
  Map().CollectPhotoFiles(files);
  EXPECT_EQ(files.size(), 2u) << "the photo without GPS data gets no marker";
  EXPECT_EQ(form->findChild<QLabel*>("StatusFileCount")->text(), QStringLiteral("2 map markers made"));

  // The active photo's own marker is selected (white) and the position marker stays hidden.
  ASSERT_EQ(form->Collection()->MakeActive(Photo("DSCN0010.jpg")), 0);
  cControlMapMarkerBase& selected = Map().SelectedMarker();
  ASSERT_TRUE(IsMarker(&selected));
  EXPECT_EQ(selected.PhotoFile(), Photo("DSCN0010.jpg")->FileName());
  EXPECT_FALSE(Owner().PositionMarker().IsVisible());

  // Both markers in view, apart: a click on the other one makes its photo the active one, alone.
  ASSERT_EQ(Map().SetZoomLevel(15), 0);
  ASSERT_EQ(Map().SetCenter((kLat10 + kLat29) / 2, (kLon10 + kLon29) / 2), 0);
  QTest::qWait(50);
  const QPoint other = PointOf(kLat29, kLon29);
  ASSERT_TRUE(Widget().rect().contains(other));
  QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, other - QPoint(0, 12));
  EXPECT_EQ(form->Collection()->ActivePhoto(), Photo("DSCN0029.jpg"));
  EXPECT_EQ(form->Collection()->SelectedCount(), 0);
  EXPECT_EQ(Map().SelectedMarker().PhotoFile(), Photo("DSCN0029.jpg")->FileName());
  QTest::qWait(50);
  EXPECT_TRUE(PinColourAbove(other, qRgb(255, 255, 255))) << "the selected marker is drawn white";

  // A picture of the tab for the documentation, when one is asked for: tiles served on 127.0.0.1.
  if (const char* shot = std::getenv("GLIMMERBOX_MAP_SCREENSHOT")) {
    maptest::cTileServer server;
    cTileSources sources = Owner().Sources();
    sTileSource local;
    local.name = u"local-test";
    local.url = server.UrlTemplate().toStdU16String();
    local.attribution = u"Test tiles served on 127.0.0.1";
    ASSERT_TRUE(sources.Put(local));
    sources.SetSourceOfKind(4, local.name);
    Widget().SetSources(sources);
    Map().SetSources(sources);
    Widget().Loader().SetNetworkProbe([] { return true; });
    Widget().Map().SetOnlyLocal(false);
    ASSERT_EQ(Map().SetMapKind(4), 0);
    if (auto* splitter = form->findChild<QSplitter*>("PhotoDataLayout")) splitter->setSizes({420, 860});
    QTest::qWait(1500);
    form->grab().save(QString::fromLocal8Bit(shot));
  }

  // "Clear Map" takes the markers away.
  form->findChild<QAction*>("MenuMapClear")->trigger();
  files.clear();
  Map().CollectPhotoFiles(files);
  EXPECT_TRUE(files.empty());
  EXPECT_FALSE(IsMarker(&Map().SelectedMarker()));
}

TEST_F(MapTabTest, TheMapsMenuChoosesTheKindForBothMaps) {
  ShowMapTab();
  // The location dialog, once made, shows the kind the main map shows.
  cScriptedResponder::Instance().PushAnswer(8);
  form->findChild<cSearchDialog*>()->findChild<QPushButton*>("ButtonGps")->click();
  auto* location = form->findChild<cSelectGpsMap*>();
  ASSERT_NE(location, nullptr);
  struct Case {
    const char* item;
    int kind;
  };
  const Case cases[] = {{"MenuMapStreet", 5}, {"MenuMapImagery", 3}, {"MenuMapOSM", 2}, {"MenuMapTopo", 4}};
  for (const Case& c : cases) {
    form->findChild<QAction*>(c.item)->trigger();
    EXPECT_EQ(Map().MapKind(), c.kind) << c.item;
    EXPECT_EQ(Widget().Map().TileSource(), Owner().Sources().SourceNameOfKind(c.kind)) << c.item;
    EXPECT_EQ(location->Map().TileSource(), Widget().Map().TileSource()) << c.item;
  }
  // "Local Map Storage" on a source whose policy forbids it says why and downloads nothing.
  cScriptedResponder::Instance().PushAnswer(7);
  form->findChild<QAction*>("MenuMapLocalStorage")->trigger();
  EXPECT_FALSE(form->Views()->MapDownloading());
}

TEST_F(MapTabTest, TheSieveFindsThePhotosInsideTheAreaFramedOnTheLocationMap) {
  Load({"DSCN0010.jpg", "DSCN0029.jpg", "FurnaceCreekInn.jpg"});
  // The main map over the first photo, close in: the location dialog takes its place and level.
  ASSERT_EQ(Map().SetZoomLevel(12), 0);
  ASSERT_EQ(Map().SetCenter(kLat10, kLon10), 0);
  auto* search = form->findChild<cSearchDialog*>();
  ASSERT_NE(search, nullptr);
  auto* gps = search->findChild<QPushButton*>("ButtonGps");
  ASSERT_TRUE(gps->isEnabled());
  cScriptedResponder::Instance().PushAnswer(7);
  gps->click();
  auto* location = form->findChild<cSelectGpsMap*>();
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->windowTitle(), QStringLiteral("Select Location"));
  EXPECT_EQ(location->Map().Zoom(), 12);
  EXPECT_NEAR(location->Centre().LatitudeDegrees(), kLat10, 1e-9);
  const double radius = location->RadiusMiles();
  EXPECT_GT(radius, 0.3);  // DSCN0029 lies about a quarter of a mile away
  EXPECT_LT(radius, 100.0);
  EXPECT_EQ(search->findChild<QLabel*>("TextGpsPos")->text(), QStringLiteral("43.467448, 11.885127"));
  if (const char* shot = std::getenv("GLIMMERBOX_LOCATION_SCREENSHOT")) {
    location->show();
    QTest::qWait(300);
    location->grab().save(QString::fromLocal8Bit(shot));
    location->hide();
  }

  cScriptedResponder::Instance().PushAnswer(7);
  form->findChild<QAction*>("search")->trigger();
  EXPECT_TRUE(Photo("DSCN0010.jpg")->IsSelected());
  EXPECT_TRUE(Photo("DSCN0029.jpg")->IsSelected());
  EXPECT_FALSE(Photo("FurnaceCreekInn.jpg")->IsSelected());

  // Cancelled, the dialog leaves the criterion as it was.
  search->ClearAll();
  cScriptedResponder::Instance().PushAnswer(8);
  gps->click();
  EXPECT_TRUE(search->findChild<QLabel*>("TextGpsPos")->text().isEmpty());
}

// The place chosen on the map becomes the photo's GPS position; the save writes that and nothing else.
TEST_F(MapTabTest, SetPhotoLocationGivesTheActivePhotoItsPlaceAndTheSaveWritesOnlyGps) {
  Load({"Canon_40D.jpg"});
  ShowMapTab();
  cImage* photo = Photo("Canon_40D.jpg");
  ASSERT_EQ(form->Collection()->MakeActive(photo), 0);
  const std::string file = ToNativePath(photo->FileName());
  std::string before;
  ASSERT_EQ(testsupport::RunCommand("exiftool -j -a -G1 -n '" + file + "'", &before), 0);

  EXPECT_EQ(form->Views()->MapSetPhotoLocation(cCoordinate(cCoordinate::kUnset, cCoordinate::kUnset)), rc::kInvalid);
  EXPECT_FALSE(photo->IsChanged());
  ASSERT_EQ(form->Views()->MapSetPhotoLocation(cCoordinate(47.5, 8.625)), 0);
  EXPECT_TRUE(photo->IsChanged());
  EXPECT_TRUE(Owner().PositionMarker().IsVisible()) << "the map shows the photo's new place";
  EXPECT_NEAR(Owner().PositionMarker().Latitude(), 47.5, 1e-9);

  form->findChild<QAction*>("FileSavePicture")->trigger();
  EXPECT_FALSE(photo->IsChanged());
  std::string after;
  ASSERT_EQ(testsupport::RunCommand("exiftool -j -a -G1 -n '" + file + "'", &after), 0);
  // Line by line (exiftool writes one tag a line): what changed is the GPS group, the program's own
  // record in the UserComment (the photo's document, stamped at every save) and what a rewrite of
  // the file must change (its size and times).
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const std::vector<std::string> was = lines(before), now = lines(after);
  std::vector<std::string> changed;
  for (const std::string& line : now)
    if (std::find(was.begin(), was.end(), line) == was.end()) changed.push_back(line);
  bool latitude = false, longitude = false;
  for (const std::string& line : changed) {
    latitude = latitude || line.find("\"GPS:GPSLatitude\": 47.5,") != std::string::npos;
    // The seconds are stored as a rational: 8.625 comes back within a millionth of a second.
    longitude = longitude || line.find("\"GPS:GPSLongitude\": 8.62499999") != std::string::npos ||
                line.find("\"GPS:GPSLongitude\": 8.625,") != std::string::npos;
    const bool expected = line.find("\"GPS:") != std::string::npos || line.find("\"System:File") != std::string::npos ||
                          line.find("\"Composite:GPS") != std::string::npos ||
                          line.find("\"IFD0:GPSInfo\"") != std::string::npos ||
                          line.find("\"ExifIFD:UserComment\": \"<Glimmerbox>") != std::string::npos;
    EXPECT_TRUE(expected) << "changed: " << line;
  }
  EXPECT_TRUE(latitude && longitude) << after;
}

// The tile sources come from the configuration, which is read at start-up, after the window was
// built; a configuration without them gets the built-in ones written into it.
TEST(MapTabConfiguration, TheWindowsMapUsesTheConfiguredSourcesAndWritesTheDefaultsWhenThereAreNone) {
  EnsureQtApp();
  cScriptedResponder::Instance().Activate();
  const std::string config = std::string(std::getenv("GLIMMERBOX_HOME")) + "/GlimmerboxConfig.xml";
  const std::string kept = testsupport::FileExists(config) ? testsupport::ReadFile(config) : std::string();
  testsupport::WriteFile(config,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GlimmerboxConfig>\n<MapSources>\n"
                         "<Source name=\"mine\" url=\"http://127.0.0.1:9/{z}/{x}/{y}.png\" attribution=\"Mine\"/>\n"
                         "<Kind number=\"4\" source=\"mine\"/>\n</MapSources>\n</GlimmerboxConfig>\n");
  {
    cTopForm form;
    EXPECT_EQ(form.Views()->ActiveImageOwner().MapWidget().Map().TileSource(), u"mine");
    EXPECT_NE(form.Views()->ActiveImageOwner().Sources().Find(u"mine"), nullptr);
  }
  // A kind whose source is unknown does not stop the start with a box: the map shows that it has
  // no source (the scripted responder would take the box's answer; none is given).
  testsupport::WriteFile(config,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GlimmerboxConfig>\n<MapSources>\n"
                         "<Kind number=\"4\" source=\"nowhere\"/>\n</MapSources>\n</GlimmerboxConfig>\n");
  cScriptedResponder::Instance().ClearAsked();
  {
    cTopForm form;
    EXPECT_EQ(form.Views()->ActiveImageOwner().MapWidget().Map().TileSource(), u"nowhere");
    for (const auto& asked : cScriptedResponder::Instance().Asked())
      EXPECT_FALSE(asked.text.contains(QStringLiteral("source"))) << asked.text.toStdString();
  }
  testsupport::WriteFile(config, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GlimmerboxConfig/>\n");
  {
    cTopForm form;
    EXPECT_EQ(form.Views()->ActiveImageOwner().MapWidget().Map().TileSource(), u"opentopomap");
  }
  const std::string written = testsupport::ReadFile(config);
  EXPECT_NE(written.find("<MapSources"), std::string::npos) << written;
  EXPECT_NE(written.find("tile.openstreetmap.org"), std::string::npos) << written;
  if (kept.empty())
    std::remove(config.c_str());
  else
    testsupport::WriteFile(config, kept);
  cScriptedResponder::Instance().Deactivate();
}

// A shown area's radius is half its shorter side.
TEST(SelectGpsMap, TheRadiusIsHalfTheShorterSide) {
  const cCoordinate centre(0.0, 0.0);
  // Twice as wide as high: the half height.
  const double wide = AreaRadiusMiles(centre, -1.0, -2.0);
  EXPECT_NEAR(wide, centre.DistanceMiles(cCoordinate(-1.0, 0.0)), 1e-9);
  // Twice as high as wide: the half width.
  const double tall = AreaRadiusMiles(centre, -2.0, -1.0);
  EXPECT_NEAR(tall, centre.DistanceMiles(cCoordinate(0.0, -1.0)), 1e-9);
  EXPECT_NEAR(wide, tall, 1e-6);
}
