#pragma once
// cQtTextMeasurer: the narrative's lines measured and drawn with Qt: widths by QFontMetricsF, a
// font's height and baseline by laying out a sample of tall, deep and accented characters with
// QTextLayout, and runs drawn by a QPainter that the widget's paint event hands in through
// cQtTextCanvas. The fonts met are kept (with their metrics) for the measurer's lifetime: a
// layout measures every word of the text, mostly in a handful of fonts. UI thread only.
#include <QFont>
#include <QFontMetricsF>
#include <map>
#include <string>
#include <tuple>

#include "narrative/view/TextMeasurer.h"

class QPainter;

// A font chosen in Qt (a font picker) as the narrative's record: family, size rounded to whole
// points, and the bold, underline, italic and strike-out bits; colours and measures keep their
// defaults.
sFont FontOfQt(const QFont& font);

class cQtTextCanvas : public cTextCanvas {
 public:
  explicit cQtTextCanvas(QPainter& painter) : painter_(&painter) {}
  QPainter& Painter() const { return *painter_; }

 private:
  QPainter* painter_;
};

class cQtTextMeasurer : public cTextMeasurer {
 public:
  void MeasureFont(sFont& font) override;
  i32 RunWidth(std::u16string_view text, const sAttributes& attributes) override;
  // `canvas` must be a cQtTextCanvas.
  void DrawRun(cTextCanvas& canvas, i32 x, i32 top, i32 baseline, std::u16string_view text,
               const sAttributes& attributes, const sTextHighlight& highlight) override;

 private:
  struct sFontEntry {
    QFont font;
    QFontMetricsF metrics;
    i32 height;
    i32 baseline;
  };
  const sFontEntry& Entry(const sFont& font);

  std::map<std::tuple<std::u16string, i32, u32>, sFontEntry> fonts_;
};
