#pragma once
// cImageOwnerBase: the owner of a collection of photos shown as thumbnails. It keeps the active
// photo, selects, hides, removes, reorders, loads, saves and moves photos, offers these operations
// in its popup menu and remembers a back list of photos left by following links. It fixes the
// operations; the storage of the photos (and the tile layout) belongs to the derived classes
// (cImageWindow, cImageArray, cImageWindowGrid). Indices count photos from 0 in storage order.
// Lookups answer the shared placeholder photo instead of a null photo.
// Modifier flags are the visual layer's shift state (shift::kShift, shift::kCtrl ...).
// Owns its popup menu; the photos belong to the storage. UI thread only.
#include <string>
#include <vector>

#include "foundation/FilenameString.h"
#include "foundation/StopRequest.h"
#include "foundation/StringArray.h"
#include "photos/view/Image.h"
#include "visual/ControlShapeBase.h"

class cControlPopupMenuBase;
class cPopupItemBase;
class cFileList;
class cImageOwnerBase;
class cImageRectangle;

// A collection hook: called with the collection and a photo (the placeholder where none applies).
using tOwnerHookFn = i32 (*)(void* context, cImageOwnerBase* owner, cImage* photo);

class cImageOwnerBase : public cControlShapeBase {
 public:
  static constexpr u32 kClassId = 0xB04000;
  static constexpr i32 kDefaultTileWidth = 160;
  static constexpr i32 kDefaultTileHeight = 120;
  static constexpr i32 kMargin = 5;
  // Thumbnails are decoded at most this large, whatever the tile size.
  static constexpr i32 kThumbnailWidth = 320;
  static constexpr i32 kThumbnailHeight = 240;

