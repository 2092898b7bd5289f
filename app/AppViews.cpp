/*
 * Wires the window's views together. cAppViews owns a selection owner (status line, progress bar,
 * tag grid following) and an active-image owner (picture, EXIF tree, map, narrative editor), and
 * routes events between them. The collection, the directory preview, the map and the editor call
 * back through static functions that get the owning object as a void* context. Each destructor
 * unhooks what its constructor hooked. The active-image owner binds the narrative editor either to
 * a photo (narrative_photo_) or to a map marker (narrative_owner_), storing edits into the current
 * owner before switching. A file-level pointer to the single cAppViews lets the module data dump
 * reach the active photo's EXIF.
 */
#include "app/AppViews.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

#include "app/ActiveImage.h"
#include "devices/posix/DeviceZipFile.h"
#include "devices/qt/DeviceLocation.h"
#include "exif/ExifDump.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"
#include "grid/view/TagGrid.h"
#include "maps/TileSources.h"
#include "maps/qt/MapWidget.h"
#include "maps/view/MapOverlay.h"
#include "maps/view/WorldMap.h"
#include "markup/AppConfigXml.h"
#include "markup/Coordinate.h"
#include "markup/MarkupTag.h"
#include "narrative/NarrativeHtml.h"
#include "narrative/PhotoNarrative.h"
#include "narrative/qt/QtTextEditWidget.h"
#include "narrative/qt/TextFormatControls.h"
#include "narrative/view/TextEditHtml.h"
#include "photos/view/ExifTree.h"
#include "photos/view/ImageArray.h"
#include "scan/view/DirectoryLoadView.h"
#include "visual/ControlMenuBase.h"
#include "visual/qt/ControlTextbox.h"
#include "visual/qt/ControlTree.h"
#include "visual/qt/PaintSurface.h"
#include "visual/qt/PopupMenu.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ViewBase)

