// The collection's editing operations: selecting and hiding, removing, moving, cut and insert,
// saving, and adding photos from files.
#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/FileList.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "photos/view/ImageOwnerBase.h"
#include "photos/view/ImageRectangle.h"

GB_MODULE(ImageOwnerEdit)

template <typename Pred>
int cImageOwnerBase::RemoveWhere(Pred take) {
  int removed = 0;
  for (int i = Count() - 1; i >= 0; --i) {
    cImage* photo = PhotoAt(i);
    if (!take(photo)) continue;
    CallRemoved(photo);
    if (photo == cut_photo_) cut_photo_ = &PlaceholderPhoto();
    if (photo == popup_target_) popup_target_ = &PlaceholderPhoto();
    if (DeletePhotoAt(i) >= 0) ++removed;
    collection_changed_ = true;
  }
  return removed;
}

i32 cImageOwnerBase::AfterVisibilityChange(bool scroll) {
  for (int i = 0; i < Count(); ++i) UpdateTile(PhotoAt(i), i == active_index_);
  Layout(true);
  FixActive();
  if (scroll) ScrollTo(ActivePhoto());
  RefreshCounts();
  return 0;
}

i32 cImageOwnerBase::HideActive() {
  cImage* photo = ActivePhoto();
  if (!IsPhoto(photo)) return rc::kFail;
  photo->SetHidden(true);
  UpdateTile(photo, false);
  RefreshCounts();
  Layout(true);
  FixActive();
  ScrollTo(ActivePhoto());
  return 0;
}

i32 cImageOwnerBase::RemoveActive() {
  cImage* photo = ActivePhoto();
  if (!IsPhoto(photo)) return rc::kFail;
  RemoveWhere([photo](cImage* p) { return p == photo; });
  last_flags_ = 0;
  FixActive();
  Layout(true);
  RefreshCounts();
  return 0;
}

i32 cImageOwnerBase::SelectAll() {
  for (int i = 0; i < Count(); ++i)
    if (!PhotoAt(i)->IsHidden()) SetSelected(PhotoAt(i), true, false);
  return RefreshCounts();
}

i32 cImageOwnerBase::SelectNone() {
  for (int i = 0; i < Count(); ++i)
    if (!PhotoAt(i)->IsHidden()) SetSelected(PhotoAt(i), false, false);
  return RefreshCounts();
}

i32 cImageOwnerBase::SelectInvert() {
  for (int i = 0; i < Count(); ++i)
    if (!PhotoAt(i)->IsHidden()) ToggleSelected(PhotoAt(i), false);
  return RefreshCounts();
}

i32 cImageOwnerBase::HideUnselected() {
  for (int i = Count() - 1; i >= 0; --i)
    if (!PhotoAt(i)->IsSelected()) PhotoAt(i)->SetHidden(true);
  return AfterVisibilityChange(true);
}

i32 cImageOwnerBase::HideInvert() {
  for (int i = Count() - 1; i >= 0; --i) PhotoAt(i)->SetHidden(!PhotoAt(i)->IsHidden());
  return AfterVisibilityChange(true);
}

i32 cImageOwnerBase::ShowAll() {
  for (int i = Count() - 1; i >= 0; --i) PhotoAt(i)->SetHidden(false);
  last_flags_ = 0;
  return AfterVisibilityChange(false);
}

i32 cImageOwnerBase::Cut() {
  cut_photo_ = IsPhoto(popup_target_) && IndexOf(popup_target_) >= 0 ? popup_target_ : &PlaceholderPhoto();
  return 0;
}

i32 cImageOwnerBase::InsertCut() {
  cImage* cut = cut_photo_;
  cut_photo_ = &PlaceholderPhoto();
  const int a = IndexOf(popup_target_);
  const int b = IndexOf(cut);
  if (!IsPhoto(cut) || a < 0 || b < 0 || a == b) return rc::kFail;
  cImage* active = ActivePhoto();
  GB_RETURN_IF_FAILED(DetachPhoto(cut));
  GB_RETURN_IF_FAILED(InsertPhotoAt(cut, b < a ? a - 1 : a));
  active_index_ = IndexOf(active);
  Layout(true);
  collection_changed_ = true;
  return 0;
}

