// The command-line tool and the window program, run as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using testsupport::RunCommand;
namespace fs = std::filesystem;

std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Cli, VersionHasFourPartsWithOctalFlags) {
  const std::regex form(R"(^glimmerbox(-cli)? \d+\.\d+\.\d+\.[0-7]{3}\n$)");
  for (const char* program : {GLIMMERBOX_CLI, GLIMMERBOX_GUI}) {
    std::string out;
    EXPECT_EQ(RunCommand(std::string(program) + " --version", &out), 0);
    EXPECT_TRUE(std::regex_match(out, form)) << out;
  }
}

TEST(Cli, RunningProgramsRegisterTheirModules) {
  std::string cli, gui;
  ASSERT_EQ(RunCommand(std::string(GLIMMERBOX_CLI) + " modules", &cli), 0);
  ASSERT_EQ(RunCommand(std::string(GLIMMERBOX_GUI) + " --modules", &gui), 0);
  for (const char* name : {"8 DebugLog", "143 BaseDefs", "143 ClassRoot", "143 ErrorMsg", "143 Modules"}) {
    EXPECT_NE(cli.find(name), std::string::npos) << name;
    EXPECT_NE(gui.find(name), std::string::npos) << name;
  }
  EXPECT_NE(gui.find("143 FrmMain"), std::string::npos);
  EXPECT_EQ(cli.find("FrmMain"), std::string::npos) << "the command-line tool links no window code";
  // Nor any view: controls, tiles, the loader's tree control rows and preview. The window has them.
  for (const char* view :
       {"143 ControlTreeBase\n", "143 ImageBase\n", "143 TreeControlRows\n", "143 DirectoryLoadView\n"}) {
    EXPECT_NE(gui.find(view), std::string::npos) << view;
    EXPECT_EQ(cli.find(view), std::string::npos) << view;
  }
  EXPECT_NE(cli.find("143 BranchRows\n"), std::string::npos) << "the sieve's loader keeps its rows in memory";
}

// The program itself carries no code of a control, a visible object or a view of a photo.
TEST(Cli, TheProgramLinksNoViewCode) {
  std::string defined;
  ASSERT_EQ(RunCommand("nm -C --defined-only '" + std::string(GLIMMERBOX_CLI) + "'", &defined), 0);
  EXPECT_NE(defined.find("cPhoto::Save()"), std::string::npos) << "the photo data is there";
  EXPECT_NE(defined.find("cDirectoryLoad::Sieve("), std::string::npos) << "and the loader of the sieve";
  const std::regex view(
      R"(\b(cVisible\w*|cControl\w*|cPlatformObject|cForm\w*|cImage\w*|cTagGrid\w*|cTreeControlRows)::)");
  std::smatch found;
  EXPECT_FALSE(std::regex_search(defined, found, view)) << "glimmerbox-cli defines " << found.str();
}

// The commands that read, sieve and write photos use them as data: nothing they call belongs to a
// control, a window's platform object or a view of a photo.
TEST(Cli, PhotoCommandsCallNoViewCode) {
  std::vector<std::string> objects;
  std::istringstream list(GLIMMERBOX_CLI_COMMAND_OBJECTS);
  for (std::string object; list >> object;) {
    const std::string name = fs::path(object).filename().string();
    for (const char* command : {"TagsCommand.", "ExifCommand.", "SieveCommand.", "NarrativeCommand.", "CommandPhoto."})
      if (name.rfind(command, 0) == 0) objects.push_back(object);
  }
  ASSERT_EQ(objects.size(), 5u) << GLIMMERBOX_CLI_COMMAND_OBJECTS;
  for (const std::string& object : objects) {
    std::string undefined;
    ASSERT_EQ(RunCommand("nm -C --undefined-only '" + object + "'", &undefined), 0) << object;
    // The commands load and save photos through the data class.
    if (object.find("CommandPhoto.") != std::string::npos) {
      EXPECT_NE(undefined.find("cPhoto::SetFile("), std::string::npos) << undefined;
    }
    const std::regex view(R"(\b(cVisible\w*|cControl\w*|cPlatformObject|cForm\w*|cImage\w*)::)");
    std::smatch found;
    EXPECT_FALSE(std::regex_search(undefined, found, view)) << object << " calls " << found.str();
  }
}

TEST(Cli, UnknownCommandFailsWithUsage) {
  std::string out;
  EXPECT_EQ(RunCommand(std::string(GLIMMERBOX_CLI) + " frobnicate 2>&1", &out), 2);
  EXPECT_NE(out.find("unknown command"), std::string::npos);
}

TEST(Cli, ACommandKeepsTheWindowsLogAndErrorReport) {
  const std::string home = testsupport::MakeTempDir("cli-log");
  // Four older logs of the day-stamped kind, the oldest first, and the report the window left.
  const char* old[] = {"GlimmerboxLog_01_02_01.txt", "GlimmerboxLog_01_02_02.txt", "GlimmerboxLog_01_02_03.txt",
                       "GlimmerboxLog_01_02_04.txt"};
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 4; ++i) {
    testsupport::WriteFile(home + "/" + old[i], "old\n");
    fs::last_write_time(home + "/" + old[i], now - std::chrono::hours(24 * (4 - i)));
  }
  const std::string windowReport = "<Session time=\"then\">\nError in Window: kept\n</Session time=\"then\">\n\n";
  testsupport::WriteFile(home + "/ErrorReport.txt", windowReport);

  // A photo whose directories loop makes the run report an error (the photo itself still lists),
  // which dumps the log into the report.
  const std::string broken =
      std::string(GLIMMERBOX_SOURCE_DIR) + "/tests/data/malformed/subdirectory-points-to-itself.jpg";
  EXPECT_EQ(RunCommand("GLIMMERBOX_HOME='" + home + "' " + GLIMMERBOX_CLI + " exif '" + broken + "' >/dev/null 2>&1"),
            0);

  const std::vector<std::string> names = FileNames(home);
  const std::regex dated(R"(GlimmerboxLog_\d\d_\d\d_\d\d\.txt)");
  std::vector<std::string> logs;
  std::copy_if(names.begin(), names.end(), std::back_inserter(logs),
               [](const std::string& n) { return n.rfind("GlimmerboxLog", 0) == 0; });
  ASSERT_EQ(logs.size(), 3u) << "the three newest logs are kept";
  EXPECT_EQ(logs[0], old[2]);
  EXPECT_EQ(logs[1], old[3]);
  const std::string today = logs[2];
  EXPECT_TRUE(std::regex_match(today, dated)) << today << ": no undated log";

  const std::string log = testsupport::ReadFile(home + "/" + today);
  EXPECT_EQ(log.rfind("<Session time=\"", 0), 0u);
  EXPECT_NE(log.find("\", note=\"glimmerbox-cli\">\n"), std::string::npos) << log;
  EXPECT_NE(log.find("System command line: "), std::string::npos) << log;
  EXPECT_NE(log.find("subdirectory-points-to-itself.jpg"), std::string::npos) << log;

  const std::string report = testsupport::ReadFile(home + "/ErrorReport.txt");
  EXPECT_EQ(report.rfind(windowReport, 0), 0u) << "the window's report is kept:\n" << report;
  const std::string added = report.substr(std::min(report.size(), windowReport.size()));
  EXPECT_EQ(added.rfind("<Session time=\"", 0), 0u) << added;
  EXPECT_NE(added.find("note=\"glimmerbox-cli\""), std::string::npos) << added;
  EXPECT_NE(added.find("Error in "), std::string::npos) << added;
  EXPECT_EQ(log.rfind(added, 0), 0u) << "what the run logged up to its error";
}

}  // namespace
