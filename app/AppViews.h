#pragma once
// The application's controller and its two view owners. The main window creates the photo
// collection, the directory loader and the tag grid and hands them to cAppViews last; the
// controller makes the rest of the upper window (the active picture, its scroll box, the EXIF
// tree, the map and its coordinate text, the location device) and wires the notifications between
// them: choosing a photo anywhere (a thumbnail, the directory preview, a grid row, a photo link, a
// map marker) shows it in the active picture, the EXIF tree and on the map and moves the grid to its
// row, and a changed photo is saved when the picture leaves it.
// cAppViewSelectionOwner sits on "GroupLayout" (the tabbed lower half): the status line, the
// progress bar and the grid's current row. cAppViewActiveImageOwner sits on "PhotoDataLayout"
// (the upper half): the active picture, the EXIF tree and the map. The owners own what they create,
// never the window's objects (the map's widget is the window's); the controller clears every hook
// it set before it goes. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "visual/ControlObject.h"

class QWidget;
class cActiveImage;
class cCoordinate;
class cControlMapBase;
class cControlMapMarkerBase;
class cControlTextboxBase;
class cControlTreeBase;
class cDeviceLocationBase;
class cMapWidget;
class cTileSources;
class cWorldMapMenu;
class cDirectoryLoadView;
class cImage;
class cPhoto;
class cImageOwnerBase;
class cImageScroller;
class cImageWindowGrid;
class cMarkupTag;
class cPopupItemBase;
class cTagGrid;
class cTextEditBase;
class cTextEditHtml;
class cQtTextEditWidget;
class cTextFormatControls;
class cAppViews;

class cViewOwnerBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb0c000;
  // Bound to `layout`, a widget of the main form that stays the form's.
  cViewOwnerBase(cVisibleBase* parent, QWidget* layout);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ViewOwner"; }
};

class cAppViewSelectionOwner : public cViewOwnerBase {
 public:
  cAppViewSelectionOwner(cAppViews& controller, QWidget* layout, cImageWindowGrid& collection,
                         cDirectoryLoadView& loader, cTagGrid& tags);
  ~cAppViewSelectionOwner() override;
  const char16_t* ClassName() const override { return u"AppViewSelectionOwner"; }

  // "StatusFileCount" shows the text (and so does the Select tab's count line).
  i32 StatusText(const std::u16string& text);
  // A percentage on "StatusFileProgress"; a negative one hides the bar.
  i32 Progress(i32 percent);
  // The collection's counts on the status line; run after every click on a thumbnail.
  i32 ShowCountsHook();
  // The grid's current cell moves to the photo's row, unless the selection already touches it.
  void FollowActiveInGrid(const cImage* photo);

  static i32 OnStatusText(void* context, cClassRoot* sender, const char16_t* text);
  static i32 OnProgress(void* context, cClassRoot* sender, i32 percent);

 private:
  QWidget* Form() const;

  cImageWindowGrid& collection_;
  cDirectoryLoadView& loader_;
  cTagGrid& tags_;
};

class cAppViewActiveImageOwner : public cViewOwnerBase {
 public:
  cAppViewActiveImageOwner(cAppViews& controller, QWidget* layout, cDirectoryLoadView& loader);
  ~cAppViewActiveImageOwner() override;
  const char16_t* ClassName() const override { return u"AppViewActiveImage"; }

  cActiveImage& Picture() const { return *picture_; }
  cControlTreeBase& ExifTree() const { return *exif_tree_; }
  cWorldMapMenu& Map() const { return *map_; }
  cMapWidget& MapWidget() const { return *map_widget_; }
  // Shows where the active photo lies when no marker of the map stands for it.
  cControlMapMarkerBase& PositionMarker() const { return *position_marker_; }
  // The tile sources of the configuration (the built-in defaults where it names none).
  const cTileSources& Sources() const;
  // Reads them from the configuration, which is loaded only once the window was built (at the
  // start-up passes), and shows the map's kind from them.
  void ReadMapSources();

  // The handlers the controller installs on the collection and the directory preview.
  i32 ActiveChanged(cImage* photo);
  i32 PhotoLocation(cImage* photo);
  i32 PhotoShown(cImage* photo, const cCoordinate& coordinate);
  i32 Leave(cImage* photo);
  i32 Removed(cImage* photo);
  i32 BeforeSavingAll();
  // The photo's file was renamed from `oldPath`: its map markers, the picture and the EXIF tree
  // (when it is the shown photo) follow the new name. Answers the number of markers moved.
  i32 PhotoRenamed(cImage& photo, const std::u16string& oldPath);
  // The location device's new position: while a route is recorded it joins the route.
  i32 PositionChanged(const cCoordinate& position);

