// Markup reader throughput on a generated 50 MB GPX track, once as one line and once indented,
// parsed from memory (the reader alone) and loaded from a file (reading and UTF-8 decoding too).
// The files are written to $GLIMMERBOX_BENCH_DIR (default /tmp/glimmerbox-markup-bench) so that
// bench/markup_vs_xmllint.sh can time xmllint on the very same input.
//   markup_parse_bench --write-files-only    writes the two files and exits
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupFile.h"

namespace {

constexpr size_t kTargetBytes = 50u * 1024 * 1024;

std::string BenchDir() {
  const char* dir = std::getenv("GLIMMERBOX_BENCH_DIR");
  return dir && *dir ? dir : "/tmp/glimmerbox-markup-bench";
}

std::string MakeGpx(bool indented) {
  const char* nl = indented ? "\n" : "";
  const char* i3 = indented ? "      " : "";
  const char* i4 = indented ? "        " : "";
  std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nl +
                     "<gpx version=\"1.1\" creator=\"glimmerbox bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">" +
                     nl + (indented ? "  " : "") + "<trk><name>Bench &amp; Co</name>" + nl + (indented ? "    " : "") +
                     "<trkseg>" + nl;
  char buf[320];
  for (int i = 0; text.size() < kTargetBytes; ++i) {
    std::snprintf(
        buf, sizeof buf,
        "%s<trkpt lat=\"47.%06d\" lon=\"8.%06d\">%s%s<ele>%d.%d</ele>%s%s<time>2021-03-02T09:%02d:%02dZ</time>%s"
        "%s<name>Punkt %d \xC3\xA9</name>%s%s</trkpt>%s",
        i3, i % 1000000, (i * 7) % 1000000, nl, i4, i % 3000, i % 10, nl, i4, (i / 60) % 60, i % 60, nl, i4, i, nl, i3,
        nl);
    text += buf;
  }
  text +=
      std::string(indented ? "    " : "") + "</trkseg>" + nl + (indented ? "  " : "") + "</trk>" + nl + "</gpx>" + nl;
  return text;
}

struct sInput {
  std::string utf8;
  std::u16string text;
  std::string path;
};

const sInput& Input(bool indented) {
  static sInput inputs[2];
  sInput& in = inputs[indented ? 1 : 0];
  if (in.utf8.empty()) {
    in.utf8 = MakeGpx(indented);
    Utf8ToUtf16(in.utf8, in.text);
    std::filesystem::create_directories(BenchDir());
    in.path = BenchDir() + (indented ? "/indented.gpx" : "/oneline.gpx");
    std::ofstream(in.path, std::ios::binary).write(in.utf8.data(), static_cast<std::streamsize>(in.utf8.size()));
  }
  return in;
}

void ParseFromMemory(benchmark::State& state) {
  const sInput& in = Input(state.range(0) != 0);
  for (auto _ : state) {
    cMarkupTag root;
    benchmark::DoNotOptimize(root.ParseString(in.text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.utf8.size()));
}

void LoadFromFile(benchmark::State& state) {
  const sInput& in = Input(state.range(0) != 0);
  std::u16string name;
  FromNativePath(in.path, name);
  for (auto _ : state) {
    cMarkupFile doc;
    benchmark::DoNotOptimize(doc.Load(name));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.utf8.size()));
}

}  // namespace

BENCHMARK(ParseFromMemory)->ArgName("indented")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(LoadFromFile)->ArgName("indented")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv) {
  if (std::getenv("GLIMMERBOX_HOME") == nullptr) setenv("GLIMMERBOX_HOME", "/tmp/glimmerbox-markup-bench-home", 1);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--write-files-only") == 0) {
      std::printf("%s\n%s\n", Input(false).path.c_str(), Input(true).path.c_str());
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
