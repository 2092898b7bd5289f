#pragma once
// cTextMeasurer: what the laid-out lines ask of the toolkit: the width of a run of text in a set
// of attributes, a font's height and baseline, and drawing a run. The Qt binding answers it
// (narrative/qt); tests hand in a measurer of fixed character widths. cTextCanvas is the opaque
// surface a draw goes to; the binding that makes it knows what it holds.
// User-interface thread only.
#include <string_view>

#include "foundation/Attributes.h"
#include "narrative/FontMetrics.h"

class cTextCanvas {
 public:
  virtual ~cTextCanvas() = default;
};

// A stretch of a line to paint as selected, in the line's coordinates (alignment included).
struct sTextHighlight {
  i32 left = 0;
  i32 width = 0;  // 0: nothing selected
};

class cTextMeasurer : public cFontMetrics {
 public:
  static constexpr u32 kSelectionColour = 0xFFADD8E6u;

  // The width in pixels of `text` drawn with `attributes` (their size already scaled).
  virtual i32 RunWidth(std::u16string_view text, const sAttributes& attributes) = 0;
  // Draws `text` with its left edge at x and the line's baseline at top + baseline; the part of the
  // run that overlaps `highlight` horizontally gets the selection colour behind it first.
  virtual void DrawRun(cTextCanvas& canvas, i32 x, i32 top, i32 baseline, std::u16string_view text,
                       const sAttributes& attributes, const sTextHighlight& highlight) = 0;
};
