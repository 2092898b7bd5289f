#pragma once
// cWorldMap: the application's map: its tile cache in the data folder ("MapCache"), the home
// position it starts at, the folder where choosing files for the map starts (the user's pictures,
// then the folder of the last track chosen), photo markers for a list of photo files, the opening
// of track and overlay files (KML, KMZ, GPX, OKM) as overlays, and the map part of an album.
// cWorldMapMenu is the main window's one instance.
// KMZ archives are unpacked by a function the program hands in (the zip binding): the map knows no
// binding. The component is not owned (see cControlMap). UI thread only.
#include <string>
#include <vector>

#include "maps/OverlayFiles.h"
#include "maps/view/ControlMap.h"

class cMarkupTag;

class cWorldMap : public cControlMap {
 public:
  static constexpr const char16_t* kCacheFolderName = u"MapCache";
  static constexpr const char16_t* kChooseTitle = u"Choose a track or map overlay";
  static constexpr const char16_t* kChooseFilter = u"All Tracks|*.kml;*.kmz;*.gpx;*.okm";
  // The album's tags: "maps" holds an "overlay" (attribute "type") with a "filename" per overlay.
  static constexpr const char16_t* kMapsTag = u"maps";
  static constexpr const char16_t* kOverlayTag = u"overlay";
  static constexpr const char16_t* kTypeAttribute = u"type";
  static constexpr const char16_t* kFileNameTag = u"filename";

  cWorldMap(cVisibleBase* parent, cMapComponent& map, std::unique_ptr<cPlatformObject> platform = nullptr,
            std::unique_ptr<cControlPopupMenuBase> menu = nullptr);

  const std::u16string& DefaultFolder() const { return default_folder_; }
  void SetDefaultFolder(const std::u16string& folder) { default_folder_ = folder; }
  // A photo marker per file whose photo has a position; files without one get none. Answers the
  // number of markers added.
  int AddPhotoMarkersFromFiles(const std::vector<std::u16string>& files);

  // --- track and overlay files ---
  // What unpacks a KMZ archive (none: KMZ files cannot be opened, and the log says so).
  void SetUnpackArchive(tUnpackArchiveFn unpack) { unpack_ = std::move(unpack); }
  // Opens the file as a new overlay by its extension (kml, kmz, gpx, okm): the overlay's Open
  // result. 0x80000000 for a missing file (the file storage says so) or another extension; then
  // no overlay is made. `typeName` (what an album stored) is not needed: the extension decides.
  i32 OpenOverlayFile(const std::u16string& file, const std::u16string& typeName = {});
  // Unpacks the archive into the data folder's "GpsTracks\<name>\" and opens the first KML file
  // found there: its result, or 0x80000000 when the archive holds none or cannot be unpacked.
  i32 OpenKmzFile(const std::u16string& file);
  // "Load GPS Tracks": the file chooser starting in the default folder; the chosen file's folder
  // becomes the default folder and the file is opened. 0x80000000 when nothing was chosen.
  i32 ChooseOverlayFile();

  // --- the album's map part ---
  // A "maps" child of the album tag naming every overlay (changed ones are saved first, so a GPX
  // overlay the user changed is named by the KML written beside it), relative to the current
  // folder (the album's) when inside it; the map is then unmodified.
  i32 WriteAlbumMaps(cMarkupTag& album);
  // Opens every overlay the album's "maps" names, relative names against the folder current on
  // entry (which is current again at the end). Answers 0.
  i32 ReadAlbumMaps(cMarkupTag& album);

 private:
  std::u16string default_folder_;
  tUnpackArchiveFn unpack_;
};

class cWorldMapMenu : public cWorldMap {
 public:
  using cWorldMap::cWorldMap;
};
