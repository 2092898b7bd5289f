#include "maps/view/MapOverlay.h"

#include "foundation/Modules.h"
#include "maps/view/ControlMapBase.h"

GB_MODULE(MapOverlay)

cMapOverlay::cMapOverlay(cControlMapBase& map) : map_(map), root_(map.NewPlainMarker(this, cCoordinate(0.0, 0.0))) {
  (void)root_->SetVisible(false);
  UpdateDebugName();
}

cMapOverlay::~cMapOverlay() = default;

bool cMapOverlay::HasChanges() const {
  if (changed_) return true;
  for (int i = 0; i < MarkerCount(); ++i)
    if (Marker(i)->IsModified()) return true;
  return false;
}

bool cMapOverlay::IsMapActive() const { return map_.IsActive(); }

i32 cMapOverlay::AddMarker(cControlMapMarkerBase* marker) {
  if (!IsMarker(marker)) return rc::kInvalid;
  marker->SetOwner(this);
  GB_RETURN_IF_FAILED(root_->AppendChild(marker));
  changed_ = true;
  return 0;
}

i32 cMapOverlay::RemoveMarker(cControlMapMarkerBase* marker) {
  GB_RETURN_IF_FAILED(root_->RemoveChild(marker));
  changed_ = true;
  return 0;
}

bool cMapOverlay::HasMarker(const cControlMapMarkerBase* marker) const {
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
