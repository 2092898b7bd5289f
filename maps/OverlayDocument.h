#pragma once
// cOverlayDocument: what one track or overlay file holds, in file order, without any marker: the
// tracks (a start and its points), the marks (placemarks and waypoints) and the ground overlays
// (an image stretched over a box). The readers (KML, GPX, OKM) fill one and the KML writer writes
// one, so the map's overlays and glimmerbox-cli read and write files the same way; the map turns
// the items into markers and its markers back into items.
// Paths are the program's own form (backslashes), full paths. Plain value type; not thread-safe.
#include <string>
#include <vector>

#include "foundation/BaseDefs.h"
#include "markup/Coordinate.h"

struct sOverlayItem {
  enum class eKind : u8 { kTrack, kMark, kImage };
  eKind kind = eKind::kMark;

  // kTrack: the track's name (may be empty; every point carries it as group name and title) and
  // its points in order, the first being the track's start. A start alone is kept: a photo or a
  // description may hang on it.
  std::u16string name;
  std::vector<cCoordinate> points;

  // kMark: the position (unset when none was read), the title and description, the photo file
  // the mark stands for and the icon drawn for it (both existing files, or empty), and the group
  // name a Placemark's "name" carries when written.
  cCoordinate position;
  std::u16string title;
  std::u16string description;
  std::u16string photo_file;
  std::u16string icon_file;
  std::u16string group_name;

  // kImage: the box in degrees, the rotation in degrees and the image file (may not exist when
  // the item is written); `title` is the overlay's name. `photo_file` names it when written.
  double north = 0.0;
  double south = 0.0;
  double east = 0.0;
  double west = 0.0;
  double rotation = 0.0;
  std::u16string image_file;

  static sOverlayItem Track(std::u16string name = {});
  static sOverlayItem Mark(const cCoordinate& position);
  static sOverlayItem Image(double north, double south, double east, double west, std::u16string imageFile);
};

class cOverlayDocument {
 public:
  // Kinds of files by their extension (case-insensitive): kml, kmz, gpx, okm; kUnknown else.
  enum class eFormat : u8 { kUnknown, kKml, kKmz, kGpx, kOkm };
  static eFormat FormatOf(std::u16string_view fileName);

  std::vector<sOverlayItem>& Items() { return items_; }
  const std::vector<sOverlayItem>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }
  sOverlayItem& Add(sOverlayItem item);
  // The number of items of a kind, and of track points over all tracks (starts included).
  size_t Count(sOverlayItem::eKind kind) const;
  size_t TrackPointCount() const;

  // Why the last read failed, in words for the user (the readers also log it); empty after success.
  const std::u16string& Problem() const { return problem_; }
  void SetProblem(std::u16string text) { problem_ = std::move(text); }

 private:
  std::vector<sOverlayItem> items_;
  std::u16string problem_;
};

// The UTC text of a local time as the KML "when" carries it, "%Y-%m-%dT%H:%M:%SZ"; empty for a
// time that is not valid.
std::u16string UtcWhenText(const cDateTime& time);
