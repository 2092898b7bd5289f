#include "maps/OkmReader.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/NativePath.h"
#include "maps/OverlayText.h"
#include "markup/MarkupFile.h"

i32 cOkmReader::Read(const std::u16string& file, cOverlayDocument& out) {
  cMarkupFile markup;
  i32 result = 0;
  cMarkupTag* root = overlaytext::LoadTrackFile(file, markup, out, {u"map"}, u"an OKM map overlay", result);
  if (root == nullptr) return result;
  cMarkupTag* name = nullptr;
  cMarkupTag* bounds = nullptr;
  double edges[4] = {0, 0, 0, 0};  // minlat, minlon, maxlat, maxlon
  const char16_t* keys[4] = {u"minlat", u"minlon", u"maxlat", u"maxlon"};
  bool complete = root->FindPath(u"filename", name) >= 0 && root->FindPath(u"metadata<bounds", bounds) >= 0;
  for (int i = 0; complete && i < 4; ++i) {
    std::u16string value;
    complete = bounds->GetAttribute(keys[i], value) >= 0 && overlaytext::ReadWholeNumber(value, edges[i]);
  }
  if (complete) complete = overlaytext::InRange(edges[0], edges[1]) && overlaytext::InRange(edges[2], edges[3]);
  if (!complete) {
    out.SetProblem(u"it is not an OKM map overlay (a \"map\" with a \"filename\" and numeric \"metadata/bounds\")");
    (void)DebugLog().WriteLine(u"Track file " + ShownPath(file) + u": " + out.Problem());
    return rc::kFail;
  }
  // The image is named relative to the OKM file's folder.
  cFilenameString image(name->Text());
  image.ToBackslashes();
  if (!image.IsAbsolute()) {
    std::u16string folder;
    cFilenameString(file).Directory(folder);
    cFilenameString base(folder);
    base.EnsureTrailingSeparator();
    image = cFilenameString(base + image);
  }
  sOverlayItem item = sOverlayItem::Image(edges[2], edges[0], edges[3], edges[1], FileStorage().FullPath(image));
  out.Add(std::move(item));
  return 0;
}
