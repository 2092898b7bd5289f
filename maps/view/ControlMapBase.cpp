#include "maps/view/ControlMapBase.h"

#include <algorithm>
#include <cmath>

#include "devices/DeviceClipboardBase.h"
#include "devices/DeviceFileStorageBase.h"
#include "devices/DeviceLocationBase.h"
#include "foundation/DateTime.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"

GB_MODULE(ControlMapBase)

namespace {

// The one map that offers "Set location" (the device has one position; two maps setting it from
// their menus would only confuse).
const cControlMapBase* g_set_location_owner = nullptr;

constexpr int kTopStacking = 100;
constexpr u32 kLocationColour = 0xFF0000FFu;

bool IsMarkerValue(double value) { return value == cCoordinate::kUnset || value == cCoordinate::kInvalid; }

}  // namespace

cControlMapBase::cControlMapBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform,
                                 std::unique_ptr<cControlPopupMenuBase> menu)
    : cControlObject(parent, std::move(platform)),
      overlays_(nullptr),
      menu_(menu ? std::move(menu) : std::make_unique<cControlPopupMenuBase>(this)),
      selected_(&NullMapMarker()),
      last_click_position_(cCoordinate::kUnset, cCoordinate::kUnset) {
  (void)menu_->AddItem(kCopyCoordinate, &OnCopyCoordinate, this);
  (void)menu_->AddItem(kAddMarker, &OnAddMarker, this);
  (void)menu_->AddItem(kDeleteMarker, &OnDeleteMarker, this);
  (void)menu_->AddItem(kEditPopupText, &OnEditPopupText, this);
  UpdateDebugName();
}

cControlMapBase::~cControlMapBase() {
  if (g_set_location_owner == this) g_set_location_owner = nullptr;
  DeleteOverlays();
}

void cControlMapBase::DeleteOverlays() {
  selected_ = &NullMapMarker();
  route_record_ = nullptr;
  overlays_.DeleteAll();
  route_overlay_.reset();
  location_marker_ = nullptr;
}

// --- the view ---

i32 cControlMapBase::SetCacheFolder(const std::u16string& folder) {
  cache_folder_ = folder;
  return 0;
}

i32 cControlMapBase::DeleteTileCache() {
  if (cache_folder_.empty()) return rc::kNotFound;
  return FileStorage().DeleteFolder(cache_folder_);
}

bool cControlMapBase::IsInView(double latitude, double longitude) const {
  if (IsMarkerValue(latitude) || IsMarkerValue(longitude)) return true;
  cCoordinate north_west, south_east;
  GetNorthWest(north_west);
  GetSouthEast(south_east);
  return south_east.LatitudeDegrees() < latitude && latitude < north_west.LatitudeDegrees() &&
         north_west.LongitudeDegrees() < longitude && longitude < south_east.LongitudeDegrees();
}

bool cControlMapBase::IsInView(const cCoordinate& position) const {
  return IsInView(position.LatitudeDegrees(), position.LongitudeDegrees());
}

i32 cControlMapBase::CenterOnLocationMarker() {
  if (location_marker_ == nullptr) return rc::kNotFound;
  return SetCenter(location_marker_->Latitude(), location_marker_->Longitude());
}

void cControlMapBase::GetCenter(cCoordinate& out) const { (void)out.SetDegrees(0.0, 0.0); }
void cControlMapBase::GetNorthWest(cCoordinate& out) const { (void)out.SetDegrees(0.0, 0.0); }
void cControlMapBase::GetSouthEast(cCoordinate& out) const { (void)out.SetDegrees(0.0, 0.0); }
void cControlMapBase::GetPointerPosition(cCoordinate& out) const { out.Clear(); }
void cControlMapBase::PositionAtPoint(double, double, cCoordinate& out) const { out.Clear(); }

double cControlMapBase::HomeLatitude() { return cDeviceLocationBase::kHomeLatitude; }
double cControlMapBase::HomeLongitude() { return cDeviceLocationBase::kHomeLongitude; }

