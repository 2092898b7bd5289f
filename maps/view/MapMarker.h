#pragma once
// The markers bound to the map component: each owns one marker shape on the component (removed
// when the marker dies) and paints its colour, stacking, visibility, hint and image through it.
//   cControlMapMarker            a plain marker (also the hidden root marker of each overlay)
//   cControlMapMarkerPhoto       stands for a photo; reads the photo's EXIF position and date
//   cControlMapMarkerUser        a place the user added ("Added by user")
//   cControlMapMarkerRef         a reference (location, active photo, route): blue, not editable,
//                                not selectable
//   cControlMapMarkerOverlay     an image overlay fitted to a box, opacity 60
//   cControlMapMarkerTrackStart  the start of a track, owning the track's line and its points
//   cControlMapMarkerTrack       a track point (hidden unless track points are shown)
// The component must outlive its markers. UI thread only.
#include "maps/MapComponent.h"
#include "maps/view/MapMarkerBase.h"

class cControlMapMarker : public cControlMapMarkerBase {
 public:
  static constexpr u32 kClassId = 0x701002;
  static constexpr u32 kColour = 0xFF008000u;
  static constexpr u32 kOutline = 0xFFFFFFFFu;
  static constexpr u32 kSelectedColour = 0xFFFFFFFFu;
  static constexpr int kStacking = 90;
  static constexpr int kSelectedStacking = 95;
  // The altitude a track line's points carry (the line is drawn flat).
  static constexpr double kLineAltitude = -9999.0;

  cControlMapMarker(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position);
  ~cControlMapMarker() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapMarker"; }

  cMapShapeMarker& Shape() const { return *shape_; }
  cMapShapeLine* Line() const { return line_; }
  cMapComponent& Map() const { return map_; }

  // Sets the shape's image to the icon file and, with an overlay image file, makes the shape an
  // image overlay fitted to the record's box (stacking 1, opacity 60).
  i32 SetRecord(const sMarkImage& record) override;
  i32 ShowColour(u32 argb) override;
  i32 SetStacking(int value) override;
  i32 SetVisible(bool on) override;
  // A track point joins this marker's line: it needs a line (error 2 of the module otherwise) and
  // refuses a marker that already is a child. The child takes this marker's group name as its
  // group name and title, is hidden, and its position is appended to the line.
  i32 AddChild(cControlMapMarkerBase* marker) override;
  // The line again through this marker's position and every child's, in order.
  i32 RedrawLine() override;
  i32 RemoveLine();
  void SetLine(cMapShapeLine* line) { line_ = line; }
  // Sets the shape's outline colour; answers the old one.
  u32 SetOutlineColour(u32 argb);

 protected:
  void PositionChanged() override;
  void TitleChanged() override;
  // The shape shows when the marker is visible and has a position.
  void ShowShape();

  cMapShapeMarker* shape_;
  cMapShapeLine* line_ = nullptr;
  cMapComponent& map_;
};

class cControlMapMarkerPhoto : public cControlMapMarker {
 public:
  static constexpr u32 kClassId = 0x701004;
  cControlMapMarkerPhoto(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapMarkerPhoto"; }

  void PointerLeft() override;
  // Also raises the marker to stacking 95 while selected.
  i32 SetSelected(bool on) override;
  // When the file is a JPEG with a usable GPS position, the marker moves there and the photo's
  // date becomes the position's time; otherwise the position is unset (a position out of range is
  // logged). The group name becomes the file's name, the title its name without extension.
  // Answers 0 when the photo gave a position, 0xc00000e1 otherwise.
  i32 SetPhotoFile(const std::u16string& file) override;
};

class cControlMapMarkerUser : public cControlMapMarkerPhoto {
 public:
  static constexpr u32 kClassId = 0x701008;
  static constexpr const char16_t* kAddedByUser = u"Added by user";
  cControlMapMarkerUser(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapMarkerUser"; }
};

class cControlMapMarkerRef : public cControlMapMarker {
 public:
  static constexpr u32 kClassId = 0x701005;
  static constexpr u32 kColour = 0xFF0000FFu;
  cControlMapMarkerRef(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapMarkerRef"; }

  bool CanEdit() const override { return false; }
  bool CanSelect() const override { return false; }
  // Blue whether selected or not.
  u32 ShownColour() const override { return record_.colour; }
  i32 SetDescription(const std::u16string& text) override;
};

class cControlMapMarkerOverlay : public cControlMapMarkerRef {
 public:
  static constexpr u32 kClassId = 0x701003;
  static constexpr int kStacking = 1;
  static constexpr int kOpacity = 60;
  cControlMapMarkerOverlay(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapMarkerOverlay"; }
  // Painted once, at creation.
  i32 ShowColour(u32 /*argb*/) override { return 0; }
};

class cControlMapMarkerTrackStart : public cControlMapMarker {
 public:
  static constexpr u32 kClassId = 0x701006;
  // Starts the track's line at its position.
  cControlMapMarkerTrackStart(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapMarkerTrackStart"; }
  // A track keeps its green whatever colour is applied.
  i32 ApplyColour(u32 argb) override;
};

class cControlMapMarkerTrack : public cControlMapMarker {
 public:
  static constexpr u32 kClassId = 0x701007;
  cControlMapMarkerTrack(cMapOverlay* owner, cMapComponent& map, const cCoordinate& position);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapMarkerTrack"; }
  i32 ApplyColour(u32 argb) override;
  i32 ShowTrackPoints(bool on) override;
};

// The group name of a marker made now: `prefix` and the time as "_%y%m%d_%H%M%S".
std::u16string StampedGroupName(const std::u16string& prefix);
