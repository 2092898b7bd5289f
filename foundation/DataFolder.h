#pragma once
// The program's data folder (log, configuration, error report, map cache): $GLIMMERBOX_HOME when
// set, else $XDG_DATA_HOME/Glimmerbox/, else ~/.local/share/Glimmerbox/. Created when missing.
// Read from the environment on every call, so tests can point it at a temporary folder.
// Any thread (it only reads the environment and creates the folder).
#include <string>

// In the system's own path form, with a trailing '/'.
std::string DataFolderNative();
// In the program's own form (backslashes), with a trailing backslash.
std::u16string DataFolderInternal();