i32 cControlMapBase::ShowLocation(const cCoordinate& position) {
  double latitude = HomeLatitude();
  double longitude = HomeLongitude();
  double scale = 1.0;
  bool zoom = false;
  i32 result = rc::kNotFound;
  if (position.IsSet()) {
    latitude = position.LatitudeDegrees();
    longitude = position.LongitudeDegrees();
    scale = map_scale_;
    // Offline the cache may hold nothing finer than what is shown: never zoom then.
    if (NetworkAvailable() && map_scale_ < kLocationScale) {
      scale = kLocationScale;
      zoom = true;
    }
    result = 0;
  }
  if (!IsInView(latitude, longitude) || zoom) {
    (void)SetCenter(latitude, longitude);
    (void)SetZoomScale(scale);
  }
  return result;
}

i32 cControlMapBase::ShowLocation(double latitude, double longitude) {
  return ShowLocation(cCoordinate(latitude, longitude));
}

i32 cControlMapBase::ShowMarkerLocation(const cControlMapMarkerBase& marker) {
  if (!marker.IsPositionSet()) return rc::kNotFound;
  return ShowLocation(marker.Position());
}

i32 cControlMapBase::ShowHome() {
  if (location_marker_ != nullptr) return ShowMarkerLocation(*location_marker_);
  return ShowLocation(cCoordinate(cCoordinate::kUnset, cCoordinate::kUnset));
}

// --- pans ---

i32 cControlMapBase::PanWest() {
  cCoordinate c, nw, se;
  GetCenter(c);
  GetNorthWest(nw);
  GetSouthEast(se);
  return SetCenter(c.LatitudeDegrees(), c.LongitudeDegrees() + (nw.LongitudeDegrees() - se.LongitudeDegrees()) / 4);
}

i32 cControlMapBase::PanEast() {
  cCoordinate c, nw, se;
  GetCenter(c);
  GetNorthWest(nw);
  GetSouthEast(se);
  return SetCenter(c.LatitudeDegrees(), c.LongitudeDegrees() - (nw.LongitudeDegrees() - se.LongitudeDegrees()) / 4);
}

i32 cControlMapBase::PanNorth() {
  cCoordinate c, nw, se;
  GetCenter(c);
  GetNorthWest(nw);
  GetSouthEast(se);
  return SetCenter(c.LatitudeDegrees() + (nw.LatitudeDegrees() - se.LatitudeDegrees()) / 4, c.LongitudeDegrees());
}

i32 cControlMapBase::PanSouth() {
  cCoordinate c, nw, se;
  GetCenter(c);
  GetNorthWest(nw);
  GetSouthEast(se);
  return SetCenter(c.LatitudeDegrees() - (nw.LatitudeDegrees() - se.LatitudeDegrees()) / 4, c.LongitudeDegrees());
}

// --- zoom ---

int cControlMapBase::LevelOfScale(double scale) { return static_cast<int>(std::floor(scale * 5 + 0.5)); }

i32 cControlMapBase::SetZoomScale(double scale) {
  const int level = LevelOfScale(scale);
  const int current = ZoomLevel();
  if (!(std::min(kLowestRefused, current) < level && level < std::max(kHighestRefused, current))) return rc::kNotFound;
  GB_RETURN_IF_FAILED(ApplyZoom(level));
  map_scale_ = (level + 0.01) / 5;
  ShowPointerText();
  return 0;
}

void cControlMapBase::FollowZoom(int level) {
  map_scale_ = level / 5.0;
  ShowPointerText();
}

// --- kinds ---

i32 cControlMapBase::SetMapKind(int kind) {
  if (kind < 1 || kind > cTileSources::kKindCount) return rc::kInvalid;
  if (sources_.SourceOfKind(kind) == nullptr) {
    (void)ShowMessage(cTileSources::KindName(kind), sources_.NoSourceMessage(kind));
    return rc::kNotFound;
  }
  kind_ = kind;
  return ApplyTileSource(sources_.SourceNameOfKind(kind));
}

std::u16string cControlMapBase::MapKindSource() const { return sources_.SourceNameOfKind(kind_); }

// --- selection ---

cControlMapMarkerBase& cControlMapBase::SelectMarker(cControlMapMarkerBase& marker) {
  cControlMapMarkerBase& previous = *selected_;
  if (HasMarker(&previous)) {
    (void)previous.SetSelected(false);
    (void)previous.RefreshColour();
  }
  if (HasMarker(&marker)) {
    selected_ = &marker;
    (void)marker.SetSelected(true);
    (void)marker.RefreshColour();
  } else {
    selected_ = &NullMapMarker();
  }
  return previous;
}

