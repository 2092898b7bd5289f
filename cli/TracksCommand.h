#pragma once
// The command-line tool's "tracks" command: reads track and overlay files (KML, KMZ, GPX, OKM)
// exactly as the map reads them and lists what each holds, one line per track, mark and ground
// overlay; with --kml writes the one file read as the program saves an overlay. UI-less, single
// thread.
#include <cstdio>

// `args` are the arguments after "tracks". Exit status: 0 when every file was read (and written),
// 1 when any could not be, 2 for a usage error.
int TracksCommand(int argc, char** args);
int RunTracksCommand(int argc, char** args, std::FILE* out, std::FILE* err);
