#pragma once
// Packing an album's map overlays into a bundle: each overlay file the album names goes into the
// bundle under its file name, rewritten so that it refers to the images it needs by names inside
// the bundle ("TrackOverlays\…" for ground-overlay images, "TrackIcons\…" for placemark icons, the
// bare file name for a placemark's photo and an OKM file's image), and those images go in beside
// it. The album then names the overlays by their names in the bundle. The bundle itself belongs
// to the albums: it is handed in. UI thread only.
#include <string>

#include "foundation/BaseDefs.h"

class cMarkupTag;

// What the album's bundle offers here: files stored at once under a name inside it.
class cOverlayBundleWriter {
 public:
  virtual ~cOverlayBundleWriter() = default;
  // Stores the file `source` (a full path) under `name` (backslashes between folders): 0, or a
  // failure.
  virtual i32 AddFile(const std::u16string& source, const std::u16string& name) = 0;
};

// For each "maps"/"overlay" of the album tag. Answers 0, or the first failure (the other overlays
// are still packed); a referenced image that does not exist is logged and left out.
i32 ImportOverlays(cMarkupTag& album, cOverlayBundleWriter& bundle);
