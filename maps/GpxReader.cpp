#include "maps/GpxReader.h"

#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "maps/OverlayText.h"
#include "markup/MarkupFile.h"

namespace {

// Elevation and time of a trkpt or wpt, both optional.
void ReadDetails(cMarkupTag& point, cCoordinate& position) {
  double elevation = cCoordinate::kUnset;
  cMarkupTag* ele = nullptr;
  if (point.FindPath(u"ele", ele) < 0 || !overlaytext::ReadWholeNumber(ele->Text(), elevation))
    elevation = cCoordinate::kUnset;
  position.SetAltitudeMetres(elevation);
  cMarkupTag* when = nullptr;
  if (point.FindPath(u"time", when) >= 0) {
    cDateTime time;
    if (time.ParseIso(overlaytext::Trimmed(when->Text())) >= 0 && time.IsValid()) position.SetTime(time);
  }
}

std::u16string TextOf(cMarkupTag& tag, std::u16string_view name, bool& found) {
  cMarkupTag* child = nullptr;
  found = tag.FindPath(name, child) >= 0;
  return found ? std::u16string(overlaytext::Trimmed(child->Text())) : std::u16string();
}

}  // namespace

i32 cGpxReader::ReadPoint(cMarkupTag& point, cCoordinate& position) {
  std::u16string lat, lon;
  double latitude = 0.0, longitude = 0.0;
  if (point.GetAttribute(u"lat", lat) < 0 || point.GetAttribute(u"lon", lon) < 0 ||
      !overlaytext::ReadWholeNumber(lat, latitude) || !overlaytext::ReadWholeNumber(lon, longitude) ||
      !overlaytext::InRange(latitude, longitude))
    return rc::kFail;
  position = cCoordinate(latitude, longitude);
  ReadDetails(point, position);
  return 0;
}

i32 cGpxReader::Read(const std::u16string& file, cOverlayDocument& out) {
  cMarkupFile markup;
  i32 result = 0;
  cMarkupTag* root = overlaytext::LoadTrackFile(file, markup, out, {u"gpx"}, u"a GPX file", result);
  if (root == nullptr) return result;
  size_t skipped = 0;
  for (cMarkupTag* trk : root->Children()) {
    if (!trk->HasName(u"trk")) continue;
    for (cMarkupTag* segment : trk->Children()) {
      if (!segment->HasName(u"trkseg")) continue;
      sOverlayItem track = sOverlayItem::Track();
      track.points.reserve(static_cast<size_t>(segment->ChildCount()));
      for (cMarkupTag* point : segment->Children()) {
        if (!point->HasName(u"trkpt")) continue;
        // Filled in place: a copied time is normalised again, which costs more than reading it.
        if (ReadPoint(*point, track.points.emplace_back()) < 0) {
          track.points.pop_back();
          ++skipped;
        }
      }
      if (!track.points.empty()) out.Add(std::move(track));
    }
  }
  for (cMarkupTag* wpt : root->Children()) {
    if (!wpt->HasName(u"wpt")) continue;
    cCoordinate position;
    if (ReadPoint(*wpt, position) < 0) {
      ++skipped;
      continue;
    }
    sOverlayItem mark = sOverlayItem::Mark(position);
    bool found = false;
    std::u16string text = TextOf(*wpt, u"cmt", found);
    if (!found) text = TextOf(*wpt, u"name", found);
    const std::u16string type = TextOf(*wpt, u"type", found);
    if (found) text += u", " + type;
    mark.title = text;
    mark.description = text;
    out.Add(std::move(mark));
  }
  if (skipped > 0)
    (void)DebugLog().WriteLine(u"Track file " + ShownPath(file) + u": " + DecimalText(static_cast<i64>(skipped)) +
                               u" points without a usable latitude and longitude were skipped");
  return 0;
}
