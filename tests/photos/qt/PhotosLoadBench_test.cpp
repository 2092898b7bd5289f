// The load benchmark's driver (bench/photos_load.sh runs it): adds every photo of the folder
// named by GLIMMERBOX_BENCH_PHOTOS to a main collection offscreen, thumbnails fitted into
// 320 × 240, and prints photos per second and the peak resident memory. Without the variable the
// test is skipped: the benchmark needs its own set of 1,000 copies.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "foundation/FileList.h"
#include "photos/qt/PhotoFixture.h"

using namespace photostest;

namespace {

long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

TEST(PhotosLoadBench, AddsAFolderOfPhotos) {
  const char* folder = std::getenv("GLIMMERBOX_BENCH_PHOTOS");
  if (folder == nullptr) GTEST_SKIP() << "set GLIMMERBOX_BENCH_PHOTOS (bench/photos_load.sh does)";
  std::vector<std::u16string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".jpg") paths.push_back(Internal(entry.path().string()));
  std::sort(paths.begin(), paths.end());
  ASSERT_FALSE(paths.empty());
  cWindowRig rig(1000);
  const long before = PeakResidentKiB();
  const auto start = std::chrono::steady_clock::now();
  const i32 added = rig.window->AddPhotos(paths);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(added, static_cast<i32>(paths.size()));
  std::printf("glimmerbox: %d photos in %.3f s = %.1f photos/s, peak RSS %ld KiB (before load %ld KiB)\n", added,
              seconds, added / seconds, PeakResidentKiB(), before);
}
