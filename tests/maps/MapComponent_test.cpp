// The map component without a window: conversions, view changes, tiles, shapes and the pointer.
#include "maps/MapComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Records what the component tells its listener, in order.
class cRecordingListener : public cMapListener {
 public:
  // Each callback except MapChanged appends one text entry here, so a test can compare the whole
  // sequence of notifications, in order, with a single vector equality.
  std::vector<std::string> events;
  // MapChanged is counted apart from the events, so redraw notifications don't crowd the sequence;
  // tests compare the count before and after a call.
  int changes = 0;
  // The position of the last MapClicked call; it stays 0,0 until the first click on empty map.
  double latitude = 0.0, longitude = 0.0;
  void MapChanged() override { ++changes; }
  void MapClicked(double lat, double lon) override {
    latitude = lat;
    longitude = lon;
    events.push_back("map");
  }
  // The marker is named by its hint text, which Named sets, so entries read like "click b" or
  // "enter a".
  void ShapeClicked(cMapShapeMarker& marker) override { events.push_back("click " + Name(marker)); }
  void ShapeEntered(cMapShapeMarker& marker) override { events.push_back("enter " + Name(marker)); }
  void ShapeLeft(cMapShapeMarker& marker) override { events.push_back("leave " + Name(marker)); }
  void ZoomChanged(int level) override { events.push_back("zoom " + std::to_string(level)); }
  // Each UTF-16 unit is narrowed to one char, which keeps the plain ASCII source names used here
  // readable.
  void TileTimedOut(const std::u16string& source) override {
    events.push_back("timeout " + std::string(source.begin(), source.end()));
  }
  // Narrows code unit by code unit; the hints in these tests are ASCII, so they come through
  // unchanged.
  static std::string Name(const cMapShapeMarker& marker) {
    return std::string(marker.Hint().begin(), marker.Hint().end());
  }
};

// Adds a marker with an empty image file and gives it a hint, which both the listener's entries
// and the failure messages use as its name.
cMapShapeMarker* Named(cMapComponent& map, double latitude, double longitude, const char16_t* name) {
  cMapShapeMarker* marker = map.AddMarker(latitude, longitude, u"");
  marker->SetHint(name);
  return marker;
}

// --- conversions ---

