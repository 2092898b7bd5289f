#include "maps/view/MapMarker.h"

#include <iterator>

#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifGps.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"

GB_MODULE(MapMarker)

namespace {

constexpr const char16_t* kMessages[] = {u"Map Marker", u"Marker Not Found", u"Track Point Without Line"};
constexpr sErrorTable kErrors = MakeErrorTable(u"MapMarker", kMessages);
enum eError : u32 { kErrMarker, kErrNotFound, kErrNoLine, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

// The EXIF APP1 segment's position stop: a photo marker needs nothing after it.
constexpr u32 kStopAfterApp1 = 0x5400E1;

// Reads the photo's GPS position and date. False when it has none; `outOfRange` says that it had
// values a position cannot take.
bool ReadPhotoPosition(const std::u16string& file, cCoordinate& position, bool& outOfRange) {
  outOfRange = false;
  cExifFile document;
  if (document.Load(file, kStopAfterApp1) < 0) return false;
  cExifSegmentApp1* app1 = document.FindApp1();
  if (app1 == nullptr) return false;
  double latitude = 0.0;
  double longitude = 0.0;
  if (GpsLatitude(*app1, latitude) < 0 || GpsLongitude(*app1, longitude) < 0) return false;
  if (!(latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0)) {
    outOfRange = true;
    return false;
  }
  (void)position.SetDegrees(latitude, longitude);
  cDateTime taken;
  if (!DateTakenIsStandIn(*app1) && DateTaken(*app1, taken) == 0)
    position.SetTime(taken);
  else
    position.SetTime(cDateTime());
  return true;
}

}  // namespace

std::u16string StampedGroupName(const std::u16string& prefix) {
  cDateTime now;
  (void)now.SetNow();
  std::u16string stamp;
  (void)FormatPortable(now, u"_%y%m%d_%H%M%S", stamp);
  return prefix + stamp;
}

// --- cControlMapMarker ---

cControlMapMarker::cControlMapMarker(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position)
    : cControlMapMarkerBase(owner, position),
      shape_(map.AddMarker(position.IsSet() ? position.LatitudeDegrees() : 0.0,
                           position.IsSet() ? position.LongitudeDegrees() : 0.0, std::u16string())),
      map_(map) {
  shape_->SetColour(kColour);
  shape_->SetOutlineColour(kOutline);
  shape_->SetStacking(kStacking);
  record_.colour = kColour;
  ShowShape();
  UpdateDebugName();
}

cControlMapMarker::~cControlMapMarker() {
  // The children go first, so that no track point outlives the line it is drawn on.
  children_.DeleteAll();
  (void)RemoveLine();
  (void)map_.Remove(shape_);
}

void cControlMapMarker::ShowShape() { shape_->SetVisible(visible_ && position_.IsSet()); }

void cControlMapMarker::PositionChanged() {
  if (position_.IsSet()) shape_->SetPosition(position_.LatitudeDegrees(), position_.LongitudeDegrees());
  ShowShape();
}

void cControlMapMarker::TitleChanged() { shape_->SetHint(record_.title); }

i32 cControlMapMarker::SetRecord(const sMarkImage& record) {
  (void)cControlMapMarkerBase::SetRecord(record);
  // The component reads image files by their native path.
  shape_->SetImageFile(record_.icon_file.empty() ? std::u16string() : ShownPath(record_.icon_file));
  if (!record_.overlay_image_file.empty()) {
    (void)SetPosition(record_.north, record_.west);
    shape_->SetImageFile(ShownPath(record_.overlay_image_file));
    shape_->SetBounds(record_.north, record_.south, record_.east, record_.west);
    shape_->SetStacking(cControlMapMarkerOverlay::kStacking);
    shape_->SetOpacity(cControlMapMarkerOverlay::kOpacity);
  }
  return 0;
}

i32 cControlMapMarker::ShowColour(u32 argb) {
  shape_->SetColour(argb);
  return 0;
}

i32 cControlMapMarker::SetStacking(int value) {
  shape_->SetStacking(value);
  return 0;
}

i32 cControlMapMarker::SetVisible(bool on) {
  (void)cControlMapMarkerBase::SetVisible(on);
  ShowShape();
  return 0;
}

i32 cControlMapMarker::AddChild(cControlMapMarkerBase* marker) {
  if (line_ == nullptr) {
    (void)ReportError(kErrors, kErrNoLine);
    return rc::kFail;
  }
  if (!IsMarker(marker) || &marker->Parent() != marker || HasChild(marker)) return rc::kFail;
  marker->SetParent(*this);
  (void)marker->SetVisible(false);
  (void)marker->SetGroupName(record_.group_name);
  (void)marker->SetTitle(record_.group_name);
  line_->Add(marker->Latitude(), marker->Longitude());
  AdoptChild(marker);
  modified_ = true;
  return 0;
}

i32 cControlMapMarker::RedrawLine() {
  if (line_ == nullptr) return 0;
  line_->Clear();
  line_->Add(Latitude(), Longitude());
  for (const cControlMapMarkerBase* child : children_) line_->Add(child->Latitude(), child->Longitude());
  return 0;
}

i32 cControlMapMarker::RemoveLine() {
  if (line_ == nullptr) return 0;
  (void)map_.Remove(line_);
  line_ = nullptr;
  return 0;
}

u32 cControlMapMarker::SetOutlineColour(u32 argb) {
  const u32 old = shape_->OutlineColour();
  shape_->SetOutlineColour(argb);
  return old;
}

// --- photo and user markers ---

cControlMapMarkerPhoto::cControlMapMarkerPhoto(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position)
    : cControlMapMarker(owner, map, position) {
  UpdateDebugName();
}

void cControlMapMarkerPhoto::PointerLeft() {
  cControlMapMarker::PointerLeft();
  (void)SetStacking(kStacking);
}

i32 cControlMapMarkerPhoto::SetSelected(bool on) {
  (void)cControlMapMarker::SetSelected(on);
  return SetStacking(on ? kSelectedStacking : kStacking);
}

i32 cControlMapMarkerPhoto::SetPhotoFile(const std::u16string& file) {
  (void)cControlMapMarker::SetPhotoFile(file);
  cCoordinate position(cCoordinate::kUnset, cCoordinate::kUnset);
  bool out_of_range = false;
  const bool found = ReadPhotoPosition(file, position, out_of_range);
  if (out_of_range) DebugLog().WriteLine(u"Map marker: GPS position out of range, no position: " + ShownPath(file));
  if (!found) position.Clear();
  (void)SetCoordinate(position);
  const cFilenameString name(file);
  std::u16string text;
  (void)name.FileName(text);
  (void)SetGroupName(text);
  text.clear();
  (void)name.Title(text);
  (void)SetTitle(text);
  return found ? 0 : rc::kNotFound;
}

cControlMapMarkerUser::cControlMapMarkerUser(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position)
    : cControlMapMarkerPhoto(owner, map, position) {
  record_.title = kAddedByUser;
  record_.description = kAddedByUser;
  record_.group_name = StampedGroupName(kAddedByUser);
  TitleChanged();
  UpdateDebugName();
}

// --- reference and overlay markers ---

cControlMapMarkerRef::cControlMapMarkerRef(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position)
    : cControlMapMarker(owner, map, position) {
  record_.colour = kColour;
  shape_->SetColour(kColour);
  shape_->SetOutlineColour(kColour);
  UpdateDebugName();
}

i32 cControlMapMarkerRef::SetDescription(const std::u16string& /*text*/) { return rc::kFail; }

cControlMapMarkerOverlay::cControlMapMarkerOverlay(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position)
    : cControlMapMarkerRef(owner, map, position) {
  shape_->SetOpacity(kOpacity);
  UpdateDebugName();
}

// --- tracks ---

cControlMapMarkerTrackStart::cControlMapMarkerTrackStart(cMapOverlay* owner, cMapComponent& map,
                                                         const cCoordinate& position)
    : cControlMapMarker(owner, map, position) {
  record_.group_name = StampedGroupName(u"Track");
  record_.title = record_.group_name;
  TitleChanged();
  line_ = map.AddLine();
  line_->SetColour(record_.colour);
  line_->Add(Latitude(), Longitude());
  UpdateDebugName();
}

i32 cControlMapMarkerTrackStart::ApplyColour(u32 /*argb*/) { return cControlMapMarker::ApplyColour(kColour); }

cControlMapMarkerTrack::cControlMapMarkerTrack(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position)
    : cControlMapMarker(owner, map, position) {
  (void)cControlMapMarker::SetVisible(false);
  modified_ = false;
  UpdateDebugName();
}

i32 cControlMapMarkerTrack::ApplyColour(u32 /*argb*/) { return cControlMapMarker::ApplyColour(kColour); }

i32 cControlMapMarkerTrack::ShowTrackPoints(bool on) {
  (void)SetVisible(on);
  return cControlMapMarker::ShowTrackPoints(on);
}
