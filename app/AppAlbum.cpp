/*
 * Implements the window's album commands on top of the album and bundle file functions. The
 * collection, tag grid, map and quest each sit behind a part object built once in the constructor,
 * and Parts() hands all four to every load and save. A load resolves the path, runs the file
 * loader, chooses the album path (for a bundle, the last album in its unpacked folder) and reports
 * counts on the status line. Saves write at album_path_ or fall back to Save As, which fixes the
 * extension and path first. Failures are logged and shown through the asker object, and last_save_
 * keeps the latest save outcome for callers that only see a dialog answer.
 */
#include "app/AppAlbum.h"

#include "album/AlbumQuest.h"
#include "app/FormMaxSize.h"
#include "devices/DeviceFileStorageBase.h"
#include "devices/posix/DeviceZipFile.h"
#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "grid/view/TagGrid.h"
#include "maps/view/WorldMap.h"
#include "markup/MarkupFile.h"
#include "photos/view/ImageArray.h"
#include "photos/view/ImageBase.h"
#include "quest/AdventureQuest.h"
#include "visual/VisibleObject.h"

GB_MODULE(AppAlbum)

namespace {

// Used by Save As and by the bundle's album chooser, which offer only albums; Load uses
// kLoadFilter, which also lists bundles.
constexpr const char16_t* kAlbumFilter = u"Glimmerbox|*.glmr";

// The name starts empty and the splitter's status is discarded, so a path FileName fills nothing
// for comes back as an empty name.
std::u16string NameOf(const std::u16string& path) {
  std::u16string name;
  (void)cFilenameString(path).FileName(name);
  return name;
}

std::u16string Number(i64 n) { return cCharString::FromUtf8(std::to_string(n)); }

// Picks the noun by count: 1 gives "1 photo", while 0 and 2 give "0 photos" and "2 photos".
std::u16string Photos(i64 n) { return Number(n) + (n == 1 ? u" photo" : u" photos"); }

// Each call of the returned function opens a new cDeviceZipFile on the given archive, owned by the
// caller through the unique_ptr.
tZipFactory RealZip() {
  return [](const std::u16string& archive) { return std::make_unique<cDeviceZipFile>(archive); };
}

}  // namespace

// Exposes the window's main collection to the album code: which photos are written, and where
// loaded paths go.
class cAppAlbum::cCollectionPart : public cAlbumCollection {
 public:
  explicit cCollectionPart(cImageWindowGrid& collection) : collection_(collection) {}
  std::vector<sAlbumPhoto> AlbumPhotos() const override {
    std::vector<sAlbumPhoto> out;
    for (int i = 0; i < collection_.Count(); ++i) {
      cImage* photo = collection_.PhotoAt(i);
      // Entries that are not photos or not valid are skipped, so positions in the output need not
      // match collection positions.
      if (!IsPhoto(photo) || !photo->IsValid()) continue;
      out.push_back({std::u16string(photo->FileName()), photo->IsSelected(), photo->IsHidden(), photo->IsReadOnly()});
    }
    return out;
  }
  int AddAlbumPhotos(const std::vector<std::u16string>& paths) override { return collection_.AddPhotos(paths); }
  bool HasPhotos() const override { return collection_.Count() > 0; }
  // After the album is written the collection stops counting as changed, which ProjectChanged
  // reads.
  void AlbumWritten() override { (void)collection_.SetCollectionChanged(false); }

 private:
  cImageWindowGrid& collection_;
};

// Round-trips the tag grid's column layout through the album's markup.
class cAppAlbum::cGridPart : public cAlbumGrid {
 public:
  explicit cGridPart(cTagGrid& tags) : tags_(tags) {}
  i32 WriteGrid(cMarkupTag& root) override { return tags_.SaveColumns(root); }
  i32 ReadGrid(cMarkupTag& root) override {
    // Rebuild runs even when LoadColumns reports a failure, and the load's result, not the
    // rebuild's, is returned.
    const i32 read = tags_.LoadColumns(root);
    (void)tags_.Rebuild(false);
    return read;
  }

