// glimmerbox-cli: the scriptable tool over the toolkit-neutral core.
#include <cstdio>
#include <cstring>
#include <string>

#include "Version.h"
#include "cli/ExifCommand.h"
#include "cli/SieveCommand.h"
#include "cli/TagsCommand.h"
#include "foundation/DateTime.h"
#include "foundation/Modules.h"

namespace {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

int Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: glimmerbox-cli --version\n"
               "       glimmerbox-cli modules        list the registered modules with their priority\n"
               "       glimmerbox-cli exif ...       read and write EXIF data (exif --help)\n"
               "       glimmerbox-cli sieve DIR ...  sieve a directory tree (sieve --help)\n"
               "       glimmerbox-cli tags FILE...   list and change photos' custom tags (tags --help)\n");
  return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  SettleLocalTimeZone();
  if (argc < 2) return Usage(stderr);
  const char* command = argv[1];
  if (std::strcmp(command, "--version") == 0) {
    std::printf("glimmerbox-cli %s\n", GLIMMERBOX_VERSION_TEXT);
    return 0;
  }
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) return Usage(stdout);
  if (std::strcmp(command, "modules") == 0) {
    cModuleList& list = ModuleList();
    for (cModules* m = list.Head(); !list.IsEnd(m); m = m->Next())
      std::printf("%u %s\n", m->Priority(), Narrow(m->Name()).c_str());
    return 0;
  }
  if (std::strcmp(command, "exif") == 0) return ExifCommand(argc - 2, argv + 2);
  if (std::strcmp(command, "sieve") == 0) return SieveCommand(argc - 2, argv + 2);
  if (std::strcmp(command, "tags") == 0) return TagsCommand(argc - 2, argv + 2);
  std::fprintf(stderr, "glimmerbox-cli: unknown command '%s'\n", command);
  return Usage(stderr);
}
