#include "maps/view/ControlMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "MapViewFixture.h"
#include "devices/DeviceLocationBase.h"
#include "foundation/NativePath.h"
#include "maps/TileSources.h"
#include "maps/view/MapMarker.h"
#include "support/TestSupport.h"

namespace {

// --- zoom ---

struct ZoomCase {
  int start;
  bool in;
  bool refused;
  int level_after;
};
constexpr ZoomCase kZoomCases[] = {
    {17, true, true, 17},    // the highest level a request reaches
    {4, false, true, 4},     // the lowest
    {16, true, false, 17},   //
    {5, false, false, 4},    //
    {18, false, false, 17},  // a view beyond the limits may come back
    {18, true, true, 18},    //
    {2, true, false, 3},     // from below 3 a request may climb back
};

TEST_F(MapView, ZoomRefusesBeyondLevels4To17) {
  for (const ZoomCase& c : kZoomCases) {
    component.SetZoom(c.start);
    ASSERT_EQ(component.Zoom(), c.start);
    const i32 result = c.in ? map->ZoomIn() : map->ZoomOut();
    EXPECT_EQ(result < 0, c.refused) << "from " << c.start << (c.in ? " in" : " out");
    if (c.refused) {
      EXPECT_EQ(result, rc::kNotFound);
    }
    EXPECT_EQ(component.Zoom(), c.level_after) << "from " << c.start;
  }
}

TEST_F(MapView, ZoomScaleFollowsTheLevel) {
  EXPECT_EQ(cControlMapBase::LevelOfScale(1.0), 5);
  EXPECT_EQ(cControlMapBase::LevelOfScale(1.8), 9);
  ASSERT_EQ(map->SetZoomLevel(9), 0);
  EXPECT_EQ(component.Zoom(), 9);
  EXPECT_DOUBLE_EQ(map->MapScale(), 9.01 / 5);
  // The wheel changes the level on the component; the scale follows, and the next step counts from it.
  component.ZoomAt(2, kWidth / 2.0, kHeight / 2.0);
  EXPECT_DOUBLE_EQ(map->MapScale(), 11 / 5.0);
  ASSERT_EQ(map->ZoomIn(), 0);
  EXPECT_EQ(component.Zoom(), 12);
}

// --- pointer text ---

TEST_F(MapView, PointerTextShowsZoomAndPosition) {
  cControlTextboxBase text(nullptr);
  map->SetPointerTextControl(&text);
  component.SetCenter(47.25, 8.5);
  // Before the pointer came over the map, the text says where the map is.
  ASSERT_EQ(map->SetZoomLevel(12), 0);
  EXPECT_EQ(text.Text(), u"Zoom=12 @ 47.250000, 8.500000");
  component.PointerMove(kWidth / 2.0, kHeight / 2.0);
  EXPECT_EQ(text.Text(), u"Zoom=12 @ 47.250000, 8.500000");
  // A zoom step writes it again with the new level.
  ASSERT_EQ(map->ZoomIn(), 0);
  EXPECT_EQ(text.Text().substr(0, 8), u"Zoom=13 ");
}

// --- pans ---

struct PanCase {
  const char* name;
  i32 (cControlMapBase::*pan)();
  double quarter_lat;  // the centre moves by this many quarters of the view's height
  double quarter_lon;
};
const PanCase kPans[] = {
    {"west", &cControlMapBase::PanWest, 0, -1},
    {"east", &cControlMapBase::PanEast, 0, 1},
    {"north", &cControlMapBase::PanNorth, 1, 0},
    {"south", &cControlMapBase::PanSouth, -1, 0},
};

TEST_F(MapView, PansByAQuarterOfTheView) {
  for (const PanCase& c : kPans) {
    component.SetZoom(10);
    component.SetCenter(47.25, 8.5);
    const double height = component.NorthEastLatitude() - component.SouthWestLatitude();
    const double width = component.NorthEastLongitude() - component.SouthWestLongitude();
    ASSERT_EQ((map.get()->*c.pan)(), 0);
    EXPECT_NEAR(component.CenterLatitude(), 47.25 + c.quarter_lat * height / 4, 1e-9) << c.name;
    EXPECT_NEAR(component.CenterLongitude(), 8.5 + c.quarter_lon * width / 4, 1e-9) << c.name;
  }
}

TEST_F(MapView, IsInViewIsStrictAndTakesMarkerValuesAsInView) {
  component.SetZoom(10);
  component.SetCenter(47.25, 8.5);
  EXPECT_TRUE(map->IsInView(47.25, 8.5));
  EXPECT_FALSE(map->IsInView(47.25, component.NorthEastLongitude()));
  EXPECT_FALSE(map->IsInView(component.NorthEastLatitude(), 8.5));
  EXPECT_FALSE(map->IsInView(-33.9, 151.2));
  EXPECT_TRUE(map->IsInView(cCoordinate::kUnset, 151.2));
}

// --- ShowLocation ---

struct ShowCase {
  const char* name;
  bool network;
  bool set;         // a position, or the unset one
  double lat, lon;  // the position shown (when set)
  int start_level;
  double start_lat, start_lon;
  i32 result;
  int level_after;
  double lat_after, lon_after;
};
constexpr double kHomeLat = cDeviceLocationBase::kHomeLatitude;
constexpr double kHomeLon = cDeviceLocationBase::kHomeLongitude;
const ShowCase kShows[] = {
    {"unset, home out of view", true, false, 0, 0, 12, -33.9, 151.2, rc::kNotFound, 5, kHomeLat, kHomeLon},
    {"unset, home in view", true, false, 0, 0, 12, kHomeLat + 0.001, kHomeLon, rc::kNotFound, 12, kHomeLat + 0.001,
     kHomeLon},
    {"in view, zoomed out, online", true, true, 47.3, 8.6, 6, 47.25, 8.5, 0, 9, 47.3, 8.6},
    {"in view, zoomed in, online", true, true, 47.3, 8.6, 11, 47.25, 8.5, 0, 11, 47.25, 8.5},
    {"out of view, offline", false, true, -33.9, 151.2, 6, 47.25, 8.5, 0, 6, -33.9, 151.2},
    {"in view, zoomed out, offline", false, true, 47.3, 8.6, 6, 47.25, 8.5, 0, 6, 47.25, 8.5},
};

TEST_F(MapView, ShowLocationZoomsOnlyOnlineAndMovesOnlyWhenNeeded) {
  for (const ShowCase& c : kShows) {
    service.network = c.network;
    component.SetZoom(c.start_level);
    component.SetCenter(c.start_lat, c.start_lon);
    map->FollowZoom(c.start_level);
    const cCoordinate position = c.set ? cCoordinate(c.lat, c.lon) : cCoordinate(cCoordinate::kUnset, 0.0);
    EXPECT_EQ(map->ShowLocation(position), c.result) << c.name;
    EXPECT_EQ(component.Zoom(), c.level_after) << c.name;
    EXPECT_NEAR(component.CenterLatitude(), c.lat_after, 1e-9) << c.name;
    EXPECT_NEAR(component.CenterLongitude(), c.lon_after, 1e-9) << c.name;
  }
}

// --- kinds and tile time-outs ---

TEST_F(MapView, MapKindsChooseTheirSources) {
  EXPECT_EQ(map->MapKind(), cTileSources::kInitialKind);
  EXPECT_EQ(component.TileSource(), map->Sources().SourceNameOfKind(4));
  for (int kind = 1; kind <= 5; ++kind) {
    ASSERT_EQ(map->SetMapKind(kind), 0);
    EXPECT_EQ(map->MapKind(), kind);
    EXPECT_EQ(component.TileSource(), map->Sources().SourceNameOfKind(kind));
  }
  EXPECT_EQ(map->SetMapKind(6), rc::kInvalid);
  EXPECT_EQ(map->SetMapKind(0), rc::kInvalid);
  EXPECT_EQ(map->MapKind(), 5);
  // A kind whose source the configuration does not name says so and leaves the map as it was.
  cTileSources table = map->Sources();
  table.SetSourceOfKind(3, u"no-such-source");
  map->SetSources(table);
  const std::u16string shownBefore = component.TileSource();
  EXPECT_EQ(map->SetMapKind(3), rc::kNotFound);
  EXPECT_EQ(map->MapKind(), 5);
  EXPECT_EQ(component.TileSource(), shownBefore);
  ASSERT_FALSE(platform->shown.empty());
  EXPECT_FALSE(table.NoSourceMessage(3).empty());
  EXPECT_NE(platform->shown.back().text.find(table.NoSourceMessage(3)), std::u16string::npos);
}

// A source for tests: a local address, as the configuration would give it.
sTileSource TestSource(const char16_t* name, bool bulk, const char16_t* rotateTo) {
  sTileSource source;
  source.name = name;
  source.url = u"http://127.0.0.1:9/" + source.name + u"/{z}/{x}/{y}.png";
  source.bulk_download = bulk;
  source.rotate_to = rotateTo;
  return source;
}

// Every kind shows `kindSource`, drawn from `sources`.
cTileSources SourcesOf(std::initializer_list<sTileSource> sources, const char16_t* kindSource) {
  cTileSources table;
  for (const sTileSource& source : sources) EXPECT_TRUE(table.Put(source));
  for (int kind = 1; kind <= cTileSources::kKindCount; ++kind) table.SetSourceOfKind(kind, kindSource);
  return table;
}

// Sources that stand in for each other, and one that has no stand-in.
cTileSources RotatingSources() {
  cTileSources table = SourcesOf({TestSource(u"tiles-a", false, u"tiles-b"), TestSource(u"tiles-b", false, u"tiles-c"),
                                  TestSource(u"tiles-c", false, u"tiles-a"), TestSource(u"topo", false, u"")},
                                 u"tiles-a");
  table.SetSourceOfKind(4, u"topo");
  return table;
}

// One local source whose policy allows downloads ahead of use.
cTileSources LocalSources() { return SourcesOf({TestSource(u"LocalTiles", true, u"")}, u"LocalTiles"); }

struct TimeoutCase {
  const char16_t* source;
  bool network;
  const char16_t* source_after;
  bool only_local_after;
};
constexpr TimeoutCase kTimeouts[] = {
    {u"tiles-a", true, u"tiles-b", false}, {u"tiles-b", true, u"tiles-c", false},
    {u"tiles-c", true, u"tiles-a", false}, {u"topo", true, u"topo", false},  // no other source to turn to
    {u"tiles-a", false, u"tiles-a", true},
};

TEST_F(MapView, TileTimeoutRotatesOnlyAmongSourcesThatHaveATarget) {
  map->SetSources(RotatingSources());
  for (const TimeoutCase& c : kTimeouts) {
    component.SetOnlyLocal(false);
    component.SetTileSource(c.source);
    service.network = c.network;
    component.NotifyTileTimedOut(c.source);
    EXPECT_EQ(component.TileSource(), c.source_after);
    EXPECT_EQ(component.OnlyLocal(), c.only_local_after);
  }
}

TEST_F(MapView, TheDefaultTopoSourceStaysOnATimeout) {
  ASSERT_EQ(map->SetMapKind(4), 0);
  const std::u16string topo = component.TileSource();
  component.NotifyTileTimedOut(topo);
  EXPECT_EQ(component.TileSource(), topo);
  EXPECT_FALSE(component.OnlyLocal());
}

TEST_F(MapView, WithoutNetworkTheComponentKeepsToItsCache) {
  EXPECT_FALSE(component.OnlyLocal());
  service.network = false;
  Make();
  EXPECT_TRUE(component.OnlyLocal());
}

TEST_F(MapView, WorldMapStartsAtHomeWithItsCacheInTheDataFolder) {
  EXPECT_DOUBLE_EQ(component.CenterLatitude(), kHomeLat);
  EXPECT_DOUBLE_EQ(component.CenterLongitude(), kHomeLon);
  const std::u16string& folder = map->CacheFolder();
  EXPECT_EQ(folder.substr(folder.size() - 9), u"\\MapCache");
  EXPECT_EQ(component.DaysInCache(), 30);
  EXPECT_FALSE(component.CacheFolder().empty());
  EXPECT_EQ(component.CacheFolder().find(u'\\'), std::u16string::npos);
}

// --- clicks ---

struct ClickRecord {
  int clicks = 0;
};
i32 CountClick(void* context, cVisibleBase*) {
  ++static_cast<ClickRecord*>(context)->clicks;
  return 0;
}

TEST_F(MapView, MapClickKeepsThePointAndRaisesTheClick) {
  ClickRecord record;
  map->SetClickCallback(&CountClick, &record);
  component.SetZoom(10);
  component.LeftClick(100, 200);
  EXPECT_EQ(record.clicks, 1);
  EXPECT_NEAR(map->LastClickX(), 100, 1e-6);
  EXPECT_NEAR(map->LastClickY(), 200, 1e-6);
  double lat = 0, lon = 0;
  component.FromXYToLatLng(100, 200, lat, lon);
  EXPECT_NEAR(map->LastClickPosition().LatitudeDegrees(), lat, 1e-9);
  EXPECT_NEAR(map->LastClickPosition().LongitudeDegrees(), lon, 1e-9);
  // "Add marker" at the click: a user marker there, selected.
  ASSERT_EQ(map->AddUserMarkerAtClick(), 0);
  const cControlMapMarkerBase& added = map->SelectedMarker();
  ASSERT_TRUE(IsMarker(&added));
  EXPECT_EQ(added.ClassId(), cControlMapMarkerUser::kClassId);
  EXPECT_NEAR(added.Latitude(), lat, 1e-9);
  EXPECT_TRUE(added.Position().Time().IsValid());
}

// --- "Local Map Storage" ---

TEST_F(MapView, LocalMapStorageRefusesASourceThatForbidsBulkDownloads) {
  component.SetZoom(12);
  EXPECT_EQ(map->StartTileDownload(), rc::kNotSupported);
  EXPECT_EQ(service.starts, 0);
  ASSERT_EQ(platform->shown.size(), 1u);
  EXPECT_EQ(platform->shown[0].title, u"Local Map Storage");
  EXPECT_NE(platform->shown[0].text.find(u"does not allow downloading"), std::u16string::npos);
  EXPECT_NE(platform->shown[0].text.find(component.TileSource()), std::u16string::npos);
  // The satellite kind's public-domain source allows it.
  ASSERT_EQ(map->SetMapKind(3), 0);
  EXPECT_EQ(map->StartTileDownload(), 0);
  EXPECT_EQ(service.starts, 1);
  EXPECT_EQ(service.started_source, u"nasa-bluemarble");
}

TEST_F(MapView, LocalMapStorageDownloadsTheViewUpToLevel16) {
  map->SetSources(LocalSources());
  // The progress bar: shown at 0, at least 5 while tiles come, hidden at the end.
  static std::vector<i32> percents;
  percents.clear();
  (void)map->SetProgressCallback(
      [](void*, cClassRoot*, i32 percent) -> i32 {
        percents.push_back(percent);
        return 0;
      },
      nullptr);
  ASSERT_EQ(map->SetMapKind(4), 0);
  component.SetZoom(12);
  ASSERT_EQ(map->StartTileDownload(), 0);
  ASSERT_EQ(service.starts, 1);
  EXPECT_EQ(service.started_source, u"LocalTiles");
  EXPECT_EQ(service.from, 13);
  EXPECT_EQ(service.to, 16);
  EXPECT_DOUBLE_EQ(service.box[0], component.NorthEastLatitude());
  EXPECT_DOUBLE_EQ(service.box[3], component.SouthWestLongitude());

  service.progress(service.context, 10, 0);
  service.progress(service.context, 10, 4);
  EXPECT_EQ(map->TileReportCount(), 2);
  service.finished(service.context, 10);
  EXPECT_EQ(map->TileReportCount(), 0);
  EXPECT_EQ(percents, (std::vector<i32>{0, 5, 40, -1}));
  const std::vector<std::u16string> texts = MessageTexts();
  ASSERT_EQ(texts.size(), 2u);  // "Loading" once, not per report
  EXPECT_NE(texts[0].find(u"Loading 10 map tiles"), std::u16string::npos);
  EXPECT_NE(texts[1].find(u"Loaded 10 map tiles"), std::u16string::npos);
  EXPECT_EQ(service.cancels, 0);

  // From level 16 on, the download is of level 16 alone.
  component.SetZoom(17);
  ASSERT_EQ(map->StartTileDownload(), 0);
  EXPECT_EQ(service.from, 16);
  ASSERT_EQ(map->CancelTileDownload(), 0);
  EXPECT_EQ(service.cancels, 1);
  EXPECT_NE(MessageTexts().back().find(u"Download cancelled"), std::u16string::npos);
  // Reports of a cancelled download change nothing.
  service.finished(service.context, 3);
  EXPECT_EQ(MessageTexts().size(), 3u);
}

TEST_F(MapView, LocalMapStorageSaysWhenAnotherDownloadRuns) {
  map->SetSources(LocalSources());
  ASSERT_EQ(map->SetMapKind(4), 0);
  service.start_result = rc::kFail;
  EXPECT_EQ(map->StartTileDownload(), rc::kFail);
  ASSERT_EQ(platform->shown.size(), 1u);
  EXPECT_NE(platform->shown[0].text.find(u"another download"), std::u16string::npos);
}

// --- scale ---

TEST_F(MapView, ScaleShowsLevelTextAndWidth) {
  cControlTextboxBase level(nullptr), scale(nullptr), width(nullptr);
  component.SetZoom(10);
  map->SetScaleTextControl(&scale);
  map->SetScaleControls(&width, &level);
  EXPECT_EQ(level.Text(), u"Level 10");
  std::u16string text;
  int pixels = 0;
  component.ScaleBar(cControlMap::kScaleBarWidth, text, pixels);
  EXPECT_EQ(scale.Text(), text);
  EXPECT_FALSE(text.empty());
  component.SetZoom(11);
  EXPECT_EQ(level.Text(), u"Level 11");
}

}  // namespace