  // --- the narrative (the Text tab's editor on "RectangleHtml")
  // nullptr when the window has no narrative page.
  cTextEditHtml* Narrative() const { return narrative_; }
  cQtTextEditWidget* NarrativeWidget() const { return narrative_widget_; }
  // The map marker whose description the editor shows; nullptr while it shows a photo's narrative.
  cControlMapMarkerBase* NarrativeOwner() const { return narrative_owner_; }
  // The format toolbar above the editor; nullptr when the window has no narrative page.
  cTextFormatControls* FormatControls() const { return format_controls_.get(); }
  // A marker chosen on the map: an edited narrative is stored where it came from, then the
  // marker's own narrative (a marker without a photo) is shown.
  void SwitchNarrativeOwner(cControlMapMarkerBase* marker);
  // "Copy Tags to Text": `text` goes to the end of the shown photo's narrative, whose formatting
  // stays. 0xc00000e1 when no photo is shown.
  i32 AppendToNarrative(const std::u16string& text);

 private:
  // The map on the window's "ECNativeMap1", its pointer text on "TextMapCoordinate".
  void BuildMap(QWidget* form);
  // The photo's place on the map: its marker selected, or the position marker moved there.
  void ShowOnMap(cImage& photo, const cCoordinate& coordinate);
  // A click on the map (not on a marker) becomes the device's position, as "Set location" does.
  static i32 OnMapClick(void* context, cVisibleBase* sender);
  static i32 OnSetPhotoLocation(void* context, cVisibleBase* sender);
  cPopupItemBase* set_photo_location_ = nullptr;  // the map's context menu's
  void LoadNarrative(cImage& photo);
  // An edited narrative goes into the photo's document; the photo is marked changed.
  void StoreNarrative(cImage& photo);
  // An edited narrative becomes the owning marker's description and title.
  void StoreMarkerNarrative();
  void ClearNarrative();
  // A followed link: a photo's name shows that photo (Back returns), anything else opens outside.
  static i32 OnNarrativeLink(void* context, cTextEditBase* editor, const std::u16string& link, i32 x, i32 y);
  cQtTextEditWidget* narrative_widget_ = nullptr;  // the window's
  cTextEditHtml* narrative_ = nullptr;             // the widget's engine
  std::unique_ptr<cTextFormatControls> format_controls_;
  cControlMapMarkerBase* narrative_owner_ = nullptr;
  // The photo whose narrative the editor holds (compared, never followed).
  const cImage* narrative_photo_ = nullptr;

  cAppViews& parent_;
  cDirectoryLoadView& loader_;
  cMapWidget* map_widget_ = nullptr;  // the window's
  std::unique_ptr<cTileSources> sources_;
  std::unique_ptr<cControlTextboxBase> coordinate_text_;
  std::unique_ptr<cWorldMapMenu> map_;
  cControlMapMarkerBase* position_marker_ = nullptr;  // the map's
  std::unique_ptr<cDeviceLocationBase> location_;
  std::unique_ptr<cControlTreeBase> exif_tree_;
  std::unique_ptr<cImageScroller> picture_scroller_;
  std::unique_ptr<cActiveImage> picture_;
};

class cAppViews : public cViewOwnerBase {
 public:
  cAppViews(cVisibleBase* root, QWidget* layoutTop, cImageWindowGrid& collection, cDirectoryLoadView& loader,
            cTagGrid& tags);
  ~cAppViews() override;
  const char16_t* ClassName() const override { return u"AppViews"; }

  cAppViewSelectionOwner& Selection() const { return *selection_; }
  cAppViewActiveImageOwner& ActiveImageOwner() const { return *active_image_; }
  cImageWindowGrid& Collection() const { return collection_; }
  cDirectoryLoadView& Loader() const { return loader_; }
  cTagGrid& Tags() const { return tags_; }