namespace {

// Set at the end of the cAppViews constructor and cleared by its destructor only if it still
// points at that object; null outside that span, which AppViews() callers must handle.
cAppViews* gAppViews = nullptr;

// Comes last in every pass: its dump adds to what the other modules wrote.
class cAppViewsModule : public cModules {
 public:
  cAppViewsModule() : cModules(u"AppViews") { Register(); }
  u32 Priority() const override { return 144; }
  // With no views, or no active photo, the tag passes through untouched.
  cMarkupTag* DataDump(cMarkupTag* tag) override {
    return gAppViews != nullptr ? gAppViews->DumpActivePhotoExif(tag) : tag;
  }
};
cAppViewsModule gAppViewsModule;

// Finds a descendant of root by type and object name, searching recursively as findChild does by
// default; a null root or no match gives null.
template <typename T>
T* FindIn(QWidget* root, const char* name) {
  return root != nullptr ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

cAppViews* AppViews() { return gAppViews; }

// --- cViewOwnerBase ---

cViewOwnerBase::cViewOwnerBase(cVisibleBase* parent, QWidget* layout)
    : cControlObject(parent, layout != nullptr ? std::make_unique<cQtPlatform>(layout) : nullptr) {
  UpdateDebugName();
}

// --- cAppViewSelectionOwner ---

cAppViewSelectionOwner::cAppViewSelectionOwner(cAppViews& controller, QWidget* layout, cImageWindowGrid& collection,
                                               cDirectoryLoadView& loader, cTagGrid& tags)
    : cViewOwnerBase(&controller, layout), collection_(collection), loader_(loader), tags_(tags) {
  // The collection and the loader both report messages and progress here with this as context; the
  // destructor resets each, since the raw context would otherwise outlive the object.
  collection_.SetMessageCallback(&cAppViewSelectionOwner::OnStatusText, this);
  collection_.SetProgressCallback(&cAppViewSelectionOwner::OnProgress, this);
  // The status line is brought up to date after every click on a thumbnail.
  collection_.SetClickedHook([](void* context, cImageOwnerBase*,
                                cImage*) { return static_cast<cAppViewSelectionOwner*>(context)->ShowCountsHook(); },
                             this);
  loader_.SetMessageCallback(&cAppViewSelectionOwner::OnStatusText, this);
  loader_.SetProgressCallback(&cAppViewSelectionOwner::OnProgress, this);
  UpdateDebugName();
}

cAppViewSelectionOwner::~cAppViewSelectionOwner() {
  collection_.SetMessageCallback(nullptr, nullptr);
  collection_.SetProgressCallback(nullptr, nullptr);
  collection_.ClearClickedHook();
  loader_.SetMessageCallback(nullptr, nullptr);
  loader_.SetProgressCallback(nullptr, nullptr);
}

// Status widgets are looked up in the top-level window of this owner's layout on each call, not
// cached.
QWidget* cAppViewSelectionOwner::Form() const {
  auto* layout = static_cast<QWidget*>(FrameworkControl());
  return layout != nullptr ? layout->window() : nullptr;
}

// A missing label is ignored; the answer is 0 either way.
i32 cAppViewSelectionOwner::StatusText(const std::u16string& text) {
  const QString shown = QString::fromStdU16String(text);
  if (auto* label = FindIn<QLabel>(Form(), "StatusFileCount")) label->setText(shown);
  return 0;
}

i32 cAppViewSelectionOwner::Progress(i32 percent) {
  auto* bar = FindIn<QProgressBar>(Form(), "StatusFileProgress");
  if (bar == nullptr) return 0;
  // A negative percent hides the bar; for example, 40 shows it at 40 on a 0 to 100 range.
  if (percent < 0) {
    bar->hide();
  } else {
    bar->setRange(0, 100);
    bar->setValue(percent);
    bar->show();
  }
  return 0;
}

i32 cAppViewSelectionOwner::ShowCountsHook() { return collection_.ShowCounts(); }

// Null text becomes an empty string before it is shown.
i32 cAppViewSelectionOwner::OnStatusText(void* context, cClassRoot* sender, const char16_t* text) {
  auto* owner = static_cast<cAppViewSelectionOwner*>(context);
  const std::u16string shown = text != nullptr ? text : u"";
  // The Select tab repeats the collection's counts beside its thumbnails.
  if (sender == &owner->collection_)
    if (auto* label = FindIn<QLabel>(owner->Form(), "SelectText")) label->setText(QString::fromStdU16String(shown));
  // Text from any sender, loader included, also reaches the status label.
  return owner->StatusText(shown);
}

i32 cAppViewSelectionOwner::OnProgress(void* context, cClassRoot*, i32 percent) {
  return static_cast<cAppViewSelectionOwner*>(context)->Progress(percent);
}

// Moves the tag grid's selection to the active photo's row; a photo with no row leaves the grid
// alone.
void cAppViewSelectionOwner::FollowActiveInGrid(const cImage* photo) {
  if (!IsPhoto(photo)) return;
  const i32 row = tags_.RowOfPhoto(photo);
  if (row < 0) return;
  cControlGridBase& grid = tags_.Grid();
  // A selection that already touches the row stays as the user made it.
  for (i32 i = 0; i < grid.SelectedCount(); ++i)
    if (grid.SelectedCell(i).row == row) return;
  // Keeps the column of the first selected cell, or column 0 with nothing selected. For example,
  // cells at column 3 rows 5 and 6 and a photo on row 9 give column 3 row 9, scrolled into view.
  const i32 column = grid.SelectedCount() > 0 ? grid.SelectedCell(0).column : 0;
  (void)grid.SelectCell(column, row);
  (void)grid.ScrollIntoView(column, row);
}

// --- cAppViewActiveImageOwner ---

cAppViewActiveImageOwner::cAppViewActiveImageOwner(cAppViews& controller, QWidget* layout, cDirectoryLoadView& loader)
    : cViewOwnerBase(&controller, layout), parent_(controller), loader_(loader) {
  // Controls are found by name in the layout's window; missing ones come through as null.
  QWidget* form = layout != nullptr ? layout->window() : nullptr;
  exif_tree_ = std::make_unique<cControlTree>(this, FindIn<QTreeWidget>(form, "ExifDataTree"));
  // Runs before picture_ exists; its right-click lambda reads picture_ only when the menu is used.
  BuildMap(form);
  picture_scroller_ = std::make_unique<cImageScroller>(this, FindIn<QScrollArea>(form, "ScrollBoxActiveImg"));
  picture_ =
      std::make_unique<cActiveImage>(this, FindIn<cPaintSurface>(form, "EditPictureView"), picture_scroller_.get());
  // When the picture leaves a photo, Leave stores the edited narrative into that photo.
  picture_->SetLeaveHook(
      [](void* context, cImage* photo, i32) { return static_cast<cAppViewActiveImageOwner*>(context)->Leave(photo); },
      this);
  narrative_widget_ = FindIn<cQtTextEditWidget>(form, "RectangleHtml");
  if (narrative_widget_ != nullptr) {
    // The dynamic_cast leaves narrative_ null when the editor is another kind, and the narrative
    // methods then return early.
    narrative_ = dynamic_cast<cTextEditHtml*>(&narrative_widget_->Editor());
    // The toolbar goes above the editor on the same page.
    if (auto* page = narrative_widget_->parentWidget(); page != nullptr && page->layout() != nullptr) {
      format_controls_ = std::make_unique<cTextFormatControls>(page);
      // Placed at index 0 only when the page uses a box layout.
      if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) box->insertWidget(0, format_controls_->Widget());
      (void)format_controls_->Bind();
      (void)format_controls_->Attach(*narrative_widget_);
    }
    if (narrative_ != nullptr) {
      tLinkFn fn = &cAppViewActiveImageOwner::OnNarrativeLink;
      void* context = this;
      narrative_->SetLinkCallback(fn, context);
    }
  }
  // The collection and the directory preview both lead the picture.
  parent_.SetCollectionActiveHook(&cAppViews::OnActiveChanged, &parent_);
  parent_.SetCollectionRemovedHook(&cAppViews::OnRemoved, &parent_);
  parent_.SetCollectionBeforeSaveHook(&cAppViews::OnBeforeSaveAll, &parent_);
  loader_.SetPreviewActiveChangedHook(&cAppViews::OnActiveChanged, &parent_);
  loader_.SetPreviewPhotoRemovedHook(&cAppViews::OnRemoved, &parent_);
  loader_.SetPreviewBeforeSaveAllHook(&cAppViews::OnBeforeSaveAll, &parent_);
  UpdateDebugName();
}

void cAppViewActiveImageOwner::BuildMap(QWidget* form) {
  // The built-in sources until the configuration is read (ReadMapSources, after start-up).
  sources_ = std::make_unique<cTileSources>();
  // Without the map widget, only the sources and coordinate text are made, and map_ stays null.
  map_widget_ = FindIn<cMapWidget>(form, "ECNativeMap1");
  coordinate_text_ = std::make_unique<cControlTextbox>(this, FindIn<QLabel>(form, "TextMapCoordinate"));
  if (map_widget_ == nullptr) return;
  map_widget_->SetSources(*sources_);
  // Parented to the map widget, so Qt deletes the menu along with it.
  auto* menu = new QMenu(map_widget_);
  menu->setObjectName(QStringLiteral("MapContextMenu"));
  map_ = std::make_unique<cWorldMapMenu>(this, map_widget_->Map(), std::make_unique<cQtPlatform>(map_widget_),
                                         std::make_unique<cControlPopupMenu>(this, menu));
  map_->SetSources(*sources_);
  (void)map_->SetMapKind(map_->MapKind());
  // The widget still repaints: the control hears the component first and passes every event on.
  map_->SetForward(map_widget_);
  (void)map_->AddSetLocationItem();
  // KMZ archives are unpacked by the zip binding, which refuses entries that would land outside.
  map_->SetUnpackArchive([](const std::u16string& archive, const std::u16string& folder) {
    cDeviceZipFile zip(archive);
    return zip.ExtractAllTo(folder);
  });
  // The marker comes from the map; the destructor nulls this pointer before map_ is reset.
  position_marker_ = &map_->MakeRefMarker();
  map_->SetPointerTextControl(coordinate_text_.get());
  map_->SetSelectionCallback(&cAppViews::OnMarkerSelected, &parent_);
  map_->SetClickCallback(&cAppViewActiveImageOwner::OnMapClick, this);
  // "Local Map Storage" shows its progress on the status line's bar.
  (void)map_->SetProgressCallback(&cAppViewSelectionOwner::OnProgress, &parent_.Selection());
  // Whether the item is enabled is refreshed on each right click, following whether a photo is
  // shown.
  set_photo_location_ = map_->ContextMenu().AddItem(u"Set photo location", &OnSetPhotoLocation, this);
  // The degree values are ignored; the menu opens at the clicked point converted to screen
  // coordinates.
  QObject::connect(map_widget_, &cMapWidget::RightClicked, map_widget_, [this](QPoint at, double, double) {
    map_->PrepareContextMenu();
    if (set_photo_location_ != nullptr) (void)set_photo_location_->SetEnabled(IsPhoto(picture_->ShownPhoto()));
    const QPoint screen = map_widget_->mapToGlobal(at);
    (void)map_->ContextMenu().Popup({screen.x(), screen.y()});
  });
  // Tiles that cannot be kept are still shown; the user learns once why the map forgets them.
  QObject::connect(map_widget_, &cMapWidget::CacheNotWritable, map_widget_,
                   [this](const QString& why) { (void)map_->ShowMessage(u"Map", why.toStdU16String()); });
  // Positions come back through PositionChanged with this as context; the destructor clears the
  // callback before the device is released.
  location_ = std::make_unique<cDeviceLocation>();
  (void)location_->SetPositionCallback(
      [](void* context, const cCoordinate& position) {
        return static_cast<cAppViewActiveImageOwner*>(context)->PositionChanged(position);
      },
      this);
}

const cTileSources& cAppViewActiveImageOwner::Sources() const { return *sources_; }

void cAppViewActiveImageOwner::ReadMapSources() {
  // The tile sources live in the configuration, where the user can see and change them: they are
  // written there at once when it has none.
  if (sources_->Read(*AppConfig().TopElement()) == 0) {
    sources_->Write(*AppConfig().TopElement());
    (void)AppConfig().Save();
  }
  // Without a map, only the configuration is read or written.
  if (!map_) return;
  map_widget_->SetSources(*sources_);
  map_->SetSources(*sources_);
  // The kind the map already shows is kept when the new sources have one for it.
  const int kind = map_->MapKind();
  if (sources_->SourceOfKind(kind) != nullptr) {
    (void)map_->SetMapKind(kind);
    return;
  }
  // Nobody asked for this kind yet: no box stops the start. The map itself says that it has no
  // source, and the log says why.
  DebugLog().WriteLine(sources_->NoSourceMessage(kind));
  map_widget_->Map().SetTileSource(sources_->SourceNameOfKind(kind));
}

// A valid click position is passed to the location device as a reported position; an invalid one
// returns rc::kInvalid and leaves the device untouched.
i32 cAppViewActiveImageOwner::OnMapClick(void* context, cVisibleBase*) {
  auto* self = static_cast<cAppViewActiveImageOwner*>(context);
  const cCoordinate& at = self->map_->LastClickPosition();
  if (!at.IsValid()) return rc::kInvalid;
  return Location().SetPosition(at.LatitudeDegrees(), at.LongitudeDegrees(), cDeviceLocationBase::kReportedAltitude);
}

// Uses the pointer position when the item runs; cAppViews checks that a photo is shown and that
// the position is valid.
i32 cAppViewActiveImageOwner::OnSetPhotoLocation(void* context, cVisibleBase*) {
  auto* self = static_cast<cAppViewActiveImageOwner*>(context);
  cCoordinate at;
  self->map_->GetPointerPosition(at);
  return self->parent_.MapSetPhotoLocation(at);
}

i32 cAppViewActiveImageOwner::PositionChanged(const cCoordinate& position) {
  // Without a map, or in any other route state, the position is ignored and 0 returned.
  if (!map_ || map_->RouteState() != 2) return 0;
  const i32 result = map_->ShowLocationMarker(position.LatitudeDegrees(), position.LongitudeDegrees());
  (void)map_->HideLocationMarker();
  return result;
}

// The toolbar goes first, then callbacks into this object, then the picture, the location device
// and the map; position_marker_ is nulled before map_ because it came from the map.
cAppViewActiveImageOwner::~cAppViewActiveImageOwner() {
  format_controls_.reset();
  if (narrative_ != nullptr) {
    tLinkFn fn = nullptr;
    void* context = nullptr;
    narrative_->SetLinkCallback(fn, context);
  }
  parent_.SetCollectionActiveHook(nullptr, nullptr);
  parent_.SetCollectionRemovedHook(nullptr, nullptr);
  parent_.SetCollectionBeforeSaveHook(nullptr, nullptr);
  loader_.SetPreviewActiveChangedHook(nullptr, nullptr);
  loader_.SetPreviewPhotoRemovedHook(nullptr, nullptr);
  loader_.SetPreviewBeforeSaveAllHook(nullptr, nullptr);
  picture_.reset();
  picture_scroller_.reset();
  if (location_) (void)location_->SetPositionCallback(nullptr, nullptr);
  location_.reset();
  position_marker_ = nullptr;
  map_.reset();
  coordinate_text_.reset();
  exif_tree_.reset();
}

// Shows the photo, then its location, EXIF tree and narrative, restores focus, and finally moves
// the tag grid to the photo's row.
i32 cAppViewActiveImageOwner::ActiveChanged(cImage* photo) {
  // Refilling the EXIF tree must not take the keyboard from where the user works.
  QWidget* focus = QApplication::focusWidget();
  picture_->ShowPhoto(photo);
  const i32 result = PhotoLocation(photo);
  auto* tree = static_cast<QWidget*>(static_cast<cControlObject*>(exif_tree_.get())->FrameworkControl());
  if (focus != nullptr && focus != tree) focus->setFocus();
  parent_.Selection().FollowActiveInGrid(photo);
  return result;
}

// A non-photo passes an unset coordinate on to PhotoShown.
i32 cAppViewActiveImageOwner::PhotoLocation(cImage* photo) {
  cCoordinate where;
  if (IsPhoto(photo)) (void)photo->GetLocation(where);
  return PhotoShown(photo, where);
}

i32 cAppViewActiveImageOwner::PhotoShown(cImage* photo, const cCoordinate& coordinate) {
  // Worked out first, so a marker's pending edits are stored before the editor can be cleared or
  // reloaded below.
  const bool marker_owned = narrative_owner_ != nullptr && map_ && map_->HasMarker(narrative_owner_);
  if (marker_owned) StoreMarkerNarrative();
  // Nothing shown: the tree is emptied and the map keeps its place.
  if (!IsPhoto(photo) || !IsPhoto(picture_->ShownPhoto())) {
    if (position_marker_ != nullptr) (void)position_marker_->SetVisible(false);
    exif_tree_->Clear();
    // A marker's narrative stays in the editor while nothing is shown.
    if (!marker_owned) ClearNarrative();
    return 0;
  }
  // Showing a photo ends marker ownership of the narrative, deselecting the marker when it is
  // still on the map.
  if (narrative_owner_ != nullptr) {
    if (marker_owned) map_->ClearSelection();
    narrative_owner_ = nullptr;
  }
  ShowOnMap(*photo, coordinate);
  ShowExifTree(*exif_tree_, *photo);
  // The EXIF tree lists values; it has nothing to check.
  if (auto* tree = static_cast<QTreeWidget*>(static_cast<cControlObject*>(exif_tree_.get())->FrameworkControl())) {
    // Clears every item's check-state data, which removes its checkbox.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) (*it)->setData(0, Qt::CheckStateRole, QVariant());
    if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
  }
  // Loaded last, once narrative_owner_ is null, so the editor belongs to the photo.
  LoadNarrative(*photo);
  return 0;
}

i32 cAppViewActiveImageOwner::Leave(cImage* photo) {
  // The narrative is stored into the photo it was loaded from; a photo changed elsewhere (the tag
  // grid) is saved by the picture right after this. A marker's narrative never goes into a photo.
  if (IsPhoto(photo) && narrative_owner_ == nullptr) StoreNarrative(*photo);
  return 0;
}

// ---------------------------------------------------------------- the narrative

void cAppViewActiveImageOwner::ClearNarrative() {
  // Also forgets narrative_photo_, so StoreNarrative never writes the cleared text into a photo.
  if (narrative_ == nullptr) return;
  narrative_->ClearText();
  narrative_->ClearModified();
  narrative_->ClearUndo();
  narrative_photo_ = nullptr;
  narrative_widget_->TextLoaded();
}

void cAppViewActiveImageOwner::LoadNarrative(cImage& photo) {
  if (narrative_ == nullptr) return;
  // Shown again (a tab change, a new position): what is being typed stays.
  if (narrative_photo_ == &photo && narrative_->IsModified()) return;
  ClearNarrative();
  std::u16string html;
  // A photo without a narrative, or a failed read, leaves the editor empty but still bound to the
  // photo.
  if (PhotoNarrativeHtml(photo, html) == 0) {
    (void)narrative_->SetHtml(html);
    narrative_->ClearUndo();
  }
  narrative_photo_ = &photo;
  narrative_widget_->TextLoaded();
}

void cAppViewActiveImageOwner::StoreNarrative(cImage& photo) {
  // Only with edits, and only into the photo the text was loaded from; any other photo is left
  // alone.
  if (narrative_ == nullptr || !narrative_->IsModified() || narrative_photo_ != &photo) return;
  std::u16string html;
  (void)narrative_->GetHtml(html);
  // Marks the photo changed only when the stored narrative differs; an emptied one is removed.
  (void)SetPhotoNarrativeHtml(photo, html);
  narrative_->ClearModified();
  DebugLog().WriteLine(u"Text saved.");
}

void cAppViewActiveImageOwner::StoreMarkerNarrative() {
  // The HTML is wrapped in a narrative element and stored as the marker's description, which
  // SwitchNarrativeOwner parses back; the whole plain text becomes its title.
  if (narrative_ == nullptr || !narrative_->IsModified() || narrative_owner_ == nullptr) return;
  std::u16string html;
  (void)narrative_->GetHtml(html);
  cMarkupTag element;
  (void)WriteNarrativeElement(element, html);
  std::u16string description;
  element.Write(description, 0, false, 0);
  (void)narrative_owner_->SetDescription(description);
  std::u16string title;
  (void)narrative_->GetPlainText(title);
  (void)narrative_owner_->SetTitle(title);
  narrative_->ClearModified();
}

void cAppViewActiveImageOwner::SwitchNarrativeOwner(cControlMapMarkerBase* marker) {
  if (narrative_ == nullptr) return;
  // Pending edits go to their current owner: the marker if it is still on the map, otherwise
  // through PictureSave, which makes the picture leave its photo.
  if (narrative_->IsModified()) {
    if (narrative_owner_ != nullptr && map_ && map_->HasMarker(narrative_owner_)) {
      StoreMarkerNarrative();
    } else {
      (void)parent_.PictureSave();
    }
  }
  // The modified flag is cleared between the two assignments, so edits already stored are not seen
  // as pending for the new owner.
  narrative_owner_ = nullptr;
  narrative_->ClearModified();
  narrative_owner_ = marker;
  // The editor keeps its text unless the marker is on the map, has no photo file and has a
  // description.
  if (!IsMarker(marker) || !map_ || !map_->HasMarker(marker) || !marker->PhotoFile().empty() ||
      marker->Description().empty()) {
    return;
  }
  ClearNarrative();
  // A description written here holds a narrative element; one from a track file may be any text.
  cMarkupTag parsed;
  cMarkupTag* element = nullptr;
  std::u16string html;
  // Parsed quietly, so a plain-text description falls through and is shown as it is.
  if (parsed.ParseStringQuietly(marker->Description()) >= 0 && parsed.FindPathDeep(u"narrative", element) == 0 &&
      element != nullptr && ReadNarrativeElement(*element, html) == 0) {
    (void)narrative_->SetHtml(html);
  } else {
    (void)narrative_->SetHtml(marker->Description());
  }
  narrative_->ClearUndo();
  narrative_widget_->TextLoaded();
}

i32 cAppViewActiveImageOwner::AppendToNarrative(const std::u16string& text) {
  cImage* photo = picture_->ShownPhoto();
  // Only for a shown photo that owns the editor; rc::kNotFound otherwise, for example while a
  // marker's text is shown.
  if (narrative_ == nullptr || !IsPhoto(photo) || narrative_owner_ != nullptr) return rc::kNotFound;
  std::u16string plain;
  (void)narrative_->GetPlainText(plain);
  // A newline separates the text from what is already there, with none in an empty editor; it is
  // then stored into the photo at once.
  const std::u16string added = (plain.empty() ? u"" : u"\n") + text;
  (void)narrative_->InsertText(added, narrative_->Buffer().Length());
  narrative_->SetModified();
  StoreNarrative(*photo);
  return 0;
}

i32 cAppViewActiveImageOwner::OnNarrativeLink(void* context, cTextEditBase*, const std::u16string& link, i32, i32) {
  auto* self = static_cast<cAppViewActiveImageOwner*>(context);
  const QString trimmed = QString::fromStdU16String(link).trimmed();
  std::u16string target = trimmed.toStdU16String();
  // Local links come with backslashes, the program's own path form (a link someone wrote with
  // slashes is made alike), so the collection finds the photo by them.
  std::replace(target.begin(), target.end(), u'/', u'\\');
  // Any link containing an http or https prefix opens in the browser, even one ending in an image
  // suffix.
  const bool web = trimmed.contains(QStringLiteral("http://")) || trimmed.contains(QStringLiteral("https://"));
  // Compared in lower case, so "a.JPG" gives "jpg", as Qt lists its readable formats.
  const QByteArray extension = QFileInfo(trimmed).suffix().toLower().toLatin1();
  if (!web && !extension.isEmpty() && QImageReader::supportedImageFormats().contains(extension)) {
    // Back is enabled on the window and in the picture's menu, so the jump can be undone through
    // GoBack.
    if (QWidget* form = static_cast<QWidget*>(self->FrameworkControl())) {
      if (auto* back = FindIn<QPushButton>(form->window(), "Back")) back->setEnabled(true);
    }
    (void)self->parent_.GoToPhotoByName(target);
    if (cPopupItemBase* item = self->picture_->BackItem()) (void)item->SetEnabled(true);
    return 0;
  }
  // Other links go to the desktop's handler, with fromUserInput turning the text into a URL.
  QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdU16String(target)));
  return 0;
}

