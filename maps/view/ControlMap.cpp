#include "maps/view/ControlMap.h"

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "maps/view/MapMarker.h"

GB_MODULE(ControlMap)

namespace {

bool IsMarkerValue(double value) { return value == cCoordinate::kUnset || value == cCoordinate::kInvalid; }

// Finds the marker of `shape` below `marker` (itself or a descendant).
cControlMapMarkerBase* FindShape(cControlMapMarkerBase& marker, const cMapShapeMarker& shape) {
  if (auto* bound = dynamic_cast<cControlMapMarker*>(&marker); bound && &bound->Shape() == &shape) return bound;
  for (int i = 0; i < marker.ChildCount(); ++i)
    if (cControlMapMarkerBase* found = FindShape(*marker.Child(i), shape)) return found;
  return nullptr;
}

}  // namespace

cControlMap::cControlMap(cVisibleBase* parent, cMapComponent& map, std::unique_ptr<cPlatformObject> platform,
                         std::unique_ptr<cControlPopupMenuBase> menu)
    : cControlMapBase(parent, std::move(platform), std::move(menu)), map_(map) {
  if (!NetworkAvailable()) map_.SetOnlyLocal(true);
  map_.SetListener(this);
  (void)SetMapKind(MapKind());
  UpdateDebugName();
}

cControlMap::~cControlMap() {
  EndTileDownload();
  // The markers remove their shapes while the component still has this listener's object alive.
  DeleteOverlays();
  map_.SetListener(nullptr);
}

i32 cControlMap::SetCacheFolder(const std::u16string& folder) {
  (void)cControlMapBase::SetCacheFolder(folder);
  // The component writes its tiles through the system: it gets the folder's native form.
  map_.SetCacheFolder(ShownPath(folder));
  map_.SetDaysInCache(cMapComponent::kDefaultDaysInCache);
  return 0;
}

i32 cControlMap::SetCenter(double latitude, double longitude) {
  map_.SetCenter(IsMarkerValue(latitude) ? map_.CenterLatitude() : latitude,
                 IsMarkerValue(longitude) ? map_.CenterLongitude() : longitude);
  return 0;
}

void cControlMap::GetCenter(cCoordinate& out) const {
  (void)out.SetDegrees(map_.CenterLatitude(), map_.CenterLongitude());
}

void cControlMap::GetNorthWest(cCoordinate& out) const {
  (void)out.SetDegrees(map_.NorthEastLatitude(), map_.SouthWestLongitude());
}

void cControlMap::GetSouthEast(cCoordinate& out) const {
  (void)out.SetDegrees(map_.SouthWestLatitude(), map_.NorthEastLongitude());
}

void cControlMap::GetPointerPosition(cCoordinate& out) const {
  // Before the pointer came over the map, the place it points at is the centre (the pointer text
  // shown after a zoom says where the map is, not 0, 0).
  if (!map_.PointerKnown()) {
    (void)out.SetDegrees(map_.CenterLatitude(), map_.CenterLongitude());
    return;
  }
  (void)out.SetDegrees(map_.PointerLatitude(), map_.PointerLongitude());
}

void cControlMap::PositionAtPoint(double x, double y, cCoordinate& out) const {
  double latitude = 0.0;
  double longitude = 0.0;
  map_.FromXYToLatLng(x, y, latitude, longitude);
  (void)out.SetDegrees(latitude, longitude);
}

bool cControlMap::NetworkAvailable() const {
  const cMapTileService* service = map_.TileService();
  return service != nullptr && service->NetworkAvailable();
}

std::u16string cControlMap::ScaleText() const {
  std::u16string text;
  int width = 0;
  map_.ScaleBar(kScaleBarWidth, text, width);
  return text;
}

int cControlMap::ScaleWidth() const {
  std::u16string text;
  int width = 0;
  map_.ScaleBar(kScaleBarWidth, text, width);
  return width;
}

// --- factories ---

cControlMapMarkerBase* cControlMap::NewTrackStart(cMapOverlay* overlay, const cCoordinate& position) {
  return new cControlMapMarkerTrackStart(overlay, map_, position);
}
cControlMapMarkerBase* cControlMap::NewTrackPoint(cMapOverlay* overlay, const cCoordinate& position) {
  return new cControlMapMarkerTrack(overlay, map_, position);
}
cControlMapMarkerBase* cControlMap::NewOverlayMarker(cMapOverlay* overlay, const cCoordinate& position) {
  return new cControlMapMarkerOverlay(overlay, map_, position);
}
cControlMapMarkerBase* cControlMap::NewPlainMarker(cMapOverlay* overlay, const cCoordinate& position) {
  return new cControlMapMarker(overlay, map_, position);
}
cControlMapMarkerBase* cControlMap::NewPhotoMarker(cMapOverlay* overlay, const cCoordinate& position) {
  return new cControlMapMarkerPhoto(overlay, map_, position);
}
cControlMapMarkerBase* cControlMap::NewRefMarker(cMapOverlay* overlay, const cCoordinate& position) {
  return new cControlMapMarkerRef(overlay, map_, position);
}
cControlMapMarkerBase* cControlMap::NewUserMarker(cMapOverlay* overlay, const cCoordinate& position) {
  return new cControlMapMarkerUser(overlay, map_, position);
}

