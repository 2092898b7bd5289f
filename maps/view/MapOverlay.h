#pragma once
// cMapOverlay: a layer of markers tied to one file. Its markers are the children of a hidden root
// marker that the map's factory makes; cMapMarkerOverlay ("MapMarkers") holds the markers made in
// the program (photo markers, the user's places). Reading and writing track and KML files and
// recording routes are not here yet: an overlay now only holds, finds and removes markers.
// The overlay owns its root marker (and so its markers); the map is not owned and outlives it.
// UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ClassRoot.h"
#include "maps/view/MapMarkerBase.h"

class cControlMapBase;

class cMapOverlay : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0x701800;

  explicit cMapOverlay(cControlMapBase& map);
  ~cMapOverlay() override;
  cMapOverlay(const cMapOverlay&) = delete;
  cMapOverlay& operator=(const cMapOverlay&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapOverlay"; }
  // The name an album stores for the overlay's kind.
  virtual const char16_t* TypeName() const { return u"MapOverlay"; }

  cControlMapBase& Map() const { return map_; }
  cControlMapMarkerBase& Root() const { return *root_; }
  int MarkerCount() const { return root_->ChildCount(); }
  cControlMapMarkerBase* Marker(int index) const { return root_->Child(index); }

  // Its own changed flag, or any marker's modified flag.
  virtual bool HasChanges() const;
  void ClearChanged() { changed_ = false; }
  const std::u16string& FileName() const { return file_name_; }
  void SetFileName(const std::u16string& name) { file_name_ = name; }
  bool IsMapActive() const;

  // Appends the marker (owned from now on) and sets the changed flag: 0, or 0x900000e3 for a
  // marker that is not a live one (it is then not taken).
  i32 AddMarker(cControlMapMarkerBase* marker);
  // Removes and deletes the marker (also a track point): 0 with the changed flag set, or 0xc00000e1.
  virtual i32 RemoveMarker(cControlMapMarkerBase* marker);
  // The marker is the root or one of its direct children, and a live marker.
  bool HasMarker(const cControlMapMarkerBase* marker) const;
  // Removes the first marker (a direct child of the root) with the photo file: 0, or 0x900000e3.
  i32 RemoveByPhotoFile(const std::u16string& file);
  i32 CollectPhotoFiles(std::vector<std::u16string>& files) const;
  i32 FindByPhotoFile(cControlMapMarkerBase*& result, const std::u16string& file) const;
  // A marker of this overlay was selected by a click: the map's NotifySelected.
  virtual void MarkerSelected(cControlMapMarkerBase* marker);
  // Deletes every marker.
  virtual i32 Clear();
  i32 ShowTrackPoints(bool on);

 private:
  cControlMapBase& map_;
  std::u16string file_name_;
  std::unique_ptr<cControlMapMarkerBase> root_;
  bool changed_ = false;
};

// The overlay of the markers made in the program. (As a KML file it is written with the rest of
// the KML writing.)
class cMapMarkerOverlay : public cMapOverlay {
 public:
  static constexpr u32 kClassId = 0x701803;
  static constexpr const char16_t* kTypeName = u"MapMarkers";
  explicit cMapMarkerOverlay(cControlMapBase& map) : cMapOverlay(map) { UpdateDebugName(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return kTypeName; }
  const char16_t* TypeName() const override { return kTypeName; }
};