 private:
  cTagGrid& tags_;
};

// Forwards overlay questions and markup reads and writes to the world map.
class cAppAlbum::cMapsPart : public cAlbumMaps {
 public:
  explicit cMapsPart(cWorldMap& map) : map_(map) {}
  bool HasOverlays() const override { return map_.OverlayCount() > 0; }
  i32 WriteAlbumMaps(cMarkupTag& album) override { return map_.WriteAlbumMaps(album); }
  i32 ReadAlbumMaps(cMarkupTag& album) override { return map_.ReadAlbumMaps(album); }

 private:
  cWorldMap& map_;
};

cAppAlbum::cAppAlbum(cImageWindowGrid& collection, cTagGrid& tags, cWorldMap& map, cAdventureQuest& quest,
                     cVisibleObject& asker, cFormMaxSize& maxSize, sShow show)
    : collection_(collection),
      tags_(tags),
      map_(map),
      quest_(quest),
      asker_(asker),
      max_size_form_(maxSize),
      show_(std::move(show)),
      collection_part_(std::make_unique<cCollectionPart>(collection)),
      grid_part_(std::make_unique<cGridPart>(tags)),
      maps_part_(std::make_unique<cMapsPart>(map)),
      quest_part_(std::make_unique<cAlbumQuestPart>(quest)) {}

cAppAlbum::~cAppAlbum() = default;

// Borrowed pointers to the unique_ptr members; they stay valid only as long as this object.
sAlbumParts cAppAlbum::Parts() {
  sAlbumParts parts;
  parts.collection = collection_part_.get();
  parts.grid = grid_part_.get();
  parts.maps = maps_part_.get();
  parts.quest = quest_part_.get();
  return parts;
}

// Remembers the path, points the storage's album folder at its directory, and puts the file name
// in the caption when a caption callback was given.
void cAppAlbum::SetAlbumPath(const std::u16string& path) {
  album_path_ = path;
  std::u16string folder;
  (void)cFilenameString(path).Directory(folder);
  (void)FileStorage().SetAlbumFolder(folder);
  if (show_.caption) show_.caption(NameOf(path));
}

// Photos plus overlays plus quest tasks; 0 means an empty window, which LoadAlbumFile and
// AskSaveProject test.
i32 cAppAlbum::ProjectItemCount() const {
  return static_cast<i32>(collection_.Count()) + map_.OverlayCount() + quest_.TaskCount();
}

// True when the quest, the map or the collection reports unsaved changes; the tag grid is not
// consulted.
bool cAppAlbum::ProjectChanged() const {
  return quest_.IsChanged() || map_.IsModified() || collection_.CollectionChanged();
}

