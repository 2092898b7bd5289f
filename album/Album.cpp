/*
 * Writes an album as markup and reads it back into whichever parts the caller hands in. Building
 * adds a version, then the photo entries (paths relative to the album's folder, with three 0/1
 * flags), then lets the grid, maps and quest write their own elements. Reading first checks that
 * the file exists and has the album root. It then resolves each stored path against the album's
 * folder and gives the grid, photos, maps and quest their turn. A null part is skipped both ways,
 * and the current-folder scope returns the process to its previous folder however a function
 * leaves.
 */
#include "album/Album.h"

#include <algorithm>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/NativePath.h"
#include "grid/PhotoTags.h"
#include "markup/MarkupFile.h"
#include "photos/Photo.h"

namespace {

// A path without a dot extension gives false; otherwise the extension is compared ignoring case.
bool HasExtension(const std::u16string& path, std::u16string_view ext) {
  std::u16string found;
  if (cFilenameString(path).LastDotExtension(found) < 0) return false;
  return cCharString::EqualsNoCase(found, ext);
}

std::u16string AlbumFolder(const std::u16string& albumPath) {
  std::u16string folder;
  (void)cFilenameString(albumPath).Directory(folder);
  return folder;
}

// An absent or unparsable attribute counts as false, as does 0; any other value, such as 2 or -1,
// is true.
bool IntAttribute(const cMarkupTag& tag, std::u16string_view key) {
  i64 v = 0;
  return tag.GetAttributeInt(key, v) == 0 && v != 0;
}

// Restores the current folder when the scope ends, whatever path left it.
class cCurrentFolderScope {
 public:
  // The old folder is captured before any change, so the destructor restores it even when `folder`
  // was empty and nothing was switched.
  explicit cCurrentFolderScope(const std::u16string& folder) : saved_(FileStorage().CurrentFolder()) {
    if (!folder.empty()) (void)FileStorage().SetCurrentFolder(folder);
  }
  ~cCurrentFolderScope() { (void)FileStorage().SetCurrentFolder(saved_); }
  cCurrentFolderScope(const cCurrentFolderScope&) = delete;
  cCurrentFolderScope& operator=(const cCurrentFolderScope&) = delete;

 private:
  std::u16string saved_;
};

}  // namespace

bool IsAlbumPath(const std::u16string& path) { return HasExtension(path, album::kAlbumExtension); }
bool IsBundlePath(const std::u16string& path) { return HasExtension(path, album::kBundleExtension); }

std::u16string AlbumRelativePath(const std::u16string& path, const std::u16string& albumPath) {
  cFilenameString name(path);
  // Backslashes first, so the comparison against the album path sees one separator form.
  name.ToBackslashes();
  // Outside the album's folder the full path stays: MakeRelative leaves it as it was.
  (void)name.MakeRelative(albumPath);
  return name;
}

std::u16string ResolveAlbumPath(const std::u16string& stored, const std::u16string& albumPath) {
  cFilenameString name(stored);
  // Trimming before the empty check makes a whitespace-only entry come back empty, which callers
  // treat as no entry.
  name.Trim();
  name.ToBackslashes();
  if (name.empty()) return {};
  if (name.IsAbsolute()) return FileStorage().FullPath(name);
  // A relative name is joined to the album's folder by plain concatenation, then made full.
  return FileStorage().FullPath(AlbumFolder(albumPath) + std::u16string(name));
}

// A part's failure does not stop the others: each result is clamped to at most 0 and OR-ed in. A
// grid answering 3 leaves `result` at 0, while any negative answer makes it negative and it stays
// so.
i32 BuildAlbumDocument(cMarkupTag& root, const std::u16string& albumPath, const sAlbumParts& parts) {
  root.Append(root.NewChild(album::kVersionTag))->SetText(cPhoto::VersionText());
  cMarkupTag* albumTag = root.Append(root.NewChild(album::kAlbumTag));
  cMarkupTag* photos = albumTag->Append(albumTag->NewChild(album::kPhotosTag));
  i32 result = 0;
  if (parts.collection != nullptr) {
    for (const sAlbumPhoto& photo : parts.collection->AlbumPhotos()) {
      cMarkupTag* img = photos->Append(photos->NewChild(album::kImgTag));
      cMarkupTag* name = img->Append(img->NewChild(album::kFileNameTag));
      name->SetText(AlbumRelativePath(photo.path, albumPath));
      (void)name->SetAttribute(u"selected", photo.selected ? 1 : 0);
      (void)name->SetAttribute(u"hidden", photo.hidden ? 1 : 0);
      (void)name->SetAttribute(u"ReadOnly", photo.read_only ? 1 : 0);
    }
  }
  // The grid writes before the scope below switches folders, so it sees the caller's current
  // folder.
  if (parts.grid != nullptr) result |= std::min<i32>(parts.grid->WriteGrid(root), 0);
  // The map names its overlays relative to the current folder: the album's, meanwhile.
  cCurrentFolderScope scope(AlbumFolder(albumPath));
  if (parts.maps != nullptr && parts.maps->HasOverlays()) result |= std::min<i32>(parts.maps->WriteAlbumMaps(root), 0);
  if (parts.quest != nullptr) result |= std::min<i32>(parts.quest->WriteQuest(root), 0);
  return result;
}