TEST(MapComponent, PixelToDegreeToPixelStaysWithinHalfAPixel) {
  struct View {
    int width, height;
    double latitude, longitude;
  };
  // The views include a 1x1 view and centres near ±180 longitude and past ±84 latitude, where
  // wrapping and clamping act on the round trip.
  constexpr View kViews[] = {
      {256, 256, 0.0, 0.0},    {800, 600, 47.25, 8.5},    {1920, 1080, -33.9, 151.2},
      {333, 777, 84.0, 179.9}, {640, 480, -84.5, -179.9}, {1, 1, 60.0, -120.0},
  };
  for (const View& view : kViews) {
    for (int level = 1; level <= 18; ++level) {
      // A fresh map for each view and level, so no clamping or centre change carries over from the
      // previous pass.
      cMapComponent map;
      map.SetViewSize(view.width, view.height);
      map.SetCenter(view.latitude, view.longitude);
      map.SetZoom(level);
      ASSERT_EQ(map.Zoom(), level);
      // World width in pixels at this level. The known-position cases imply 256-pixel tiles, so
      // level 3 gives 256 * 8 = 2048.
      const double world = cMapComponent::kTileSize * std::ldexp(1.0, level);
      // Fractions of the view's width and height, both edges included, sample the corners, the
      // centre and uneven points between.
      for (double fx : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        for (double fy : {0.0, 0.31, 0.5, 0.9, 1.0}) {
          const double x = fx * view.width, y = fy * view.height;
          // Pixels beyond the world's edge or on another copy of it have no single answer.
          double cx = 0.0, cy = 0.0;
          // The centre as the map keeps it after clamping, in world pixels, decides which screen
          // pixels fall on the world at all.
          cMapComponent::WorldPixel(map.CenterLatitude(), map.CenterLongitude(), level, cx, cy);
          // The world row under screen row y is the centre's world row plus y's offset from the
          // middle of the view.
          const double wy = cy + y - view.height / 2.0;
          // Skips rows within half a pixel of the world's top or bottom, where latitude clamps.
          // Also skips columns more than half a world from the centre, where a copy of the world
          // shows. Example: at level 1 the world is 512 wide, so in a 1920-wide view only x within
          // 255.5 of 960 are tested.
          if (wy < 0.5 || wy > world - 0.5 || std::abs(x - view.width / 2.0) > world / 2.0 - 0.5) continue;
          double latitude = 0.0, longitude = 0.0, bx = 0.0, by = 0.0;
          map.FromXYToLatLng(x, y, latitude, longitude);
          // Longitude must come back wrapped into [-180, 180), whatever copy of the world the
          // pixel was on.
          EXPECT_GE(longitude, -180.0);
          EXPECT_LT(longitude, 180.0);
          map.FromLatLngToXY(latitude, longitude, bx, by);
          // Half a pixel absorbs the rounding of the two conversions.
          EXPECT_NEAR(bx, x, 0.5) << view.width << "x" << view.height << " level " << level << " at " << x << "," << y;
          EXPECT_NEAR(by, y, 0.5) << view.width << "x" << view.height << " level " << level << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(MapComponent, KnownPositionsLandOnKnownWorldPixels) {
  struct Case {
    double latitude, longitude;
    int level;
    double x, y;
  };
  // At level 1 the world is 512 pixels, so the equator and the prime meridian are at 256, -180 is
  // column 0, and ±kMaxLatitude are rows 0 and 512. At level 3 the world is 2048, so 90° east is
  // three quarters across, 1536, and the equator is row 1024.
  constexpr Case kCases[] = {
      {0.0, 0.0, 1, 256.0, 256.0},
      {0.0, -180.0, 1, 0.0, 256.0},
      {cMapComponent::kMaxLatitude, 0.0, 1, 256.0, 0.0},
      {-cMapComponent::kMaxLatitude, 0.0, 1, 256.0, 512.0},
      {90.0, 0.0, 2, 512.0, 0.0},  // beyond the projection: clamped to its edge
      {0.0, 90.0, 3, 1536.0, 1024.0},
  };
  for (const Case& c : kCases) {
    double x = 0.0, y = 0.0;
    cMapComponent::WorldPixel(c.latitude, c.longitude, c.level, x, y);
    EXPECT_NEAR(x, c.x, 1e-6) << c.latitude << "," << c.longitude;
    EXPECT_NEAR(y, c.y, 1e-6) << c.latitude << "," << c.longitude;
  }
}

TEST(MapComponent, PositionsNearTheAntimeridianShowOnTheSideInView) {
  cMapComponent map;
  map.SetViewSize(400, 300);
  map.SetZoom(6);
  map.SetCenter(0.0, 179.5);
  double x = 0.0, y = 0.0;
  map.FromLatLngToXY(0.0, -179.5, x, y);  // one degree east, across the line
  // At level 6 the world is 16384 pixels, so one degree is about 45.5 pixels. The position lands
  // near x 245.5, just right of the centre column 200, not a whole world away.
  EXPECT_GT(x, 200.0);
  EXPECT_LT(x, 400.0);
  double latitude = 0.0, longitude = 0.0;
  map.FromXYToLatLng(x, y, latitude, longitude);
  EXPECT_NEAR(longitude, -179.5, 1e-6);
  // The east edge is reported past 180 rather than wrapped, so the corners keep southwest <
  // northeast. Here 200 pixels is about 4.4 degrees, so the edge is near 183.9.
  EXPECT_LT(map.SouthWestLongitude(), map.NorthEastLongitude());
  EXPECT_GT(map.NorthEastLongitude(), 180.0);
}

// --- the view ---

TEST(MapComponent, CenterIsClampedAtThePolesAndWrappedAtTheAntimeridian) {
  struct Case {
    double latitude, longitude, expectLatitude, expectLongitude;
  };
  // Latitude clamps to ±kMaxLatitude. Longitude wraps into [-180, 180): 190 → -170, -190 → 170,
  // 540 → 180 → -180, and +180 itself becomes -180.
  constexpr Case kCases[] = {
      {89.0, 10.0, cMapComponent::kMaxLatitude, 10.0},
      {-90.0, 10.0, -cMapComponent::kMaxLatitude, 10.0},
      {10.0, 190.0, 10.0, -170.0},
      {10.0, -190.0, 10.0, 170.0},
      {10.0, 540.0, 10.0, -180.0},
      {10.0, 180.0, 10.0, -180.0},
      {10.0, -180.0, 10.0, -180.0},
      {47.25, 8.5, 47.25, 8.5},
  };
  for (const Case& c : kCases) {
    cMapComponent map;
    map.SetCenter(c.latitude, c.longitude);
    EXPECT_NEAR(map.CenterLatitude(), c.expectLatitude, 1e-9) << c.latitude << "," << c.longitude;
    EXPECT_NEAR(map.CenterLongitude(), c.expectLongitude, 1e-9) << c.latitude << "," << c.longitude;
  }
}

TEST(MapComponent, ZoomIsClampedToTheSourceAndReportsOnlyChanges) {
  cMapComponent map;
  cRecordingListener listener;
  map.SetListener(&listener);
  map.SetMaxLevel(17);
  map.SetZoom(25);
  EXPECT_EQ(map.Zoom(), 17);
  // The same level again is no change, so no event is expected for it.
  map.SetZoom(17);
  map.SetZoom(-3);
  EXPECT_EQ(map.Zoom(), cMapComponent::kMinLevel);
  map.SetZoom(12);
  map.SetMaxLevel(10);  // a coarser source pulls the view back to what it has
  EXPECT_EQ(map.Zoom(), 10);
  // Trace: 25 is capped to 17; 17 again is silent; -3 clamps to kMinLevel, which the expected
  // entry shows is 1; 12 is taken; lowering the maximum to 10 pulls the view down and reports it.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"zoom 17", "zoom 1", "zoom 12", "zoom 10"}));
}

TEST(MapComponent, ZoomAtKeepsThePositionUnderThePointer) {
  struct Case {
    int steps;
    double x, y;
  };
  // Zooms in and out with the pointer at corners and edges, such as 0,599 and 799,0; from level
  // 10, ±4 steps stay within the level limits.
  constexpr Case kCases[] = {{1, 100, 100}, {-1, 700, 20}, {3, 400, 300}, {-4, 0, 599}, {2, 799, 0}};
  for (const Case& c : kCases) {
    cMapComponent map;
    map.SetViewSize(800, 600);
    map.SetCenter(47.25, 8.5);
    map.SetZoom(10);
    double before_lat = 0.0, before_lon = 0.0;
    // The position under the pointer before zooming must be back at the same pixel, within half a
    // pixel, after ZoomAt.
    map.FromXYToLatLng(c.x, c.y, before_lat, before_lon);
    map.ZoomAt(c.steps, c.x, c.y);
    EXPECT_EQ(map.Zoom(), 10 + c.steps);
    double x = 0.0, y = 0.0;
    map.FromLatLngToXY(before_lat, before_lon, x, y);
    EXPECT_NEAR(x, c.x, 0.5) << c.steps << " at " << c.x << "," << c.y;
    EXPECT_NEAR(y, c.y, 0.5) << c.steps << " at " << c.x << "," << c.y;
  }
}

TEST(MapComponent, ZoomAtBeyondTheLimitsLeavesTheViewAlone) {
  cMapComponent map;
  map.SetViewSize(800, 600);
  map.SetCenter(47.25, 8.5);
  map.SetZoom(cMapComponent::kMaxLevel);
  // At kMaxLevel one more step is refused, and the checks below require the centre to stay put
  // too, so no pointer-anchored recentring happens when the level doesn't change.
  map.ZoomAt(1, 10, 10);
  EXPECT_EQ(map.Zoom(), cMapComponent::kMaxLevel);
  EXPECT_DOUBLE_EQ(map.CenterLatitude(), 47.25);
  EXPECT_DOUBLE_EQ(map.CenterLongitude(), 8.5);
}

TEST(MapComponent, PanByPixelsMovesTheMapWithThePointer) {
  cMapComponent map;
  map.SetViewSize(800, 600);
  map.SetCenter(47.25, 8.5);
  map.SetZoom(12);
  double x0 = 0.0, y0 = 0.0;
  map.FromLatLngToXY(47.25, 8.5, x0, y0);
  // A fixed position must move on screen by exactly the dragged amount, so the centre moves the
  // opposite way.
  map.PanByPixels(120.0, -45.0);
  double x = 0.0, y = 0.0;
  map.FromLatLngToXY(47.25, 8.5, x, y);
  EXPECT_NEAR(x - x0, 120.0, 1e-6);
  EXPECT_NEAR(y - y0, -45.0, 1e-6);
  EXPECT_LT(map.CenterLongitude(), 8.5);  // dragged east: more of the west shows

  // At level 2 the world is 1024 pixels tall, so a pan of 100000 pixels overshoots the pole many
  // times over.
  map.SetZoom(2);
  map.PanByPixels(0.0, 100000.0);  // far past the pole: stops at the edge of the projection
  EXPECT_NEAR(map.CenterLatitude(), cMapComponent::kMaxLatitude, 1e-9);
}

TEST(MapComponent, CornersSurroundTheCentre) {
  cMapComponent map;
  map.SetViewSize(512, 256);
  map.SetCenter(0.0, 0.0);
  map.SetZoom(2);  // the world is 1024 pixels: the view is half of it wide
  // The world is 1024 pixels and the view 512, so each edge is 256 pixels, a quarter of the world,
  // from the centre: 90 degrees each way.
  EXPECT_NEAR(map.SouthWestLongitude(), -90.0, 1e-9);
  EXPECT_NEAR(map.NorthEastLongitude(), 90.0, 1e-9);
  EXPECT_GT(map.NorthEastLatitude(), 0.0);
  // With the centre on the equator the north and south edges are mirror images.
  EXPECT_NEAR(map.SouthWestLatitude(), -map.NorthEastLatitude(), 1e-9);
}

// --- tiles ---

TEST(MapComponent, VisibleTilesCoverTheViewNearestTheCentreFirstWithXWrapped) {
  cMapComponent map;
  map.SetViewSize(600, 300);
  map.SetZoom(3);
  map.SetCenter(0.0, 179.0);  // the view straddles the antimeridian
  // At level 3 the world is 8 tiles of 256. Longitude 179 lies at world x ≈ 2042, so the 600-pixel
  // view spans about 1742..2342 and needs tiles from both ends of the row.
  const std::vector<cMapComponent::sTile> tiles = map.VisibleTiles();
  ASSERT_FALSE(tiles.empty());
  // Every view pixel sampled lies in exactly one tile.
  for (int x = 0; x < 600; x += 37) {
    for (int y = 0; y < 300; y += 29) {
      int covering = 0;
      for (const auto& t : tiles)
        if (x >= t.left && x < t.left + 256 && y >= t.top && y < t.top + 256) ++covering;
      EXPECT_EQ(covering, 1) << x << "," << y;
    }
  }
  bool sawWest = false, sawEast = false;
  double last = -1.0;
  for (const auto& t : tiles) {
    EXPECT_EQ(t.level, 3);
    EXPECT_GE(t.x, 0);
    // Tile columns are reported wrapped into 0..7 even where the view shows them beyond the
    // world's east edge.
    EXPECT_LT(t.x, 8);
    sawWest |= t.x == 0;
    sawEast |= t.x == 7;
    // The distance from each tile's middle to the view's middle, 300,150, must never shrink along
    // the list.
    const double d = std::hypot(t.left + 128 - 300, t.top + 128 - 150);
    EXPECT_GE(d, last);
    last = d;
  }
  EXPECT_TRUE(sawWest);
  EXPECT_TRUE(sawEast);
}

TEST(MapComponent, VisibleTilesStopAtThePoles) {
  cMapComponent map;
  map.SetViewSize(1000, 1000);
  map.SetZoom(1);
  // At level 1 the world is 512 pixels tall, smaller than this 1000-pixel view, yet only rows 0
  // and 1 may be listed.
  map.SetCenter(80.0, 0.0);
  for (const auto& t : map.VisibleTiles()) {
    EXPECT_GE(t.y, 0);
    EXPECT_LT(t.y, 2);
  }
}

// --- the scale bar ---

TEST(MapComponent, ScaleBarPicksTheLongestRoundLengthThatFits) {
  struct Case {
    double latitude;
    int level, maxWidth;
    const char16_t* text;
  };
  // At the equator a pixel is 156543.03 m at level 0, halved with every level.
  constexpr Case kCases[] = {
      {0.0, 10, 100, u"10 km"},  // 152.9 m/px: 15.3 km fit
      {0.0, 15, 100, u"200 m"},  // 4.78 m/px: 478 m fit
      {0.0, 18, 100, u"50 m"},   // 0.597 m/px: 59.7 m fit
      {60.0, 10, 100, u"5 km"},  // half as long at 60°: 7.6 km fit
      {0.0, 1, 150, u"10000 km"},
  };
  for (const Case& c : kCases) {
    cMapComponent map;
    map.SetCenter(c.latitude, 0.0);
    map.SetZoom(c.level);
    std::u16string text;
    int width = 0;
    // The bar's width is its length over metres per pixel: 10 km at 152.9 m/px is about 65 pixels.
    map.ScaleBar(c.maxWidth, text, width);
    EXPECT_EQ(text, c.text) << c.level;
    EXPECT_GT(width, 0);
    EXPECT_LE(width, c.maxWidth);
  }
  cMapComponent map;
  std::u16string text = u"x";
  int width = 5;
  // With no room at all both outputs are reset, not left holding their old values.
  map.ScaleBar(0, text, width);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(width, 0);
}

// --- shapes ---

TEST(MapComponent, ShapesNotifyAndDrawLinesThenMarkersByStackingThenAge) {
  cMapComponent map;
  cRecordingListener listener;
  map.SetListener(&listener);
  cMapShapeMarker* a = Named(map, 1, 1, u"a");
  cMapShapeLine* line = map.AddLine();
  cMapShapeMarker* b = Named(map, 2, 2, u"b");
  cMapShapeMarker* c = Named(map, 3, 3, u"c");
  cMapShapeMarker* hidden = Named(map, 4, 4, u"hidden");
  a->SetStacking(95);
  line->SetStacking(100);  // a line stays under the markers however it is stacked
  hidden->SetVisible(false);
  // The two calls below, an opacity change and a new line point, must each notify exactly once.
  const int before = listener.changes;
  c->SetOpacity(150);
  // Opacity is capped at 100.
  EXPECT_EQ(c->Opacity(), 100);
  line->Add(1, 2);
  EXPECT_EQ(listener.changes, before + 2);
  // The line comes first, then markers by rising stacking, ties by age. b and c keep the default,
  // which must lie below a's 95. The hidden marker is left out.
  const std::vector<const cMapShape*> expected = {line, b, c, a};
  EXPECT_EQ(map.DrawingOrder(), expected);
  // The order is kept between frames, and follows every change.
  b->SetStacking(200);
  // Raising b to 200 moves it to the end without re-adding anything.
  EXPECT_EQ(map.DrawingOrder(), (std::vector<const cMapShape*>{line, c, a, b}));
  hidden->SetVisible(true);
  // Shown again, the hidden marker takes its place by age among the default-stacked ones, before
  // a.
  EXPECT_EQ(map.DrawingOrder(), (std::vector<const cMapShape*>{line, c, hidden, a, b}));
  hidden->SetVisible(false);
  b->SetStacking(90);

  // Four markers and the line; the hidden marker counts.
  EXPECT_EQ(map.ShapeCount(), 5);
  EXPECT_TRUE(map.Remove(b));
  // A second removal of the same shape, or removing another map's shape, returns false and leaves
  // the count as it was.
  EXPECT_FALSE(map.Remove(b));
  cMapComponent other;
  cMapShapeMarker* foreign = other.AddMarker(0, 0, u"");
  EXPECT_FALSE(map.Remove(foreign));
  EXPECT_EQ(map.ShapeCount(), 4);
  map.ClearShapes();
  EXPECT_EQ(map.ShapeCount(), 0);
}

TEST(MapComponent, RemovingManyShapesKeepsTheOthersInTheirOrder) {
  cMapComponent map;
  cMapShapeMarker* oldest = Named(map, 0, 0, u"oldest");
  std::vector<cMapShapeMarker*> points;
  // Many shapes, so removing them one by one from the front runs through a long list.
  for (int i = 0; i < 3000; ++i) points.push_back(map.AddMarker(0, 0, u""));
  cMapShapeLine* line = map.AddLine();
  cMapShapeMarker* youngest = Named(map, 0, 0, u"youngest");
  // From the front, as a track's points are deleted, then one from the end and one twice.
  for (size_t i = 0; i + 1 < points.size(); ++i) ASSERT_TRUE(map.Remove(points[i]));
  EXPECT_TRUE(map.Remove(youngest));
  EXPECT_FALSE(map.Remove(youngest));
  // The first point went in the loop above, so removing it again fails.
  EXPECT_FALSE(map.Remove(points.front()));
  EXPECT_EQ(map.ShapeCount(), 3);
  // Shapes() keeps insertion order, while DrawingOrder() puts the line before every marker.
  EXPECT_EQ(map.Shapes(), (std::vector<cMapShape*>{oldest, points.back(), line}));
  EXPECT_EQ(map.DrawingOrder(), (std::vector<const cMapShape*>{line, oldest, points.back()}));
  // A marker added after the removals goes to the end of Shapes(), after the line.
  cMapShapeMarker* added = Named(map, 0, 0, u"added");
  EXPECT_EQ(map.Shapes(), (std::vector<cMapShape*>{oldest, points.back(), line, added}));
}

TEST(MapComponent, AddMarkerKeepsItsImageFile) {
  cMapComponent map;
  cMapShapeMarker* marker = map.AddMarker(47.0, 8.0, u"/tmp/icon.png");
  EXPECT_EQ(marker->ImageFile(), u"/tmp/icon.png");
  EXPECT_DOUBLE_EQ(marker->Latitude(), 47.0);
  // A marker added by position alone has no bounds; SetBounds, used in the pointer tests, gives a
  // marker the box of a ground overlay.
  EXPECT_FALSE(marker->HasBounds());
}

// --- hit testing ---

class MapPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each pointer test starts with a 400x400 view on 0,0 at level 10, so a marker at 0,0 draws at
    // pixel 200,200.
    map.SetViewSize(400, 400);
    map.SetCenter(0.0, 0.0);
    map.SetZoom(10);
    map.SetListener(&listener);
  }
  cMapComponent map;
  cRecordingListener listener;
};

TEST_F(MapPointer, PinCoversTheBoxStandingOnItsPoint) {
  Named(map, 0.0, 0.0, u"pin");  // at the view's centre, 200,200
  struct Case {
    double x, y;
    bool hit;
  };
  // The hits and misses bracket the pin's box. Across, 191 and 209 hit while 188 and 212 miss.
  // Down, 171 to 200 hit while 165 above and 205 below miss, so the box rises from the point.
  constexpr Case kCases[] = {
      {200, 200, true},  {200, 171, true},  {191, 185, true},  {209, 185, true},
      {200, 205, false}, {200, 165, false}, {188, 185, false}, {212, 185, false},
  };
  for (const Case& c : kCases) EXPECT_EQ(map.MarkerAt(c.x, c.y) != nullptr, c.hit) << c.x << "," << c.y;
}

TEST_F(MapPointer, ImageSymbolCoversItsSizeAroundItsPoint) {
  cMapShapeMarker* icon = Named(map, 0.0, 0.0, u"icon");
  // A 40x10 symbol centred on its point spans x 180..220 and y 195..205. 182,203 is inside, while
  // 200,180, within a pin's box, is not.
  icon->SetSymbolSize(40, 10);
  EXPECT_EQ(map.MarkerAt(182, 203), icon);
  EXPECT_EQ(map.MarkerAt(200, 180), nullptr);  // where a pin would be
}

TEST_F(MapPointer, TopmostVisibleMarkerWinsAndGroundOverlaysAreNeverHit) {
  cMapShapeMarker* overlay = Named(map, 0.0, 0.0, u"overlay");
  // One degree on each side makes this a ground overlay far larger than the view at level 10.
  overlay->SetBounds(1.0, -1.0, 1.0, -1.0);
  cMapShapeMarker* older = Named(map, 0.0, 0.0, u"older");
  cMapShapeMarker* younger = Named(map, 0.0, 0.0, u"younger");
  // With equal stacking the younger marker is on top; a higher stacking wins over age, and hidden
  // markers are skipped.
  EXPECT_EQ(map.MarkerAt(200, 190), younger);
  older->SetStacking(95);
  EXPECT_EQ(map.MarkerAt(200, 190), older);
  older->SetVisible(false);
  EXPECT_EQ(map.MarkerAt(200, 190), younger);
  younger->SetVisible(false);
  EXPECT_EQ(map.MarkerAt(200, 190), nullptr);  // the overlay's box is under the pointer, yet no hit
}

TEST_F(MapPointer, ThousandsOfHiddenMarkersAreNeverHit) {
  cMapShapeMarker* below = Named(map, 0.0, 0.0, u"below");
  std::vector<cMapShapeMarker*> hidden;
  for (int i = 0; i < 2000; ++i) {
    hidden.push_back(Named(map, 0.0, 0.0, u"hidden"));
    hidden.back()->SetVisible(false);
  }
  // A stacking set while hidden must take effect once the marker is shown.
  hidden[500]->SetStacking(200);
  EXPECT_EQ(map.MarkerAt(200, 190), below);
  // Moving onto "below" gives the only event. The later visibility changes, with no pointer move,
  // send no enter or leave, as the last check shows.
  map.PointerMove(200, 190);
  hidden[1999]->SetVisible(true);  // the youngest, shown: now on top
  EXPECT_EQ(map.MarkerAt(200, 190), hidden[1999]);
  hidden[500]->SetVisible(true);  // stacked higher, though older
  EXPECT_EQ(map.MarkerAt(200, 190), hidden[500]);
  // 200,210 is below the markers' point, outside every pin's box.
  EXPECT_EQ(map.MarkerAt(200, 210), nullptr);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"enter below"}));
}

