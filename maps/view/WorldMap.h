#pragma once
// cWorldMap: the application's map: its tile cache in the data folder ("MapCache"), the home
// position it starts at, the folder where choosing files for the map starts (the user's pictures),
// and photo markers for a list of photo files. cWorldMapMenu is the main window's one instance.
// Reading track and overlay files and the album's map part come with the track files.
// The component is not owned (see cControlMap). UI thread only.
#include <string>
#include <vector>

#include "maps/view/ControlMap.h"

class cWorldMap : public cControlMap {
 public:
  static constexpr const char16_t* kCacheFolderName = u"MapCache";

  cWorldMap(cVisibleBase* parent, cMapComponent& map, std::unique_ptr<cPlatformObject> platform = nullptr,
            std::unique_ptr<cControlPopupMenuBase> menu = nullptr);

  const std::u16string& DefaultFolder() const { return default_folder_; }
  void SetDefaultFolder(const std::u16string& folder) { default_folder_ = folder; }
  // A photo marker per file whose photo has a position; files without one get none. Answers the
  // number of markers added.
  int AddPhotoMarkersFromFiles(const std::vector<std::u16string>& files);

 private:
  std::u16string default_folder_;
};

class cWorldMapMenu : public cWorldMap {
 public:
  using cWorldMap::cWorldMap;
};