i32 cAppAlbum::LoadAlbumFile(const std::u16string& path) {
  const std::u16string full = FileStorage().FullPath(path);
  // Taken before the load adds anything, so it tells whether the window was empty beforehand.
  const bool wasEmpty = ProjectItemCount() == 0;
  (void)DebugLog().WriteLine(u"Loading album: " + ShownPath(full));
  sAlbumLoad load;
  const i32 result = ::LoadAlbumFile(full, Parts(), RealZip(), load);
  if (result < 0) {
    // kNotAlbum and rc::kNotFound each get their own sentence; any other negative result reads as
    // "could not be read."
    const std::u16string why = result == album::kNotAlbum
                                   ? u" is not a Glimmerbox album or bundle."
                                   : (result == rc::kNotFound ? u" was not found." : u" could not be read.");
    (void)DebugLog().WriteLine(u"Album not loaded: " + ShownPath(full));
    (void)asker_.ShowMessage(u"Load Album", ShownPath(full) + why);
    return result;
  }
  // A bundle never becomes the album path: the album it carried does.
  std::u16string loaded = full;
  // For a bundle, the last entry of AlbumsInFolder(load.folder) becomes the path; with no album
  // found, loaded is empty.
  if (IsBundlePath(full)) {
    const std::vector<std::u16string> albums = AlbumsInFolder(load.folder);
    loaded = albums.empty() ? std::u16string() : albums.back();
  }
  // An empty result leaves album_path_, the album folder and the caption as they were.
  if (!loaded.empty()) SetAlbumPath(loaded);
  if (show_.add_map_photos) show_.add_map_photos();
  // Into an empty window, all three changed flags are cleared, so the freshly loaded album does
  // not count as unsaved; a load merged into existing items keeps them marked.
  if (wasEmpty) {
    (void)collection_.SetCollectionChanged(false);
    map_.SetModified(false);
    quest_.ClearChanged();
  }
  // For example, load.photos 12 and load.missing 2 give "Album trip.glmr: 12 photos loaded, 2 not
  // found (see the log)".
  std::u16string status = u"Album " + NameOf(full) + u": " + Photos(load.photos) + u" loaded";
  if (load.missing > 0) status += u", " + Number(load.missing) + u" not found (see the log)";
  if (show_.status) show_.status(status);
  // Success answers the number of photos added, which may be 0.
  return load.photos;
}

i32 cAppAlbum::ChooseAlbumToLoad(std::u16string& path) {
  path = FileStorage().CurrentFolder();
  // With no current folder, the chooser starts in the data folder.
  if (path.empty()) (void)FileStorage().DataFolder(path);
  // A failed or empty choice returns rc::kFail and leaves the current folder unchanged.
  if (FileStorage().ChooseOpenFile(u"Load Album", kLoadFilter, path) < 0 || path.empty()) return rc::kFail;
  // The chosen file's directory becomes the current folder, so the next chooser opens there.
  std::u16string folder;
  (void)cFilenameString(path).Directory(folder);
  (void)FileStorage().SetCurrentFolder(folder);
  return 0;
}

i32 cAppAlbum::LoadAlbumDialog() {
  std::u16string path;
  // A cancelled chooser ends the command before any load.
  GB_RETURN_IF_FAILED(ChooseAlbumToLoad(path));
  return LoadAlbumFile(path);
}

i32 cAppAlbum::SaveAlbum() {
  // Without a path this goes through Save As, which sets the path and then calls back here.
  if (album_path_.empty()) return SaveAlbumAs();
  const i32 saved = SaveAlbumFile(album_path_, Parts());
  // Recorded on success and on failure, so callers of AskSaveProject and the bundle command can
  // read the outcome.
  last_save_ = saved;
  if (saved < 0) {
    (void)DebugLog().WriteLine(u"Album not saved: " + ShownPath(album_path_));
    (void)asker_.ShowMessage(u"Save Album", u"The album could not be written to " + ShownPath(album_path_) +
                                                u". An album already there is kept as it was.");
    return saved;
  }
  if (show_.status) show_.status(u"Album saved: " + ShownPath(album_path_));
  return 0;
}

i32 cAppAlbum::SaveAlbumAs() {
  std::u16string path = album_path_;
  // Cancel or an empty path records rc::kFail in last_save_ and returns it without touching the
  // album path.
  if (FileStorage().ChooseSaveFile(u"Save Album As", kAlbumFilter, path) < 0 || path.empty()) {
    last_save_ = rc::kFail;
    return rc::kFail;
  }
  // The extension is forced to the album one and the path made full before it becomes the album
  // path; path and caption change even if the following save fails.
  cFilenameString chosen(path);
  (void)chosen.SetExtension(album::kAlbumExtension);
  SetAlbumPath(FileStorage().FullPath(chosen));
  return SaveAlbum();
}

