#pragma once
// Reading any track or overlay file by its extension: kml, gpx and okm by their readers, kmz by
// unpacking it into the data folder's "GpsTracks\<name>\" and reading the first KML file found
// there. The unpacking is the zip binding's (handed in: the maps know no binding).
#include <functional>
#include <string>

#include "foundation/BaseDefs.h"
#include "maps/OverlayDocument.h"

// Unpacks the archive into the folder (a full path with a trailing backslash): 0, or the zip
// device's code (an archive whose refused entries were skipped answers a negative code with the
// rest unpacked).
using tUnpackArchiveFn = std::function<i32(const std::u16string& archive, const std::u16string& folder)>;

// "GpsTracks" under the data folder and the archive's name without folder and extension.
std::u16string KmzUnpackFolder(const std::u16string& kmzFile);

// Reads `file` (a full path) into `out`. 0 or the reader's result; 0x80000000 for a missing file
// (logged), another extension, or a KMZ without a KML file inside (logged); `kmlFile` receives the
// file actually read (the KML unpacked from a KMZ).
i32 ReadOverlayFile(const std::u16string& file, cOverlayDocument& out, const tUnpackArchiveFn& unpack,
                    std::u16string* kmlFile = nullptr);
