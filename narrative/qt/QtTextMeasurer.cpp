/*
 * Measures and draws the narrative's text runs with Qt. Each distinct font shape (family, size,
 * style bits) gets one cached entry holding its QFont, its QFontMetricsF, and a height and
 * baseline taken from laying out a sample line. MeasureFont, RunWidth and DrawRun all go through
 * Entry, so each font is built and laid out once and then reused. DrawRun paints in layers: the
 * run's background, then the selection highlight, then the glyphs on top.
 */
#include "narrative/qt/QtTextMeasurer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(QtTextMeasurer)

namespace {

// Tall, deep and accented characters, so that every line of the font has room for all of them.
const QString kSample = QStringLiteral("&|,gj{") + QChar(0x00C2);

QString QtText(std::u16string_view text) {
  // The length is passed explicitly, so the view need not be null-terminated; the UTF-16 code
  // units are taken as they are.
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// std::lround rounds halves away from zero: 11.5 gives 12 and -2.5 gives -3.
i32 Round(qreal value) { return static_cast<i32>(std::lround(value)); }

}  // namespace

sFont FontOfQt(const QFont& font) {
  sFont out;
  out.family = font.family().toStdU16String();
  // Fractional point sizes are rounded, so a 10.5-point font is recorded as 11.
  out.size = Round(font.pointSizeF());
  out.style = (font.bold() ? sFont::kBold : 0) | (font.underline() ? sFont::kUnderline : 0) |
              (font.italic() ? sFont::kItalic : 0) | (font.strikeOut() ? sFont::kStrikeOut : 0);
  return out;
}

const cQtTextMeasurer::sFontEntry& cQtTextMeasurer::Entry(const sFont& font) {
  // Colours do not change the shape of the text; the style bits that do are all kept.
  auto key = std::make_tuple(font.family, font.size, font.style);
  // std::map nodes never move and no entry is erased here, so references returned by earlier calls
  // stay valid after later insertions.
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  const QFont qfont = QtFontOf(font);
  QTextLayout layout(kSample, qfont);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // A width far beyond the sample keeps it on one line, so the layout's bounding height is that
  // single line's height.
  line.setLineWidth(100000);
  layout.endLayout();
  // Both measures are rounded to whole pixels: an ascent of 11.6 gives a baseline of 12.
  sFontEntry entry{qfont, QFontMetricsF(qfont), Round(layout.boundingRect().height()), Round(line.ascent())};
  return fonts_.emplace(std::move(key), std::move(entry)).first->second;
}

void cQtTextMeasurer::MeasureFont(sFont& font) {
  const sFontEntry& entry = Entry(font);
  font.height = entry.height;
  font.baseline = entry.baseline;
}

i32 cQtTextMeasurer::RunWidth(std::u16string_view text, const sAttributes& attributes) {
  return Round(Entry(attributes.font).metrics.horizontalAdvance(QtText(text)));
}

void cQtTextMeasurer::DrawRun(cTextCanvas& canvas, i32 x, i32 top, i32 baseline, std::u16string_view text,
                              const sAttributes& attributes, const sTextHighlight& highlight) {
  QPainter& painter = static_cast<cQtTextCanvas&>(canvas).Painter();
  const QString qtext = QtText(text);
  const sFontEntry& entry = Entry(attributes.font);
  const QFont& font = entry.font;
  const QFontMetricsF& metrics = entry.metrics;
  const qreal width = metrics.horizontalAdvance(qtext);
  // The run's own box: from the line's baseline up by the font's ascent, down by its descent.
  const qreal box_top = top + baseline - metrics.ascent();
  // A background of 0 means none, so nothing is filled.
  if (attributes.font.background != 0) {
    painter.fillRect(QRectF(x, box_top, width, metrics.height()), QtColorOf(attributes.font.background));
  }
  if (highlight.width > 0) {
    // The highlight is clipped to this run. A run at x 100, width 50, with a highlight from 120 of
    // width 100, fills 120 to 150; a highlight that misses the run gives right <= left and fills
    // nothing.
    const qreal left = std::max<qreal>(x, highlight.left);
    const qreal right = std::min<qreal>(x + width, highlight.left + highlight.width);
    if (right > left) {
      painter.fillRect(QRectF(left, box_top, right - left, metrics.height()), QtColorOf(kSelectionColour));
    }
  }
  painter.setFont(font);
  // The hyperlink style bit overrides the run's own foreground colour.
  const u32 colour = (attributes.font.style & sFont::kHyperlink) ? kHyperlinkColor : attributes.font.foreground;
  painter.setPen(QtColorOf(colour));
  painter.drawText(QPointF(x, top + baseline), qtext);
}
