#include "maps/view/WorldMap.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DataFolder.h"
#include "foundation/DebugLog.h"
#include "foundation/FileList.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "maps/view/MapOverlay.h"
#include "markup/MarkupTag.h"

GB_MODULE(WorldMap)

cWorldMap::cWorldMap(cVisibleBase* parent, cMapComponent& map, std::unique_ptr<cPlatformObject> platform,
                     std::unique_ptr<cControlPopupMenuBase> menu)
    : cControlMap(parent, map, std::move(platform), std::move(menu)) {
  (void)FileStorage().PicturesFolder(default_folder_);
  (void)SetCacheFolder(DataFolderInternal() + kCacheFolderName);
  (void)SetCenter(HomeLatitude(), HomeLongitude());
  UpdateDebugName();
}

int cWorldMap::AddPhotoMarkersFromFiles(const std::vector<std::u16string>& files) {
  int added = 0;
  for (const std::u16string& file : files) {
    cControlMapMarkerBase& marker = AddPhotoMarker(file);
    if (marker.IsPositionSet()) {
      ++added;
    } else {
      // A photo without a place has nothing to show on the map.
      (void)RemoveMarker(&marker);
    }
  }
  return added;
}

// --- track and overlay files ---

i32 cWorldMap::OpenOverlayFile(const std::u16string& file, const std::u16string& /*typeName*/) {
  cFilenameString name(file);
  (void)name.ToBackslashes();
  const std::u16string path = FileStorage().FullPath(name);
  if (FileStorage().FileExists(path, true) != 0) return rc::kFail;
  cMapOverlay* overlay = nullptr;
  switch (cOverlayDocument::FormatOf(path)) {
    case cOverlayDocument::eFormat::kKmz:
      return OpenKmzFile(path);
    case cOverlayDocument::eFormat::kKml:
      overlay = new cKmlFile(*this);
      break;
    case cOverlayDocument::eFormat::kGpx:
      overlay = new cGpxFile(*this);
      break;
    case cOverlayDocument::eFormat::kOkm:
      overlay = new cOkmFile(*this);
      break;
    case cOverlayDocument::eFormat::kUnknown:
      DebugLog().WriteLine(u"Map: not a track or overlay file (kml, kmz, gpx, okm): " + path);
      return rc::kFail;
  }
  (void)AddOverlay(overlay);
  const i32 result = overlay->Open(path);
  SetModified(true);
  return result;
}

i32 cWorldMap::OpenKmzFile(const std::u16string& file) {
  if (!unpack_) {
    DebugLog().WriteLine(u"Map: KMZ archives cannot be unpacked here: " + file);
    return rc::kFail;
  }
  const std::u16string folder = KmzUnpackFolder(file);
  const i32 unpacked = unpack_(file, folder);
  // An archive whose refused entries were skipped still gives what it holds besides them.
  if (unpacked < 0) DebugLog().WriteLine(u"Map: the KMZ archive was not unpacked whole: " + file);
  cFileList found(0);
  if (FileStorage().ListFiles(folder + u"*.kml", found, false) <= 0 || found.Count() == 0) {
    DebugLog().WriteLine(u"Map: the KMZ archive holds no KML file: " + file);
    return rc::kFail;
  }
  return OpenOverlayFile(found[0]);
}

i32 cWorldMap::ChooseOverlayFile() {
  std::u16string chosen = default_folder_;
  if (FileStorage().ChooseOpenFile(kChooseTitle, kChooseFilter, chosen) != 0 || chosen.empty()) return rc::kFail;
  std::u16string folder;
  if (cFilenameString(chosen).Directory(folder) >= 0) default_folder_ = folder;
  return OpenOverlayFile(chosen);
}

// --- the album's map part ---

i32 cWorldMap::WriteAlbumMaps(cMarkupTag& album) {
  if (OverlayCount() > 0) {
    cMarkupTag* maps = album.Append(album.NewChild(kMapsTag));
    for (int i = 0; i < OverlayCount(); ++i) {
      cMapOverlay& overlay = *Overlay(i);
      cMarkupTag* entry = maps->Append(maps->NewChild(kOverlayTag));
      (void)entry->SetAttribute(kTypeAttribute, overlay.TypeName());
      // A changed GPX or OKM overlay is written as KML beside it: the album names what holds the changes.
      if (overlay.HasChanges()) (void)overlay.Save();
      cFilenameString name(overlay.FileName());
      (void)name.MakeRelativeToCurrent();
      entry->Append(entry->NewChild(kFileNameTag))->SetText(name);
    }
  }
  SetModified(false);
  return 0;
}

i32 cWorldMap::ReadAlbumMaps(cMarkupTag& album) {
  cMarkupTag* maps = nullptr;
  if (album.FindPath(kMapsTag, maps) != 0) return 0;
  const std::u16string entry_folder = FileStorage().CurrentFolder();
  for (int i = 0; i < maps->ChildCount(); ++i) {
    cMarkupTag* overlay = nullptr;
    if (maps->ChildAt(i, overlay) != 0 || !overlay->HasName(kOverlayTag)) continue;
    // Opening an overlay may change the current folder; every name is relative to the album's.
    (void)FileStorage().SetCurrentFolder(entry_folder);
    std::u16string file, type;
    if (overlay->GetTextAt(file, kFileNameTag) != 0 || file.empty()) continue;
    (void)overlay->GetAttribute(kTypeAttribute, type);
    cFilenameString name(file);
    (void)name.ToBackslashes();
    (void)OpenOverlayFile(FileStorage().FullPath(name), type);
  }
  (void)FileStorage().SetCurrentFolder(entry_folder);
  return 0;
}
