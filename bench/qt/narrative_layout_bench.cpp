// Laying out a narrative with the Qt measurer (offscreen): the text walked tag by tag and run by
// run, each run taken into its line and the lines wrapped by words at 600 px, as the editor does
// after every edit. Sizes 2k, 20k and 200k characters, one formatting span per 40 characters.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "narrative/TagStringBuf.h"
#include "narrative/qt/QtTextMeasurer.h"
#include "narrative/view/TextLineBase.h"
#include "narrative/view/TextLines.h"

namespace {

constexpr i32 kWidth = 600;

QApplication& App() {
  static int argc = 1;
  static char name[] = "narrative_layout_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

void FillNarrative(cTagStringBuf& buf, size_t characters) {
  sAttributes bold;
  bold.font.style = sFont::kBold;
  const std::u16string_view words = u"Along the ridge we walked until the light was gone. ";
  size_t text = 0;
  while (text < characters) {
    (void)buf.AppendTag(buf.NewTag(cTextEmbeddedData::kBoldBegin, sAttributes{}, bold).View());
    buf.Append(words.substr(0, 12));
    (void)buf.AppendEndTag(buf.NewTag(cTextEmbeddedData::kBoldEnd, sAttributes{}, sAttributes{}).View());
    buf.Append(words.substr(12, 28));
    if (text % 400 == 0) buf.Append(u'\n');
    text += 40;
  }
}

// The walk of a whole layout: tags join the current line, runs up to the next tag or line feed are
// measured into it, and a line that grows too wide is wrapped into continuation lines.
size_t LayOut(cTextLines& lines) {
  cTagStringBuf& buf = lines.Buffer();
  lines.ClearLines();
  buf.SetPosition(0);
  auto line = lines.NewLine();
  (void)line->SetText(0, 0);
  auto wrap = [&] {
    while (line->Width() >= kWidth) {
      auto next = lines.NewLine();
      const i32 width = line->Wrap(kWidth, *next, lines.Zoom());
      lines.AppendLine(std::move(line));
      line = std::move(next);
      if (width < kWidth) break;
    }
  };
  while (!buf.AtEnd()) {
    if (buf.IsTagAt(buf.Position())) {
      (void)line->ExtendByTag();
      buf.Move(sEmbedded::kLength);
      continue;
    }
    buf.SkipToAny(u"\x1b\n");
    const bool line_feed = buf.Peek() == u'\n';
    if (line_feed) buf.Next();
    line->ExtendByLastRead(lines.Zoom());
    wrap();
    if (line_feed) {
      const i32 top = line->Top() + line->Height();
      const sAttributes attributes = line->CurrentAttributes();
      lines.AppendLine(std::move(line));
      line = lines.NewLine();
      (void)line->SetText(buf.Position(), 0);
      line->SetStartAttributes(attributes);
      line->SetTop(top);
    }
  }
  lines.AppendLine(std::move(line));
  return lines.LineCount();
}

void BM_LayOutNarrative(benchmark::State& state) {
  App();
  cQtTextMeasurer measurer;
  cTagStringBuf buf;
  buf.SetFontMetrics(&measurer);
  FillNarrative(buf, static_cast<size_t>(state.range(0)));
  cTextLines lines(buf, measurer);
  size_t count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(count = LayOut(lines));
  state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK(BM_LayOutNarrative)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