void cAppViewActiveImageOwner::ShowOnMap(cImage& photo, const cCoordinate& coordinate) {
  if (!map_) return;
  // Without a set coordinate, the position marker hides and the view stays where it was.
  if (!coordinate.IsSet()) {
    (void)position_marker_->SetVisible(false);
    return;
  }
  (void)map_->ShowLocation(coordinate);
  // A marker that stands for the photo is selected (without telling the selection callback, which
  // would make the photo active again); otherwise the position marker shows where it lies.
  cControlMapMarkerBase* marker = nullptr;
  // Finds a marker carrying this photo's file name.
  if (map_->FindByPhotoFile(marker, photo.FileName()) == 0 && IsMarker(marker)) {
    (void)position_marker_->SetVisible(false);
    (void)map_->SelectMarker(*marker);
  } else {
    (void)position_marker_->SetCoordinate(coordinate);
    (void)position_marker_->SetVisible(true);
  }
}

i32 cAppViewActiveImageOwner::Removed(cImage* photo) {
  // The photo's markers leave the map before the picture is told of the removal.
  if (map_ && IsPhoto(photo)) (void)map_->RemoveByPhotoFile(photo->FileName());
  const i32 result = picture_->PhotoRemoved(photo);
  // The picture stored an edited narrative when it left the photo; the editor must not keep it.
  if (photo == narrative_photo_ && narrative_owner_ == nullptr) ClearNarrative();
  return result;
}