// --- events ---

void cControlMap::MapChanged() {
  if (forward_) forward_->MapChanged();
}

void cControlMap::MapClicked(double latitude, double longitude) {
  double x = 0.0;
  double y = 0.0;
  map_.FromLatLngToXY(latitude, longitude, x, y);
  cCoordinate position(latitude, longitude);
  position.SetAltitudeMetres(cCoordinate::kUnset);
  SetLastClick(x, y, position);
  (void)RaiseClick(position);
  if (forward_) forward_->MapClicked(latitude, longitude);
}

cControlMapMarkerBase* cControlMap::MarkerOfShape(const cMapShapeMarker& shape) const {
  for (int i = 0; i < OverlayCount(); ++i)
    if (cControlMapMarkerBase* found = FindShape(Overlay(i)->Root(), shape)) return found;
  // The reference markers (location, active photo) are under the pointer too.
  if (const cMapOverlay* route = RouteOverlayIfMade()) return FindShape(route->Root(), shape);
  return nullptr;
}

void cControlMap::ShapeClicked(cMapShapeMarker& shape) {
  cControlMapMarkerBase* marker = MarkerOfShape(shape);
  if (marker != nullptr) {
    (void)marker->SelectByClick();
    (void)marker->RefreshColour();
  }
  if (forward_) forward_->ShapeClicked(shape);
}

void cControlMap::ShapeEntered(cMapShapeMarker& shape) {
  if (cControlMapMarkerBase* marker = MarkerOfShape(shape)) marker->PointerEntered();
  if (forward_) forward_->ShapeEntered(shape);
}

void cControlMap::ShapeLeft(cMapShapeMarker& shape) {
  if (cControlMapMarkerBase* marker = MarkerOfShape(shape)) marker->PointerLeft();
  if (forward_) forward_->ShapeLeft(shape);
}

void cControlMap::PointerMoved(double latitude, double longitude) {
  ShowPointerText();
  if (forward_) forward_->PointerMoved(latitude, longitude);
}

void cControlMap::ZoomChanged(int level) {
  FollowZoom(level);
  (void)RefreshScale();
  if (forward_) forward_->ZoomChanged(level);
}

void cControlMap::TileTimedOut(const std::u16string& source) {
  DebugLog().WriteLine(u"Tile timeout: " + source);
  if (!NetworkAvailable()) {
    map_.SetOnlyLocal(true);
  } else {
    if (const sTileSource* next = Sources().RotationOf(source)) map_.SetTileSource(next->name);
  }
  if (forward_) forward_->TileTimedOut(source);
}

// --- the component's side ---

i32 cControlMap::ApplyZoom(int level) {
  map_.SetZoom(level);
  return 0;
}

i32 cControlMap::ApplyTileSource(const std::u16string& source) {
  map_.SetTileSource(source);
  return 0;
}

i32 cControlMap::BeginTileDownload(int fromLevel, int toLevel) {
  const sTileSource* source = Sources().Find(map_.TileSource());
  if (source == nullptr || !source->bulk_download) {
    (void)ShowMessage(kStorageTitle, source ? cTileSources::BulkRefusalMessage(*source)
                                            : u"Nothing was downloaded: the usage policy of the map source \"" +
                                                  map_.TileSource() +
                                                  u"\" is not known, so no map tiles are downloaded ahead of use.");
    return rc::kNotSupported;
  }
  cMapTileService* service = map_.TileService();
  if (service == nullptr || !NetworkAvailable()) {
    (void)ShowMessage(kStorageTitle, u"Nothing was downloaded: the tile servers cannot be reached.");
    return rc::kNotOpen;
  }
  const i32 result = service->StartDownload(map_.TileSource(), map_.NorthEastLatitude(), map_.SouthWestLatitude(),
                                            map_.NorthEastLongitude(), map_.SouthWestLongitude(), fromLevel, toLevel,
                                            &OnDownloadProgress, &OnDownloadFinished, this);
  if (result < 0) {
    (void)ShowMessage(kStorageTitle, u"Nothing was downloaded: another download of map tiles is still running.");
    return result;
  }
  downloading_ = true;
  return 0;
}

void cControlMap::EndTileDownload() {
  if (!downloading_) return;
  downloading_ = false;
  if (cMapTileService* service = map_.TileService()) service->CancelDownload();
}

void cControlMap::OnDownloadProgress(void* context, int total, int done) {
  auto* self = static_cast<cControlMap*>(context);
  if (self->downloading_) self->TileDownloadProgress(total, done);
}

void cControlMap::OnDownloadFinished(void* context, int count) {
  auto* self = static_cast<cControlMap*>(context);
  if (!self->downloading_) return;
  // The download is over: nothing is left to cancel.
  self->downloading_ = false;
  self->TileDownloadCompleted(count);
}
