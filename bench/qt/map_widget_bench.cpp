// The map widget's frame time (offscreen, into an image) with many markers and a long track, a
// pan by a quarter of the view over a warm cache, and a cached tile served. The tiles are generated
// into a scratch cache folder; the map works from the cache only, so no network is involved.
// A loaded GPS track of 100,000 points is built as the map control builds it (a track start and one
// track point marker per point, through the control's factories) to time building and clearing it,
// panning over it with its points hidden and shown, and pointer moves over it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <random>

#include "maps/TileCache.h"
#include "maps/qt/MapWidget.h"
#include "maps/view/MapOverlay.h"
#include "maps/view/WorldMap.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800, kLevel = 12;
constexpr double kLatitude = 47.25, kLongitude = 8.5;

QApplication& App() {
  static int argc = 1;
  static char name[] = "map_widget_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

QByteArray TilePng(int z, int x, int y) {
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(qRgb(200 + (x % 5) * 10, 210 + (y % 4) * 10, 190 + z));
  QPainter painter(&image);
  painter.setPen(QColor(120, 120, 120));
  for (int i = 0; i < 256; i += 32) painter.drawLine(0, i, 255, 255 - i);  // something to compress
  painter.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A map over a cache that holds every tile around the view (so pans stay warm).
struct sBenchMap {
  QTemporaryDir cache;
  std::unique_ptr<cMapWidget> widget;
  QImage frame{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};

  explicit sBenchMap(int level = kLevel, double latitude = kLatitude, double longitude = kLongitude) {
    App();
    cTileSources sources;
    sources.Put({u"bench", u"http://127.0.0.1:9/{z}/{x}/{y}.png", u"", 19, u"\u00A9 Bench tiles", true, u""});
    widget = std::make_unique<cMapWidget>();
    widget->SetSources(sources);
    widget->Loader().SetNetworkProbe([] { return false; });
    cMapComponent& map = widget->Map();
    map.SetCacheFolder(cache.path().toStdU16String());
    map.SetOnlyLocal(true);
    map.SetTileSource(u"bench");
    widget->resize(kWidth, kHeight);
    map.SetViewSize(kWidth, kHeight);
    map.SetZoom(level);
    map.SetCenter(latitude, longitude);
    double cx = 0, cy = 0;
    cMapComponent::WorldPixel(latitude, longitude, level, cx, cy);
    const int tx = static_cast<int>(cx / 256), ty = static_cast<int>(cy / 256);
    for (int x = tx - 5; x <= tx + 5; ++x) {
      for (int y = ty - 4; y <= ty + 4; ++y) {
        const QString path =
            QString::fromStdU16String(cTileCache::TilePath(cache.path().toStdU16String(), u"bench", level, x, y));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(TilePng(level, x, y));
      }
    }
  }
  void AddMarkers(int count) {
    std::mt19937 random(7);
    cMapComponent& map = widget->Map();
    const double north = map.NorthEastLatitude(), south = map.SouthWestLatitude();
    const double east = map.NorthEastLongitude(), west = map.SouthWestLongitude();
    std::uniform_real_distribution<double> lat(south, north), lon(west, east);
    for (int i = 0; i < count; ++i) {
      cMapShapeMarker* marker = map.AddMarker(lat(random), lon(random), u"");
      if (i % 10 == 0) marker->SetColour(0xFFFF0000u);
    }
  }
  void AddTrack(int points) {
    cMapComponent& map = widget->Map();
    cMapShapeLine* line = map.AddLine();
    const double north = map.NorthEastLatitude(), south = map.SouthWestLatitude();
    const double east = map.NorthEastLongitude(), west = map.SouthWestLongitude();
    for (int i = 0; i < points; ++i) {
      const double t = static_cast<double>(i) / points;
      line->Add(south + (north - south) * (0.5 + 0.4 * std::sin(t * 40)), west + (east - west) * t);
    }
  }
  void Frame() {
    QPainter painter(&frame);
    widget->Render(painter);
  }
};

void BM_PaintMarkersAndTrack(benchmark::State& state) {
  sBenchMap bench;
  bench.AddMarkers(static_cast<int>(state.range(0)));
  if (state.range(1) > 0) bench.AddTrack(static_cast<int>(state.range(1)));
  bench.Frame();  // tiles from disk into memory once
  for (auto _ : state) bench.Frame();
  state.counters["markers"] = static_cast<double>(state.range(0));
  state.counters["track"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_PaintMarkersAndTrack)
    ->Args({0, 0})
    ->Args({0, 5000})
    ->Args({1000, 5000})
    ->Args({10000, 5000})
    ->Args({100000, 5000})
    ->Unit(benchmark::kMillisecond);

void BM_PanQuarterViewWarmCache(benchmark::State& state) {
  sBenchMap bench;
  bench.AddMarkers(static_cast<int>(state.range(0)));
  bench.AddTrack(5000);
  cMapComponent& map = bench.widget->Map();
  // Warm: both places drawn once.
  bench.Frame();
  map.PanByPixels(kWidth / 4.0, 0);
  bench.Frame();
  double direction = -1;
  for (auto _ : state) {
    map.PanByPixels(direction * kWidth / 4.0, 0);
    direction = -direction;
    bench.Frame();
  }
}
BENCHMARK(BM_PanQuarterViewWarmCache)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CachedTileFromDisk(benchmark::State& state) {
  sBenchMap bench;
  cTileLoader& loader = bench.widget->Loader();
  loader.SetCacheFolder(bench.widget->Map().CacheFolder());
  const sTileSource& source = *bench.widget->Sources().Find(u"bench");
  double cx = 0, cy = 0;
  cMapComponent::WorldPixel(kLatitude, kLongitude, kLevel, cx, cy);
  const int x = static_cast<int>(cx / 256), y = static_cast<int>(cy / 256);
  for (auto _ : state) {
    loader.ClearMemory();
    benchmark::DoNotOptimize(loader.Tile(source, kLevel, x, y, true));
  }
}
BENCHMARK(BM_CachedTileFromDisk)->Unit(benchmark::kMicrosecond);

void BM_CachedTileFromMemory(benchmark::State& state) {
  sBenchMap bench;
  cTileLoader& loader = bench.widget->Loader();
  loader.SetCacheFolder(bench.widget->Map().CacheFolder());
  const sTileSource& source = *bench.widget->Sources().Find(u"bench");
  double cx = 0, cy = 0;
  cMapComponent::WorldPixel(kLatitude, kLongitude, kLevel, cx, cy);
  const int x = static_cast<int>(cx / 256), y = static_cast<int>(cy / 256);
  (void)loader.Tile(source, kLevel, x, y, true);
  for (auto _ : state) benchmark::DoNotOptimize(loader.Tile(source, kLevel, x, y, true));
}
BENCHMARK(BM_CachedTileFromMemory)->Unit(benchmark::kMicrosecond);

// --- a loaded GPS track of 100,000 points ---

constexpr int kTrackPoints = 100000;
// Close enough that one pan shows a few hundred of the points.
constexpr int kCloseLevel = 17;

// A recorded walk: about a second per point, winding over most of the view at kLevel (the whole
// track in view there), in small steps with the jitter of a GPS fix.
std::vector<cCoordinate> TrackPositions(int count) {
  std::mt19937 random(11);
  std::normal_distribution<double> jitter(0.0, 2e-6);
  std::vector<cCoordinate> positions;
  positions.reserve(count);
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / count * 2.0 * 3.141592653589793;
    const double latitude = kLatitude + 0.06 * std::sin(3.0 * t) + 0.02 * std::sin(17.0 * t) + jitter(random);
    const double longitude = kLongitude + 0.18 * std::sin(2.0 * t + 0.5) + 0.03 * std::cos(13.0 * t) + jitter(random);
    positions.emplace_back(latitude, longitude);
  }
  return positions;
}

// The map control on the bench's widget's component, with one overlay holding the track. The view
// is centred on a point of the track, so that the close levels show a piece of it.
struct sTrackBench {
  cCoordinate centre;
  sBenchMap bench;
  std::unique_ptr<cWorldMap> control;
  cControlMapMarkerBase* start = nullptr;

  explicit sTrackBench(int level)
      : centre(TrackPositions(kTrackPoints)[kTrackPoints / 3]),
        bench(level, centre.LatitudeDegrees(), centre.LongitudeDegrees()) {
    control = std::make_unique<cWorldMap>(nullptr, bench.widget->Map());
    control->SetForward(bench.widget.get());
    // The bench's view stays where it was put, whatever the control's start-up did to it.
    bench.widget->Map().SetZoom(level);
    bench.widget->Map().SetCenter(centre.LatitudeDegrees(), centre.LongitudeDegrees());
  }
  ~sTrackBench() {
    control.reset();  // the markers go while their component lives
  }
  void Build(const std::vector<cCoordinate>& positions) {
    cMapOverlay& overlay = control->MarkerOverlay();
    start = control->NewTrackStart(&overlay, positions.front());
    (void)overlay.AddMarker(start);
    for (size_t i = 1; i < positions.size(); ++i) (void)start->AddChild(control->NewTrackPoint(&overlay, positions[i]));
  }
  void Clear() {
    (void)control->MarkerOverlay().Clear();
    start = nullptr;
  }
};

void BM_TrackBuild(benchmark::State& state) {
  const std::vector<cCoordinate> positions = TrackPositions(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto track = std::make_unique<sTrackBench>(kLevel);
    state.ResumeTiming();
    track->Build(positions);
    state.PauseTiming();
    track.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TrackBuild)->Arg(10000)->Arg(kTrackPoints)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TrackClear(benchmark::State& state) {
  const std::vector<cCoordinate> positions = TrackPositions(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto track = std::make_unique<sTrackBench>(kLevel);
    track->Build(positions);
    state.ResumeTiming();
    track->Clear();
    state.PauseTiming();
    track.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TrackClear)->Arg(10000)->Arg(kTrackPoints)->Iterations(1)->Unit(benchmark::kMillisecond);

// Frames of panning by a quarter of the view, back and forth, with the track shown: args are the
// zoom level and whether the track points are shown.
void BM_TrackPanQuarterView(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  sTrackBench track(level);
  track.Build(TrackPositions(kTrackPoints));
  if (state.range(1) != 0) (void)track.control->ShowOverlaysTrackPoints(true);
  cMapComponent& map = track.bench.widget->Map();
  track.bench.Frame();
  map.PanByPixels(kWidth / 4.0, 0);
  track.bench.Frame();
  double direction = -1;
  for (auto _ : state) {
    map.PanByPixels(direction * kWidth / 4.0, 0);
    direction = -direction;
    track.bench.Frame();
  }
  state.counters["level"] = static_cast<double>(level);
  state.counters["points_shown"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_TrackPanQuarterView)
    ->Args({kLevel, 0})
    ->Args({kCloseLevel, 0})
    ->Args({kLevel, 1})
    ->Args({kCloseLevel, 1})
    ->Unit(benchmark::kMillisecond);

// The pointer moving over the map (hit testing every marker), track points hidden or shown.
void BM_TrackPointerMove(benchmark::State& state) {
  sTrackBench track(kLevel);
  track.Build(TrackPositions(kTrackPoints));
  if (state.range(0) != 0) (void)track.control->ShowOverlaysTrackPoints(true);
  cMapComponent& map = track.bench.widget->Map();
  track.bench.Frame();
  int step = 0;
  for (auto _ : state) {
    map.PointerMove(100 + (step * 37) % (kWidth - 200), 100 + (step * 53) % (kHeight - 200));
    ++step;
  }
  state.counters["points_shown"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TrackPointerMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
