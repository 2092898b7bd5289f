// libFuzzer target for the track and overlay readers: the input's first byte picks the reader
// (KML, GPX or OKM), the rest is the file; what was read is written as KML and read again. Seed
// it with the track files of the test data (a seed's first byte then picks at random).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devices/posix/DeviceFileStorage.h"
#include "foundation/ErrorMsg.h"
#include "foundation/NativePath.h"
#include "maps/GpxReader.h"
#include "maps/KmlReader.h"
#include "maps/KmlWriter.h"
#include "maps/OkmReader.h"

namespace {

std::string gFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Log lines and the files read go to a folder of this run, out of the user's data folder.
  if (std::getenv("GLIMMERBOX_HOME") == nullptr) setenv("GLIMMERBOX_HOME", "/tmp/glimmerbox-fuzz-tracks", 1);
  ErrorReporter().SetPopupEnabled(false);
  static cDeviceFileStorage storage;
  gFolder = "/tmp/glimmerbox-fuzz-tracks-" + std::to_string(getpid());
  (void)std::system(("mkdir -p '" + gFolder + "'").c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % 3;
  const char* extension = kind == 0 ? "kml" : kind == 1 ? "gpx" : "okm";
  const std::string path = gFolder + "/input." + extension;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  std::u16string internal;
  if (!FromNativePath(path, internal)) return 0;

  // A fuzzer looks for crashes and hangs: input that is no track file failing is expected.
  cOverlayDocument doc;
  if (kind == 0)
    (void)cKmlReader().Read(internal, doc);
  else if (kind == 1)
    (void)cGpxReader().Read(internal, doc);
  else
    (void)cOkmReader().Read(internal, doc);
  (void)doc.TrackPointCount();
  std::u16string kml;
  (void)cKmlWriter().WriteToString(doc, internal, kml);
  if (!doc.Empty()) {
    std::u16string out;
    if (FromNativePath(gFolder + "/again.kml", out) && cKmlWriter().Write(doc, out) == 0) {
      cOverlayDocument again;
      (void)cKmlReader().Read(out, again);
    }
  }
  return 0;
}