i32 cImageOwnerBase::SavePhoto(cImage* photo) {
  DebugLog().WriteLine(u"Saving picture");
  return photo->Save();
}

i32 cImageOwnerBase::SaveChangedAsking() {
  CallBeforeSave();
  i32 answer = dlg::kNone;
  i32 saved = 0;
  for (int i = 0; i < Count(); ++i) {
    cImage* photo = PhotoAt(i);
    if (!photo->IsValid() || !photo->NeedsSaving()) continue;
    if (answer == dlg::kNoToAll || answer == dlg::kCancel) break;
    if (answer != dlg::kYesToAll)
      answer = AskYesNoCancel(ShownPath(photo->FileName()) + u" changed.  Do you want to save?");
    if (answer == dlg::kYes || answer == dlg::kYesToAll) {
      if (SavePhoto(photo) >= 0) ++saved;
    }
  }
  return saved;
}

i32 cImageOwnerBase::SaveChangedBeforeClose() {
  CallBeforeSave();
  i32 answer = dlg::kNone;
  for (int i = 0; i < Count(); ++i) {
    cImage* photo = PhotoAt(i);
    if (!photo->IsValid() || !photo->NeedsSaving()) continue;
    if (answer == dlg::kNoToAll) break;
    if (answer != dlg::kYesToAll)
      answer = AskYesNoCancel(ShownPath(photo->FileName()) + u" changed.  Do you want to save?");
    if (answer == dlg::kNo || answer == dlg::kNoToAll) continue;
    if (answer != dlg::kYes && answer != dlg::kYesToAll) return dlg::kCancel;
    // The save has told the user why it failed; what to do about it is theirs to say.
    while (SavePhoto(photo) < 0) {
      const i32 again = AskYesNoCancel(ShownPath(photo->FileName()) +
                                       u" could not be saved.\n\nYes: try again.\nNo: close without the changes to "
                                       u"this photo.\nCancel: keep Glimmerbox open.");
      if (again == dlg::kYes) continue;
      if (again == dlg::kNo) {
        DebugLog().WriteLine(u"Closing without the changes to a photo that could not be saved");
        break;
      }
      return dlg::kCancel;
    }
  }
  return 0;
}

i32 cImageOwnerBase::UnsavedCount() const {
  i32 n = 0;
  for (int i = 0; i < Count(); ++i)
    if (PhotoAt(i)->IsValid() && PhotoAt(i)->NeedsSaving()) ++n;
  return n;
}

i32 cImageOwnerBase::ShowUnsavedMarks() {
  i32 n = 0;
  for (int i = 0; i < Count(); ++i) {
    cImage* photo = PhotoAt(i);
    const bool unsaved = photo->IsValid() && photo->NeedsSaving();
    if (unsaved) ++n;
    if (auto* tile = dynamic_cast<cImageRectangle*>(photo)) (void)tile->ShowUnsaved(unsaved);
  }
  return n;
}

i32 cImageOwnerBase::SaveChanged() {
  CallBeforeSave();
  stopped_ = false;
  i32 result = 0;
  const int total = UnsavedCount();
  int done = 0;
  for (int i = 0; i < Count(); ++i) {
    cImage* photo = PhotoAt(i);
    if (!photo->NeedsSaving()) continue;
    // Photos already saved stay saved; the others keep their changes and their marks.
    if (StopRequested()) {
      stopped_ = true;
      DebugLog().WriteLine(u"Saving stopped by the user");
      break;
    }
    result = Worst(result, SavePhoto(photo));
    SaveStep(++done, total);
  }
  return result;
}

i32 cImageOwnerBase::RemoveSelected() {
  SaveChangedAsking();
  const int n = RemoveWhere([](cImage* p) { return p->IsSelected() && !p->IsHidden(); });
  last_flags_ = 0;
  FixActive();
  Layout(true);
  RefreshCounts();
  return n;
}

