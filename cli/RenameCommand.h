#pragma once
// The command-line tool's "rename" command: renames photo files by a pattern built from the date
// taken and a counter, with the tag grid's find-and-replace engine and its batch rename rules: a
// name the file system would refuse, a name another photo of the batch takes, and a name an
// existing file holds are refused per photo; chains and swaps are ordered so that nothing is
// overwritten; the extension is kept; a file's bytes never change. One line "old<TAB>new" per
// renamed photo on stdout, one line per refused photo on stderr. UI-less, single thread.
#include <cstdio>

// `args` are the arguments after "rename". Exit status: 0 when every photo was renamed (or did
// not match), 1 when any was refused or failed, 2 for a usage error (then nothing is renamed).
int RenameCommand(int argc, char** args);
// The same, writing the listing to `out` and the messages to `err`.
int RunRenameCommand(int argc, char** args, std::FILE* out, std::FILE* err);
