// Typing into the narrative editor with the Qt measurer (offscreen): one character typed in the
// middle of the text (the edit and the whole re-layout), then the view painted into an image.
// Sizes 2k, 20k and 200k characters with one formatting span per 40 characters (500 at 20k).
// "InRun" types where the last character went (one undo step for the run); "NewStep" moves the
// caret first, so every character also takes an undo snapshot of the whole text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "narrative/TagStringBuf.h"
#include "narrative/qt/QtTextMeasurer.h"
#include "narrative/view/TextEditBase.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "narrative_typing_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

class cViewHost : public cTextEditHost {
 public:
  i32 ViewWidth() const override { return 600; }
  i32 ViewHeight() const override { return 400; }
  i32 ScrollY() const override { return scroll; }
  void SetScrollY(i32 y) override { scroll = y; }
  i32 scroll = 0;
};

void FillNarrative(cTagStringBuf& buf, size_t characters) {
  sAttributes bold;
  bold.font.style = sFont::kBold;
  const std::u16string_view words = u"Along the ridge we walked until the light was gone. ";
  for (size_t text = 0; text < characters; text += 40) {
    (void)buf.AppendTag(buf.NewTag(cTextEmbeddedData::kBoldBegin, sAttributes{}, bold).View());
    buf.Append(words.substr(0, 12));
    (void)buf.AppendEndTag(buf.NewTag(cTextEmbeddedData::kBoldEnd, sAttributes{}, sAttributes{}).View());
    buf.Append(words.substr(12, 28));
    if (text % 400 == 0) buf.Append(u'\n');
  }
}

void TypeInto(benchmark::State& state, bool new_step) {
  App();
  cQtTextMeasurer measurer;
  cViewHost host;
  cTextEditBase editor(measurer, host);
  FillNarrative(editor.Buffer(), static_cast<size_t>(state.range(0)));
  editor.Relayout();
  // The middle of the text, on a text character.
  (void)editor.Caret().FromPointer(editor.Buffer().Length() / 2);
  (void)editor.MoveCaret(0);
  QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    if (new_step) {
      editor.Key(cTextEditBase::kKeyLeft, 0, 0);
      editor.Key(cTextEditBase::kKeyRight, 0, 0);
    }
    editor.Key(cTextEditBase::kKeyX, u'x', 0);
    QPainter painter(&image);
    cQtTextCanvas canvas(painter);
    editor.Paint(canvas);
  }
  state.counters["lines"] = static_cast<double>(editor.LineCount());
}

void BM_TypeInRun(benchmark::State& state) { TypeInto(state, false); }
void BM_TypeNewStep(benchmark::State& state) { TypeInto(state, true); }
BENCHMARK(BM_TypeInRun)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeNewStep)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A megabyte of text pasted (as another program's plain-text copy) into a short narrative: the
// insertion, the layout of the new text and the paint.
class cTextClip : public cTextClipboard {
 public:
  bool HasText() const override { return true; }
  i32 GetText(std::u16string& out) override {
    out = text;
    return 0;
  }
  i32 SetText(const std::u16string&) override { return 0; }
  i32 SetHtml(const std::u16string&, const std::u16string&) override { return 0; }
  std::u16string text;
};

void BM_PasteMegabyte(benchmark::State& state) {
  App();
  cQtTextMeasurer measurer;
  cViewHost host;
  cTextClip clip;
  const std::u16string_view words = u"Along the ridge we walked until the light was gone. ";
  while (clip.text.size() < 1000000) clip.text += (clip.text.size() % 400 < 52) ? u"\n" : words;
  QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    cTextEditBase editor(measurer, host);
    editor.SetClipboard(&clip);
    FillNarrative(editor.Buffer(), 2000);
    editor.Relayout();
    (void)editor.Caret().FromPointer(10);
    state.ResumeTiming();
    benchmark::DoNotOptimize(editor.PasteText());
    QPainter painter(&image);
    cQtTextCanvas canvas(painter);
    editor.Paint(canvas);
  }
}
BENCHMARK(BM_PasteMegabyte)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
