/*
 * Tests cQtTextMeasurer against real Qt fonts: font metrics that grow with size, run widths, and
 * the conversion of a QFont into the engine's sFont with FontOfQt. The last test lays out a
 * right-aligned line with cTextLines and draws it through a cQtTextCanvas into a white image. It
 * then checks where the dark pixels and the selection colour fall.
 */
#include "narrative/qt/QtTextMeasurer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "narrative/TagStringBuf.h"
#include "narrative/view/TextLineBase.h"
#include "narrative/view/TextLines.h"
#include "support/QtApp.h"

namespace {

TEST(QtTextMeasurer, FontsGrowWithTheirSizeAndBoldIsWider) {
  EnsureQtApp();
  cQtTextMeasurer measurer;
  sFont small, big;
  small.size = 10;
  big.size = 30;
  measurer.MeasureFont(small);
  measurer.MeasureFont(big);
  EXPECT_GT(small.height, 0);
  EXPECT_GT(small.baseline, 0);
  EXPECT_LT(small.baseline, small.height) << "the sample reaches below the baseline (g, j)";
  // At 30 pt against 10 pt, the font is three times the size, so "more than twice as high" holds
  // with room for font rounding.
  EXPECT_GT(big.height, 2 * small.height);

  sAttributes plain, bold;
  bold.font.style = sFont::kBold;
  const std::u16string_view text = u"Narrative of the trip";
  EXPECT_GT(measurer.RunWidth(text, plain), 0);
  EXPECT_GE(measurer.RunWidth(text, bold), measurer.RunWidth(text, plain));
  // An empty run has width 0.
  EXPECT_EQ(measurer.RunWidth(u"", plain), 0);
}

TEST(QtTextMeasurer, QtFontsBecomeNarrativeFonts) {
  EnsureQtApp();
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setPointSizeF(11.6);
  font.setBold(true);
  font.setStrikeOut(true);
  const sFont narrative = FontOfQt(font);
  EXPECT_EQ(narrative.family, u"DejaVu Serif");
  // 11.6 pt becomes 12, so the size is rounded and not truncated.
  EXPECT_EQ(narrative.size, 12) << "rounded to the nearest point";
  EXPECT_EQ(narrative.style, sFont::kBold | sFont::kStrikeOut);
  font.setBold(false);
  font.setStrikeOut(false);
  font.setItalic(true);
  font.setUnderline(true);
  font.setPointSize(9);
  EXPECT_EQ(FontOfQt(font).style, sFont::kItalic | sFont::kUnderline);
  EXPECT_EQ(FontOfQt(font).size, 9);
}

// A right-aligned line drawn into an image: its ink lies at the right edge, the selection colour
// where the highlight is.
TEST(QtTextMeasurer, DrawsALaidOutLineWhereItsAlignmentSays) {
  EnsureQtApp();
  cQtTextMeasurer measurer;
  cTagStringBuf buf;
  sAttributes right;
  right.alignment = sAttributes::kAlignRight;
  buf.SetAttributes(right);
  buf.Append(u"WWW");
  cTextLines lines(buf, measurer);
  cTextLineBase& line = lines.AppendLine(lines.NewLine());
  // The line takes the whole buffer from 0 to Length(); 0 is the success return.
  ASSERT_EQ(line.SetText(0, buf.Length()), 0);
  // The width is measured at zoom 1.0. The bounds only keep the image tests meaningful: wider than
  // 10 px and narrower than the 300 px image.
  const i32 width = line.Measure(1.0);
  ASSERT_GT(width, 10);
  ASSERT_LT(width, 200);

  QImage image(300, 60, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    cQtTextCanvas canvas(painter);
    // The line is drawn 300 px wide at zoom 1.0, with a highlight whose first value is where the
    // right-aligned line starts.
    line.Draw(canvas, 300, 1.0, sTextHighlight{300 - width, 5});
  }
  auto ink_in = [&](int from, int to) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = from; x < to; ++x) {
        if (qGray(image.pixel(x, y)) < 100) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(ink_in(0, 300 - width - 2)) << "nothing left of the aligned line";
  EXPECT_TRUE(ink_in(300 - width, 300));
  bool selected = false;
  for (int y = 0; y < image.height() && !selected; ++y) {
    // Looks for the selection colour in the column one pixel inside the line's left edge, in any
    // row.
    selected = image.pixel(300 - width + 1, y) == QColor::fromRgba(cTextMeasurer::kSelectionColour).rgba();
  }
  EXPECT_TRUE(selected);
}

}  // namespace
