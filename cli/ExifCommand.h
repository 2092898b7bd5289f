#pragma once
// The command-line tool's "exif" command: lists, dumps and reads EXIF data of JPEG files and
// writes a photo document (into the UserComment), GPS position, date taken and Windows text tags
// through the safe save. One process handles
// many files; each failed file gets one message on stderr naming it and the reason.
// UI-less, single thread.

// `args` are the arguments after "exif". Exit status: 0 when every file succeeded, 1 when any
// failed, 2 for a usage error.
int ExifCommand(int argc, char** args);