// Makes the picture leave its photo, so an edited narrative is stored before everything is saved.
i32 cAppViewActiveImageOwner::BeforeSavingAll() { return picture_->Leave(); }

i32 cAppViewActiveImageOwner::PhotoRenamed(cImage& photo, const std::u16string& oldPath) {
  i32 moved = 0;
  if (map_) {
    std::u16string oldTitle;
    (void)cFilenameString(oldPath).Title(oldTitle);
    cControlMapMarkerBase* marker = nullptr;
    // A marker that took the new name no longer answers to the old one, so the loop ends; the
    // bound only guards against a marker that would keep its old name.
    for (i32 guard = 0; guard < 100000 && map_->FindByPhotoFile(marker, oldPath) == 0 && IsMarker(marker); ++guard) {
      // The marker keeps where it stands (it may have been placed by hand) and a title the user gave it.
      const cCoordinate where = marker->Position();
      const std::u16string title = marker->Title();
      (void)marker->SetPhotoFile(photo.FileName());
      (void)marker->SetCoordinate(where);
      // Only a title different from the old file's title is put back.
      if (title != oldTitle) (void)marker->SetTitle(title);
      // A marker that still holds the old path stops the loop without being counted.
      if (marker->PhotoFile() == oldPath) break;
      ++moved;
    }
  }
  // The EXIF tree is refilled when the picture follows the rename.
  if (picture_->FollowRename(&photo) == 0) ShowExifTree(*exif_tree_, photo);
  return moved;
}