TEST_F(MapPointer, PointerEntersLeavesAndClicks) {
  Named(map, 0.0, 0.0, u"a");
  cMapShapeMarker* b = Named(map, 0.0, 0.0, u"b");
  b->SetPosition(0.0, 0.05);  // about 36 pixels east at level 10
  double bx = 0.0, by = 0.0;
  // Taking b's pixel from its position keeps the test free of the exact scale.
  map.FromLatLngToXY(0.0, 0.05, bx, by);

  map.PointerMove(50, 50);      // nothing
  map.PointerMove(200, 190);    // a
  map.PointerMove(201, 191);    // still a: no new event
  map.PointerMove(bx, by - 5);  // b
  map.LeftClick(bx, by - 5);
  map.LeftClick(50, 350);
  map.PointerLeave();
  map.PointerLeave();
  // Trace: moving onto a enters it; moving to b leaves a, then enters b; a click on b reports b; a
  // click on empty map reports "map" with its position; the first PointerLeave leaves b, and the
  // second finds nothing to leave.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"enter a", "leave a", "enter b", "click b", "map", "leave b"}));
  double latitude = 0.0, longitude = 0.0;
  map.FromXYToLatLng(50, 350, latitude, longitude);
  EXPECT_DOUBLE_EQ(listener.latitude, latitude);
  EXPECT_DOUBLE_EQ(listener.longitude, longitude);
  // The click at 50,350 sets the pointer position, and leaving the view does not reset it.
  EXPECT_DOUBLE_EQ(map.PointerLatitude(), latitude);
}

