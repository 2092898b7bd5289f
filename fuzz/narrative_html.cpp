// libFuzzer target for the narrative's HTML reader: the input (UTF-8) is read into a tagged
// buffer, written as a document and read again; the second buffer must hold the same characters
// and the same tags at the same places, and writing it must give the same document. Seed it with
// fuzz/seeds/narrative_html (documents the writer produced and fragments pasted from elsewhere).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/ErrorMsg.h"
#include "foundation/TextConvert.h"
#include "narrative/NarrativeHtml.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("GLIMMERBOX_HOME") == nullptr) setenv("GLIMMERBOX_HOME", "/tmp/glimmerbox-fuzz-narrative", 1);
  ErrorReporter().SetPopupEnabled(false);
  return 0;
}

namespace {

[[noreturn]] void Mismatch(const char* what, const std::u16string& a, const std::u16string& b) {
  std::fprintf(stderr, "%s differ:\n%s\n%s\n", what, Utf16ToUtf8(a).c_str(), Utf16ToUtf8(b).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::u16string html;
  Utf8ToUtf16(bytes, html);

  cTagStringBuf first;
  ReadNarrativeHtml(html, first);
  std::u16string document;
  WriteNarrativeHtml(first, document);
  cTagStringBuf second;
  ReadNarrativeHtml(document, second);
  const std::u16string a = DescribeTaggedText(first);
  const std::u16string b = DescribeTaggedText(second);
  if (a != b) Mismatch("buffers", a, b);
  std::u16string again;
  WriteNarrativeHtml(second, again);
  if (again != document) Mismatch("documents", document, again);
  std::u16string text;
  NarrativePlainText(html, text);
  return 0;
}