  explicit cImageOwnerBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);
  ~cImageOwnerBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageOwnerBase"; }

  // Shows or hides the two cut items; "Insert Cut Image" is enabled only with a cut photo.
  // Answers the previous visibility.
  bool PreparePopup(bool visible);

  void SetClickedHook(tOwnerHookFn fn, void* context) { clicked_ = {fn, context}; }
  void ClearClickedHook() { clicked_.Clear(); }
  void SetBeforeSaveAllHook(tOwnerHookFn fn, void* context) { before_save_ = {fn, context}; }
  void ClearBeforeSaveAllHook() { before_save_.Clear(); }
  void SetActiveChangedHook(tOwnerHookFn fn, void* context) { active_changed_ = {fn, context}; }
  void ClearActiveChangedHook() { active_changed_.Clear(); }
  void SetPhotoRemovedHook(tOwnerHookFn fn, void* context) { removed_ = {fn, context}; }
  void ClearPhotoRemovedHook() { removed_.Clear(); }

  // --- storage (the derived classes) ---
  // A new tile (hidden), owned by the caller until appended.
  virtual cImage* NewTile() = 0;
  virtual int Count() const = 0;
  virtual cImage* PhotoAt(int index) const = 0;
  int ActiveIndex() const { return active_index_; }
  virtual int IndexOf(const cImage* photo) const = 0;
  virtual i32 AppendPhoto(cImage* photo) = 0;
  virtual i32 PrepareTile(cImage* photo) = 0;
  virtual i32 DeletePhoto(cImage* photo) = 0;
  virtual i32 InsertPhotoAt(cImage* photo, int index) = 0;
  virtual i32 DeletePhotoAt(int index) = 0;
  // Takes the photo out without destroying it (the caller owns it then).
  virtual i32 DetachPhoto(cImage* photo) = 0;

  virtual i32 HideActive();
  virtual i32 RemoveActive();
  // Every stored photo is a distinct photo whose tile belongs here; 0 or 0x80000000.
  i32 CheckPhotos() const;
  virtual i32 RefreshCounts() { return 0; }
  i32 Relayout() { return Layout(true); }
  virtual i32 Layout(bool /*force*/) { return 0; }

  cImage* ActivePhoto() const { return PhotoAt(active_index_); }
  // A name with its folder finds the photo of that path; a bare name, or a path no photo has, the
  // first photo of that file name (photos of one name from several folders may be loaded).
  cImage* FindByName(const char16_t* name) const { return FindByName(std::u16string(name ? name : u"")); }
  cImage* FindByName(const std::u16string& name) const;
  i32 FindByName(const std::u16string& name, cImage*& out) const;
  // Only the photo of exactly that path; 0, or 0x80000000 (out = the placeholder).
  i32 FindByPath(const std::u16string& path, cImage*& out) const;
  cImage* FindEqual(const cImageBase& photo) const;
  i32 FindEqual(const cImageBase& photo, cImage*& out) const;

  i32 MakeActive(cImage* photo);
  i32 MakeActiveByName(const std::u16string& name);
  // Shows the photo's state on its tile (the window colours the frame).
  virtual i32 UpdateTile(cImage* /*photo*/, bool /*active*/) { return 0; }
  i32 RedrawActiveTile() { return UpdateTile(ActivePhoto(), true); }
  int BackCount() const { return back_list_.Count(); }
  virtual i32 Reset() = 0;

  // A click on a tile, with the modifier flags and button of the photo's last mouse event.
  virtual i32 ClickPhoto(cImage* photo);
  i32 TileMouse(cImage* photo, i32 button, u32 flags, bool down);
  virtual i32 TileChecked(cImage* photo);

  virtual i32 Navigate(i32 steps, u32 flags);
  i32 NextVisible();
  i32 NextVisible(int n);
  i32 PreviousVisible();
  i32 PreviousVisible(int n);

  i32 SetSelectedAt(int index, bool value, bool notify);
  virtual i32 SetSelected(cImage* photo, bool value, bool notify);
  i32 ToggleSelected(cImage* photo, bool notify);
  int HiddenCount() const;
  int SelectedCount() const;
  i32 SetCollectionChanged(bool value);
  bool CollectionChanged() const { return collection_changed_; }

  // Both do nothing while a load is running (answer 0).
  i32 LoadPictures();
  virtual i32 AddPhotos(const std::vector<std::u16string>& paths);
  bool Loading() const { return loading_; }
  // Files of the last AddPhotos that could not be read as pictures (each is named in the log).
  int UnreadableCount() const { return unreadable_; }
  // AddPhotos and SaveChanged end at their next photo once `stop` is requested (nullptr: never);
  // the request stays the caller's.
  void SetStopRequest(const cStopRequest* stop) { stop_ = stop; }
  bool StopRequested() const { return stop_ != nullptr && stop_->Requested(); }
  // The last AddPhotos or SaveChanged ended early at a stop request.
  bool LastWorkStopped() const { return stopped_; }
  i32 AddPhotos(const cFileList& paths);
  // The position of the first of n new tiles.
  virtual i32 PlanLayout(int /*n*/, i32& x, i32& y) {
    x = kMargin;
    y = kMargin;
    return 0;
  }

  virtual i32 SelectAll();
  virtual i32 SelectNone();
  virtual i32 SelectInvert();
  virtual i32 HideUnselected();
  virtual i32 ShowAll();
  virtual i32 HideInvert();
  i32 Cut();
  virtual i32 InsertCut();

  // Corrects the active index after membership or visibility changed and makes its photo active.
  i32 FixActive();
  // 0xC00000E1 when there is no active photo.
  i32 ActiveName(std::u16string& out) const;
  virtual i32 ScrollTo(cImage* photo) = 0;

  // Asks per changed photo (Yes, No, Cancel, No to all, Yes to all); answers the number saved.
  i32 SaveChangedAsking();
  // Before the program closes: asks per changed photo as SaveChangedAsking does, and when a save
  // fails asks again: Yes tries once more, No closes without that photo's changes (the user chose
  // to drop them), Cancel keeps the program open. Answers 0 when the close may go on, dlg::kCancel
  // when the user cancelled it (the questions' Cancel, or a box closed without an answer).
  i32 SaveChangedBeforeClose();
  // Saves every changed photo without questions; SaveStep runs after each save.
  virtual i32 SaveChanged();
  virtual void SaveStep(int /*done*/, int /*total*/) {}
  // The photos with changes not yet saved.
  i32 UnsavedCount() const;
  // Brings every tile's unsaved mark in step with its photo; answers UnsavedCount().
  i32 ShowUnsavedMarks();
  virtual i32 RemoveSelected();
  virtual i32 RemoveUnselected();
  virtual i32 RemoveMissing();
  // Moves the files of the shown, selected photos into a chosen folder and takes the photos out of
  // the collection (changed photos are saved first). A file of the same name there is replaced
  // only when the user says so (Yes, No, Cancel, No to all, Yes to all); Cancel leaves the rest
  // where they are. Photos that could not be moved stay, and one message names them and why.
  // Answers the number moved.
  virtual i32 MoveSelected();

  // A new tile for `path` at (x, y) when the path is loadable and no photo of that path is in the
  // collection (one of the same name from another folder may be); 0, or 0x80000000 (nothing added).
  i32 AddPhotoFromFile(cImage* tile, const std::u16string& path, i32 y, i32 x);
  i32 SetTileSize(i32 width, i32 height, i32 marginX, i32 marginY);

  i32 GoToPhotoByName(const std::u16string& name);
  // Answers the number of names left.
  i32 GoBack();

  // Whether a photo reported a change; with `clear` the flag is reset.
  bool PhotoChanged(bool clear = false);

  i32 TileWidth() const { return tile_width_; }
  i32 TileHeight() const { return tile_height_; }
  i32 Columns() const { return columns_; }
  i32 Rows() const { return rows_; }
  cImage* CutPhoto() const { return cut_photo_; }
  cImage* PopupTarget() const { return popup_target_; }
  void SetPopupTarget(cImage* photo) { popup_target_ = photo; }
  cControlPopupMenuBase* Popup() const { return popup_menu_; }

 protected:
  // Called after each photo joined during AddPhotos (the window shows progress).
  virtual void PhotoAdded() {}
  // Connects a new tile's events to this collection.
  virtual void BindTile(cImage* tile);
  i32 CallActiveChanged(cImage* photo);
  i32 CallRemoved(cImage* photo);
  i32 CallClicked(cImage* photo);
  i32 CallBeforeSave();
  // Saves one photo, logging "Saving picture".
  i32 SavePhoto(cImage* photo);
  // Removes (hook, delete) every photo, last to first, that `take` picks; answers the number.
  template <typename Pred>
  int RemoveWhere(Pred take);
  // Redraws every tile, lays out, fixes the active photo and optionally scrolls to it.
  i32 AfterVisibilityChange(bool scroll);

  u32 last_flags_ = 0;
  i32 columns_ = 1;
  i32 rows_ = 1;
  i32 tile_width_ = kDefaultTileWidth;
  i32 tile_height_ = kDefaultTileHeight;
  i32 expected_count_ = 0;
  int active_index_ = -1;
  bool collection_changed_ = false;
  cFilenameString last_picture_dir_;
  cImage* cut_photo_;
  cImage* popup_target_;
  cControlPopupMenuBase* popup_menu_ = nullptr;
  cPopupItemBase* cut_item_ = nullptr;
  cPopupItemBase* insert_item_ = nullptr;
  cStringArray back_list_;
  bool photo_changed_ = false;
  // A load is running (it lets window events through, and a second load must not start inside it).
  bool loading_ = false;
  int unreadable_ = 0;
  const cStopRequest* stop_ = nullptr;
  bool stopped_ = false;

 private:
  static i32 OnPopupItem(void* context, cVisibleBase* sender);
  static i32 OnTileMouse(void* context, cVisibleBase* sender, i32 button, u32 shift, i32 x, i32 y, bool down);
  static i32 OnTileChange(void* context, cVisibleBase* sender, i32 what);
  static i32 OnTileChecked(void* context, cImageRectangle* tile);

  sCallback<tOwnerHookFn> clicked_;
  sCallback<tOwnerHookFn> before_save_;
  sCallback<tOwnerHookFn> active_changed_;
  sCallback<tOwnerHookFn> removed_;
};
