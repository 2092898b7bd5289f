// The load benchmark's driver (bench/photos_load.sh runs it): adds every photo of the folder
// named by GLIMMERBOX_BENCH_PHOTOS to a main collection offscreen, thumbnails fitted into
// 320 × 240, and prints photos per second, the resident memory after the load and its peak.
// Without the variable the test is skipped: the benchmark needs its own set of 1,000 copies.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "foundation/FileList.h"
#include "photos/qt/PhotoFixture.h"

using namespace photostest;

namespace {

// A "Vm...:" line of /proc/self/status in KiB: VmHWM the peak resident set, VmRSS the current one.
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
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
  const long before = StatusKiB("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  const i32 added = rig.window->AddPhotos(paths);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Processor time as well: on a shared machine the wall time depends on the neighbours.
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  EXPECT_EQ(added, static_cast<i32>(paths.size()));
  std::printf(
      "glimmerbox: %d photos in %.3f s = %.1f photos/s (CPU %.2f s = %.1f photos per CPU second), resident "
      "after load %ld KiB, peak RSS %ld KiB (resident before load %ld KiB)\n",
      added, seconds, added / seconds, cpu, added / cpu, StatusKiB("VmRSS"), StatusKiB("VmHWM"), before);
}
