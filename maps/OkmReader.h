#pragma once
// cOkmReader: reads an OKM file (an image with its bounds) into an overlay document as one image
// item. Not thread-safe.
#include <string>

#include "foundation/BaseDefs.h"
#include "maps/OverlayDocument.h"

class cOkmReader {
 public:
  // 0; the markup file's error; 0x80000000 when the root is not "map" with a "filename" and a
  // "metadata<bounds" whose four attributes are numbers (then nothing is read).
  i32 Read(const std::u16string& file, cOverlayDocument& out);
};
