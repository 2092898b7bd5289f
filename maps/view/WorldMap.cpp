#include "maps/view/WorldMap.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DataFolder.h"
#include "foundation/Modules.h"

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
