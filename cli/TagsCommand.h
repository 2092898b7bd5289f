#pragma once
// The command-line tool's "tags" command: lists and changes the custom tags of photos (the values
// of the tag grid's custom columns, kept in each photo's document inside the JPEG). A change is
// made as typing into or deleting a custom column of the grid would make it, and saved through
// the photo's own save (version stamp, room check, safe save): a document that would not fit is
// refused and the file stays byte for byte as it was. One process handles many files; each failed
// file gets one message on stderr naming it and the reason. UI-less, single thread.
#include <cstdio>

// `args` are the arguments after "tags". Exit status: 0 when every file succeeded, 1 when any
// failed, 2 for a usage error (then no file is read or changed).
int TagsCommand(int argc, char** args);
// The same, writing the listing to `out` and the messages to `err`.
int RunTagsCommand(int argc, char** args, std::FILE* out, std::FILE* err);