i32 cControlMapBase::NotifySelected(cControlMapMarkerBase* marker) {
  (void)SelectMarker(marker ? *marker : NullMapMarker());
  return selection_.function(selection_.context, this, selected_);
}

// --- context menu ---

bool cControlMapBase::AddSetLocationItem() {
  if (g_set_location_owner != nullptr) return false;
  g_set_location_owner = this;
  (void)menu_->AddItem(kSetLocation, &OnSetLocation, this);
  return true;
}

cControlMapMarkerBase* cControlMapBase::CurrentTarget() {
  cControlMapMarkerBase& current = cControlMapMarkerBase::Current();
  return IsMarker(&current) ? &current : nullptr;
}

void cControlMapBase::PrepareContextMenu() {
  const cControlMapMarkerBase* target = CurrentTarget();
  const bool editable = target != nullptr && target->CanEdit();
  struct sRule {
    const char16_t* text;
    bool enabled;
  };
  const sRule rules[] = {{kCopyCoordinate, true},
                         {kSetLocation, true},
                         {kDeleteMarker, editable},
                         {kEditPopupText, editable},
                         {kAddMarker, !editable}};
  for (const sRule& rule : rules)
    if (cPopupItemBase* item = menu_->FindItem(rule.text)) (void)item->SetEnabled(rule.enabled);
}

i32 cControlMapBase::CopyCoordinateCommand() {
  if (const cControlMapMarkerBase* target = CurrentTarget()) return target->CopyCoordinate();
  cCoordinate pointer;
  GetPointerPosition(pointer);
  std::u16string text;
  pointer.AppendLatLon(text, 6);
  return Clipboard().SetText(text);
}

i32 cControlMapBase::SetLocationCommand() {
  cCoordinate position;
  if (const cControlMapMarkerBase* target = CurrentTarget())
    position = target->Position();
  else
    GetPointerPosition(position);
  return Location().SetPosition(position.LatitudeDegrees(), position.LongitudeDegrees(),
                                cDeviceLocationBase::kReportedAltitude);
}

i32 cControlMapBase::DeleteMarkerCommand() {
  cControlMapMarkerBase* target = CurrentTarget();
  if (target == nullptr || !target->CanEdit()) return rc::kNotFound;
  if (target == selected_) ClearSelection();
  return RemoveMarker(target);
}

i32 cControlMapBase::EditPopupTextCommand() {
  cControlMapMarkerBase* target = CurrentTarget();
  if (target == nullptr || !target->CanEdit()) return rc::kNotFound;
  return target->EditPopupText();
}

i32 cControlMapBase::AddMarkerCommand() {
  cCoordinate pointer;
  GetPointerPosition(pointer);
  return AddUserMarkerAt(pointer);
}

i32 cControlMapBase::OnCopyCoordinate(void* context, cVisibleBase*) {
  return static_cast<cControlMapBase*>(context)->CopyCoordinateCommand();
}
i32 cControlMapBase::OnAddMarker(void* context, cVisibleBase*) {
  return static_cast<cControlMapBase*>(context)->AddMarkerCommand();
}
i32 cControlMapBase::OnDeleteMarker(void* context, cVisibleBase*) {
  return static_cast<cControlMapBase*>(context)->DeleteMarkerCommand();
}
i32 cControlMapBase::OnEditPopupText(void* context, cVisibleBase*) {
  return static_cast<cControlMapBase*>(context)->EditPopupTextCommand();
}
i32 cControlMapBase::OnSetLocation(void* context, cVisibleBase*) {
  return static_cast<cControlMapBase*>(context)->SetLocationCommand();
}

// --- markers and overlays ---

i32 cControlMapBase::RemoveMarker(cControlMapMarkerBase* marker) {
  for (cMapOverlay* overlay : overlays_) {
    if (overlay->RemoveMarker(marker) == 0) {
      modified_ = true;
      return 0;
    }
  }
  return rc::kNotFound;
}

bool cControlMapBase::HasMarker(const cControlMapMarkerBase* marker) const {
  if (!IsMarker(marker)) return false;
  for (const cMapOverlay* overlay : overlays_)
    if (overlay->HasMarker(marker)) return true;
  return false;
}

int cControlMapBase::AddOverlay(cMapOverlay* overlay) {
  overlays_.Append(overlay);
  modified_ = true;
  return overlays_.Count();
}