// --- cAppViews ---

cAppViews::cAppViews(cVisibleBase* root, QWidget* layoutTop, cImageWindowGrid& collection, cDirectoryLoadView& loader,
                     cTagGrid& tags)
    : cViewOwnerBase(root, layoutTop), collection_(collection), loader_(loader), tags_(tags) {
  QWidget* form = layoutTop != nullptr ? layoutTop->window() : nullptr;
  // The selection owner is made first, because the active-image owner's map setup takes
  // parent_.Selection() for progress.
  selection_ = std::make_unique<cAppViewSelectionOwner>(*this, FindIn<QWidget>(form, "GroupLayout"), collection_,
                                                        loader_, tags_);
  active_image_ = std::make_unique<cAppViewActiveImageOwner>(*this, FindIn<QWidget>(form, "PhotoDataLayout"), loader_);
  // The picture's Back item runs OnBackItem, which also disables the item when there is nothing
  // left to go back to.
  active_image_->Picture().SetBackHandler([this] { return OnBackItem(); });
  UpdateDebugName();
  // Published only once both owners exist, for the module data dump.
  gAppViews = this;
}

// The active-image owner goes before the selection owner, the reverse of construction.
cAppViews::~cAppViews() {
  if (gAppViews == this) gAppViews = nullptr;
  active_image_.reset();
  selection_.reset();
}

