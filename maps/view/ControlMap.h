#pragma once
// cControlMap: the map control bound to the map component (maps/MapComponent.h). It answers the
// view operations of cControlMapBase from the component (centre, corners, zoom, conversions,
// scale bar), makes the component-bound markers, listens to the component (clicks, zoom, pointer,
// shapes, tile time-outs) and drives "Local Map Storage" through the component's tile service.
// Without network it keeps the component to its tile cache.
// The component is not owned and must outlive the control; the control is its listener while it
// lives. UI thread only.
#include "maps/MapComponent.h"
#include "maps/view/ControlMapBase.h"

class cControlMap : public cControlMapBase, public cMapListener {
 public:
  static constexpr u32 kClassId = 0x700801;
  // The width the scale bar may take, in pixels.
  static constexpr int kScaleBarWidth = 100;

  cControlMap(cVisibleBase* parent, cMapComponent& map, std::unique_ptr<cPlatformObject> platform = nullptr,
              std::unique_ptr<cControlPopupMenuBase> menu = nullptr);
  ~cControlMap() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Map"; }
  cMapComponent& Component() const { return map_; }

  i32 SetCacheFolder(const std::u16string& folder) override;
  // Each value only when it is not a marker value.
  i32 SetCenter(double latitude, double longitude) override;
  void GetCenter(cCoordinate& out) const override;
  void GetNorthWest(cCoordinate& out) const override;
  void GetSouthEast(cCoordinate& out) const override;
  void GetPointerPosition(cCoordinate& out) const override;
  void PositionAtPoint(double x, double y, cCoordinate& out) const override;
  bool NetworkAvailable() const override;
  int ZoomLevel() const override { return map_.Zoom(); }
  std::u16string ScaleText() const override;
  int ScaleWidth() const override;

  cControlMapMarkerBase* NewTrackStart(cMapOverlay* overlay, const cCoordinate& position) override;
  cControlMapMarkerBase* NewTrackPoint(cMapOverlay* overlay, const cCoordinate& position) override;
  cControlMapMarkerBase* NewOverlayMarker(cMapOverlay* overlay, const cCoordinate& position) override;
  cControlMapMarkerBase* NewPlainMarker(cMapOverlay* overlay, const cCoordinate& position) override;
  cControlMapMarkerBase* NewPhotoMarker(cMapOverlay* overlay, const cCoordinate& position) override;
  cControlMapMarkerBase* NewRefMarker(cMapOverlay* overlay, const cCoordinate& position) override;
  cControlMapMarkerBase* NewUserMarker(cMapOverlay* overlay, const cCoordinate& position) override;

  // --- the component's events ---
  void MapChanged() override;
  // Keeps the point as the last click and raises the click notification.
  void MapClicked(double latitude, double longitude) override;
  // The marker of the shape selects itself and repaints.
  void ShapeClicked(cMapShapeMarker& shape) override;
  void ShapeEntered(cMapShapeMarker& shape) override;
  void ShapeLeft(cMapShapeMarker& shape) override;
  void PointerMoved(double latitude, double longitude) override;
  void ZoomChanged(int level) override;
  // Logs; with network turns to the source's rotation target (a source without one stays), without
  // network keeps to the cache.
  void TileTimedOut(const std::u16string& source) override;

  // Another listener that hears every event after the control (the window binding that repaints);
  // not owned.
  void SetForward(cMapListener* listener) { forward_ = listener; }

  // The marker whose shape this is, or nullptr.
  cControlMapMarkerBase* MarkerOfShape(const cMapShapeMarker& shape) const;

 protected:
  i32 ApplyZoom(int level) override;
  i32 ApplyTileSource(const std::u16string& source) override;
  // Refuses (with the message that says why) a source whose policy forbids bulk download.
  i32 BeginTileDownload(int fromLevel, int toLevel) override;
  void EndTileDownload() override;

 private:
  static void OnDownloadProgress(void* context, int total, int done);
  static void OnDownloadFinished(void* context, int count);

  cMapComponent& map_;
  cMapListener* forward_ = nullptr;
  bool downloading_ = false;
};
