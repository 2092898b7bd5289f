#pragma once
// cKmlWriter: writes an overlay document as a KML 2.2 file through the markup file's safe save
// (a temporary file renamed over the old one). Tracks become a Folder with a gx:Track Placemark
// (a track whose first point after its start has no time is not written, nor is a start alone); marks with a photo or a
// description become a Point Placemark with an HTML table in CDATA; image items a GroundOverlay. Numbers "%.12g"; paths
// inside the file's folder are written relative to it, with slashes. Not thread-safe.
#include <string>

#include "foundation/BaseDefs.h"
#include "maps/OverlayDocument.h"

class cMarkupFile;
class cMarkupTag;

class cKmlWriter {
 public:
  static constexpr const char16_t* kNamespace = u"http://www.opengis.net/kml/2.2";
  static constexpr const char16_t* kGxNamespace = u"http://www.google.com/kml/ext/2.2";

  // `file` gets the extension "kml". 0, or the markup file's error (an older file then stays).
  i32 Write(const cOverlayDocument& document, const std::u16string& file);
  // The document as markup text (what Write saves), for tests and the command-line tool.
  i32 WriteToString(const cOverlayDocument& document, const std::u16string& file, std::u16string& out);

  // One item into the Document tag.
  void WriteItem(const sOverlayItem& item, cMarkupTag& document);

 private:
  // The markup of the document for `file` (its extension made "kml").
  void Build(const cOverlayDocument& document, const std::u16string& file, cMarkupFile& root);
  // `path` relative to the file's folder when it lies inside it, else as it is.
  std::u16string RelativeToFile(const std::u16string& path) const;

  std::u16string file_;
};
