#pragma once
// cControlMapMarkerBase: one marker of the map, without the map component: its position, its
// descriptive record (sMarkImage), its selection and modified flags, its parent and its children
// (a track start's track points; an overlay's hidden root marker holds the overlay's markers).
// The derived classes in MapMarker.h bind it to a shape of the map component.
// A marker owns its children; the overlay that holds it (its owner) is not owned. The absence of a
// marker is the shared null marker (NullMapMarker()), never a null pointer. The marker under the
// pointer (the "current marker") is one process-wide reference, reset when that marker dies.
// UI thread only.
#include <string>
#include <vector>

#include "foundation/ClassRoot.h"
#include "foundation/VectorPtr.h"
#include "markup/Coordinate.h"

class cMapOverlay;
class cControlMapMarkerBase;

// The shared null marker: what stands for "no marker".
cControlMapMarkerBase& NullMapMarker();
// A live marker: not null, not the null marker, class id in the marker range.
bool IsMarker(const cControlMapMarkerBase* marker);

class cControlMapMarkerBase : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0x701001;
  // A live object whose class id lies in [kFirstId, kEndId) is a marker.
  static constexpr u32 kFirstId = 0x701000;
  static constexpr u32 kEndId = 0x701800;

  // The descriptive record; copying it copies all of it.
  struct sMarkImage {
    std::u16string icon_file;
    std::u16string title;  // the popup text, also the shape's hint
    std::u16string group_name;
    std::u16string fourth;
    std::u16string description;  // narrative HTML
    u32 colour = 0xFFFF0000u;
    std::u16string photo_file;
    std::u16string overlay_image_file;
    double north = cCoordinate::kUnset;
    double south = cCoordinate::kUnset;
    double east = cCoordinate::kUnset;
    double west = cCoordinate::kUnset;
    double rotation = 0.0;
  };

  cControlMapMarkerBase(cMapOverlay* owner, const cCoordinate& position);
  ~cControlMapMarkerBase() override;
  cControlMapMarkerBase(const cControlMapMarkerBase&) = delete;
  cControlMapMarkerBase& operator=(const cControlMapMarkerBase&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MapMarkerBase"; }

  // --- the marker under the pointer ---
  // The current marker, or the null marker.
  static cControlMapMarkerBase& Current();
  virtual void PointerEntered();
  // A photo or user marker also drops back to the normal stacking.
  virtual void PointerLeft();

  // --- commands of the context menu ---
  // Puts "lat, lon" with 6 decimals on the clipboard: 0, or the clipboard's failure.
  virtual i32 CopyCoordinate() const;
  // Asks the owner to remove (and delete) this marker; 0xc00000e1 without an owner that holds it.
  [[nodiscard]] virtual i32 DeleteSelf();
  // Asks for the popup text ("Popup Text", prefilled with the title) through the owner's map; an
  // answer of OK sets the title. Answers the dialog result, 0xc00000e1 without a map to ask.
  virtual i32 EditPopupText();
  // Whether the context menu may edit or delete it; reference and overlay markers may not.
  virtual bool CanEdit() const { return true; }
  // Whether a click selects it; reference markers refuse.
  virtual bool CanSelect() const { return true; }
  // Selects itself and tells its owner, which tells the map (NotifySelected). 0, or 0xc00000e1 for
  // a marker that refuses selection.
  virtual i32 SelectByClick();
  bool IsMapActive() const;

  // --- position ---
  const cCoordinate& Position() const { return position_; }
  virtual bool IsPositionSet() const { return position_.IsSet(); }
  double Latitude() const { return position_.LatitudeDegrees(); }
  double Longitude() const { return position_.LongitudeDegrees(); }
  i32 SetPosition(double latitude, double longitude);
  i32 SetCoordinate(const cCoordinate& coordinate);
  i32 SetTime(const cDateTime& time);
  // The position's time becomes now.
  i32 StampTime();

  // --- the record ---
  const sMarkImage& Record() const { return record_; }
  virtual i32 SetRecord(const sMarkImage& record);
  const std::u16string& Title() const { return record_.title; }
  i32 SetTitle(const std::u16string& title);
  // When the title is empty: the photo file's title, else the description without markup shortened
  // to at most 25 characters at a word or dash boundary. Sets the modified flag.
  i32 MakeDefaultTitle();
  i32 ResetTitle();
  const std::u16string& GroupName() const { return record_.group_name; }
  i32 SetGroupName(const std::u16string& name);
  const std::u16string& PhotoFile() const { return record_.photo_file; }
  // Stores the file; a photo or user marker also reads the photo's position and date.
  virtual i32 SetPhotoFile(const std::u16string& file);
  i32 SetOverlayImageFile(const std::u16string& file);
  double Rotation() const { return record_.rotation; }
  i32 SetRotation(double degrees);
  const std::u16string& Description() const { return record_.description; }
  // 0x80000000 from a reference marker, which keeps no description.
  virtual i32 SetDescription(const std::u16string& text);

  // --- flags and look ---
  bool IsModified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  bool IsSelected() const { return selected_; }
  virtual i32 SetSelected(bool on);
  // Stores the colour and paints.
  virtual i32 ApplyColour(u32 argb);
  u32 CurrentColour() const { return record_.colour; }
  // The colour to paint: white while selected, else the stored colour.
  virtual u32 ShownColour() const;
  i32 RefreshColour() { return ShowColour(ShownColour()); }
  virtual i32 ShowColour(u32 /*argb*/) { return 0; }
  virtual i32 SetStacking(int /*value*/) { return 0; }
  bool IsVisible() const { return visible_; }
  virtual i32 SetVisible(bool on);
  virtual i32 ShowTrackPoints(bool on);

  // --- children ---
  i32 AppendChild(cControlMapMarkerBase* marker);
  // Makes `marker` a track point of this one (see cControlMapMarker); the neutral base refuses.
  virtual i32 AddChild(cControlMapMarkerBase* /*marker*/) { return rc::kFail; }
  int ChildCount() const { return children_.Count(); }
  // The child at `index`, or the null marker.
  cControlMapMarkerBase* Child(int index) const {
    cControlMapMarkerBase* child = children_.At(index);
    return child ? child : &NullMapMarker();
  }
  // Whether `marker` is one of this marker's own children (not deeper). Each marker knows the list
  // that took it last, so the answer does not depend on how many children there are (a track has
  // 100,000).
  bool HasChild(const cControlMapMarkerBase* marker) const;
  i32 ClearChildren();
  // Removes and deletes `marker` from the children, at any depth: 0, or 0xc00000e1.
  i32 RemoveChild(cControlMapMarkerBase* marker);
  virtual i32 RedrawLine() { return 0; }
  cControlMapMarkerBase& Parent() const { return *parent_; }
  void SetParent(cControlMapMarkerBase& parent) { parent_ = &parent; }

  // --- photo files ---
  // Appends its photo file, if any, then its children's: 0, or 0xc00000e1 when none was added.
  i32 CollectPhotoFiles(std::vector<std::u16string>& files) const;
  // Itself when its photo file names `file`, else the first match among its children (depth
  // first): 0, or 0xc00000e1 with `result` the null marker.
  i32 FindByPhotoFile(cControlMapMarkerBase*& result, const std::u16string& file);

  cMapOverlay* Owner() const { return owner_; }
  void SetOwner(cMapOverlay* owner) { owner_ = owner; }

  // Markers order and compare by their positions.
  bool IsEqual(const cClassRoot& other) const override;
  bool IsLess(const cClassRoot& other) const override;

 protected:
  // The hooks the shape-bound markers fill: the position or the title changed.
  virtual void PositionChanged() {}
  virtual void TitleChanged() {}
  // Appends `marker` to the children; every child joins through here.
  void AdoptChild(cControlMapMarkerBase* marker);

  lcVectorPtr<cControlMapMarkerBase> children_;
  cMapOverlay* owner_;
  cCoordinate position_;
  sMarkImage record_;
  cControlMapMarkerBase* parent_;
  // The marker whose children took this one last, or nullptr when none did (the parent does not
  // tell: a marker appended to an overlay's root keeps itself as its parent).
  const cControlMapMarkerBase* holder_ = nullptr;
  bool selected_ = false;
  bool modified_ = false;
  bool visible_ = true;
};
