/*
 * Implements the overlays declared in MapOverlay.h, which keep their markers as children of a
 * hidden root marker. Each file kind's Read runs its reader into a document, turns that document
 * into markers, shows the first marker, and then settles the changed flags so that freshly read
 * markers do not count as edits. Save always gathers the markers into a document and writes it as
 * KML. cTrackRecord adds a small state machine on top: while it is recording, each route point
 * joins the current track start, or it begins a new start when there is none.
 */
#include "maps/view/MapOverlay.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DateTime.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "maps/GpxReader.h"
#include "maps/KmlReader.h"
#include "maps/KmlWriter.h"
#include "maps/OkmReader.h"
#include "maps/view/ControlMapBase.h"
#include "maps/view/OverlayMarkers.h"

GB_MODULE(MapOverlay)

cMapOverlay::cMapOverlay(cControlMapBase& map) : map_(map), root_(map.NewPlainMarker(this, cCoordinate(0.0, 0.0))) {
  (void)root_->SetVisible(false);
  UpdateDebugName();
}

cMapOverlay::~cMapOverlay() = default;

// changed_ covers adding, removing and clearing markers. Edits to a marker set that marker's own
// modified flag, so the loop checks those flags too, but only on the root's direct children.
bool cMapOverlay::HasChanges() const {
  if (changed_) return true;
  for (int i = 0; i < MarkerCount(); ++i)
    if (Marker(i)->IsModified()) return true;
  return false;
}

// --- the file ---

void cMapOverlay::SettleAfterRead() {
  // Runs after AddDocumentMarkers, whose AddMarker calls set changed_, so the freshly read markers
  // are settled here.
  for (int i = 0; i < MarkerCount(); ++i) Marker(i)->SetModified(false);
  changed_ = false;
}

i32 cMapOverlay::Read() {
  // The base kind reads nothing, so opening a plain overlay only re-centres the map on its first
  // marker.
  ShowFirstMarker();
  return 0;
}

i32 cMapOverlay::Open(const std::u16string& file) {
  cFilenameString name(file);
  (void)name.ToBackslashes();
  file_name_ = FileStorage().FullPath(name);
  return Read();
}

i32 cMapOverlay::Save() {
  // SaveAs calls back into Save only once a name is set, so the two cannot loop.
  if (file_name_.empty()) return SaveAs();
  cFilenameString name(FileStorage().FullPath(file_name_));
  (void)name.SetExtension(u"kml");
  file_name_ = name;
  cOverlayDocument document;
  CollectOverlayDocument(*this, document);
  cKmlWriter writer;
  const i32 result = writer.Write(document, file_name_);
  // Also after a failure: the user was told, and asking again at every album save helps nobody.
  changed_ = false;
  return result;
}

i32 cMapOverlay::SaveAs() {
  std::u16string chosen = file_name_;
  // A cancelled or empty choice keeps the old name, and Save then writes to it if there is one.
  if (FileStorage().ChooseSaveFile(kSaveTitle, kSaveFilter, chosen) == 0 && !chosen.empty()) file_name_ = chosen;
  if (file_name_.empty()) return rc::kFail;
  return Save();
}

void cMapOverlay::ShowFirstMarker() {
  if (MarkerCount() == 0) return;
  cControlMapMarkerBase& first = *Marker(0);
  // An invalid first marker is hidden and the map stays where it is.
  const bool valid = first.Position().IsValid();
  (void)first.SetVisible(valid);
  if (valid) (void)map_.SetCenter(first.Latitude(), first.Longitude());
}

bool cMapOverlay::SameFile(const cMapOverlay& other) const {
  return cFilenameString(file_name_).PathsEqual(cFilenameString(other.file_name_));
}

bool cMapOverlay::FileLess(const cMapOverlay& other) const {
  return cFilenameString(file_name_).ComparePaths(cFilenameString(other.file_name_)) < 0;
}

bool cMapOverlay::IsMapActive() const { return map_.IsActive(); }

void cMapOverlay::BindDeleteCommand(cVisibleBase& control) { map_.BindDeleteCommand(control); }

// --- markers ---

i32 cMapOverlay::AddMarker(cControlMapMarkerBase* marker) {
  // The check comes before SetOwner, so a rejected marker is left untouched and stays the
  // caller's.
  if (!IsMarker(marker)) return rc::kInvalid;
  marker->SetOwner(this);
  GB_RETURN_IF_FAILED(root_->AppendChild(marker));
  changed_ = true;
  return 0;
}

i32 cMapOverlay::RemoveMarker(cControlMapMarkerBase* marker) {
  // RemoveChild searches at any depth, so this also removes track points.
  GB_RETURN_IF_FAILED(root_->RemoveChild(marker));
  changed_ = true;
  return 0;
}

bool cMapOverlay::HasMarker(const cControlMapMarkerBase* marker) const {
  // The root itself also counts as held.
  return IsMarker(marker) && (marker == root_.get() || root_->HasChild(marker));
}

i32 cMapOverlay::RemoveByPhotoFile(const std::u16string& file) {
  for (int i = 0; i < MarkerCount(); ++i) {
    cControlMapMarkerBase* found = &NullMapMarker();
    cControlMapMarkerBase* marker = Marker(i);
    // Only a direct child whose own photo file it is, not one of its track points.
    if (marker->FindByPhotoFile(found, file) == 0 && found == marker) return RemoveMarker(marker);
  }
  return rc::kInvalid;
}

