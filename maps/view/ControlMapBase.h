#pragma once
// cControlMapBase: the toolkit-neutral map control of the visual layer. It owns the map's
// overlays and through them every marker, keeps the selected marker, the context menu ("Copy
// coordinate", "Add marker", "Delete marker", "Edit popup text", and "Set location" on the first
// map that asks), the pointer text, the zoom and pan arithmetic, the map kind and the progress of
// "Local Map Storage". It never touches a map component: what needs one (centre, corners, zoom,
// conversions, shapes, tile downloads) is a virtual operation that cControlMap fills; here those
// answer neutral values.
// Owns its overlays, the route overlay and the context menu; the pointer-text, scale and level
// text controls are not owned. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/VectorPtr.h"
#include "maps/TileSources.h"
#include "maps/view/MapMarkerBase.h"
#include "maps/view/MapOverlay.h"
#include "markup/Coordinate.h"
#include "visual/ControlMenuBase.h"
#include "visual/ControlObject.h"
#include "visual/ControlTextboxBase.h"

class cControlMapBase;

// Called with the context first, the map and the newly selected marker (or the null marker).
using tMarkerSelectedFn = i32 (*)(void* context, cControlMapBase* map, cControlMapMarkerBase* marker);
// Called after the scale display was refreshed.
using tMapScaleFn = i32 (*)(void* context, cControlMapBase* map);

class cControlMapBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0x700800;
  // Requests can reach only the levels strictly between these (unless the view already is beyond).
  static constexpr int kLowestRefused = 3;
  static constexpr int kHighestRefused = 18;
  // The level the neutral base reports.
  static constexpr int kNeutralLevel = 12;
  // ShowLocation zooms in to at least this scale (level 9) while the network is there.
  static constexpr double kLocationScale = 1.8;
  // "Local Map Storage" downloads up to this level.
  static constexpr int kDownloadTopLevel = 16;
  static constexpr const char16_t* kStorageTitle = u"Local Map Storage";
  static constexpr const char16_t* kCopyCoordinate = u"Copy coordinate";
  static constexpr const char16_t* kAddMarker = u"Add marker";
  static constexpr const char16_t* kDeleteMarker = u"Delete marker";
  static constexpr const char16_t* kEditPopupText = u"Edit popup text";
  static constexpr const char16_t* kSetLocation = u"Set location";

  // `menu`: the context menu (a bound one from the window); nullptr makes a neutral one.
  explicit cControlMapBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr,
                           std::unique_ptr<cControlPopupMenuBase> menu = nullptr);
  ~cControlMapBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapBase"; }

  // --- the view (neutral here; cControlMap asks its component) ---
  virtual i32 SetCacheFolder(const std::u16string& folder);
  const std::u16string& CacheFolder() const { return cache_folder_; }
  // Deletes the tile-cache folder with its contents (the file storage says why when it cannot).
  [[nodiscard]] i32 DeleteTileCache();
  // True when either value is a marker value, or when the point lies strictly inside the view.
  bool IsInView(double latitude, double longitude) const;
  bool IsInView(const cCoordinate& position) const;
  virtual i32 SetCenter(double /*latitude*/, double /*longitude*/) { return 0; }
  i32 CenterOnLocationMarker();
  virtual void GetCenter(cCoordinate& out) const;
  // (north latitude, west longitude) and (south latitude, east longitude).
  virtual void GetNorthWest(cCoordinate& out) const;
  virtual void GetSouthEast(cCoordinate& out) const;
  virtual void GetPointerPosition(cCoordinate& out) const;
  virtual void PositionAtPoint(double x, double y, cCoordinate& out) const;
  virtual bool NetworkAvailable() const { return false; }
  // Whether the map is shown (the markers' IsMapActive).
  bool IsActive() const { return IsVisible(); }

  // Centres on the position and zooms to level 9 when the network is there and the view is
  // further out; moves only when the point is out of view or the zoom changes. An unset position
  // shows the home position at scale 1.0 (level 5) and answers 0xc00000e1.
  i32 ShowLocation(const cCoordinate& position);
  i32 ShowLocation(double latitude, double longitude);
  i32 ShowMarkerLocation(const cControlMapMarkerBase& marker);
  i32 ShowHome();
  static double HomeLatitude();
  static double HomeLongitude();

  // --- pans by a quarter of the view ---
  i32 PanWest();
  i32 PanEast();
  i32 PanNorth();
  i32 PanSouth();

  // --- zoom: level = floor(scale * 5 + 0.5) ---
  virtual int ZoomLevel() const { return kNeutralLevel; }
  static int LevelOfScale(double scale);
  // Refused (0xc00000e1) unless min(3, level) < n < max(18, level) for the requested level n;
  // otherwise the view zooms to n, the scale becomes (n + 0.01) / 5 and the pointer text shows.
  i32 SetZoomScale(double scale);
  i32 SetZoomLevel(int level) { return SetZoomScale(level / 5.0); }
  i32 ZoomIn() { return SetZoomScale((map_scale_ * 5 + 1.01) / 5); }
  i32 ZoomOut() { return SetZoomScale((map_scale_ * 5 - 1.01) / 5); }
  double MapScale() const { return map_scale_; }
  // The view's zoom changed by itself (wheel, keys): the scale follows.
  void FollowZoom(int level);

  // --- map kinds 1..5 and the tile sources they show (maps/TileSources.h) ---
  // The program installs the sources of its configuration; until then the built-in defaults.
  void SetSources(const cTileSources& sources) { sources_ = sources; }
  const cTileSources& Sources() const { return sources_; }
  // Other numbers do nothing and answer 0x900000e3; a kind without a configured source says so in
  // a message, keeps the current kind and answers 0xc00000e1.
  i32 SetMapKind(int kind);
  int MapKind() const { return kind_; }
  // The kind's tile source as the component knows it.
  std::u16string MapKindSource() const;

  // --- selection ---
  cControlMapMarkerBase& SelectedMarker() const { return *selected_; }
  // Deselects the previous marker and selects `marker` when one of the overlays holds it (else
  // the selection becomes the null marker). Answers the previously selected marker.
  cControlMapMarkerBase& SelectMarker(cControlMapMarkerBase& marker);
  void ClearSelection() { (void)SelectMarker(NullMapMarker()); }
  // SelectMarker, then the selection callback with the selected marker.
  i32 NotifySelected(cControlMapMarkerBase* marker);
  void SetSelectionCallback(tMarkerSelectedFn fn, void* context) { selection_ = {fn, context}; }
  void ResetSelectionCallback() { selection_ = {&IgnoreSelection, nullptr}; }
  void SetScaleCallback(tMapScaleFn fn, void* context) { scale_callback_ = {fn, context}; }
  void ResetScaleCallback() { scale_callback_ = {&IgnoreScale, nullptr}; }

  // --- the context menu ---
  cControlPopupMenuBase& ContextMenu() const { return *menu_; }
  // Adds "Set location"; only the first map in the process that asks gets it (false otherwise).
  bool AddSetLocationItem();
  // Before the menu opens: Delete and Edit for an editable current marker, else Add.
  void PrepareContextMenu();
  i32 CopyCoordinateCommand();
  i32 SetLocationCommand();
  i32 DeleteMarkerCommand();
  i32 EditPopupTextCommand();
  i32 AddMarkerCommand();
  // The control's click runs "Delete marker" (a toolbar button or a key binding).
  void BindDeleteCommand(cVisibleBase& control) { control.SetClickCallback(&OnDeleteMarker, this); }

  // --- markers and overlays ---
  // Asks each overlay to remove it; the first success sets the modified flag. 0xc00000e1 else.
  i32 RemoveMarker(cControlMapMarkerBase* marker);
  bool HasMarker(const cControlMapMarkerBase* marker) const;
  int OverlayCount() const { return overlays_.Count(); }
  cMapOverlay* Overlay(int index) const { return overlays_.At(index); }
  // Takes the overlay (owned from now on), sets the modified flag; answers the new count.
  int AddOverlay(cMapOverlay* overlay);
  // The overlay of type "MapMarkers", made (named "MarkerOverlay" with the time) when missing.
  cMapOverlay& MarkerOverlay();
  // A photo marker for the file in the marker overlay (see cControlMapMarkerPhoto::SetPhotoFile).
  cControlMapMarkerBase& AddPhotoMarker(const std::u16string& file);
  // A hidden reference marker at 0, 0 with stacking 100 in the route overlay.
  cControlMapMarkerBase& MakeRefMarker();
  i32 AddUserMarkerAt(const cCoordinate& position);
  i32 AddUserMarkerAtPoint(double x, double y);
  i32 AddUserMarkerAtClick() { return AddUserMarkerAtPoint(last_click_x_, last_click_y_); }
  void CollectPhotoFiles(std::vector<std::u16string>& files) const;
  // 0 with `result` the first marker of that photo, else 0xc00000e1 and the null marker.
  i32 FindByPhotoFile(cControlMapMarkerBase*& result, const std::u16string& file) const;
  // Removes the first marker of that photo in each overlay: 0 when any did, else 0x900000e3.
  i32 RemoveByPhotoFile(const std::u16string& file);
  // Clears the selection, forgets the route record, empties the overlays, clears the modified flag.
  i32 ClearMap();
  // Every overlay, the route overlay included, loses its markers; the location marker goes.
  i32 ClearOverlays();
  i32 ShowOverlaysTrackPoints(bool on);
  bool IsModified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  // A marker is being destroyed: the map forgets it wherever it held it.
  void Forget(const cControlMapMarkerBase* marker);

  // The location marker (blue, stacking 100), made on first use.
  i32 ShowLocationMarker(double latitude, double longitude);
  i32 HideLocationMarker();
  cControlMapMarkerBase& LocationMarker() const;

  // --- the recorded route ---
  // Passes the command to the route record (made on first use, NewRouteRecord): the record's new
  // state, or 0xc00000e1 for an unknown command.
  i32 RouteCommand(int command);
  // The route record's state; 0 without one.
  i32 RouteState() const;
  // The route record, or nullptr while no route was commanded.
  cTrackRecord* RouteRecord() const { return route_record_; }
  // A route record named "track__<time>.kml" in the album folder, added as an overlay.
  cTrackRecord& NewRouteRecord();
  // The route record adds a point with the photo file: its result; 0xc00000e1 without a record.
  i32 AddRoutePhoto(const cCoordinate& position, const std::u16string& file);

  // --- marker factories (cControlMap makes the component-bound markers) ---
  virtual cControlMapMarkerBase* NewTrackStart(cMapOverlay* overlay, const cCoordinate& position) = 0;
  virtual cControlMapMarkerBase* NewTrackPoint(cMapOverlay* overlay, const cCoordinate& position) = 0;
  virtual cControlMapMarkerBase* NewOverlayMarker(cMapOverlay* overlay, const cCoordinate& position) = 0;
  virtual cControlMapMarkerBase* NewPlainMarker(cMapOverlay* overlay, const cCoordinate& position) = 0;
  virtual cControlMapMarkerBase* NewPhotoMarker(cMapOverlay* overlay, const cCoordinate& position) = 0;
  virtual cControlMapMarkerBase* NewRefMarker(cMapOverlay* overlay, const cCoordinate& position) = 0;
  virtual cControlMapMarkerBase* NewUserMarker(cMapOverlay* overlay, const cCoordinate& position) = 0;

  // --- pointer text and scale ---
  void SetPointerTextControl(cControlTextboxBase* control) { pointer_text_ = control; }
  // "Zoom=12 @ 47.250000, 8.500000" into the pointer-text control, when there is one.
  void ShowPointerText();
  virtual std::u16string ScaleText() const { return std::u16string(); }
  virtual int ScaleWidth() const { return 0; }
  i32 RefreshScale();
  // "Level " and the level, the scale text and the width into the controls that are set.
  void ShowScale(int level, const std::u16string& text, int width);
  void SetScaleTextControl(cControlTextboxBase* control);
  void SetScaleControls(cControlTextboxBase* width, cControlTextboxBase* level);

  // --- clicks ---
  // The click notification of the visual layer, for the point last clicked.
  i32 RaiseClick(const cCoordinate& position);
  const cCoordinate& LastClickPosition() const { return last_click_position_; }
  double LastClickX() const { return last_click_x_; }
  double LastClickY() const { return last_click_y_; }

  // --- "Local Map Storage" ---
  // Starts downloading the view's area for the levels above the current one up to 16. Progress
  // goes to the progress callback (percent); the messages say what happens.
  i32 StartTileDownload();
  void TileDownloadProgress(int total, int done);
  void TileDownloadCompleted(int count);
  i32 CancelTileDownload();
  int TileReportCount() const { return tile_reports_; }

 protected:
  // The component's side of a zoom (cControlMap); the rule is checked before.
  virtual i32 ApplyZoom(int /*level*/) { return 0; }
  // The component's side of a kind change.
  virtual i32 ApplyTileSource(const std::u16string& /*source*/) { return 0; }
  // The downloader's start and cancel (cControlMap): the box and levels given.
  virtual i32 BeginTileDownload(int /*fromLevel*/, int /*toLevel*/) { return rc::kNotSupported; }
  virtual void EndTileDownload() {}
  void SetLastClick(double x, double y, const cCoordinate& position);
  // The overlay of the reference markers, or nullptr before the first one was made.
  cMapOverlay* RouteOverlayIfMade() const { return route_overlay_.get(); }
  // Deletes every overlay (the markers' shapes go with them) while the derived map still lives.
  void DeleteOverlays();

 private:
  static i32 IgnoreSelection(void*, cControlMapBase*, cControlMapMarkerBase*) { return 0; }
  static i32 IgnoreScale(void*, cControlMapBase*) { return 0; }
  static i32 OnCopyCoordinate(void* context, cVisibleBase*);
  static i32 OnAddMarker(void* context, cVisibleBase*);
  static i32 OnDeleteMarker(void* context, cVisibleBase*);
  static i32 OnEditPopupText(void* context, cVisibleBase*);
  static i32 OnSetLocation(void* context, cVisibleBase*);
  cMapOverlay& RouteOverlay();
  // The current marker when it is a live marker, else nullptr.
  static cControlMapMarkerBase* CurrentTarget();

  lcVectorPtr<cMapOverlay> overlays_;
  std::unique_ptr<cMapOverlay> route_overlay_;
  cTrackRecord* route_record_ = nullptr;  // one of overlays_
  cControlMapMarkerBase* location_marker_ = nullptr;
  cTileSources sources_;
  int kind_ = cTileSources::kInitialKind;
  std::u16string cache_folder_;
  bool modified_ = false;
  std::unique_ptr<cControlPopupMenuBase> menu_;
  cControlTextboxBase* pointer_text_ = nullptr;
  sCallback<tMarkerSelectedFn> selection_{&IgnoreSelection, nullptr};
  sCallback<tMapScaleFn> scale_callback_{&IgnoreScale, nullptr};
  cControlMapMarkerBase* selected_;
  cControlTextboxBase* scale_text_ = nullptr;
  cControlTextboxBase* scale_width_ = nullptr;
  cControlTextboxBase* level_text_ = nullptr;
  int tile_reports_ = 0;
  double map_scale_ = 1.0;
  double last_click_x_ = 0.0;
  double last_click_y_ = 0.0;
  cCoordinate last_click_position_;
};
