#pragma once
// The command-line tool's "album" command: lists what an album (".glmr") or a project bundle
// (".glmz") holds, read exactly as the window loads it: one line per photo (with "missing" for a
// file that is not there), per tag-grid column, per map overlay and per quest task. A bundle is
// extracted into a temporary folder of its own, under the zip binding's safety rules, and that
// folder is removed afterwards. UI-less, single thread.
#include <cstdio>

class cAlbumQuest;

// `args` are the arguments after "album". Exit status: 0 when every file was an album, 1 when any
// was not (or could not be read), 2 for a usage error.
int AlbumCommand(int argc, char** args);
// The same, writing to `out` and `err`; the quest's tasks are listed through `quest` (none: no
// task lines).
int RunAlbumCommand(int argc, char** args, std::FILE* out, std::FILE* err, cAlbumQuest* quest = nullptr);
