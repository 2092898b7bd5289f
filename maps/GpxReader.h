#pragma once
// cGpxReader: reads a GPX file into an overlay document: every trk/trkseg as a track of its trkpt
// points (latitude and longitude attributes required, elevation and time optional), then every
// wpt as a mark titled by its comment (else its name) and type. Points that do not parse are
// skipped. Not thread-safe.
#include <string>

#include "foundation/BaseDefs.h"
#include "maps/OverlayDocument.h"

class cMarkupTag;

class cGpxReader {
 public:
  // Items are appended to `out`: 0; the markup file's error; 0x80000000 when the root is not "gpx".
  i32 Read(const std::u16string& file, cOverlayDocument& out);
  // A trkpt or wpt's position: 0, or 0x80000000 when "lat" and "lon" are not both numbers (or out
  // of range).
  static i32 ReadPoint(cMarkupTag& point, cCoordinate& position);
};
