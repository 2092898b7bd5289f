#include "maps/view/OverlayMarkers.h"

#include "foundation/Modules.h"
#include "maps/view/ControlMapBase.h"
#include "maps/view/MapOverlay.h"

GB_MODULE(OverlayMarkers)

namespace {

void AddTrack(cMapOverlay& overlay, const sOverlayItem& item, int& added) {
  if (item.points.empty()) return;
  cControlMapBase& map = overlay.Map();
  // The factories keep the whole coordinate (altitude and time too): nothing to set again per point.
  cControlMapMarkerBase* start = map.NewTrackStart(&overlay, item.points.front());
  // A track without a name keeps the stamped name its start was made with.
  if (!item.name.empty()) {
    (void)start->SetGroupName(item.name);
    (void)start->SetTitle(item.name);
  }
  if (overlay.AddMarker(start) != 0) {
    delete start;
    return;
  }
  ++added;
  for (size_t i = 1; i < item.points.size(); ++i) {
    cControlMapMarkerBase* point = map.NewTrackPoint(&overlay, item.points[i]);
    if (start->AddChild(point) != 0) delete point;
  }
}

void AddMark(cMapOverlay& overlay, const sOverlayItem& item, eMarkKind kind, int& added) {
  cControlMapBase& map = overlay.Map();
  cControlMapMarkerBase* marker = nullptr;
  if (kind == eMarkKind::kPlain) {
    marker = map.NewPlainMarker(&overlay, item.position);
    if (!item.description.empty()) (void)marker->SetDescription(item.description);
  } else if (!item.photo_file.empty()) {
    // The photo's own EXIF position wins (or none, when it has no GPS data).
    marker = map.NewPhotoMarker(&overlay, item.position);
    (void)marker->SetPhotoFile(item.photo_file);
    if (!item.description.empty()) (void)marker->SetDescription(item.description);
  } else if (!item.description.empty()) {
    marker = map.NewUserMarker(&overlay, item.position);
    (void)marker->SetDescription(item.description);
  } else {
    marker = map.NewPlainMarker(&overlay, item.position);
  }
  if (!item.icon_file.empty()) {
    cControlMapMarkerBase::sMarkImage record = marker->Record();
    record.icon_file = item.icon_file;
    (void)marker->SetRecord(record);
  }
  // A photo marker's group name is its photo's file name; others keep what the file named.
  if (item.photo_file.empty() && !item.group_name.empty()) (void)marker->SetGroupName(item.group_name);
  if (!item.title.empty()) (void)marker->SetTitle(item.title);
  if (overlay.AddMarker(marker) != 0) {
    delete marker;
    return;
  }
  ++added;
}

void AddImage(cMapOverlay& overlay, const sOverlayItem& item, int& added) {
  cControlMapMarkerBase* marker = overlay.Map().NewOverlayMarker(&overlay, cCoordinate(item.north, item.west));
  cControlMapMarkerBase::sMarkImage record = marker->Record();
  record.title = item.title;
  record.overlay_image_file = item.image_file;
  record.north = item.north;
  record.south = item.south;
  record.east = item.east;
  record.west = item.west;
  record.rotation = item.rotation;
  (void)marker->SetRecord(record);
  if (overlay.AddMarker(marker) != 0) {
    delete marker;
    return;
  }
  ++added;
}

}  // namespace

int AddDocumentMarkers(cMapOverlay& overlay, const cOverlayDocument& document, eMarkKind marks) {
  int added = 0;
  for (const sOverlayItem& item : document.Items()) {
    switch (item.kind) {
      case sOverlayItem::eKind::kTrack:
        AddTrack(overlay, item, added);
        break;
      case sOverlayItem::eKind::kMark:
        AddMark(overlay, item, marks, added);
        break;
      case sOverlayItem::eKind::kImage:
        AddImage(overlay, item, added);
        break;
    }
  }
  return added;
}

void CollectOverlayDocument(const cMapOverlay& overlay, cOverlayDocument& out) {
  for (int i = 0; i < overlay.MarkerCount(); ++i) {
    const cControlMapMarkerBase& marker = *overlay.Marker(i);
    const cControlMapMarkerBase::sMarkImage& record = marker.Record();
    if (!record.overlay_image_file.empty()) {
      sOverlayItem item;
      item.kind = sOverlayItem::eKind::kImage;
      item.north = record.north;
      item.south = record.south;
      item.east = record.east;
      item.west = record.west;
      item.rotation = record.rotation;
      item.image_file = record.overlay_image_file;
      item.title = record.title;
      item.photo_file = record.photo_file;
      out.Items().push_back(std::move(item));
    } else if (marker.ChildCount() > 0) {
      sOverlayItem item;
      item.kind = sOverlayItem::eKind::kTrack;
      item.name = marker.GroupName();
      item.points.reserve(static_cast<size_t>(marker.ChildCount()) + 1);
      item.points.push_back(marker.Position());
      for (int c = 0; c < marker.ChildCount(); ++c) item.points.push_back(marker.Child(c)->Position());
      out.Items().push_back(std::move(item));
    } else if (!record.photo_file.empty() || !record.description.empty()) {
      sOverlayItem item;
      item.kind = sOverlayItem::eKind::kMark;
      item.position = marker.Position();
      item.title = record.title;
      item.description = record.description;
      item.photo_file = record.photo_file;
      item.icon_file = record.icon_file;
      item.group_name = record.group_name;
      out.Items().push_back(std::move(item));
    }
  }
}