i32 cImageOwnerBase::RemoveUnselected() {
  SaveChangedAsking();
  const int n = RemoveWhere([](cImage* p) { return !p->IsSelected() && !p->IsHidden(); });
  last_flags_ = 0;
  FixActive();
  Layout(true);
  RefreshCounts();
  return n;
}

i32 cImageOwnerBase::RemoveMissing() {
  const int n = RemoveWhere([](cImage* p) { return FileStorage().FileExists(p->FileName()) < 0; });
  last_flags_ = 0;
  FixActive();
  Layout(true);
  RefreshCounts();
  return n;
}

i32 cImageOwnerBase::MoveSelected() {
  std::u16string folder;
  if (FileStorage().ChooseFolder(folder, u"Choose a directory:") < 0 || folder.empty() || Count() == 0) return 0;
  FileStorage().SetCurrentFolder(folder);
  // Moving takes the files out of their folders: the user confirms what goes where first.
  int to_move = 0;
  for (int i = 0; i < Count(); ++i) {
    cImage* photo = PhotoAt(i);
    cFilenameString destination(photo->FileName());
    destination.SetDirectory(folder);
    if (photo->IsSelected() && !photo->IsHidden() && !destination.PathsEqual(photo->FileName())) ++to_move;
  }
  if (to_move == 0) return 0;
  // The folder as the user knows it: native separators, no trailing one.
  std::u16string shown_folder = folder;
  while (shown_folder.size() > 1 && shown_folder.back() == u'\\') shown_folder.pop_back();
  if (AskOkCancel(u"Move " + DecimalText(to_move) + (to_move == 1 ? u" photo" : u" photos") + u" to " +
                  ShownPath(shown_folder) + u"?") != dlg::kOk)
    return 0;
  i32 answer = dlg::kNone;  // the last answer about a file already there, kept for the batch
  std::u16string not_moved;
  int moved = 0;
  for (int i = Count() - 1; i >= 0; --i) {
    cImage* photo = PhotoAt(i);
    if (!photo->IsSelected() || photo->IsHidden()) continue;
    cFilenameString destination(photo->FileName());
    destination.SetDirectory(folder);
    const cFilenameString source = photo->FileName();
    // A photo already in that folder stays where it is.
    if (destination.PathsEqual(source)) continue;
    bool replace = false;
    if (FileStorage().FileExists(destination) == 0) {
      if (answer != dlg::kYesToAll && answer != dlg::kNoToAll)
        answer =
            AskYesNoCancel(ShownPath(destination) + u" already exists.\r\nReplace it with " + ShownPath(source) + u"?");
      // Closing the question is no permission either: the move stops as on Cancel.
      if (answer == dlg::kCancel || answer == dlg::kNone) break;
      if (answer == dlg::kNo || answer == dlg::kNoToAll) continue;
      replace = true;
    }
    // The changes go with the file; a photo whose changes cannot be saved stays, or they would be
    // lost with it.
    if (photo->NeedsSaving() && SavePhoto(photo) < 0) {
      not_moved += ShownPath(source) + u": its changes could not be saved\r\n";
      continue;
    }
    // Where the original could not be deleted after its copy, the photo stays too: its file is
    // still where the collection shows it.
    const i32 result = FileStorage().MoveFile(source, destination, replace);
    if (result < 0) {
      DebugLog().WriteLine(u"Not moved: " + source);
      not_moved +=
          ShownPath(source) + u": " + std::u16string(cDeviceFileStorageBase::MoveFailureText(result)) + u"\r\n";
      continue;
    }
    CallRemoved(photo);
    if (photo == cut_photo_) cut_photo_ = &PlaceholderPhoto();
    if (photo == popup_target_) popup_target_ = &PlaceholderPhoto();
    DeletePhotoAt(i);
    collection_changed_ = true;
    ++moved;
  }
  FixActive();
  Layout(true);
  RefreshCounts();
  if (!not_moved.empty()) ShowMessage(u"Move Selected To", u"Not all pictures were moved:\r\n" + not_moved);
  return moved;
}

