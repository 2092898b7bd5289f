// The map widget's frame time (offscreen, into an image) with many markers and a long track, a
// pan by a quarter of the view over a warm cache, and a cached tile served. The tiles are generated
// into a scratch cache folder; the map works from the cache only, so no network is involved.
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

  sBenchMap() {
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
    map.SetZoom(kLevel);
    map.SetCenter(kLatitude, kLongitude);
    double cx = 0, cy = 0;
    cMapComponent::WorldPixel(kLatitude, kLongitude, kLevel, cx, cy);
    const int tx = static_cast<int>(cx / 256), ty = static_cast<int>(cy / 256);
    for (int x = tx - 5; x <= tx + 5; ++x) {
      for (int y = ty - 4; y <= ty + 4; ++y) {
        const QString path =
            QString::fromStdU16String(cTileCache::TilePath(cache.path().toStdU16String(), u"bench", kLevel, x, y));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(TilePng(kLevel, x, y));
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

}  // namespace

BENCHMARK_MAIN();