cMapOverlay& cControlMapBase::MarkerOverlay() {
  for (cMapOverlay* overlay : overlays_)
    if (std::u16string_view(overlay->TypeName()) == cMapMarkerOverlay::kTypeName) return *overlay;
  auto* overlay = new cMapMarkerOverlay(*this);
  cFilenameString name(std::u16string(u"MarkerOverlay"));
  (void)name.AddTimestamp();
  overlay->SetFileName(name);
  (void)AddOverlay(overlay);
  return *overlay;
}

cControlMapMarkerBase& cControlMapBase::AddPhotoMarker(const std::u16string& file) {
  cMapOverlay& overlay = MarkerOverlay();
  cControlMapMarkerBase* marker = NewPhotoMarker(&overlay, cCoordinate(cCoordinate::kUnset, cCoordinate::kUnset));
  (void)marker->SetPhotoFile(file);
  (void)overlay.AddMarker(marker);
  modified_ = true;
  return *marker;
}

cMapOverlay& cControlMapBase::RouteOverlay() {
  if (!route_overlay_) route_overlay_ = std::make_unique<cMapOverlay>(*this);
  return *route_overlay_;
}

cControlMapMarkerBase& cControlMapBase::MakeRefMarker() {
  cMapOverlay& route = RouteOverlay();
  cControlMapMarkerBase* marker = NewRefMarker(&route, cCoordinate(0.0, 0.0));
  (void)marker->SetVisible(false);
  (void)marker->SetStacking(kTopStacking);
  (void)route.AddMarker(marker);
  return *marker;
}

i32 cControlMapBase::AddUserMarkerAt(const cCoordinate& position) {
  cMapOverlay& overlay = MarkerOverlay();
  cControlMapMarkerBase* marker = NewUserMarker(&overlay, position);
  GB_RETURN_IF_FAILED(overlay.AddMarker(marker));
  modified_ = true;
  return NotifySelected(marker);
}

i32 cControlMapBase::AddUserMarkerAtPoint(double x, double y) {
  cCoordinate position;
  PositionAtPoint(x, y, position);
  cDateTime now;
  (void)now.SetNow();
  position.SetTime(now);
  return AddUserMarkerAt(position);
}

void cControlMapBase::CollectPhotoFiles(std::vector<std::u16string>& files) const {
  for (const cMapOverlay* overlay : overlays_) (void)overlay->CollectPhotoFiles(files);
}

i32 cControlMapBase::FindByPhotoFile(cControlMapMarkerBase*& result, const std::u16string& file) const {
  for (const cMapOverlay* overlay : overlays_)
    if (overlay->FindByPhotoFile(result, file) == 0) return 0;
  result = &NullMapMarker();
  return rc::kNotFound;
}

i32 cControlMapBase::RemoveByPhotoFile(const std::u16string& file) {
  bool removed = false;
  for (cMapOverlay* overlay : overlays_)
    if (overlay->RemoveByPhotoFile(file) == 0) removed = true;
  if (removed) modified_ = true;
  return removed ? 0 : rc::kInvalid;
}

i32 cControlMapBase::ClearMap() {
  ClearSelection();
  route_record_ = nullptr;
  overlays_.DeleteAll();
  modified_ = false;
  return 0;
}

i32 cControlMapBase::ClearOverlays() {
  ClearSelection();
  for (cMapOverlay* overlay : overlays_) (void)overlay->Clear();
  if (route_overlay_) (void)route_overlay_->Clear();
  location_marker_ = nullptr;
  return 0;
}

i32 cControlMapBase::ShowOverlaysTrackPoints(bool on) {
  for (cMapOverlay* overlay : overlays_) (void)overlay->ShowTrackPoints(on);
  return 0;
}

void cControlMapBase::Forget(const cControlMapMarkerBase* marker) {
  if (selected_ == marker) selected_ = &NullMapMarker();
  if (location_marker_ == marker) location_marker_ = nullptr;
}

i32 cControlMapBase::ShowLocationMarker(double latitude, double longitude) {
  if (location_marker_ == nullptr) location_marker_ = &MakeRefMarker();
  (void)location_marker_->ApplyColour(kLocationColour);
  (void)location_marker_->SetStacking(kTopStacking);
  const i32 result = location_marker_->SetPosition(latitude, longitude);
  (void)location_marker_->SetVisible(true);
  // A route being recorded follows the location (the record refuses while not recording).
  if (route_record_ != nullptr) (void)route_record_->AddRoutePoint(location_marker_->Position());
  return result;
}

