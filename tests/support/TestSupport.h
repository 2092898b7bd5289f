#pragma once
// Helpers shared by the tests: paths of the shared test data, temporary folders, file contents.
#include <string>
#include <vector>

namespace testsupport {

// ../shared/testdata beside the checkout (read only).
std::string TestDataDir();
// The repository's own fixtures (tests/data, read only); SOURCES there says where each came from.
std::string FixturesDir();
// Copies the fixture `relative` (to FixturesDir) to `target`, creating its folder; answers `target`.
std::string CopyFixture(const std::string& relative, const std::string& target);
// A fresh, empty folder under the test's data folder; removed by nobody (ctest's folder is scratch).
std::string MakeTempDir(const std::string& tag);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Runs a shell command line built by the test itself; answers its exit status and captured stdout.
int RunCommand(const std::string& command, std::string* output = nullptr);

}  // namespace testsupport