// A negative `built` is still saved and returned; only a failed Save skips `AlbumWritten`.
i32 SaveAlbumFile(const std::u16string& albumPath, const sAlbumParts& parts) {
  // No document type: the markup writer's form of one is not well-formed XML.
  cMarkupFile document;
  document.SetFileName(albumPath);
  document.SetUtf8(true);
  cMarkupTag* root = document.Append(document.NewChild(album::kRootTag));
  const i32 built = BuildAlbumDocument(*root, albumPath, parts);
  // The markup file writes a temporary file beside the album and renames it over the old one.
  GB_RETURN_IF_FAILED(document.Save());
  if (parts.collection != nullptr) parts.collection->AlbumWritten();
  return built;
}

i32 ReadAlbumDocument(const std::u16string& albumPath, cMarkupFile& document) {
  // A missing file gives kNotFound; a file that will not parse as markup gives kNotAlbum.
  if (FileStorage().FileExists(albumPath) < 0) return rc::kNotFound;
  if (document.Load(albumPath) < 0) return album::kNotAlbum;
  cMarkupTag* root = document.TopElement();
  // When `TopElement` answers the document itself, there is no element, so the file is not an
  // album.
  if (root == &document || !root->HasName(album::kRootTag)) return album::kNotAlbum;
  return 0;
}

std::vector<sAlbumPhoto> AlbumPhotoEntries(cMarkupTag& root, const std::u16string& albumPath) {
  std::vector<sAlbumPhoto> out;
  cMarkupTag* photos = nullptr;
  // No photos element gives an empty list. Entries keep their order and duplicates, and empty
  // paths are dropped.
  if (root.FindPath(u"album<photos", photos) < 0) return out;
  auto take = [&](cMarkupTag& name) {
    sAlbumPhoto photo;
    photo.path = ResolveAlbumPath(name.Text(), albumPath);
    if (photo.path.empty()) return;
    photo.selected = IntAttribute(name, u"selected");
    photo.hidden = IntAttribute(name, u"hidden");
    photo.read_only = IntAttribute(name, u"ReadOnly");
    out.push_back(std::move(photo));
  };
  // Older albums list bare names; they come first, then the "img" entries.
  for (cMarkupTag* child : photos->Children())
    if (child->HasName(album::kFileNameTag)) take(*child);
  for (cMarkupTag* child : photos->Children()) {
    cMarkupTag* name = nullptr;
    // Each "img" contributes the one "filename" that `FindPath` finds, and an "img" without one is
    // skipped.
    if (child->HasName(album::kImgTag) && child->FindPath(album::kFileNameTag, name) == 0) take(*name);
  }
  return out;
}

std::vector<std::u16string> AlbumGridColumns(cMarkupTag& root) {
  std::vector<std::u16string> out;
  cMarkupTag* columns = nullptr;
  if (root.FindPath(u"grid<columns", columns) < 0) return out;
  for (cMarkupTag* child : columns->Children())
    if (child->HasName(u"ColumnId")) out.push_back(cPhotoTags::Unescape(child->Text()));
  return out;
}

std::vector<sAlbumOverlay> AlbumOverlays(cMarkupTag& root, const std::u16string& albumPath) {
  std::vector<sAlbumOverlay> out;
  cMarkupTag* maps = nullptr;
  if (root.FindPath(album::kMapsTag, maps) < 0) return out;
  for (cMarkupTag* child : maps->Children()) {
    if (!child->HasName(u"overlay")) continue;
    sAlbumOverlay overlay;
    (void)child->GetAttribute(u"type", overlay.type);
    std::u16string file;
    // An overlay without a file name, or with an empty one, is left out.
    if (child->GetTextAt(file, album::kFileNameTag) != 0 || file.empty()) continue;
    overlay.path = ResolveAlbumPath(file, albumPath);
    out.push_back(std::move(overlay));
  }
  return out;
}

// The counters in `out` are only increased, so one `sAlbumLoad` can total several albums.
i32 LoadAlbumDocumentFile(const std::u16string& albumPath, const sAlbumParts& parts, sAlbumLoad& out) {
  cMarkupFile document;
  GB_RETURN_IF_FAILED(ReadAlbumDocument(albumPath, document));
  cMarkupTag& root = *document.TopElement();
  (void)FileStorage().SetAlbumFolder(AlbumFolder(albumPath));
  cCurrentFolderScope scope(AlbumFolder(albumPath));
  if (parts.grid != nullptr) (void)parts.grid->ReadGrid(root);
  std::vector<std::u16string> present;
  for (const sAlbumPhoto& photo : AlbumPhotoEntries(root, albumPath)) {
    // Missing files are logged and counted but not handed on; the rest go to the collection in
    // album order.
    if (FileStorage().FileExists(photo.path) < 0) {
      ++out.missing;
      (void)DebugLog().WriteLine(u"Album " + ShownPath(albumPath) + u": photo not found: " + ShownPath(photo.path));
      continue;
    }
    present.push_back(photo.path);
  }
  if (parts.collection != nullptr) out.photos += parts.collection->AddAlbumPhotos(present);
  if (parts.maps != nullptr) (void)parts.maps->ReadAlbumMaps(root);
  if (parts.quest != nullptr) (void)parts.quest->ReadQuest(root);
  // The album counts as loaded whatever the parts' own read results were, since those are ignored.
  ++out.albums;
  return 0;
}
