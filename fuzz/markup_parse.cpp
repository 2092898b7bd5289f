// libFuzzer target for the markup reader: the input is read as UTF-8 text by a plain tag and, from
// a stream, by a markup document (declarations, document types, UTF-16 by byte-order mark); each
// tree is written, read again, copied and searched. Seed it with the GPX/KML files of the test data.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/ErrorMsg.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupFile.h"
#include "markup/MarkupTag.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Syntax reports go to the log: keep it out of the user's data folder.
  if (std::getenv("GLIMMERBOX_HOME") == nullptr) setenv("GLIMMERBOX_HOME", "/tmp/glimmerbox-fuzz-markup", 1);
  ErrorReporter().SetPopupEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::u16string text;
  Utf8ToUtf16(bytes, text);

  // A fuzzer looks for crashes and hangs: malformed input failing to parse is expected.
  cMarkupTag root;
  (void)root.ParseString(text);
  std::u16string written;
  root.Write(written, 0, true, 2);
  cMarkupTag again;
  (void)again.ParseString(written);
  cMarkupTag copy;
  copy.Assign(again);
  cMarkupTag* found = nullptr;
  copy.FindPathDeep(u"gpx<trk", found);
  cMarkupTag::CountMarkup(written);
  if (copy.ChildCount() > 0) copy.Children().At(0)->ContentToText();

  cMarkupFile doc;
  std::istringstream stream(bytes);
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    doc.SetUtf8(false);
    stream.seekg(2);
  }
  doc.ReadAll(stream);
  std::u16string document;
  doc.Write(document, 0, true, 2);
  std::istringstream lines(bytes);
  cMarkupTag element;
  for (int i = 0; i < 4 && doc.ReadElement(lines, &element) != rc::kEndOfInput; ++i) {
  }
  return 0;
}