// --- the recorded route ---

cTrackRecord& cControlMapBase::NewRouteRecord() {
  auto* record = new cTrackRecord(*this);
  record->SetFileName(cTrackRecord::NewFileName());
  (void)AddOverlay(record);
  route_record_ = record;
  return *record;
}

i32 cControlMapBase::RouteCommand(int command) {
  if (route_record_ == nullptr) (void)NewRouteRecord();
  return route_record_->Command(command);
}

i32 cControlMapBase::RouteState() const { return route_record_ ? route_record_->State() : 0; }

i32 cControlMapBase::AddRoutePhoto(const cCoordinate& position, const std::u16string& file) {
  if (route_record_ == nullptr) return rc::kNotFound;
  return route_record_->AddRoutePhoto(position, file);
}

i32 cControlMapBase::HideLocationMarker() {
  if (location_marker_ == nullptr) return 0;
  return location_marker_->SetVisible(false);
}

cControlMapMarkerBase& cControlMapBase::LocationMarker() const {
  return location_marker_ ? *location_marker_ : NullMapMarker();
}

// --- pointer text and scale ---

void cControlMapBase::ShowPointerText() {
  if (pointer_text_ == nullptr) return;
  cCoordinate pointer;
  GetPointerPosition(pointer);
  std::u16string text = u"Zoom=";
  const std::string level = std::to_string(ZoomLevel());
  text.append(level.begin(), level.end());
  text += u" @ ";
  pointer.AppendLatLon(text, 6);
  (void)pointer_text_->SetText(text);
}

i32 cControlMapBase::RefreshScale() {
  ShowScale(ZoomLevel(), ScaleText(), ScaleWidth());
  return scale_callback_.function(scale_callback_.context, this);
}

void cControlMapBase::ShowScale(int level, const std::u16string& text, int width) {
  const auto number = [](int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  };
  if (level_text_) (void)level_text_->SetText(u"Level " + number(level));
  if (scale_text_) (void)scale_text_->SetText(text);
  if (scale_width_) (void)scale_width_->SetText(number(width));
}

void cControlMapBase::SetScaleTextControl(cControlTextboxBase* control) {
  scale_text_ = control;
  (void)RefreshScale();
}

void cControlMapBase::SetScaleControls(cControlTextboxBase* width, cControlTextboxBase* level) {
  scale_width_ = width;
  level_text_ = level;
  (void)RefreshScale();
}

// --- clicks ---

void cControlMapBase::SetLastClick(double x, double y, const cCoordinate& position) {
  last_click_x_ = x;
  last_click_y_ = y;
  last_click_position_ = position;
}

i32 cControlMapBase::RaiseClick(const cCoordinate& position) {
  last_click_position_ = position;
  return Click();
}

// --- "Local Map Storage" ---

i32 cControlMapBase::StartTileDownload() {
  tile_reports_ = 0;
  (void)Progress(0);
  const int from = std::min(ZoomLevel() + 1, kDownloadTopLevel);
  const i32 started = BeginTileDownload(from, kDownloadTopLevel);
  // A refused download leaves no bar behind.
  if (started < 0) (void)Progress(-1);
  return started;
}

void cControlMapBase::TileDownloadProgress(int total, int done) {
  if (tile_reports_ == 0) {
    const std::string count = std::to_string(total);
    (void)ShowMessage(kStorageTitle, u"Loading " + std::u16string(count.begin(), count.end()) + u" map tiles");
  }
  const int percent = total > 0 ? std::max(done * 100 / total, 5) : 5;
  (void)Progress(percent);
  ++tile_reports_;
}

void cControlMapBase::TileDownloadCompleted(int count) {
  const std::string text = std::to_string(count);
  (void)ShowMessage(kStorageTitle, u"Loaded " + std::u16string(text.begin(), text.end()) + u" map tiles");
  tile_reports_ = 0;
  (void)Progress(-1);
  EndTileDownload();
}

i32 cControlMapBase::CancelTileDownload() {
  EndTileDownload();
  tile_reports_ = 0;
  (void)Progress(-1);
  (void)ShowMessage(kStorageTitle, u"Download cancelled");
  return 0;
}
