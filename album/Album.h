#pragma once
// The album file: the saved state of the user's work (the collection's photos in their order, the
// tag grid's columns, the map overlays, the quest) as markup with the root "Glimmerbox". This is
// the neutral model, reader and writer shared by the window and `glimmerbox-cli album`: the parts
// that live in views (the collection's tiles, the grid, the map) and the quest are reached through
// the small interfaces below, which their owners hand in; a part left null is neither written nor
// read, so the command-line tool reads an album without any view.
// Paths inside the album's folder are written relative to it, so a moved or copied album folder
// still loads. Plain functions; UI thread only (they go through the file storage).
#include <string>
#include <vector>

#include "foundation/RetCode.h"

class cMarkupTag;
class cMarkupFile;
class cOverlayBundleWriter;

namespace album {
inline constexpr const char16_t* kRootTag = u"Glimmerbox";
inline constexpr const char16_t* kVersionTag = u"version";
inline constexpr const char16_t* kAlbumTag = u"album";
inline constexpr const char16_t* kPhotosTag = u"photos";
inline constexpr const char16_t* kImgTag = u"img";
inline constexpr const char16_t* kFileNameTag = u"filename";
inline constexpr const char16_t* kGridTag = u"grid";
inline constexpr const char16_t* kMapsTag = u"maps";
inline constexpr const char16_t* kAlbumExtension = u"glmr";
inline constexpr const char16_t* kBundleExtension = u"glmz";
// The file is not an album: its root is not "Glimmerbox", or it is not markup at all.
inline constexpr i32 kNotAlbum = rc::Code(0x900000f0u);
}  // namespace album

// One photo as an album names it.
struct sAlbumPhoto {
  std::u16string path;  // full path (internal form)
  bool selected = false;
  bool hidden = false;
  bool read_only = false;
};

// The main collection, as the album sees it.
class cAlbumCollection {
 public:
  virtual ~cAlbumCollection() = default;
  // The valid photos in collection order.
  virtual std::vector<sAlbumPhoto> AlbumPhotos() const = 0;
  // Adds the files in this order; files that cannot be loaded or are there already are skipped.
  // Answers how many were added.
  virtual int AddAlbumPhotos(const std::vector<std::u16string>& paths) = 0;
  virtual bool HasPhotos() const = 0;
  // The album was written: the collection is no longer changed.
  virtual void AlbumWritten() {}
};

// The tag grid's column layout: "grid<columns" below the album root, one "ColumnId" per column with
// the escaped header as text (the grid's SaveColumns / LoadColumns).
class cAlbumGrid {
 public:
  virtual ~cAlbumGrid() = default;
  virtual i32 WriteGrid(cMarkupTag& root) = 0;
  // Takes the columns and rebuilds.
  virtual i32 ReadGrid(cMarkupTag& root) = 0;
};

// The map part (the window's cWorldMap): "maps" under the album tag.
class cAlbumMaps {
 public:
  virtual ~cAlbumMaps() = default;
  virtual bool HasOverlays() const = 0;
  virtual i32 WriteAlbumMaps(cMarkupTag& album) = 0;
  virtual i32 ReadAlbumMaps(cMarkupTag& album) = 0;
};

// The adventure quest: its owner writes and reads its own elements of the album root, and packs the
// pictures its tasks name into a bundle (rewriting their paths to the names inside it).
class cAlbumQuest {
 public:
  // One task as the command-line listing shows it.
  struct sTask {
    std::u16string title;
    int points = 0;
    bool found = false;
  };
  virtual ~cAlbumQuest() = default;
  virtual bool HasTasks() const = 0;
  virtual i32 WriteQuest(cMarkupTag& root) = 0;
  virtual i32 ReadQuest(cMarkupTag& root) = 0;
  // `maxBytes`/`maxPixels` as for the bundle's photos (0 and 0: no reduction).
  virtual i32 PackQuest(cMarkupTag& root, cOverlayBundleWriter& bundle, i64 maxBytes, i64 maxPixels) = 0;
  // The tasks the root holds, without taking them.
  virtual std::vector<sTask> ListTasks(cMarkupTag& root) = 0;
};

// What an album is written from and read into; null parts are left out.
struct sAlbumParts {
  cAlbumCollection* collection = nullptr;
  cAlbumGrid* grid = nullptr;
  cAlbumMaps* maps = nullptr;
  cAlbumQuest* quest = nullptr;
};

// Whether `path` has the album extension (any case).
bool IsAlbumPath(const std::u16string& path);
bool IsBundlePath(const std::u16string& path);

// The photo path as the album stores it: relative to the album's folder when inside it.
std::u16string AlbumRelativePath(const std::u16string& path, const std::u16string& albumPath);
// A path read from an album, resolved as loading does (relative against the album's folder).
std::u16string ResolveAlbumPath(const std::u16string& stored, const std::u16string& albumPath);

// The whole document written from the parts: "version", "album"/"photos", "grid", "maps", the quest.
i32 BuildAlbumDocument(cMarkupTag& root, const std::u16string& albumPath, const sAlbumParts& parts);
// Writes the album to `albumPath` through a temporary file in the same folder, renamed over the old
// file only once written completely: 0, or a failure (the old album then is as it was).
[[nodiscard]] i32 SaveAlbumFile(const std::u16string& albumPath, const sAlbumParts& parts);
// Reads the markup of an album: 0, album::kNotAlbum for another root (or no markup), kNotFound.
[[nodiscard]] i32 ReadAlbumDocument(const std::u16string& albumPath, cMarkupFile& document);
// The photos "album"/"photos" names: the bare "filename" children first, then those of "img", with
// the paths resolved against the album's folder.
std::vector<sAlbumPhoto> AlbumPhotoEntries(cMarkupTag& root, const std::u16string& albumPath);
// The headers of the grid's columns, unescaped.
std::vector<std::u16string> AlbumGridColumns(cMarkupTag& root);
// The overlays "maps" names: type and resolved path.
struct sAlbumOverlay {
  std::u16string type;
  std::u16string path;
};
std::vector<sAlbumOverlay> AlbumOverlays(cMarkupTag& root, const std::u16string& albumPath);

// What loading found.
struct sAlbumLoad {
  int albums = 0;         // album files loaded
  int photos = 0;         // photos added
  int missing = 0;        // photos whose files are not there
  std::u16string folder;  // the extraction folder of a bundle
};
// Loads one album file into the parts: the grid, the photos (missing ones logged, one line each,
// and counted; the rest loaded), the map, the quest. Relative paths resolve against the album's
// folder; the current folder is set there meanwhile and restored. album::kNotAlbum when the root is
// not "Glimmerbox" (nothing loaded).
[[nodiscard]] i32 LoadAlbumDocumentFile(const std::u16string& albumPath, const sAlbumParts& parts, sAlbumLoad& out);
