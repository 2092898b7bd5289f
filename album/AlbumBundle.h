#pragma once
// The project bundle: an album packed with the photos, overlay files and quest pictures it names
// into one zip archive (".glmz"), the photos possibly reduced to a maximum size; and the loading of
// an album or a bundle. The zip binding is handed in (a factory), so this stays neutral; the
// reductions run on worker threads (std::thread, one per core) that only decode, scale and write
// pixels through cBitmapBase; everything that touches the file storage or EXIF runs on the
// calling thread.
// A bundle is written to a temporary file beside it and renamed over the old bundle only when
// complete, so a failure never costs the user the bundle they had. Loading extracts into a folder
// of its own under the data folder; the zip binding refuses absolute names, "..", links and bombs.
// Plain functions; call them from the UI thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "album/Album.h"

class cDeviceZipFileBase;

using tZipFactory = std::function<std::unique_ptr<cDeviceZipFileBase>(const std::u16string& archive)>;

// A photo as it goes into a bundle: the file to pack, and whether that is a reduced copy of ours
// (deleted once packed).
struct sBundlePhoto {
  std::u16string file;
  bool reduced = false;
  i32 result = 0;  // a failed reduction: the original is packed and this says why
};

// Prepares one photo: with both maxima 0 the photo's own file; a picture whose longer side exceeds
// `maxPixels` (or a file larger than `maxBytes`, its area then scaled by maxBytes / size) becomes a
// reduced JPEG copy in the data folder carrying the photo's EXIF data with the new pixel size and
// the same orientation. Never larger than the original; the original is never written.
sBundlePhoto PrepareBundlePhoto(const std::u16string& path, i64 maxBytes, i64 maxPixels);
// Told how many of the photos to reduce are done; answers false to cancel. Runs on the calling
// thread, so a window may let its events through here.
using tBundleProgress = std::function<bool(int done, int total)>;
// A bundle save the user cancelled while the photos were reduced (the old bundle is kept).
inline constexpr i32 kBundleCancelled = rc::Code(0x800000f2u);

// The same for many photos, the pictures reduced on `threads` worker threads (0: one per core).
// With `progress` the calling thread only reports (every worker reduces); a cancel leaves no
// copy behind, sets `cancelled` and answers the photos' own files.
std::vector<sBundlePhoto> PrepareBundlePhotos(const std::vector<std::u16string>& paths, i64 maxBytes, i64 maxPixels,
                                              unsigned threads = 0, const tBundleProgress& progress = {},
                                              bool* cancelled = nullptr);

struct sBundleSave {
  int photos = 0;   // photos packed
  int reduced = 0;  // of them reduced
  int missing = 0;  // photos and map overlays the album names that are not there (logged, left out)
  int threads = 0;  // worker threads the reductions ran on
};
// Packs the album at `albumPath` into `bundlePath`: the photos under their bare names (prepared as
// above), the map's files (ImportOverlays), the quest's (PackQuest, when a quest is handed in), the
// album last under its own name, rewritten to name everything by its name inside the bundle.
// 0, album::kNotAlbum, kBundleCancelled, or the first failure (then the file at `bundlePath` is as
// it was).
[[nodiscard]] i32 SaveProjectBundle(const std::u16string& albumPath, const std::u16string& bundlePath, i64 maxBytes,
                                    i64 maxPixels, const tZipFactory& zip, cAlbumQuest* quest, sBundleSave& out,
                                    const tBundleProgress& progress = {});

// The folder a bundle is extracted into: <data folder>glmz\<bundle title>\.
std::u16string BundleFolder(const std::u16string& bundlePath);
// BundleFolder, or when that holds files already (a bundle opened before, whose photos the user
// may have tagged and saved there) the first of <title>_2, <title>_3... that holds none: opening
// a bundle again never writes over work done in an earlier opening.
std::u16string FreshBundleFolder(const std::u16string& bundlePath);
// Extracts the bundle into `folder`: 0, the zip's kEntriesRefused (the accepted entries are there;
// `refused` counts the others), or a failure.
[[nodiscard]] i32 ExtractBundle(const std::u16string& bundlePath, const std::u16string& folder, const tZipFactory& zip,
                                int& refused);
// The album files at the top of `folder`, in listing order.
std::vector<std::u16string> AlbumsInFolder(const std::u16string& folder);

// An album (".glmr", any case) is loaded into the parts; a bundle (".glmz") is extracted into a
// fresh folder (FreshBundleFolder, told in `out`) and every album at the top of it loaded.
// Another extension: album::kNotAlbum.
[[nodiscard]] i32 LoadAlbumFile(const std::u16string& path, const sAlbumParts& parts, const tZipFactory& zip,
                                sAlbumLoad& out);