  // The module's data dump: the active photo's EXIF structure below `tag`, and into the log.
  virtual cMarkupTag* DumpActivePhotoExif(cMarkupTag* tag);
  // The collection's active-changed, photo-removed and before-saving-all hooks.
  virtual void SetCollectionActiveHook(i32 (*fn)(void*, cImageOwnerBase*, cImage*), void* context);
  virtual void SetCollectionRemovedHook(i32 (*fn)(void*, cImageOwnerBase*, cImage*), void* context);
  virtual void SetCollectionBeforeSaveHook(i32 (*fn)(void*, cImageOwnerBase*, cImage*), void* context);
  virtual i32 PictureBestFit();
  virtual i32 PictureActualSize();
  // Fits the picture into its scroll box (after resizing and tab changes).
  virtual i32 PictureRefit();
  // "Save Picture": what the picture shows goes into its photo, which is saved when changed.
  virtual i32 PictureSave();
  // After every tab change: the picture shows the active photo of the collection the tab works
  // on (the directory preview on "TabDirectories"), then fits.
  virtual i32 OnTabChanged(const std::u16string& tabName);
  // --- the map ---
  cWorldMapMenu& MainMap() const;
  // "Topo Map", "Street Map", "Satellite Map", "Open Street Maps": the kind (4, 5, 3, 2).
  virtual i32 MapShowKind(int kind);
  // "Create Map Markers": a photo marker for every selected photo of the collection with a
  // location, at that location. Answers the number of markers made.
  virtual i32 MapMarkersForSelection();
  // "Clear Map".
  virtual i32 MapClearAll();
  // "Local Map Storage": starts downloading the view's area for the levels above, or cancels the
  // download that runs. Answers the control's code.
  virtual i32 MapLocalStorage();
  bool MapDownloading() const;
  // "Load GPS Tracks": the chosen track or overlay file is opened on the map; then the photos its
  // markers (and every other overlay's) stand for join the collection, those not in it yet.
  // Answers the number of photos added, or the map's failure when no file was opened.
  virtual i32 MapLoadTracks();
  // The photos the map's markers stand for that are not in the collection join it. Answers how
  // many were added.
  i32 AddMapPhotos();
  // "Show Track Points".
  virtual i32 MapShowTrackPoints(bool on);
  // "Create Route" / "End Route": starts or stops recording the device location's route. Answers
  // the route's new state (2 recording, 3 stopped and saved).
  virtual i32 MapToggleRoute();
  bool MapRecordingRoute() const;
  // "Save As": the selected marker's overlay, else the overlay of the markers made in the
  // program, else the last one opened, is saved as KML under a name the user chooses.
  // 0xc00000e1 when the map has no overlay (the user is told).
  virtual i32 MapSaveAs();
  // The collection's photo of the marker's file; the placeholder when the marker has none or the
  // photo is not in the collection.
  cImage* MarkerPhoto(cControlMapMarkerBase* marker) const;
  // "Set photo location" of the map's context menu: the active photo of the collection the window
  // shows gets `position` as its GPS position (marked changed; its next save writes only that).
  // 0xc00000e1 without an active photo, 0x900000e3 for a position that is not valid.
  virtual i32 MapSetPhotoLocation(const cCoordinate& position);
  // The map's selection callback: the marker's photo becomes the active photo, alone.
  static i32 OnMarkerSelected(void* context, cControlMapBase* map, cControlMapMarkerBase* marker);

  // A photo's file was renamed or moved (cPhoto's rename listener, which the window installs):
  // every view that names it by its path follows. Re-entry from the picture's own data is ignored.
  virtual i32 PhotoRenamed(cPhoto& photo, const std::u16string& oldPath);
  static void OnPhotoRenamed(void* context, cPhoto& photo, const std::u16string& oldPath);

  // "Copy Tags to Text": the text of every non-empty selected cell of the tag grid, each on a line
  // of its own, is added to the end of the shown photo's narrative, which is stored into the
  // photo. Answers the number of cells copied.
  virtual i32 CopyTagsToNarrative();

  // A photo named by a link: the current photo goes on the back list, the named one is shown.
  virtual i32 GoToPhotoByName(const std::u16string& name);
  // Back to the photo before; answers how many names are left.
  virtual i32 GoBack();
  // The picture's "Back" item: back, and the item is disabled when nothing is left.
  virtual i32 OnBackItem();

  // The hooks the active-image owner installs on the collection and the directory preview.
  static i32 OnActiveChanged(void* context, cImageOwnerBase* owner, cImage* photo);
  static i32 OnRemoved(void* context, cImageOwnerBase* owner, cImage* photo);
  static i32 OnBeforeSaveAll(void* context, cImageOwnerBase* owner, cImage* photo);

 private:
  cImageWindowGrid& collection_;
  cDirectoryLoadView& loader_;
  cTagGrid& tags_;
  std::unique_ptr<cAppViewSelectionOwner> selection_;
  std::unique_ptr<cAppViewActiveImageOwner> active_image_;
  bool following_rename_ = false;
};

// The controller while it exists.
cAppViews* AppViews();