i32 cImageOwnerBase::LoadPictures() {
  if (loading_) return 0;
  std::u16string folder = last_picture_dir_;
  if (folder.empty()) FileStorage().PicturesFolder(folder);
  cFileList list;
  list.SetSortKind(0);
  const std::u16string filter = u"All Images|" + PhotoPlatform().LoadablePatterns();
  (void)FileStorage().ChooseOpenFiles(u"Load Pictures", filter, folder, list);
  if (list.Count() > 0) {
    std::u16string dir;
    list[0].Directory(dir);
    last_picture_dir_ = cFilenameString(dir);
  }
  return AddPhotos(list);
}

i32 cImageOwnerBase::AddPhotos(const cFileList& paths) {
  std::vector<std::u16string> list;
  for (const cFilenameString& p : paths) list.push_back(p);
  return AddPhotos(list);
}

i32 cImageOwnerBase::AddPhotos(const std::vector<std::u16string>& paths) {
  if (loading_) {
    DebugLog().WriteLine(u"Pictures not added: a load is running");
    return 0;
  }
  loading_ = true;
  unreadable_ = 0;
  const bool wasEmpty = Count() == 0;
  RedrawActiveTile();
  i32 x = kMargin;
  i32 y = kMargin;
  if (!paths.empty()) {
    collection_changed_ = true;
    PlanLayout(static_cast<int>(paths.size()), x, y);
  }
  int added = 0;
  stopped_ = false;
  for (const std::u16string& path : paths) {
    // What is loaded stays loaded.
    if (StopRequested()) {
      stopped_ = true;
      DebugLog().WriteLine(u"Loading stopped by the user");
      break;
    }
    if (AddPhotoFromFile(nullptr, path, y, x) < 0) continue;
    ++added;
    x += tile_width_ + kMargin;
    if (x > Width() - tile_width_) {
      x = kMargin;
      y += tile_height_ + kMargin;
    }
    PhotoAdded();
  }
  last_flags_ = 0;
  Layout(true);
  if (wasEmpty && Count() > 0) MakeActive(PhotoAt(0));
  FixActive();
  loading_ = false;
  return added;
}

i32 cImageOwnerBase::AddPhotoFromFile(cImage* tile, const std::u16string& path, i32 y, i32 x) {
  const cPhoto probe;
  if (!probe.IsLoadablePath(path)) {
    DebugLog().WriteLine(u"Cannot load picture: " + path);
    ++unreadable_;
    return rc::kFail;
  }
  cImage* existing = nullptr;
  if (FindByPath(path, existing) == 0) {
    // The same file twice would be two photos saving over each other. The log says which file
    // stayed out and why, so a load that adds fewer photos than were chosen can be explained.
    DebugLog().WriteLine(u"Not added, the picture is loaded already: " + path);
    return rc::kFail;
  }
  if (tile == nullptr) tile = NewTile();
  tile->SetHidden(true);
  BindTile(tile);
  tile->SetPosition({x, y});
  if (tile->SetFile(path) < 0 || tile->LoadFitted(kThumbnailWidth, kThumbnailHeight) < 0) {
    // Files that cannot be decoded (truncated, empty, not a picture) are left out.
    DebugLog().WriteLine(u"Cannot load picture: " + path);
    ++unreadable_;
    delete tile;
    return rc::kFail;
  }
  if (auto* rect = dynamic_cast<cImageRectangle*>(tile))
    rect->SetFrameSize(tile_width_, tile_height_, kMargin, kMargin);
  tile->SetChanged(false);
  AppendPhoto(tile);
  tile->SetHidden(false);
  collection_changed_ = true;
  return 0;
}

i32 cImageOwnerBase::SetTileSize(i32 width, i32 height, i32 marginX, i32 marginY) {
  tile_width_ = width;
  tile_height_ = height;
  for (int i = 0; i < Count(); ++i)
    if (auto* rect = dynamic_cast<cImageRectangle*>(PhotoAt(i))) rect->SetFrameSize(width, height, marginX, marginY);
  return 0;
}
