#include "foundation/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/NativePath.h"

std::string DataFolderNative() {
  std::string folder;
  if (const char* home = std::getenv("GLIMMERBOX_HOME"); home && *home) {
    folder = home;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    folder = std::string(xdg) + "/Glimmerbox";
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    folder = std::string(user) + "/.local/share/Glimmerbox";
  } else {
    folder = "/tmp/Glimmerbox";
  }
  if (folder.back() != '/') folder += '/';
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::u16string DataFolderInternal() {
  std::u16string folder;
  // A folder whose own name holds a backslash cannot be named in the program's form; the system's
  // temporary folder stands in for it.
  if (!FromNativePath(DataFolderNative(), folder)) {
    std::error_code ec;
    std::filesystem::create_directories("/tmp/Glimmerbox", ec);
    folder = u"\\tmp\\Glimmerbox\\";
  }
  return folder;
}
