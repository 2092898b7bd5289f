// The map widget driven as a user drives it, over tiles served on 127.0.0.1 inside the test.
#include "maps/qt/MapWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "maps/qt/TileServer.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace {

using maptest::cTileServer;

class cRecorder : public cMapListener {
 public:
  explicit cRecorder(cMapWidget& widget) : widget_(widget) {}
  void MapChanged() override { widget_.MapChanged(); }
  void MapClicked(double, double) override { events.push_back("map"); }
  void ShapeClicked(cMapShapeMarker& marker) override {
    events.push_back("click " + std::string(marker.Hint().begin(), marker.Hint().end()));
  }
  void ZoomChanged(int level) override { events.push_back("zoom " + std::to_string(level)); }
  std::vector<std::string> events;

 private:
  cMapWidget& widget_;
};

class MapWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    cTileSources sources;
    EXPECT_TRUE(sources.Put({u"local", server.UrlTemplate().toStdU16String(), u"", 19, u"Test tiles", true, u""}));
    widget.SetSources(sources);
    widget.Loader().SetNetworkProbe([] { return true; });
    widget.Map().SetCacheFolder(QString::fromStdString(testsupport::MakeTempDir("map-widget-cache")).toStdU16String());
    widget.Map().SetTileSource(u"local");
    widget.resize(512, 512);
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }
  cMapComponent& Map() { return widget.Map(); }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
  }
  void Drag(QPoint from, QPoint to) {
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  void Click(QPoint at) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  QImage Grab() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // First: the application must exist before any widget or socket.
  struct sApp {
    sApp() { EnsureQtApp(); }
  } app;
  cTileServer server;
  cMapWidget widget;
};

TEST_F(MapWidgetTest, ResizeSetsTheViewSize) {
  EXPECT_EQ(Map().ViewWidth(), 512);
  widget.resize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(Map().ViewWidth(), 300);
  EXPECT_EQ(Map().ViewHeight(), 200);
}

TEST_F(MapWidgetTest, DragMovesTheMapWithThePointer) {
  Map().SetZoom(10);
  Map().SetCenter(47.25, 8.5);
  double latitude = 0, longitude = 0;
  Map().FromXYToLatLng(200, 200, latitude, longitude);
  Drag({200, 200}, {260, 230});
  double x = 0, y = 0;
  Map().FromLatLngToXY(latitude, longitude, x, y);
  EXPECT_NEAR(x, 260, 0.5);
  EXPECT_NEAR(y, 230, 0.5);
}

TEST_F(MapWidgetTest, WheelZoomsAtThePointer) {
  Map().SetZoom(10);
  Map().SetCenter(47.25, 8.5);
  double latitude = 0, longitude = 0;
  Map().FromXYToLatLng(100, 400, latitude, longitude);
  QWheelEvent up(QPointF(100, 400), widget.mapToGlobal(QPointF(100, 400)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &up);
  EXPECT_EQ(Map().Zoom(), 11);
  double x = 0, y = 0;
  Map().FromLatLngToXY(latitude, longitude, x, y);
  EXPECT_NEAR(x, 100, 0.5);
  EXPECT_NEAR(y, 400, 0.5);
  // Half notches add up to one.
  QWheelEvent half(QPointF(100, 400), widget.mapToGlobal(QPointF(100, 400)), QPoint(), QPoint(0, -60), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &half);
  EXPECT_EQ(Map().Zoom(), 11);
  QApplication::sendEvent(&widget, &half);
  EXPECT_EQ(Map().Zoom(), 10);
}

TEST_F(MapWidgetTest, KeysZoomAndPanByAQuarterOfTheView) {
  struct Case {
    Qt::Key key;
    int zoom;
    double dx, dy;  // where the old centre moves to, in pixels
  };
  constexpr Case kCases[] = {
      {Qt::Key_Plus, 11, 0, 0},   {Qt::Key_Minus, 9, 0, 0},     {Qt::Key_PageUp, 11, 0, 0}, {Qt::Key_PageDown, 9, 0, 0},
      {Qt::Key_Left, 10, 128, 0}, {Qt::Key_Right, 10, -128, 0}, {Qt::Key_Up, 10, 0, 128},   {Qt::Key_Down, 10, 0, -128},
  };
  for (const Case& c : kCases) {
    Map().SetZoom(10);
    Map().SetCenter(47.25, 8.5);
    QTest::keyClick(&widget, c.key);
    EXPECT_EQ(Map().Zoom(), c.zoom) << c.key;
    if (c.zoom != 10) continue;
    double x = 0, y = 0;
    Map().FromLatLngToXY(47.25, 8.5, x, y);
    EXPECT_NEAR(x - 256, c.dx, 0.5) << c.key;
    EXPECT_NEAR(y - 256, c.dy, 0.5) << c.key;
  }
}

TEST_F(MapWidgetTest, ClicksReachTheComponentAndRightClickIsSignalled) {
  cRecorder recorder(widget);
  Map().SetZoom(10);
  Map().SetCenter(0, 0);
  Map().SetListener(&recorder);
  Map().AddMarker(0, 0, u"")->SetHint(u"here");
  Click({256, 246});  // on the pin standing at the centre
  Click({50, 50});
  Drag({50, 50}, {150, 150});  // a drag is no click
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"click here", "map"}));
  QSignalSpy right(&widget, &cMapWidget::RightClicked);
  Send(QEvent::MouseButtonPress, {70, 80}, Qt::RightButton, Qt::RightButton);
  ASSERT_EQ(right.count(), 1);
  EXPECT_EQ(right.at(0).at(0).toPoint(), QPoint(70, 80));
  double latitude = 0, longitude = 0;
  Map().FromXYToLatLng(70, 80, latitude, longitude);
  EXPECT_DOUBLE_EQ(right.at(0).at(1).toDouble(), latitude);
  EXPECT_DOUBLE_EQ(Map().PointerLatitude(), latitude);
  Map().SetListener(&widget);
}

