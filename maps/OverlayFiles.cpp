#include "maps/OverlayFiles.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/FileList.h"
#include "foundation/FilenameString.h"
#include "foundation/NativePath.h"
#include "maps/GpxReader.h"
#include "maps/KmlReader.h"
#include "maps/OkmReader.h"

namespace {

i32 Refuse(cOverlayDocument& out, const std::u16string& file, std::u16string why) {
  out.SetProblem(std::move(why));
  (void)DebugLog().WriteLine(u"Track file " + ShownPath(file) + u": " + out.Problem());
  return rc::kFail;
}

}  // namespace

std::u16string KmzUnpackFolder(const std::u16string& kmzFile) {
  std::u16string title;
  cFilenameString(kmzFile).Title(title);
  return FileStorage().DataFolderPath() + u"GpsTracks\\" + title + u"\\";
}

i32 ReadOverlayFile(const std::u16string& file, cOverlayDocument& out, const tUnpackArchiveFn& unpack,
                    std::u16string* kmlFile) {
  out.SetProblem({});
  if (kmlFile != nullptr) *kmlFile = file;
  if (FileStorage().FileExists(file) < 0) return Refuse(out, file, u"the file does not exist");
  switch (cOverlayDocument::FormatOf(file)) {
    case cOverlayDocument::eFormat::kKml:
      return cKmlReader().Read(file, out);
    case cOverlayDocument::eFormat::kGpx:
      return cGpxReader().Read(file, out);
    case cOverlayDocument::eFormat::kOkm:
      return cOkmReader().Read(file, out);
    case cOverlayDocument::eFormat::kUnknown:
      return Refuse(out, file, u"it is not a track or map overlay (kml, kmz, gpx or okm)");
    case cOverlayDocument::eFormat::kKmz:
      break;
  }
  if (!unpack) return Refuse(out, file, u"KMZ archives cannot be opened here");
  const std::u16string folder = KmzUnpackFolder(file);
  const i32 unpacked = unpack(file, folder);
  if (unpacked < 0)
    (void)DebugLog().WriteLine(u"Track file " + ShownPath(file) + u": not every entry of the archive was unpacked");
  cFileList found;
  if (FileStorage().ListMatchingFiles(folder + u"*.kml", found, false) <= 0)
    return Refuse(out, file, u"the KMZ archive holds no KML file");
  const std::u16string kml = found[0];
  if (kmlFile != nullptr) *kmlFile = kml;
  return cKmlReader().Read(kml, out);
}