i32 cAppViews::PhotoRenamed(cPhoto& photo, const std::u16string& oldPath) {
  // The picture's own data takes the new name too, and tells the listener again.
  if (following_rename_) return 0;
  // Renames of non-image photos are ignored.
  auto* image = dynamic_cast<cImage*>(&photo);
  if (image == nullptr) return 0;
  following_rename_ = true;
  const i32 moved = active_image_->PhotoRenamed(*image, oldPath);
  following_rename_ = false;
  // For example, "Renamed a.jpg to b.jpg: 2 map marker(s) follow".
  DebugLog().WriteLine(u"Renamed " + oldPath + u" to " + photo.FileName() + u": " + DecimalText(moved) +
                       u" map marker(s) follow");
  return moved;
}

void cAppViews::OnPhotoRenamed(void* context, cPhoto& photo, const std::u16string& oldPath) {
  (void)static_cast<cAppViews*>(context)->PhotoRenamed(photo, oldPath);
}

// Dumps the active collection photo's EXIF segment as markup and writes it to the log; the
// incoming tag is returned in every case.
cMarkupTag* cAppViews::DumpActivePhotoExif(cMarkupTag* tag) {
  cImage* photo = collection_.ActivePhoto();
  if (tag == nullptr || !IsPhoto(photo)) return tag;
  cMarkupTag* out = nullptr;
  if (DumpMarkup(photo->ExifSegment(), *tag, out) < 0 || out == nullptr) return tag;
  std::u16string text;
  (void)out->WriteToString(text, 0, true, 2);
  DebugLog().WriteLine(text);
  return tag;
}