TEST_F(MapWidgetTest, RenderedMapShowsTheServedTilesAndMarkers) {
  Map().SetZoom(1);
  Map().SetCenter(0, 0);  // at level 1 the 512-pixel view is the whole world: four tiles
  QSignalSpy arrived(&widget.Loader(), &cTileLoader::TileArrived);
  widget.repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == 4; }, 5000));
  cMapShapeMarker* marker = Map().AddMarker(40, -90, u"");
  marker->SetColour(0xFFFF00FFu);
  QImage image = Grab();
  EXPECT_EQ(image.pixel(20, 20), maptest::TileColour(1, 0, 0));
  EXPECT_EQ(image.pixel(300, 20), maptest::TileColour(1, 1, 0));
  EXPECT_EQ(image.pixel(20, 300), maptest::TileColour(1, 0, 1));
  EXPECT_EQ(image.pixel(300, 300), maptest::TileColour(1, 1, 1));
  double x = 0, y = 0;
  Map().FromLatLngToXY(40, -90, x, y);
  EXPECT_EQ(image.pixel(static_cast<int>(x), static_cast<int>(y) - 15), qRgb(255, 0, 255));  // the pin's body
  marker->SetVisible(false);
  image = Grab();
  EXPECT_EQ(image.pixel(static_cast<int>(x), static_cast<int>(y) - 15), maptest::TileColour(1, 0, 0));
}

TEST_F(MapWidgetTest, MissingTileShowsTheLowerLevelEnlarged) {
  Map().SetZoom(1);
  Map().SetCenter(0, 0);
  QSignalSpy arrived(&widget.Loader(), &cTileLoader::TileArrived);
  widget.repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == 4; }, 5000));
  server.SetMode(cTileServer::eMode::kNotFound);
  Map().SetZoom(2);
  Map().SetCenter(0, 0);
  const QImage image = Grab();
  // Level 2's tiles do not come; each quarter of the view shows the enlarged level-1 tile.
  EXPECT_EQ(image.pixel(100, 100), maptest::TileColour(1, 0, 0));
  EXPECT_EQ(image.pixel(400, 100), maptest::TileColour(1, 1, 0));
  EXPECT_EQ(image.pixel(100, 400), maptest::TileColour(1, 0, 1));
}

TEST_F(MapWidgetTest, LevelsBeyondTheSourceEnlargeItsMostDetailedTiles) {
  widget.repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget.Loader().InFlight() == 0; }, 5000));
  const int before = server.Requests();  // the first frame's, at the start's level
  cTileSources sources;
  EXPECT_TRUE(sources.Put({u"coarse", server.UrlTemplate().toStdU16String(), u"", 1, u"Coarse", true, u""}));
  widget.SetSources(sources);
  Map().SetTileSource(u"coarse");
  Map().SetZoom(3);
  Map().SetCenter(60, -150);
  QSignalSpy arrived(&widget.Loader(), &cTileLoader::TileArrived);
  widget.repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() > 0 && widget.Loader().InFlight() == 0; }, 5000));
  ASSERT_GT(server.Requests(), before);
  for (const QString& path : server.Paths().mid(before))
    EXPECT_TRUE(path.startsWith(QStringLiteral("/1/"))) << path.toStdString();
  EXPECT_EQ(Grab().pixel(256, 256), maptest::TileColour(1, 0, 0));
}

