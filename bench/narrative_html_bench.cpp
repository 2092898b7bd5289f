// Narrative HTML reader throughput on 1 MB documents: one the editor wrote (formatted spans,
// paragraphs, links), one pasted from a browser (scripts, styles, unknown elements, entities), and
// one of stray and crossed end elements with deep nesting (the reader's worst case for pairing).
// Also the writer over the formatted document's buffer.
#include <benchmark/benchmark.h>

#include <string>

#include "narrative/NarrativeHtml.h"

namespace {

constexpr size_t kTarget = 1u << 20;

std::u16string Formatted() {
  std::u16string html = u"<html><body style=\"color:Black;font-family:Arial;font-size:14pt;align:left\">";
  while (html.size() < kTarget) {
    html +=
        u"Sunset at the <div style=\"font-weight:bold\">pier</div>, <div style=\"color:Aqua;background-color:Null\">"
        u"8&nbsp;pm</div><br>second &nbsp;line<p style=\"align:center\">centred <a href=\"IMG_0042.jpg\">next</a>"
        u"</p>after &amp; more text to read ";
  }
  return html + u"</body></html>";
}

std::u16string Pasted() {
  std::u16string html = u"<html><head><title>t</title><style>p{color:red}</style></head><body>";
  while (html.size() < kTarget) {
    html +=
        u"<script>var a = '<b>' + 1 < 2;</script><span style=\"font-weight:bold;color:#336699\">Sunset</span>\r\n"
        u"<o:p class=MsoNormal>caf&eacute; &mdash; &unknown;</o:p> <em>pier</em>&#8364;<table><tr><td>cell"
        u"</td></tr></table>\r\n";
  }
  return html + u"</body></html>";
}

std::u16string Broken() {
  std::u16string html;
  while (html.size() < kTarget / 2) html += u"<div><b>x ";
  while (html.size() < kTarget) html += u"</i></div></p>y</a>";
  return html;
}

void Read(benchmark::State& state, const std::u16string& html) {
  for (auto _ : state) {
    cTagStringBuf buffer;
    benchmark::DoNotOptimize(ReadNarrativeHtml(html, buffer));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size() * sizeof(char16_t)));
}

void BM_ReadFormatted(benchmark::State& state) { Read(state, Formatted()); }
void BM_ReadPasted(benchmark::State& state) { Read(state, Pasted()); }
void BM_ReadBroken(benchmark::State& state) { Read(state, Broken()); }

void BM_WriteFormatted(benchmark::State& state) {
  cTagStringBuf buffer;
  ReadNarrativeHtml(Formatted(), buffer);
  for (auto _ : state) {
    std::u16string out;
    benchmark::DoNotOptimize(WriteNarrativeHtml(buffer, out));
  }
}

BENCHMARK(BM_ReadFormatted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPasted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBroken)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFormatted)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
