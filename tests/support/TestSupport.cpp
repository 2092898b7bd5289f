/*
 * Gives the tests their paths and files. The fixture folder is fixed at build time. RealPhotos
 * lists the regular files of two fixture folders in a stable order. Copies, reads and writes go
 * through std::filesystem and fstreams. MakeTempDir builds under GLIMMERBOX_HOME when it is set
 * and non-empty, else under /tmp, so it must run after the shared main has set that variable.
 * Internal records a gtest failure for a path with no internal form. RunCommand runs a shell line
 * through popen and hands back the exit status and stdout.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/NativePath.h"

namespace testsupport {

// The folder comes from the GLIMMERBOX_FIXTURES macro given at compile time; nothing here checks
// that it exists.
std::string FixturesDir() { return GLIMMERBOX_FIXTURES; }

std::vector<std::string> RealPhotos() {
  std::vector<std::string> out;
  for (const char* folder : {"/jpeg", "/metadata-only"})
    for (const auto& e : std::filesystem::directory_iterator(FixturesDir() + folder))
      if (e.is_regular_file()) out.push_back(e.path().string());
  // directory_iterator gives no set order, so the full paths are sorted; every jpeg/ file then
  // comes before every metadata-only/ file.
  std::sort(out.begin(), out.end());
  return out;
}

std::string CopyFixture(const std::string& relative, const std::string& target) {
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  // overwrite_existing lets a test copy fixtures onto the same target more than once.
  std::filesystem::copy_file(FixturesDir() + "/" + relative, target, std::filesystem::copy_options::overwrite_existing);
  // Fixtures are read-only in the repository; a test's copy is the test's to change.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  return target;
}

std::string MakeTempDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  const char* home = std::getenv("GLIMMERBOX_HOME");
  std::string base = home && *home ? home : "/tmp";
  // The tag, the process id and a per-process counter make each name distinct, for example
  // "<base>/tmp-photos-4711-0" and then "-1", so two calls with the same tag never share a folder.
  std::string dir = base + "/tmp-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // Clears whatever an earlier process with the same id left under this name, so the folder starts
  // empty.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent path, and then no folder is created.
  if (!folder.empty()) std::filesystem::create_directories(folder);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::u16string Internal(const std::string& native) {
  std::u16string out;
  // EXPECT rather than ASSERT: the failure is recorded, and the caller still gets whatever out
  // holds.
  EXPECT_TRUE(FromNativePath(native, out)) << native;
  return out;
}

int RunCommand(const std::string& command, std::string* output) {
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  const int status = pclose(p);
  if (output) *output = text;
  // A child that did not exit normally answers -1, the same as a failed popen.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