TEST_F(MapWidgetTest, ImageSymbolsAndGroundOverlaysAreDrawnWhereTheyHit) {
  const std::string dir = testsupport::MakeTempDir("map-widget-images");
  QImage icon(16, 12, QImage::Format_ARGB32);
  icon.fill(qRgb(0, 0, 255));
  ASSERT_TRUE(icon.save(QString::fromStdString(dir + "/icon.png")));
  QImage ground(40, 40, QImage::Format_RGB32);
  ground.fill(qRgb(0, 200, 0));
  ASSERT_TRUE(ground.save(QString::fromStdString(dir + "/ground.png")));
  server.SetMode(cTileServer::eMode::kNotFound);  // the background stays plain
  Map().SetZoom(10);
  Map().SetCenter(0, 0);
  cRecorder recorder(widget);
  Map().SetListener(&recorder);
  cMapShapeMarker* marker = Map().AddMarker(0, 0, QString::fromStdString(dir + "/icon.png").toStdU16String());
  marker->SetHint(u"icon");
  cMapShapeMarker* overlay = Map().AddMarker(0, 0, u"");
  overlay->SetImageFile(QString::fromStdString(dir + "/ground.png").toStdU16String());
  overlay->SetBounds(0.2, 0.1, -0.1, -0.2);  // north-west of the centre
  overlay->SetStacking(1);
  const QImage image = Grab();
  // The image symbol is centred on its point at its own size, and the component knows that size.
  EXPECT_EQ(marker->SymbolWidth(), 16);
  EXPECT_EQ(marker->SymbolHeight(), 12);
  EXPECT_EQ(image.pixel(256 - 7, 256 + 5), qRgb(0, 0, 255));
  EXPECT_NE(image.pixel(256 - 10, 256), qRgb(0, 0, 255));
  // The ground overlay fills its box.
  double left = 0, top = 0, right = 0, bottom = 0;
  Map().FromLatLngToXY(0.2, -0.2, left, top);
  Map().FromLatLngToXY(0.1, -0.1, right, bottom);
  EXPECT_EQ(image.pixel(static_cast<int>(left) + 2, static_cast<int>(top) + 2), qRgb(0, 200, 0));
  EXPECT_EQ(image.pixel(static_cast<int>(right) - 2, static_cast<int>(bottom) - 2), qRgb(0, 200, 0));
  EXPECT_NE(image.pixel(static_cast<int>(right) + 3, static_cast<int>(bottom) + 3), qRgb(0, 200, 0));
  Click({256 + 7, 256 - 5});                                      // on the icon
  Click({(static_cast<int>(left) + static_cast<int>(right)) / 2,  // on the overlay: the map
         (static_cast<int>(top) + static_cast<int>(bottom)) / 2});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"click icon", "map"}));
  Map().SetListener(&widget);
}

TEST_F(MapWidgetTest, TileTimeOutReachesTheComponentsListener) {
  class cTimeouts : public cMapListener {
   public:
    void TileTimedOut(const std::u16string& source) override { sources.push_back(source); }
    std::vector<std::u16string> sources;
  } timeouts;
  server.SetMode(cTileServer::eMode::kSilent);
  widget.Loader().SetTimeoutMs(200);
  Map().SetListener(&timeouts);
  Map().SetZoom(6);
  widget.repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timeouts.sources.empty(); }, 5000));
  EXPECT_EQ(timeouts.sources.front(), u"local");
  Map().SetListener(&widget);
}

TEST_F(MapWidgetTest, OnlyLocalMapAsksNoServer) {
  widget.repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget.Loader().InFlight() == 0; }, 5000));
  const int before = server.Requests();
  Map().SetOnlyLocal(true);
  Map().SetZoom(4);  // tiles not in the cache
  widget.repaint();
  QTest::qWait(100);
  EXPECT_EQ(widget.Loader().RequestsStarted(), before);
  EXPECT_EQ(server.Requests(), before);
}

// --- lines ---

// The pixels of a rendered map that the red line covers.
std::vector<QPoint> RedPixels(const QImage& image, int height) {
  std::vector<QPoint> red;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 180 && qGreen(p) < 120 && qBlue(p) < 120) red.push_back({x, y});
    }
  return red;
}

