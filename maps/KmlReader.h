#pragma once
// cKmlReader: reads a KML file into an overlay document: Documents and Folders recursively, each
// Placemark's time tracks (gx:Track or Track, also inside a gx:MultiTrack), line (LineString, also inside a
// MultiGeometry) and point (with its icon and the image and narrative of an HTML description), and each GroundOverlay
// with its box. Relative references resolve against the KML file's folder. Elements that do not parse are skipped; a
// missing image or icon file is logged. One reader per file; not thread-safe.
#include <string>

#include "foundation/BaseDefs.h"
#include "maps/OverlayDocument.h"

class cMarkupTag;
class cSubString;

class cKmlReader {
 public:
  // Reads `file` (a full path) into `out` (items are appended): 0; the markup file's error when
  // it cannot be loaded; 0x80000000 when its root element is not "kml" (nothing is read).
  i32 Read(const std::u16string& file, cOverlayDocument& out);

  // The steps, for a tag of the document: GroundOverlay, Placemark and Folder children in order.
  void ReadKmlElements(cMarkupTag& tag);
  void ReadGroundOverlay(cMarkupTag& tag);
  void ReadPlacemark(cMarkupTag& tag);
  // One gx:Track (or Track) of a placemark named `name`.
  void ReadTimeTrack(cMarkupTag& track, const std::u16string& name);
  // Three strict numbers (longitude, latitude, altitude in metres) separated by white space or
  // commas: 0, or 0x80000000 with the coordinate unchanged.
  static i32 ReadCoordinateTriple(cCoordinate& position, cSubString& buffer);

 private:
  // A reference of the file made a full path: relative ones against the KML file's folder.
  std::u16string Resolve(std::u16string_view reference) const;
  // An image's file: as referenced, else its file name in the KML file's folder, the data folder or
  // the current folder; empty when none exists.
  std::u16string FindPhoto(std::u16string_view src) const;

  cOverlayDocument* out_ = nullptr;
  std::u16string folder_;
};