TEST_F(MapPointer, RemovingTheMarkerUnderThePointerLeavesNothingToLeave) {
  cMapShapeMarker* a = Named(map, 0.0, 0.0, u"a");
  map.PointerMove(200, 190);
  // Removing the hovered marker drops it silently: no leave now, and the later move and leave find
  // nothing to leave.
  EXPECT_TRUE(map.Remove(a));
  map.PointerMove(50, 50);
  map.PointerLeave();
  EXPECT_EQ(listener.events, (std::vector<std::string>{"enter a"}));
}

TEST_F(MapPointer, HidingTheMarkerUnderThePointerLeavesItOnTheNextMove) {
  cMapShapeMarker* a = Named(map, 0.0, 0.0, u"a");
  map.PointerMove(200, 190);
  // Hiding sends nothing by itself; the next move reports the leave, and the click then lands on
  // the map.
  a->SetVisible(false);
  map.PointerMove(200, 191);
  map.LeftClick(200, 191);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"enter a", "leave a", "map"}));
}

TEST_F(MapPointer, TileTimeOutReachesTheListener) {
  // The source name reaches TileTimedOut unchanged.
  map.NotifyTileTimedOut(u"osm");
  EXPECT_EQ(listener.events, (std::vector<std::string>{"timeout osm"}));
}

