#pragma once
// cFontMetrics: what the narrative's data asks of whoever can measure fonts: the line height and
// baseline of a font. The data cannot measure by itself (it knows no toolkit); the view layer's
// measurer answers it and is handed to the buffer. User-interface thread only.
#include "foundation/Attributes.h"

class cFontMetrics {
 public:
  virtual ~cFontMetrics() = default;
  // Sets font.height and font.baseline for its family, size and style.
  virtual void MeasureFont(sFont& font) = 0;
};
