#include "maps/OverlayDocument.h"

#include <ctime>

#include "foundation/FilenameString.h"

sOverlayItem sOverlayItem::Track(std::u16string name) {
  sOverlayItem item;
  item.kind = eKind::kTrack;
  item.name = std::move(name);
  return item;
}

sOverlayItem sOverlayItem::Mark(const cCoordinate& position) {
  sOverlayItem item;
  item.kind = eKind::kMark;
  item.position = position;
  return item;
}

sOverlayItem sOverlayItem::Image(double north, double south, double east, double west, std::u16string imageFile) {
  sOverlayItem item;
  item.kind = eKind::kImage;
  item.north = north;
  item.south = south;
  item.east = east;
  item.west = west;
  item.image_file = std::move(imageFile);
  item.position = cCoordinate(north, west);
  return item;
}

cOverlayDocument::eFormat cOverlayDocument::FormatOf(std::u16string_view fileName) {
  const cFilenameString name(fileName);
  if (name.CompareExtension(u"kml") == 0) return eFormat::kKml;
  if (name.CompareExtension(u"kmz") == 0) return eFormat::kKmz;
  if (name.CompareExtension(u"gpx") == 0) return eFormat::kGpx;
  if (name.CompareExtension(u"okm") == 0) return eFormat::kOkm;
  return eFormat::kUnknown;
}

sOverlayItem& cOverlayDocument::Add(sOverlayItem item) {
  items_.push_back(std::move(item));
  return items_.back();
}

size_t cOverlayDocument::Count(sOverlayItem::eKind kind) const {
  size_t n = 0;
  for (const sOverlayItem& item : items_) n += item.kind == kind ? 1 : 0;
  return n;
}

size_t cOverlayDocument::TrackPointCount() const {
  size_t n = 0;
  for (const sOverlayItem& item : items_)
    if (item.kind == sOverlayItem::eKind::kTrack) n += item.points.size();
  return n;
}

std::u16string UtcWhenText(const cDateTime& time) {
  if (!time.IsValid()) return {};
  // Local seconds count the wall clock as if it were UTC; the zone's offset for that date takes
  // them back to the instant.
  const std::time_t utc = static_cast<std::time_t>(time.Seconds() - static_cast<i64>(time.TimeZoneOffset()) * 60);
  std::tm fields{};
  if (gmtime_r(&utc, &fields) == nullptr) return {};
  char text[32];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
  return std::u16string(text, text + n);
}
