#pragma once
// A measurer of fixed sizes for the line tests: every character is half its point size wide (7 px
// at 14 pt), a font is twice its size high with the baseline at three quarters; draws are recorded.
#include <string>
#include <vector>

#include "foundation/Attributes.h"
#include "narrative/TagStringBuf.h"
#include "narrative/view/TextMeasurer.h"

struct sDrawnRun {
  i32 x, top, baseline;
  std::u16string text;
  i32 size;
  u32 style;
  sTextHighlight highlight;
};

class cFakeMeasurer : public cTextMeasurer {
 public:
  void MeasureFont(sFont& font) override {
    font.height = 2 * font.size;
    font.baseline = 3 * font.size / 2;
  }
  i32 RunWidth(std::u16string_view text, const sAttributes& attributes) override {
    return static_cast<i32>(text.size()) * (attributes.font.size / 2);
  }
  void DrawRun(cTextCanvas&, i32 x, i32 top, i32 baseline, std::u16string_view text, const sAttributes& attributes,
               const sTextHighlight& highlight) override {
    drawn.push_back({x, top, baseline, std::u16string(text), attributes.font.size, attributes.font.style, highlight});
  }
  std::vector<sDrawnRun> drawn;
};

// Attributes that differ from the defaults in one field, as the tests' tags set them.
inline sAttributes Style(u32 style) {
  sAttributes a;
  a.font.style = style;
  return a;
}

inline sAttributes Sized(i32 size) {
  sAttributes a;
  a.font.size = size;
  return a;
}

// One mark per text character of the buffer: B bold, . not.
inline std::string BoldMask(const cTagStringBuf& buffer) {
  std::string mask;
  sAttributes a = buffer.Attributes();
  for (size_t p = 0; p < buffer.Length();) {
    if (const cTextEmbeddedData* tag = buffer.TagAt(p)) {
      (void)tag->Apply(a);
      p += sEmbedded::kLength;
      continue;
    }
    mask += (a.font.style & sFont::kBold) ? 'B' : '.';
    ++p;
  }
  return mask;
}