// --- the simplified line ---

double SquaredDistanceToSegment(const cMapShapeLine::sPixel& p, const cMapShapeLine::sPixel& a,
                                const cMapShapeLine::sPixel& b) {
  // Projects p onto a-b and clamps the parameter to [0,1], so the nearest point lies on the
  // segment; a zero-length segment falls back to the distance to a. Example: a 0,0, b 10,0, p 15,3
  // gives t 1.5 → 1, nearest 10,0, result 25 + 9 = 34.
  const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// Lines as a track gives them: jittered fixes along a winding way, a zigzag of sharp turns, a
// straight run of many points, and a loop that comes back onto itself.
std::vector<cMapShapeLine::sPoint> TestLine(int kind) {
  std::vector<cMapShapeLine::sPoint> points;
  // A fixed seed makes the jittered line the same on every run.
  std::mt19937 random(5);
  std::normal_distribution<double> jitter(0.0, 3e-6);
  for (int i = 0; i < 20000; ++i) {
    // t runs from 0 up to just below 1 over the 20000 points.
    const double t = i / 20000.0;
    switch (kind) {
      case 0:
        points.push_back({47.0 + 0.05 * std::sin(9 * t) + jitter(random), 8.0 + 0.1 * t + jitter(random)});
        break;
      case 1:
        // Every 7 points latitude jumps between two bands 0.0004 apart, and within a run it rises
        // 1e-4 per point, giving many sharp turns.
        points.push_back({47.0 + ((i / 7) % 2 == 0 ? 0.0 : 0.0004) + 1e-4 * (i % 7), 8.0 + 2e-6 * i});
        break;
      case 2:
        points.push_back({47.0 + 0.02 * t, 8.0 + 0.03 * t});
        break;
      default:
        // Three turns of a circle of radius 0.01 degrees, so the line passes its own earlier
        // points.
        points.push_back({47.0 + 0.01 * std::sin(6.2832 * t * 3), 8.0 + 0.01 * std::cos(6.2832 * t * 3)});
        break;
    }
  }
  return points;
}

TEST(MapShapeLine, SimplifiedLineStaysWithinAPixelOfTheFullOne) {
  cMapComponent map;
  for (int kind = 0; kind < 4; ++kind) {
    const std::vector<cMapShapeLine::sPoint> points = TestLine(kind);
    cMapShapeLine* line = map.AddLine();
    for (const auto& p : points) line->Add(p.latitude, p.longitude);
    for (int level : {8, 12, 16, 19}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " level " + std::to_string(level));
      std::vector<cMapShapeLine::sPixel> full;
      for (const auto& p : points) {
        double x = 0, y = 0;
        cMapComponent::WorldPixel(p.latitude, p.longitude, level, x, y);
        full.push_back({x, y});
      }
      // Simplified gives world pixels at that level, the same space that WorldPixel gives for the
      // full line.
      const std::vector<cMapShapeLine::sPixel>& kept = line->Simplified(level);
      ASSERT_GE(kept.size(), 2u);
      // The kept points are points of the line, in its order, the ends among them; every point
      // between two kept ones lies within the tolerance of the piece that stands for it.
      size_t at = 0;
      for (size_t k = 0; k < kept.size(); ++k) {
        // Walks forward to the first full point matching kept[k] within 1e-6, so kept points must
        // appear in the line's order.
        while (at < full.size() && (std::abs(full[at].x - kept[k].x) > 1e-6 || std::abs(full[at].y - kept[k].y) > 1e-6))
          ++at;
        ASSERT_LT(at, full.size()) << "kept point " << k << " is not on the line";
        if (k == 0) {
          EXPECT_EQ(at, 0u);
        }
        if (k + 1 == kept.size()) {
          EXPECT_EQ(at, full.size() - 1);
        }
        if (k > 0) {
          const cMapShapeLine::sPixel& from = kept[k - 1];
          // Walks back from the match to the previous kept point. Each skipped point must lie
          // within one pixel, a squared distance of 1, of the kept segment.
          for (size_t i = at; i > 0 && (full[i].x != from.x || full[i].y != from.y); --i) {
            ASSERT_LE(SquaredDistanceToSegment(full[i], from, kept[k]), 1.0 + 1e-9) << "point " << i;
          }
        }
        // Moves past the match, so the next kept point is searched after it even when a pixel
        // repeats.
        ++at;
      }
      // A far view needs only a small part of a dense track.
      if (level <= 12) {
        EXPECT_LT(kept.size(), full.size() / 4);
      }
    }
  }
}