namespace {

TEST_F(MapView, DeleteTileCacheRemovesTheCacheFolder) {
  const std::string folder = testsupport::MakeTempDir("map-cache");
  std::filesystem::create_directories(folder + "/OpenTopoMap/5/16");
  testsupport::WriteFile(folder + "/OpenTopoMap/5/16/11.png", "tile");
  std::u16string internal;
  ASSERT_TRUE(FromNativePath(folder, internal));
  ASSERT_EQ(map->SetCacheFolder(internal), 0);
  ASSERT_EQ(map->DeleteTileCache(), 0);
  EXPECT_FALSE(testsupport::FileExists(folder + "/OpenTopoMap/5/16/11.png"));
  EXPECT_FALSE(testsupport::FileExists(folder));
}

TEST_F(MapView, BoundControlRunsDeleteMarker) {
  cControlObject button(nullptr);
  map->BindDeleteCommand(button);
  component.SetZoom(14);
  (void)map->AddUserMarkerAt(cCoordinate(47.25, 8.5));
  cControlMapMarkerBase& marker = map->SelectedMarker();
  component.SetCenter(47.25, 8.5);
  HoverPin(marker);
  ASSERT_EQ(button.Click(), 0);
  EXPECT_EQ(map->MarkerOverlay().MarkerCount(), 0);
  EXPECT_EQ(&map->SelectedMarker(), &NullMapMarker());
}

}  // namespace
