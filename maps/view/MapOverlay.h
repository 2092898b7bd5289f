#pragma once
// cMapOverlay: a layer of markers tied to one file. Its markers are the children of a hidden root
// marker that the map's factory makes. The file kinds read their file through the neutral readers
// of maps/ (so glimmerbox-cli reads exactly what the map shows) and turn the document into
// markers (OverlayMarkers.h); every overlay saves itself as KML the same way.
//   cKmlFile           reads KML
//   cGpxFile           reads GPX
//   cOkmFile           reads OKM (one image fitted to a box)
//   cMapMarkerOverlay  the markers made in the program ("MapMarkers"); saved as KML
//   cTrackRecord       records a route from the device location; saved as KML
// The overlay owns its root marker (and so its markers); the map is not owned and outlives it.
// UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ClassRoot.h"
#include "maps/view/MapMarkerBase.h"

class cControlMapBase;
class cVisibleBase;

class cMapOverlay : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0x701800;
  static constexpr const char16_t* kSaveTitle = u"Save Map As";
  static constexpr const char16_t* kSaveFilter = u"markup|*.kml";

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

  // --- the file ---
  // Reads the file into markers; here only ShowFirstMarker. 0, or the reader's failure (the
  // overlay then keeps what it had).
  virtual i32 Read();
  // Stores the file name (slashes become backslashes, made a full path) and reads it.
  i32 Open(const std::u16string& file);
  // Writes the markers as KML under the file name with the extension "kml" (which becomes the
  // overlay's file name); without a file name asks for one (SaveAs). Clears the changed flag in
  // any case. 0, or the writer's failure.
  virtual i32 Save();
  // Asks for the file name ("Save Map As"), then Save; 0x80000000 when there is still none.
  i32 SaveAs();
  // The first marker is shown exactly when its position is valid, and then the map centres on it.
  void ShowFirstMarker();
  const std::u16string& FileName() const { return file_name_; }
  void SetFileName(const std::u16string& name) { file_name_ = name; }
  void SetFileName(const char16_t* name) { file_name_ = name ? name : u""; }
  // The file names compared as paths (directory ignoring case, title exactly).
  bool SameFile(const cMapOverlay& other) const;
  bool FileLess(const cMapOverlay& other) const;
  bool operator==(const cMapOverlay& other) const { return SameFile(other); }
  bool operator<(const cMapOverlay& other) const { return FileLess(other); }

  bool IsMapActive() const;
  void BindDeleteCommand(cVisibleBase& control);

  // --- markers ---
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

 protected:
  void MarkChanged() { changed_ = true; }
  // After a file was read into markers: what was read is what the file holds, so nothing counts
  // as changed until the user changes it (an album save then leaves the user's file alone).
  void SettleAfterRead();

 private:
  cControlMapBase& map_;
  std::u16string file_name_;
  std::unique_ptr<cControlMapMarkerBase> root_;
  bool changed_ = false;
};

class cKmlFile : public cMapOverlay {
 public:
  static constexpr u32 kClassId = 0x701802;
  static constexpr const char16_t* kTypeName = u"KmlFile";
  explicit cKmlFile(cControlMapBase& map) : cMapOverlay(map) { UpdateDebugName(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return kTypeName; }
  const char16_t* TypeName() const override { return kTypeName; }
  i32 Read() override;
};

class cGpxFile : public cMapOverlay {
 public:
  static constexpr u32 kClassId = 0x701801;
  static constexpr const char16_t* kTypeName = u"GpxFile";
  explicit cGpxFile(cControlMapBase& map) : cMapOverlay(map) { UpdateDebugName(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return kTypeName; }
  const char16_t* TypeName() const override { return kTypeName; }
  // Waypoints become plain markers carrying their text as title and description.
  i32 Read() override;
};

class cOkmFile : public cMapOverlay {
 public:
  static constexpr u32 kClassId = 0x701804;
  static constexpr const char16_t* kTypeName = u"OkmFile";
  explicit cOkmFile(cControlMapBase& map) : cMapOverlay(map) { UpdateDebugName(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return kTypeName; }
  const char16_t* TypeName() const override { return kTypeName; }
  // The image is shown and the map moves to it.
  i32 Read() override;
};

// The overlay of the markers made in the program.
class cMapMarkerOverlay : public cKmlFile {
 public:
  static constexpr u32 kClassId = 0x701803;
  static constexpr const char16_t* kTypeName = u"MapMarkers";
  explicit cMapMarkerOverlay(cControlMapBase& map) : cKmlFile(map) { UpdateDebugName(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return kTypeName; }
  const char16_t* TypeName() const override { return kTypeName; }
};

// A route recorded from the device location: each start after a stop begins a new track in the
// same record, and each stop writes the record's file.
class cTrackRecord : public cKmlFile {
 public:
  static constexpr u32 kClassId = 0x701805;
  static constexpr const char16_t* kTypeName = u"TrackRecord";
  // The states: idle, saved, recording, stopped and saved.
  static constexpr int kIdle = 0;
  static constexpr int kSaved = 1;
  static constexpr int kRecording = 2;
  static constexpr int kStopped = 3;
  // The commands: reset, save, start, stop (save and end the track), toggle start/stop.
  static constexpr int kReset = 0;
  static constexpr int kSave = 1;
  static constexpr int kStart = 2;
  static constexpr int kStop = 3;
  static constexpr int kToggle = 4;

  explicit cTrackRecord(cControlMapBase& map) : cKmlFile(map) { UpdateDebugName(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return kTypeName; }
  const char16_t* TypeName() const override { return kTypeName; }

  // "track__yy_mm_dd_HH_MM_SS.kml" in the album folder (the data folder while no album is loaded),
  // with the time of now.
  static std::u16string NewFileName();

  // Answers the new state, or 0xc00000e1 for an unknown command.
  i32 Command(int command);
  int State() const { return state_; }
  // Only while recording (else 0x80000000): a track point of the current track with the time of
  // now, or, without a current track, a new track start. `result` is the new marker.
  i32 AddRoutePoint(cControlMapMarkerBase*& result, const cCoordinate& position);
  i32 AddRoutePoint(const cCoordinate& position);
  i32 AddRoutePoint(double latitude, double longitude, double altitudeMetres);
  // AddRoutePoint, and the new marker stands for the photo file.
  i32 AddRoutePhoto(const cCoordinate& position, const std::u16string& photoFile);
  cControlMapMarkerBase& CurrentTrackStart() const { return current_start_ ? *current_start_ : NullMapMarker(); }

  i32 RemoveMarker(cControlMapMarkerBase* marker) override;
  i32 Clear() override;

 private:
  cControlMapMarkerBase* current_start_ = nullptr;  // one of this overlay's markers
  int state_ = kIdle;
};