void cAppViews::SetCollectionActiveHook(i32 (*fn)(void*, cImageOwnerBase*, cImage*), void* context) {
  // A null function clears the hook instead of installing it, and the context is then ignored.
  if (fn == nullptr)
    collection_.ClearActiveChangedHook();
  else
    collection_.SetActiveChangedHook(fn, context);
}

void cAppViews::SetCollectionRemovedHook(i32 (*fn)(void*, cImageOwnerBase*, cImage*), void* context) {
  if (fn == nullptr)
    collection_.ClearPhotoRemovedHook();
  else
    collection_.SetPhotoRemovedHook(fn, context);
}

void cAppViews::SetCollectionBeforeSaveHook(i32 (*fn)(void*, cImageOwnerBase*, cImage*), void* context) {
  if (fn == nullptr)
    collection_.ClearBeforeSaveAllHook();
  else
    collection_.SetBeforeSaveAllHook(fn, context);
}

i32 cAppViews::PictureBestFit() { return active_image_->Picture().BestFit(); }

i32 cAppViews::PictureActualSize() { return active_image_->Picture().ActualSize(); }

i32 cAppViews::PictureRefit() { return active_image_->Picture().BestFit(); }

// Saving means leaving the photo, which stores a pending narrative through the leave hook.
i32 cAppViews::PictureSave() { return active_image_->Picture().Leave(); }

// The quest tab only refits; the directories tab shows the preview's active photo, any other tab
// the collection's, and then refits.
i32 cAppViews::OnTabChanged(const std::u16string& tabName) {
  if (tabName == u"TabQuest") return PictureRefit();
  cImageOwnerBase& shown = tabName == u"TabDirectories" ? static_cast<cImageOwnerBase&>(loader_.Preview())
                                                        : static_cast<cImageOwnerBase&>(collection_);
  (void)active_image_->ActiveChanged(shown.ActivePhoto());
  (void)PictureRefit();
  return 0;
}

// --- the map ---

cWorldMapMenu& cAppViews::MainMap() const { return active_image_->Map(); }

i32 cAppViews::MapShowKind(int kind) { return MainMap().SetMapKind(kind); }

// Adds one marker per selected photo that has a set location, and answers how many were made.
i32 cAppViews::MapMarkersForSelection() {
  i32 made = 0;
  for (int i = 0; i < collection_.Count(); ++i) {
    cImage* photo = collection_.PhotoAt(i);
    cCoordinate where;
    if (!IsPhoto(photo) || !photo->IsSelected() || !photo->GetLocation(where) || !where.IsSet()) continue;
    cControlMapMarkerBase& marker = MainMap().AddPhotoMarker(photo->FileName());
    // The photo's own location wins over what its file says (a position set and not yet saved).
    (void)marker.SetCoordinate(where);
    ++made;
  }
  return made;
}

i32 cAppViews::MapClearAll() { return MainMap().ClearMap(); }

bool cAppViews::MapDownloading() const { return active_image_->MapWidget().Service().Downloading(); }

i32 cAppViews::MapLocalStorage() {
  if (MapDownloading()) return MainMap().CancelTileDownload();
  return MainMap().StartTileDownload();
}

i32 cAppViews::MapLoadTracks() {
  GB_RETURN_IF_FAILED(MainMap().ChooseOverlayFile());
  return AddMapPhotos();
}

