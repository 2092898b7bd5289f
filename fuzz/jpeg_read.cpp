// libFuzzer target: a whole JPEG read from memory (every segment, the EXIF directories, the scan
// data), then laid out and written back into memory; a partial read up to the EXIF segment; and a
// re-read of what was written. Seeds: the photos and malformed files of the shared test data.
// Any crash, hang, sanitizer report or broken round trip is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exif/ExifDocumentBase.h"
#include "foundation/ErrorMsg.h"
#include "foundation/MemoryFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Error reports go to a scratch log, never into the user's data folder, and show no popup.
  if (const char* home = std::getenv("GLIMMERBOX_HOME"); home == nullptr || *home == 0) {
    std::string dir = "/tmp/glimmerbox-fuzz-XXXXXX";
    if (mkdtemp(dir.data()) != nullptr) setenv("GLIMMERBOX_HOME", dir.c_str(), 1);
  }
  ErrorReporter().SetPopupEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    cExifDocumentBase doc;
    cMemoryFile in(bytes, cBinaryFileBase::kModeRead);
    const i32 read = doc.ReadFrom(in, 0);
    cMemoryFile out;
    const i32 written = doc.WriteTo(out);
    if (read >= 0 && written >= 0) {
      // What we wrote from a sound read must read back as sound.
      cExifDocumentBase again;
      cMemoryFile back(out.View(), cBinaryFileBase::kModeRead);
      if (again.ReadFrom(back, 0) < 0 || again.ChildCount() != doc.ChildCount()) __builtin_trap();
    }
  }
  {
    cExifDocumentBase doc;
    cMemoryFile in(bytes, cBinaryFileBase::kModeRead);
    (void)doc.ReadFrom(in, exifkind::kApp1);  // only crashes and hangs count here
  }
  return 0;
}