i32 cAppAlbum::SaveProjectBundle(const tBundleProgress& progress) {
  std::u16string album = album_path_;
  // The chooser starts at the open album, or at the current or data folder when there is none.
  if (album.empty()) {
    album = FileStorage().CurrentFolder();
    if (album.empty()) (void)FileStorage().DataFolder(album);
  }
  // An existing album file is chosen here; the bundle later takes its name.
  if (FileStorage().ChooseOpenFile(u"Archive Album", kAlbumFilter, album) < 0 || album.empty()) return rc::kFail;
  album = FileStorage().FullPath(album);
  // The bundle packs the files: what the window shows of this album is only in it once saved.
  if (album == album_path_) {
    const i32 unsaved = collection_.UnsavedCount();
    if (unsaved > 0 && asker_.AskYesNo(Photos(unsaved) + u" of the album have changes that are not saved.  Save "
                                                         u"them before packing?") == dlg::kYes)
      (void)collection_.SaveChanged();
    // Declining either question still packs the album as it is on disk; only a failed save stops
    // the command, returning that save's result.
    if (ProjectChanged() &&
        asker_.AskYesNo(u"The album has changes that are not saved.  Save it before packing?") == dlg::kYes &&
        SaveAlbum() < 0)
      return last_save_;
  }
  // Reading the document first confirms the chosen file is an album before the size form is shown.
  cMarkupFile probe;
  if (ReadAlbumDocument(album, probe) < 0) {
    (void)asker_.ShowMessage(u"Save Project Bundle", ShownPath(album) + u" is not a Glimmerbox album.");
    return album::kNotAlbum;
  }
  // Both limits stay 0 unless the form answers OK, and then only one of them is set: pixels or
  // bytes, as max_size_ says.
  i64 maxBytes = 0;
  i64 maxPixels = 0;
  // The form edits max_size_ in place, so the next bundle starts from the values entered now.
  const int asked = max_size_form_.Run(max_size_);
  if (asked == dlg::kOk) {
    if (max_size_.IsPixels())
      maxPixels = max_size_.Limit();
    else
      maxBytes = max_size_.Limit();
  }
  // Same folder and name as the album, with the bundle extension in place of the album's.
  cFilenameString bundle(album);
  (void)bundle.SetExtension(album::kBundleExtension);
  sBundleSave saved;
  const i32 result =
      ::SaveProjectBundle(album, bundle, maxBytes, maxPixels, RealZip(), quest_part_.get(), saved, progress);
  // Cancelling through the progress callback is reported only on the status line, with no message
  // box.
  if (result == kBundleCancelled) {
    if (show_.status) show_.status(u"Bundle not saved: cancelled");
    return result;
  }
  if (result < 0) {
    (void)asker_.ShowMessage(u"Save Project Bundle", u"The bundle could not be written to " + ShownPath(bundle) +
                                                         u". A bundle already there is kept as it was.");
    return result;
  }
  // For example, 20 photos with 3 reduced and 1 missing give "Bundle saved: <path>, 20 photos (3
  // reduced), 1 not found (see the log)".
  std::u16string status = u"Bundle saved: " + ShownPath(bundle) + u", " + Photos(saved.photos);
  if (saved.reduced > 0) status += u" (" + Number(saved.reduced) + u" reduced)";
  if (saved.missing > 0) status += u", " + Number(saved.missing) + u" not found (see the log)";
  if (show_.status) show_.status(status);
  return 0;
}

i32 cAppAlbum::AskSaveProject() {
  // Reset first, so after No, or when nothing is asked, it reads as success.
  last_save_ = 0;
  // Nothing is asked for an empty or unchanged window: the header names this value for that case.
  if (ProjectItemCount() == 0 || !ProjectChanged()) return static_cast<i32>(0x80000000u);
  const i32 answer = asker_.AskYesNo(u"Project has changed.  Would you like to save?");
  // Only Yes saves; the save's result goes to last_save_, while the dialog answer is returned.
  if (answer == dlg::kYes) last_save_ = SaveAlbum();
  return answer;
}