// Adds each file the map names that the collection does not already know.
i32 cAppViews::AddMapPhotos() {
  std::vector<std::u16string> files;
  MainMap().CollectPhotoFiles(files);
  std::vector<std::u16string> missing;
  for (const std::u16string& file : files) {
    // The missing list also weeds out repeats: for files a, b, a with b known, only a is added and
    // 1 is answered.
    const bool known =
        IsPhoto(collection_.FindByName(file)) || std::find(missing.begin(), missing.end(), file) != missing.end();
    if (!known) missing.push_back(file);
  }
  if (missing.empty()) return 0;
  (void)collection_.AddPhotos(missing);
  return static_cast<i32>(missing.size());
}

i32 cAppViews::MapShowTrackPoints(bool on) { return MainMap().ShowOverlaysTrackPoints(on); }

i32 cAppViews::MapToggleRoute() { return MainMap().RouteCommand(cTrackRecord::kToggle); }

bool cAppViews::MapRecordingRoute() const { return MainMap().RouteState() == cTrackRecord::kRecording; }

// Saves the selected marker's overlay, else the first marker overlay, else the last overlay
// loaded.
i32 cAppViews::MapSaveAs() {
  cWorldMapMenu& map = MainMap();
  cControlMapMarkerBase& selected = map.SelectedMarker();
  cMapOverlay* overlay = IsMarker(&selected) ? selected.Owner() : nullptr;
  for (int i = 0; overlay == nullptr && i < map.OverlayCount(); ++i)
    if (std::u16string_view(map.Overlay(i)->TypeName()) == cMapMarkerOverlay::kTypeName) overlay = map.Overlay(i);
  if (overlay == nullptr && map.OverlayCount() > 0) overlay = map.Overlay(map.OverlayCount() - 1);
  if (overlay == nullptr) {
    (void)map.ShowMessage(u"Save As", u"The map has nothing to save: load a track or add a marker first.");
    return rc::kNotFound;
  }
  return overlay->SaveAs();
}

// The photo is checked before the position, so with no photo shown even an invalid position gives
// rc::kNotFound.
i32 cAppViews::MapSetPhotoLocation(const cCoordinate& position) {
  cImage* photo = active_image_->Picture().ShownPhoto();
  if (!IsPhoto(photo)) return rc::kNotFound;
  if (!position.IsValid()) return rc::kInvalid;
  const i32 result = photo->SetGpsLocation(position);
  // The picture already shows the photo: only the EXIF tree and the map follow its new place.
  (void)active_image_->PhotoLocation(photo);
  return result;
}

cImage* cAppViews::MarkerPhoto(cControlMapMarkerBase* marker) const {
  // A non-marker, or a marker with no photo file, yields the placeholder photo, which the
  // collection then makes active.
  if (!IsMarker(marker) || marker->PhotoFile().empty()) return &PlaceholderPhoto();
  return collection_.FindByName(marker->PhotoFile());
}

i32 cAppViews::OnMarkerSelected(void* context, cControlMapBase* /*map*/, cControlMapMarkerBase* marker) {
  auto* self = static_cast<cAppViews*>(context);
  // The narrative switches first, storing edits into its old owner before the active photo
  // changes.
  self->active_image_->SwitchNarrativeOwner(marker);
  cImage* photo = self->MarkerPhoto(marker);
  (void)self->collection_.SelectNone();
  (void)self->collection_.MakeActive(photo);
  if (IsPhoto(photo)) (void)self->collection_.ScrollTo(photo);
  return 0;
}

i32 cAppViews::CopyTagsToNarrative() {
  cControlGridBase& grid = tags_.Grid();
  std::u16string text;
  i32 copied = 0;
  // Each non-empty selected cell is copied and followed by a newline; the answer is the cell
  // count, 0 with none, or AppendToNarrative's failure.
  for (i32 i = 0; i < grid.SelectedCount(); ++i) {
    const auto cell = grid.SelectedCell(i);
    if (!grid.IsCell(cell.column, cell.row) || grid.Cell(cell.column, cell.row).empty()) continue;
    text += grid.Cell(cell.column, cell.row);
    text += u'\n';
    ++copied;
  }
  if (copied == 0) return 0;
  GB_RETURN_IF_FAILED(active_image_->AppendToNarrative(text));
  return copied;
}

i32 cAppViews::GoToPhotoByName(const std::u16string& name) { return collection_.GoToPhotoByName(name); }

i32 cAppViews::GoBack() { return collection_.GoBack(); }

i32 cAppViews::OnBackItem() {
  const i32 left = GoBack();
  // Once GoBack reports nothing left (0 or less), the picture's Back item is disabled.
  if (left <= 0)
    if (cPopupItemBase* item = active_image_->Picture().BackItem()) (void)item->SetEnabled(false);
  return left;
}

i32 cAppViews::OnActiveChanged(void* context, cImageOwnerBase*, cImage* photo) {
  return static_cast<cAppViews*>(context)->active_image_->ActiveChanged(photo);
}

i32 cAppViews::OnRemoved(void* context, cImageOwnerBase*, cImage* photo) {
  return static_cast<cAppViews*>(context)->active_image_->Removed(photo);
}

i32 cAppViews::OnBeforeSaveAll(void* context, cImageOwnerBase*, cImage*) {
  return static_cast<cAppViews*>(context)->active_image_->BeforeSavingAll();
}
