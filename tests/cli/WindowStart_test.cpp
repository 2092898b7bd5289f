// The window program started the way a file manager's "Open with" starts it: the files and the
// folder on its command line are loaded at start, and the folder is opened again at the next
// start without arguments. Each run saves its window (GLIMMERBOX_SCREENSHOT) and quits by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the window program in its own data folder `home` with `arguments`; answers its log.
std::string RunWindow(const std::string& home, const std::string& arguments) {
  fs::create_directories(home);
  const std::string command = "GLIMMERBOX_HOME='" + home + "' QT_QPA_PLATFORM=offscreen GLIMMERBOX_SCREENSHOT='" +
                              home + "/shot.png' timeout 60 " + GLIMMERBOX_GUI + " " + arguments + " 2>/dev/null";
  EXPECT_EQ(testsupport::RunCommand(command), 0) << command;
  std::string log;
  for (const auto& entry : fs::directory_iterator(home))
    if (entry.path().filename().string().starts_with("GlimmerboxLog")) log += testsupport::ReadFile(entry.path());
  return log;
}

TEST(WindowStart, FilesAndAFolderOnTheCommandLineAreOpenedAndTheFolderAgainNextTime) {
  const std::string dir = testsupport::MakeTempDir("windowstart");
  const std::string photos = dir + "/My Photos";
  testsupport::CopyFixture("jpeg/Canon_40D.jpg", photos + "/a.jpg");
  testsupport::CopyFixture("jpeg/Nikon_D70.jpg", photos + "/b.jpg");

  std::string log = RunWindow(dir + "/home1", "'" + photos + "/a.jpg' '" + photos + "/b.jpg'");
  EXPECT_NE(log.find("Loading 2 files given to the window"), std::string::npos) << log;
  EXPECT_NE(log.find("ImageWindowGrid: 2 files, 0 selected, 0 hidden."), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dir + "/home1/shot.png"));

  // A folder opens in the Directories tab, and is remembered.
  log = RunWindow(dir + "/home2", "'" + photos + "'");
  EXPECT_NE(log.find("Loading directory"), std::string::npos) << log;
  EXPECT_NE(testsupport::ReadFile(dir + "/home2/GlimmerboxConfig.xml").find("<LastFolder>"), std::string::npos);
  log = RunWindow(dir + "/home2", "");
  EXPECT_EQ(log.find("Loading 2 files"), std::string::npos);
  // Each run appends to the day's log: the second run loaded the folder a second time.
  size_t loads = 0;
  for (size_t at = log.find("Loading directory"); at != std::string::npos; at = log.find("Loading directory", at + 1))
    ++loads;
  EXPECT_EQ(loads, 2u) << log;
}

TEST(WindowStart, APathThatDoesNotExistIsNamedAndNothingElseHappens) {
  const std::string dir = testsupport::MakeTempDir("windowstartmissing");
  const std::string log = RunWindow(dir + "/home", "'" + dir + "/nowhere.jpg'");
  EXPECT_NE(log.find("Cannot open, not found: " + dir + "/nowhere.jpg"), std::string::npos) << log;
  EXPECT_EQ(log.find("Loading directory"), std::string::npos);
}

}  // namespace
