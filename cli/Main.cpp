// glimmerbox-cli: the scriptable tool over the toolkit-neutral core.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/AlbumCommand.h"
#include "cli/ExifCommand.h"
#include "cli/NarrativeCommand.h"
#include "cli/RenameCommand.h"
#include "cli/SieveCommand.h"
#include "cli/TagsCommand.h"
#include "cli/TracksCommand.h"
#include "devices/DevicePlatformBase.h"
#include "devices/ProgramStartUp.h"
#include "foundation/DateTime.h"
#include "foundation/Modules.h"

namespace {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Status 0 when the usage answers --help on stdout, and 2 when it follows an error on stderr.
int Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: glimmerbox-cli --version\n"
               "       glimmerbox-cli modules        list the registered modules with their priority\n"
               "       glimmerbox-cli album FILE...  list an album or a project bundle (album --help)\n"
               "       glimmerbox-cli exif ...       read and write EXIF data (exif --help)\n"
               "       glimmerbox-cli rename --pattern P FILE... rename photos by date and counter (rename --help)\n"
               "       glimmerbox-cli sieve DIR ...  sieve a directory tree (sieve --help)\n"
               "       glimmerbox-cli narrative FILE... print and store photos' narratives (narrative --help)\n"
               "       glimmerbox-cli tags FILE...   list and change photos' custom tags (tags --help)\n"
               "       glimmerbox-cli tracks FILE... list GPS tracks and map overlays, write KML (tracks --help)\n");
  return to == stdout ? 0 : 2;
}

struct sCommand {
  const char* name;
  int (*run)(int argc, char** args);
};
// The command is found by an exact match of its name against the first argument.
constexpr sCommand kCommands[] = {{"album", AlbumCommand},   {"exif", ExifCommand},   {"narrative", NarrativeCommand},
                                  {"rename", RenameCommand}, {"sieve", SieveCommand}, {"tags", TagsCommand},
                                  {"tracks", TracksCommand}};

// A command runs inside the same start-up and shutdown as the window: the day's log with its
// rotation, the configuration, and an error report that leaves the window's in place.
int RunCommand(const sCommand& command, int argc, char** argv) {
  // The platform receives the full argument list, including the program and the command name.
  DevicePlatform().SetCommandLine(
      cDevicePlatformBase::CommandLineOfArguments(std::vector<std::string>(argv, argv + argc)));
  (void)StartUpPasses(eProgram::kCommandLine);
  (void)FinishStartUp(nullptr);
  // The command itself sees only the arguments after its name.
  const int status = command.run(argc - 2, argv + 2);
  (void)DoneAll();
  return status;
}

}  // namespace

// The time zone is settled first, before any command, even before --version.
int main(int argc, char** argv) {
  SettleLocalTimeZone();
  if (argc < 2) return Usage(stderr);
  const char* command = argv[1];
  if (std::strcmp(command, "--version") == 0) {
    std::printf("glimmerbox-cli %s\n", GLIMMERBOX_VERSION_TEXT);
    return 0;
  }
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) return Usage(stdout);
  // The module list is printed without the start-up that RunCommand performs.
  if (std::strcmp(command, "modules") == 0) {
    cModuleList& list = ModuleList();
    for (cModules* m = list.Head(); !list.IsEnd(m); m = m->Next())
      std::printf("%u %s\n", m->Priority(), Narrow(m->Name()).c_str());
    return 0;
  }
  for (const sCommand& c : kCommands)
    if (std::strcmp(command, c.name) == 0) return RunCommand(c, argc, argv);
  std::fprintf(stderr, "glimmerbox-cli: unknown command '%s'\n", command);
  return Usage(stderr);
}
