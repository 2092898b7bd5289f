#pragma once
// The markup form of an EXIF tree, used by the program's state reports and the command-line tool:
// one tag per node, named after the node's kind name, with its kind id and file position and what
// the kind holds (marker and size of a segment, tag, type and value of an entry), the children's
// tags below it. The text form of the tree as the EXIF view lists it ("Label = value" per node).
// Free functions; the caller owns the tags. UI thread only.
#include <string>

#include "exif/ExifBase.h"

class cMarkupTag;

// Appends a tag for `node` (and below it its subtree) to `parent`; `out` is the new tag. Answers 0.
i32 DumpMarkup(const cExifBase& node, cMarkupTag& parent, cMarkupTag*& out);
// Label + " = " + GetText of every node below `node`, one line each, indented by two spaces per
// level below it (the children of `node` at level `level`), appended to `out` with line feeds.
// Control characters in values are written as "\n", "\t" or "\xHH". With `readable`, an entry
// that has a readable form shows it first and the raw value in brackets ("Orientation = Rotate 90 CW (6)").
void AppendExifListing(const cExifBase& node, int level, std::u16string& out, bool readable = false);
