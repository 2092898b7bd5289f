#pragma once
// The command-line tool's "narrative" command: prints each photo's narrative (the formatted text
// kept in the photo's document inside the JPEG) as plain text or as its HTML document, or stores
// one given as an HTML file or as plain text. A narrative is stored through the photo's own save
// (version stamp, room check, safe save), so the rest of the file stays as it was; one that would
// not fit into the EXIF data is refused and the file is left byte for byte unchanged. One process
// handles many files; each failed file gets one message on stderr naming it and the reason.
// UI-less, single thread.
#include <cstdio>

// `args` are the arguments after "narrative". Exit status: 0 when every file succeeded, 1 when
// any failed, 2 for a usage error (then no file is read or changed).
int NarrativeCommand(int argc, char** args);
// The same, writing the listing to `out` and the messages to `err`.
int RunNarrativeCommand(int argc, char** args, std::FILE* out, std::FILE* err);
