// Saving a project bundle of 200 photos reduced to 1600 pixels: the photos are 3000-pixel
// enlargements of the camera fixtures, with their metadata. Arg = worker threads for the
// reductions (1, or one per core), so the two runs show what the second core gives; the counters
// report the cores the machine has and the photos reduced. Run offscreen:
//   QT_QPA_PLATFORM=offscreen GLIMMERBOX_HOME=$(mktemp -d) build/<dir>/bench/album_bundle_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <thread>

#include "album/AlbumBundle.h"
#include "devices/posix/DeviceZipFile.h"
#include "foundation/NativePath.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "album_bundle_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

class cListCollection : public cAlbumCollection {
 public:
  std::vector<sAlbumPhoto> photos;
  std::vector<sAlbumPhoto> AlbumPhotos() const override { return photos; }
  int AddAlbumPhotos(const std::vector<std::u16string>& paths) override { return static_cast<int>(paths.size()); }
  bool HasPhotos() const override { return !photos.empty(); }
};

std::u16string Internal(const std::string& native) {
  std::u16string out;
  (void)FromNativePath(native, out);
  return out;
}

// The album of 200 photos, made once.
const std::string& Album() {
  static QTemporaryDir dir;
  static std::string album = [] {
    const std::string root = dir.path().toStdString();
    const std::vector<std::string> sources = {"DSCN0010.jpg", "DSCN0029.jpg", "landscape_1.jpg", "landscape_6.jpg"};
    std::vector<std::string> large;
    for (const std::string& s : sources) {
      const std::string from = std::filesystem::path(__FILE__).parent_path().string() + "/../../tests/data/jpeg/" + s;
      const std::string to = root + "/large_" + s;
      QImage(QString::fromStdString(from))
          .scaled(3000, 3000, Qt::KeepAspectRatio, Qt::SmoothTransformation)
          .save(QString::fromStdString(to), "JPEG", 90);
      (void)std::system(
          ("exiftool -q -q -overwrite_original -TagsFromFile '" + from + "' -all:all '" + to + "'").c_str());
      large.push_back(to);
    }
    cListCollection collection;
    for (int i = 0; i < 200; ++i) {
      const std::string photo = root + "/photo_" + std::to_string(i) + ".jpg";
      std::filesystem::copy_file(large[i % large.size()], photo);
      collection.photos.push_back({Internal(photo)});
    }
    const std::string path = root + "/bench.glmr";
    (void)SaveAlbumFile(Internal(path), {&collection, nullptr, nullptr, nullptr});
    return path;
  }();
  return album;
}

std::vector<std::u16string> Photos() {
  std::vector<std::u16string> paths;
  const std::string root = Album().substr(0, Album().rfind('/'));
  for (int i = 0; i < 200; ++i) paths.push_back(Internal(root + "/photo_" + std::to_string(i) + ".jpg"));
  return paths;
}

// The reductions alone, on Arg workers (0: one per core).
void BM_Reduce200To1600(benchmark::State& state) {
  App();
  const std::vector<std::u16string> paths = Photos();
  int reduced = 0;
  for (auto _ : state) {
    reduced = 0;
    for (const sBundlePhoto& p : PrepareBundlePhotos(paths, 0, 1600, static_cast<unsigned>(state.range(0)))) {
      if (!p.reduced) continue;
      ++reduced;
      std::filesystem::remove(ToNativePath(p.file));
    }
  }
  state.counters["reduced"] = reduced;
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_Reduce200To1600)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The whole save: reductions (one worker per core), zip, album, rename.
void BM_SaveBundle200To1600(benchmark::State& state) {
  App();
  const std::string& album = Album();
  const std::u16string bundle = Internal(album.substr(0, album.size() - 4) + "glmz");
  sBundleSave saved;
  for (auto _ : state) {
    saved = {};
    (void)SaveProjectBundle(
        Internal(album), bundle, 0, 1600, [](const std::u16string& a) { return std::make_unique<cDeviceZipFile>(a); },
        nullptr, saved);
  }
  state.counters["reduced"] = saved.reduced;
  state.counters["threads"] = saved.threads;
}
BENCHMARK(BM_SaveBundle200To1600)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
