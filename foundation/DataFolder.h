#pragma once
// The program's data folder (log, configuration, error report, map cache), in the system's own path
// form with a trailing '/': $GLIMMERBOX_HOME when set, else $XDG_DATA_HOME/Glimmerbox/, else
// ~/.local/share/Glimmerbox/. Created when missing. Read from the environment on every call, so
// tests can point it at a temporary folder.
#include <string>

std::string DataFolderNative();
