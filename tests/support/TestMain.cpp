// Shared main of the test programs: every run gets its own data folder unless ctest gave one, so no
// test writes into the user's real log or configuration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "devices/StorageFileSystem.h"

int main(int argc, char** argv) {
  if (const char* home = std::getenv("GLIMMERBOX_HOME"); home == nullptr || *home == 0) {
    std::string tmpl = "/tmp/glimmerbox-test-XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) setenv("GLIMMERBOX_HOME", tmpl.c_str(), 1);
  }
  // As every program's start-up does: the file lists and the log below the devices layer reach the
  // file storage (and the file-storage doubles of the tests) through it.
  (void)InstallFileSystem(&StorageFileSystem());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
