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
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

i32 Round(qreal value) { return static_cast<i32>(std::lround(value)); }

}  // namespace

void cQtTextMeasurer::MeasureFont(sFont& font) {
  QTextLayout layout(kSample, QtFontOf(font));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(100000);
  layout.endLayout();
  font.height = Round(layout.boundingRect().height());
  font.baseline = Round(line.ascent());
}

i32 cQtTextMeasurer::RunWidth(std::u16string_view text, const sAttributes& attributes) {
  return Round(QFontMetricsF(QtFontOf(attributes.font)).horizontalAdvance(QtText(text)));
}

void cQtTextMeasurer::DrawRun(cTextCanvas& canvas, i32 x, i32 top, i32 baseline, std::u16string_view text,
                              const sAttributes& attributes, const sTextHighlight& highlight) {
  QPainter& painter = static_cast<cQtTextCanvas&>(canvas).Painter();
  const QString qtext = QtText(text);
  const QFont font = QtFontOf(attributes.font);
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(qtext);
  // The run's own box: from the line's baseline up by the font's ascent, down by its descent.
  const qreal box_top = top + baseline - metrics.ascent();
  if (attributes.font.background != 0) {
    painter.fillRect(QRectF(x, box_top, width, metrics.height()), QtColorOf(attributes.font.background));
  }
  if (highlight.width > 0) {
    const qreal left = std::max<qreal>(x, highlight.left);
    const qreal right = std::min<qreal>(x + width, highlight.left + highlight.width);
    if (right > left) {
      painter.fillRect(QRectF(left, box_top, right - left, metrics.height()), QtColorOf(kSelectionColour));
    }
  }
  painter.setFont(font);
  const u32 colour = (attributes.font.style & sFont::kHyperlink) ? kHyperlinkColor : attributes.font.foreground;
  painter.setPen(QtColorOf(colour));
  painter.drawText(QPointF(x, top + baseline), qtext);
}