TEST(MapShapeLine, ShortLinesKeepTheirPointsAndFollowChanges) {
  cMapComponent map;
  cMapShapeLine* line = map.AddLine();
  // With no points there is nothing to keep.
  EXPECT_TRUE(line->Simplified(10).empty());
  line->Add(47.0, 8.0);
  EXPECT_EQ(line->Simplified(10).size(), 1u);
  line->Add(47.0, 8.0);  // the same place again: still a single point, nothing to stroke
  EXPECT_EQ(line->Simplified(10).size(), 1u);
  line->Add(47.0000001, 8.0000001);  // under a pixel away, yet the last point: kept
  // Under a pixel from the first point, the last point is still kept, since it ends the line.
  EXPECT_EQ(line->Simplified(10).size(), 2u);
  line->Clear();
  line->Add(47.0, 8.0);
  line->Add(47.1, 8.1);
  // At level 14 the two ends come back exactly as WorldPixel places them.
  const std::vector<cMapShapeLine::sPixel> kept = line->Simplified(14);
  ASSERT_EQ(kept.size(), 2u);
  double x = 0, y = 0;
  cMapComponent::WorldPixel(47.1, 8.1, 14, x, y);
  EXPECT_NEAR(kept[1].x, x, 1e-6);
  EXPECT_NEAR(kept[1].y, y, 1e-6);
}

}  // namespace