i32 cMapOverlay::CollectPhotoFiles(std::vector<std::u16string>& files) const { return root_->CollectPhotoFiles(files); }

i32 cMapOverlay::FindByPhotoFile(cControlMapMarkerBase*& result, const std::u16string& file) const {
  return root_->FindByPhotoFile(result, file);
}

void cMapOverlay::MarkerSelected(cControlMapMarkerBase* marker) { (void)map_.NotifySelected(marker); }

i32 cMapOverlay::Clear() {
  (void)root_->ClearChildren();
  changed_ = true;
  return 0;
}

i32 cMapOverlay::ShowTrackPoints(bool on) { return root_->ShowTrackPoints(on); }

// --- the file kinds ---

i32 cKmlFile::Read() {
  cOverlayDocument document;
  cKmlReader reader;
  GB_RETURN_IF_FAILED(reader.Read(FileName(), document));
  (void)AddDocumentMarkers(*this, document);
  ShowFirstMarker();
  SettleAfterRead();
  return 0;
}

i32 cGpxFile::Read() {
  cOverlayDocument document;
  cGpxReader reader;
  GB_RETURN_IF_FAILED(reader.Read(FileName(), document));
  (void)AddDocumentMarkers(*this, document, eMarkKind::kPlain);
  ShowFirstMarker();
  SettleAfterRead();
  return 0;
}

i32 cOkmFile::Read() {
  cOverlayDocument document;
  cOkmReader reader;
  GB_RETURN_IF_FAILED(reader.Read(FileName(), document));
  // The first marker this read adds sits at index before; with two markers already present, it is
  // Marker(2).
  const int before = MarkerCount();
  (void)AddDocumentMarkers(*this, document);
  if (MarkerCount() > before) {
    cControlMapMarkerBase& image = *Marker(before);
    (void)image.SetVisible(true);
    (void)Map().ShowMarkerLocation(image);
  }
  // When the overlay was empty, the image is also Marker(0), so its visibility here follows its
  // position's validity.
  ShowFirstMarker();
  SettleAfterRead();
  return 0;
}

// --- route recording ---

std::u16string cTrackRecord::NewFileName() {
  cDateTime now;
  std::u16string name;
  (void)StampNameWithTime(now, FileStorage().AlbumFolder() + u"track_", kTimeStampFormat, u"kml", name);
  return name;
}

i32 cTrackRecord::Command(int command) {
  // Toggle stops only while recording; from idle, saved or stopped it starts.
  if (command == kToggle) command = state_ == kRecording ? kStop : kStart;
  switch (command) {
    case kReset:
      // Reset keeps the markers and only forgets the current track start.
      current_start_ = nullptr;
      state_ = kIdle;
      break;
    case kSave:
      (void)Save();
      state_ = kSaved;
      break;
    case kStart:
      state_ = kRecording;
      break;
    case kStop:
      (void)Save();
      // The next start begins a new track in the same record.
      current_start_ = nullptr;
      state_ = kStopped;
      break;
    default:
      return rc::kNotFound;
  }
  // The answer is the state value, from 0 to 3.
  return state_;
}

i32 cTrackRecord::AddRoutePoint(cControlMapMarkerBase*& result, const cCoordinate& position) {
  // Set first, so every failure leaves the caller holding the null marker.
  result = &NullMapMarker();
  if (state_ != kRecording) return rc::kFail;
  if (current_start_ != nullptr) {
    cControlMapMarkerBase* point = Map().NewTrackPoint(this, position);
    (void)point->SetTitle(current_start_->Title());
    // The point is not yet owned, so a refused adoption must delete it.
    if (current_start_->AddChild(point) != 0) {
      delete point;
      return rc::kFail;
    }
    (void)point->StampTime();
    // Adding a child bypasses AddMarker, so the changed flag is set here.
    MarkChanged();
    result = point;
    return 0;
  }
  // The first point after a start, stop or reset begins a new track start, which AddMarker flags
  // as a change.
  cControlMapMarkerBase* start = Map().NewTrackStart(this, position);
  (void)start->StampTime();
  if (AddMarker(start) != 0) {
    delete start;
    return rc::kFail;
  }
  current_start_ = start;
  result = start;
  return 0;
}

i32 cTrackRecord::AddRoutePoint(const cCoordinate& position) {
  cControlMapMarkerBase* made = nullptr;
  return AddRoutePoint(made, position);
}

i32 cTrackRecord::AddRoutePoint(double latitude, double longitude, double altitudeMetres) {
  return AddRoutePoint(cCoordinate(latitude, longitude, altitudeMetres));
}

i32 cTrackRecord::AddRoutePhoto(const cCoordinate& position, const std::u16string& photoFile) {
  cControlMapMarkerBase* made = nullptr;
  GB_RETURN_IF_FAILED(AddRoutePoint(made, position));
  // On success, made is the new marker. If SetPhotoFile fails, the marker still stays in the
  // track.
  return made->SetPhotoFile(photoFile);
}

i32 cTrackRecord::RemoveMarker(cControlMapMarkerBase* marker) {
  // Checked before the base deletes the marker, so the next point begins a new track instead of
  // joining a deleted start.
  const bool current = marker != nullptr && marker == current_start_;
  GB_RETURN_IF_FAILED(cKmlFile::RemoveMarker(marker));
  if (current) current_start_ = nullptr;
  return 0;
}

i32 cTrackRecord::Clear() {
  (void)Command(kReset);
  return cKmlFile::Clear();
}