// How many of `pixels` have none of `in` within `reach` pixels.
int Unmatched(const std::vector<QPoint>& pixels, const QImage& in, int height, int reach) {
  const std::vector<QPoint> others = RedPixels(in, height);
  std::vector<char> near(static_cast<size_t>(in.width()) * height, 0);
  for (const QPoint& p : others)
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int x = p.x() + dx, y = p.y() + dy;
        if (x >= 0 && y >= 0 && x < in.width() && y < height) near[static_cast<size_t>(y) * in.width() + x] = 1;
      }
  int count = 0;
  for (const QPoint& p : pixels) count += near[static_cast<size_t>(p.y()) * in.width() + p.x()] ? 0 : 1;
  return count;
}

// The widget draws a line simplified for the level and only where it shows; what it draws must be
// the full line stroked point by point, to a pixel or two, however long the line and wherever its
// ends lie.
TEST_F(MapWidgetTest, LinesDrawAsTheFullLineInView) {
  struct Case {
    const char* name;
    int level;
    int points;  // 2: the two ends given; more: a winding track between them
    double from_lat, from_lon, to_lat, to_lon;
  };
  constexpr Case kCases[] = {
      {"track, whole in view", 13, 20000, 46.99, 7.97, 47.01, 8.03},
      {"track, close: most out of view", 17, 20000, 46.99, 7.97, 47.01, 8.03},
      {"two points crossing the view, both ends outside", 10, 2, 47.0, 7.0, 47.0, 9.0},
      {"two points inside", 14, 2, 46.995, 7.99, 47.005, 8.01},
  };
  server.SetMode(cTileServer::eMode::kNotFound);  // a plain background
  constexpr int kHeight = 440;                    // above the scale bar and the attribution
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Map().ClearShapes();
    Map().SetZoom(c.level);
    Map().SetCenter(47.0, 8.0);
    std::vector<std::pair<double, double>> points;
    std::mt19937 random(3);
    std::normal_distribution<double> jitter(0.0, 2e-6);
    for (int i = 0; i < c.points; ++i) {
      const double t = c.points == 2 ? i : i / (c.points - 1.0);
      const double wind = c.points == 2 ? 0.0 : 0.004 * std::sin(t * 40.0);
      points.push_back({c.from_lat + (c.to_lat - c.from_lat) * t + wind + (c.points == 2 ? 0.0 : jitter(random)),
                        c.from_lon + (c.to_lon - c.from_lon) * t + (c.points == 2 ? 0.0 : jitter(random))});
    }
    cMapShapeLine* line = Map().AddLine();
    line->SetColour(0xFFFF0000u);
    for (const auto& [lat, lon] : points) line->Add(lat, lon);

    QImage drawn(widget.size(), QImage::Format_RGB32);
    {
      QPainter painter(&drawn);
      widget.Render(painter);
    }
    QImage full(widget.size(), QImage::Format_RGB32);
    full.fill(QColor(0xE4, 0xE2, 0xDE));
    {
      QPolygonF polygon;
      for (const auto& [lat, lon] : points) {
        double x = 0, y = 0;
        Map().FromLatLngToXY(lat, lon, x, y);
        polygon.append({x, y});
      }
      QPainter painter(&full);
      painter.setRenderHint(QPainter::Antialiasing);
      QPen pen(QColor(255, 0, 0), line->Width());
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      painter.setPen(pen);
      painter.drawPolyline(polygon);
    }
    const std::vector<QPoint> red = RedPixels(drawn, kHeight);
    const std::vector<QPoint> expected = RedPixels(full, kHeight);
    ASSERT_GT(expected.size(), 100u);
    EXPECT_GT(red.size(), expected.size() * 8 / 10);
    EXPECT_EQ(Unmatched(red, full, kHeight, 2), 0) << "drawn where the full line is not";
    EXPECT_EQ(Unmatched(expected, drawn, kHeight, 2), 0) << "the full line is missing";
  }
}

// An offline map says so in its corner, so an empty map does not look broken; online it does not.
TEST_F(MapWidgetTest, AnOfflineMapSaysSo) {
  auto noteColour = [&] { return widget.grab().toImage().pixel(10, 10); };
  const QRgb online = noteColour();
  Map().SetOnlyLocal(true);
  const QRgb offline = noteColour();
  EXPECT_EQ(offline, qRgb(255, 250, 205) | 0xFF000000u) << "the note's pale yellow";
  EXPECT_NE(online, offline);
  Map().SetOnlyLocal(false);
  widget.Loader().SetNetworkProbe([] { return false; });
  EXPECT_EQ(noteColour(), offline) << "no network is offline too";
}

}  // namespace
