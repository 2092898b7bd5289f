// The command-line tool and the window program, run as a user runs them.
#include <gtest/gtest.h>

#include <regex>

#include "support/TestSupport.h"

namespace {

using testsupport::RunCommand;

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
}

TEST(Cli, UnknownCommandFailsWithUsage) {
  std::string out;
  EXPECT_EQ(RunCommand(std::string(GLIMMERBOX_CLI) + " frobnicate 2>&1", &out), 2);
  EXPECT_NE(out.find("unknown command"), std::string::npos);
}

}  // namespace
