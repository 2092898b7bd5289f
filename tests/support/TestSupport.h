#pragma once
// Helpers shared by the tests: the fixtures' folder, temporary folders, file contents.
#include <string>
#include <vector>

namespace testsupport {

// The repository's own fixtures (tests/data, read only); SOURCES there says where each came from.
std::string FixturesDir();
// Every real photo of the fixtures, sorted: the camera photos (jpeg/) and the files that hold EXIF
// data with no image after it (metadata-only/).
std::vector<std::string> RealPhotos();
// Copies the fixture `relative` (to FixturesDir) to `target`, creating its folder; answers `target`.
std::string CopyFixture(const std::string& relative, const std::string& target);
// A fresh, empty folder under the test's data folder; removed by nobody (ctest's folder is scratch).
std::string MakeTempDir(const std::string& tag);
std::string ReadFile(const std::string& path);
// Creates the file's folder when missing.
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The program's internal (backslash) form of a native path; a path that has none fails the test.
std::u16string Internal(const std::string& native);
// Runs a shell command line built by the test itself; answers its exit status and captured stdout.
int RunCommand(const std::string& command, std::string* output = nullptr);

}  // namespace testsupport
