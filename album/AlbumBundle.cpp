#include "album/AlbumBundle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "devices/DeviceFileStorageBase.h"
#include "devices/DeviceZipFileBase.h"
#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/FileList.h"
#include "foundation/FilenameString.h"
#include "foundation/NativePath.h"
#include "maps/OverlayBundle.h"
#include "markup/MarkupFile.h"
#include "photos/Photo.h"
#include "photos/PhotoPlatform.h"

namespace {

std::u16string BareName(const std::u16string& path) {
  std::u16string name;
  (void)cFilenameString(path).FileName(name);
  return name;
}

// `name`, or when a name of that spelling (in any case: the bundle may be unpacked where case does
// not count) is taken, "<title>_2.<ext>", "<title>_3.<ext>"...; the answer is marked taken.
std::u16string UniqueEntryName(const std::u16string& name, std::set<std::u16string>& used) {
  const auto folded = [](std::u16string text) {
    cCharString::LowerCaseRange(text.data(), text.size());
    return text;
  };
  std::u16string candidate = name;
  const size_t dot = name.rfind(u'.');
  const std::u16string title = dot == std::u16string::npos ? name : name.substr(0, dot);
  const std::u16string extension = dot == std::u16string::npos ? std::u16string() : name.substr(dot);
  for (int n = 2; used.count(folded(candidate)) != 0; ++n)
    candidate = title + u"_" + cCharString::FromUtf8(std::to_string(n)) + extension;
  used.insert(folded(candidate));
  return candidate;
}

// What one reduction needs; the worker fills in the result.
struct sReduction {
  std::u16string source;
  std::u16string copy;
  i64 max_bytes = 0;
  i64 max_pixels = 0;
  i64 file_size = 0;
  std::unique_ptr<cBitmapBase> bitmap;
  bool scaled = false;
  i32 result = 0;
};

// The worker's part: decoding, scaling and writing pixels only (no file storage, no EXIF).
void Reduce(sReduction& job) {
  cBitmapBase& bitmap = *job.bitmap;
  if (job.max_pixels > 0) {
    // The EXIF pixel size is not trusted (edited pictures keep the camera's): the decoder tells.
    // It fits the picture into a box and never enlarges it, so a picture that fits one pixel more
    // than the limit is no larger than the limit, and the original goes in unchanged.
    const i32 box = static_cast<i32>(std::min<i64>(job.max_pixels, 1 << 30));
    job.result = bitmap.LoadScaled(job.source, box + 1, box + 1);
    if (job.result < 0 || std::max(bitmap.Width(), bitmap.Height()) <= box) return;
    job.result = bitmap.LoadScaled(job.source, box, box);
    if (job.result < 0) return;
  } else {
    job.result = bitmap.LoadFull(job.source);
    if (job.result < 0) return;
    const double f = std::sqrt(static_cast<double>(job.max_bytes) / static_cast<double>(job.file_size));
    const i32 nw = std::max(1, static_cast<i32>(std::floor(f * bitmap.Width() + 0.5)));
    const i32 nh = std::max(1, static_cast<i32>(std::floor(f * bitmap.Height() + 0.5)));
    job.result = bitmap.LoadScaled(job.source, nw, nh);
    if (job.result < 0) return;
  }
  job.result = bitmap.SaveJpeg(job.copy, cPhoto::kJpegQuality);
  job.scaled = job.result >= 0;
}

// Every node below `node` (itself included).
void CollectNodes(const cExifBase& node, std::set<const cExifBase*>& out) {
  out.insert(&node);
  for (i32 i = 0; i < node.ChildCount(); ++i) {
    cExifBase* child = nullptr;
    if (node.Child(i, child) == 0) CollectNodes(*child, out);
  }
}

// The copy gets the photo's own EXIF data with the copy's pixel size; the orientation entry comes
// with it and the pixels were not turned, so the copy shows the way the photo does.
i32 CarryExif(const sReduction& job) {
  cExifFile original;
  if (original.Load(job.source, 0x5400E1) < 0) return rc::kFail;
  // A photo without EXIF data has nothing to carry: the reduced copy is complete as it is (a new
  // segment would invent a date taken and more).
  if (!original.HadApp1()) return 0;
  // The segment is made whole for writing (a date taken, a comment, the size in IFD0 are added
  // where missing); in a copy of the photo those would be invented values, so every entry of those
  // tags that the original did not have goes again, but for the new pixel size itself (0xA002,
  // 0xA003). The entries are told apart by identity: the same tag may sit elsewhere in the
  // original (a maker note, a thumbnail directory).
  std::set<const cExifBase*> had;
  CollectNodes(*original.FindApp1(), had);
  cExifSegmentApp1* app1 = original.TakeApp1();
  if (app1 == nullptr) return rc::kFail;
  (void)SetPixelSize(*app1, static_cast<u32>(job.bitmap->Width()), static_cast<u32>(job.bitmap->Height()));
  std::set<const cExifBase*> now;
  CollectNodes(*app1, now);
  for (const cExifBase* node : now) {
    if (had.count(node) != 0) continue;
    const u32 kind = node->KindId();
    if (kind != exifkind::Entry(0x9003) && kind != exifkind::Entry(0x9286) && kind != exifkind::Entry(0x0100) &&
        kind != exifkind::Entry(0x0101))
      continue;
    auto* added = const_cast<cExifBase*>(node);
    if (added->DetachSelf() == added) delete added;
  }
  cExifFile copy;
  if (copy.Load(job.copy, 0) < 0) {
    delete app1;
    return rc::kFail;
  }
  GB_RETURN_IF_FAILED(copy.ReplaceApp1(app1));
  return copy.SaveInPlace();
}

// Our copies (reduced photos, files staged for the zip) go to the data folder; a counter keeps two
// files of one name (from two folders) apart within the same second.
std::u16string CopyName(const std::u16string& source, const std::u16string& extension = u"jpg") {
  static std::atomic<unsigned> counter{0};
  std::u16string data;
  (void)FileStorage().DataFolder(data);
  cFilenameString name(data);
  name.EnsureTrailingSeparator();
  std::u16string title;
  cFilenameString(source).Title(title);
  cFilenameString copy(std::u16string(name) + title + u"_" +
                       cCharString::FromUtf8(std::to_string(counter.fetch_add(1))) + u"." + extension);
  (void)copy.AddTimestamp();
  return copy;
}

// The bundle's zip seen as the overlays' and the quest's writer. They hand in files they delete
// as soon as the call returns (a rewritten KML, a reduced picture), while the zip reads its
// entries only when it is closed: each file is taken at once, as a copy of our own that lives
// until the writer goes (after the archive was closed).
class cZipBundleWriter : public cOverlayBundleWriter {
 public:
  explicit cZipBundleWriter(cDeviceZipFileBase& zip) : zip_(zip) {}
  ~cZipBundleWriter() override {
    for (const std::u16string& copy : copies_) (void)FileStorage().DeleteFile(copy);
  }
  cZipBundleWriter(const cZipBundleWriter&) = delete;
  cZipBundleWriter& operator=(const cZipBundleWriter&) = delete;

  i32 AddFile(const std::u16string& source, const std::u16string& name) override {
    std::u16string extension;
    (void)cFilenameString(source).Extension(extension);
    const std::u16string copy = CopyName(source, extension);
    GB_RETURN_IF_FAILED(FileStorage().CopyFile(source, copy, true));
    copies_.push_back(copy);
    return zip_.AddFileAs(copy, name);
  }

 private:
  cDeviceZipFileBase& zip_;
  std::vector<std::u16string> copies_;
};

}  // namespace

std::vector<sBundlePhoto> PrepareBundlePhotos(const std::vector<std::u16string>& paths, i64 maxBytes, i64 maxPixels,
                                              unsigned threads, const tBundleProgress& progress, bool* cancelled) {
  if (cancelled != nullptr) *cancelled = false;
  std::vector<sBundlePhoto> out(paths.size());
  std::vector<sReduction> jobs;
  std::vector<size_t> job_of;
  for (size_t i = 0; i < paths.size(); ++i) {
    out[i].file = paths[i];
    if (maxBytes <= 0 && maxPixels <= 0) continue;
    sReduction job;
    job.source = paths[i];
    job.max_bytes = maxPixels > 0 ? 0 : maxBytes;
    job.max_pixels = maxPixels;
    if (job.max_pixels <= 0) {
      job.file_size = FileStorage().FileSize(paths[i]);
      // A size that cannot be read, or a file small enough: the original goes in.
      if (job.file_size <= 0 || job.file_size <= maxBytes) continue;
    }
    job.copy = CopyName(paths[i]);
    job.bitmap = PhotoPlatform().NewBitmap();
    jobs.push_back(std::move(job));
    job_of.push_back(i);
  }
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<size_t>(jobs.size(), 1)));
  std::atomic<size_t> next{0};
  std::atomic<size_t> finished{0};
  std::atomic<bool> stop{false};
  auto work = [&] {
    for (size_t j = next.fetch_add(1); j < jobs.size() && !stop.load(); j = next.fetch_add(1)) {
      Reduce(jobs[j]);
      finished.fetch_add(1);
    }
  };
  std::vector<std::thread> pool;
  if (progress) {
    // The calling thread keeps the window alive: it reports and asks whether to go on, while every
    // core reduces.
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    bool going = progress(0, static_cast<int>(jobs.size()));
    while (finished.load() < jobs.size()) {
      if (!going) {
        stop.store(true);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      going = progress(static_cast<int>(finished.load()), static_cast<int>(jobs.size()));
    }
  } else {
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
  }
  for (std::thread& t : pool) t.join();
  if (stop.load()) {
    // Cancelled: no copy stays behind, and the caller packs nothing.
    for (sReduction& job : jobs)
      if (FileStorage().FileExists(job.copy) == 0) (void)FileStorage().DeleteFile(job.copy);
    if (cancelled != nullptr) *cancelled = true;
    return out;
  }
  for (size_t j = 0; j < jobs.size(); ++j) {
    sReduction& job = jobs[j];
    sBundlePhoto& photo = out[job_of[j]];
    if (job.result < 0) {
      (void)DebugLog().WriteLine(u"Bundle: " + ShownPath(job.source) +
                                 u" could not be reduced (the picture could not be read or written); packed as it is");
      photo.result = job.result;
    }
    if (!job.scaled) {
      if (FileStorage().FileExists(job.copy) == 0) (void)FileStorage().DeleteFile(job.copy);
      continue;
    }
    const i32 carried = CarryExif(job);
    if (carried < 0) {
      // A reduced copy without the photo's EXIF data would lose its date, position and tags.
      (void)DebugLog().WriteLine(u"Bundle: the EXIF data of " + ShownPath(job.source) +
                                 u" could not be carried into its reduced copy; packed as it is");
      (void)FileStorage().DeleteFile(job.copy);
      photo.result = carried;
      continue;
    }
    photo.file = job.copy;
    photo.reduced = true;
  }
  return out;
}

sBundlePhoto PrepareBundlePhoto(const std::u16string& path, i64 maxBytes, i64 maxPixels) {
  return PrepareBundlePhotos({path}, maxBytes, maxPixels, 1).front();
}

i32 SaveProjectBundle(const std::u16string& albumPath, const std::u16string& bundlePath, i64 maxBytes, i64 maxPixels,
                      const tZipFactory& zip, cAlbumQuest* quest, sBundleSave& out, const tBundleProgress& progress) {
  cMarkupFile document;
  GB_RETURN_IF_FAILED(ReadAlbumDocument(albumPath, document));
  cMarkupTag& root = *document.TopElement();
  std::u16string album_folder;
  (void)cFilenameString(albumPath).Directory(album_folder);
  const std::u16string saved_folder = FileStorage().CurrentFolder();
  (void)FileStorage().SetCurrentFolder(album_folder);

  // The photo entries in the order loading reads them: bare names first, then "img".
  std::vector<cMarkupTag*> names;
  cMarkupTag* photos = nullptr;
  if (root.FindPath(u"album<photos", photos) == 0) {
    for (cMarkupTag* child : photos->Children())
      if (child->HasName(album::kFileNameTag)) names.push_back(child);
    for (cMarkupTag* child : photos->Children()) {
      cMarkupTag* name = nullptr;
      if (child->HasName(album::kImgTag) && child->FindPath(album::kFileNameTag, name) == 0) names.push_back(name);
    }
  }
  std::vector<std::u16string> paths;
  std::vector<std::u16string> inside;  // each photo's name in the bundle
  std::map<std::u16string, std::u16string> name_of;
  std::set<std::u16string> used;
  for (cMarkupTag* name : names) {
    const std::u16string full = ResolveAlbumPath(name->Text(), albumPath);
    if (full.empty()) continue;
    // Cameras number their files alike: two photos of one name from two folders both go in, the
    // second under a name of its own. A photo the album names twice goes in once.
    const auto known = name_of.find(full);
    const bool again = known != name_of.end();
    const std::u16string entry = again ? known->second : UniqueEntryName(BareName(full), used);
    name->SetText(entry);
    if (again) continue;
    name_of.emplace(full, entry);
    if (FileStorage().FileExists(full) < 0) {
      ++out.missing;
      (void)DebugLog().WriteLine(u"Bundle: photo not found: " + ShownPath(full) + u" (not packed)");
      continue;
    }
    paths.push_back(full);
    inside.push_back(entry);
  }
  out.threads = static_cast<int>(std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), paths.size()));
  bool cancelled = false;
  std::vector<sBundlePhoto> prepared = PrepareBundlePhotos(paths, maxBytes, maxPixels, 0, progress, &cancelled);
  if (cancelled) {
    (void)FileStorage().SetCurrentFolder(saved_folder);
    return kBundleCancelled;
  }

  // Written beside the bundle and put in its place only once complete.
  const std::u16string temporary = bundlePath + u".part";
  if (FileStorage().FileExists(temporary) == 0) (void)FileStorage().DeleteFile(temporary);
  cFilenameString album_copy(albumPath);
  (void)album_copy.AddTimestamp();
  i32 result = 0;
  {
    std::unique_ptr<cDeviceZipFileBase> archive = zip(temporary);
    for (size_t i = 0; i < prepared.size() && result >= 0; ++i) {
      result = archive->AddFileAs(prepared[i].file, inside[i]);
      if (result >= 0) {
        ++out.photos;
        if (prepared[i].reduced) ++out.reduced;
      }
    }
    cZipBundleWriter writer(*archive);
    // A track file that went away is left out like a missing photo, not a reason to lose the bundle;
    // the album inside the bundle no longer names it.
    if (cMarkupTag* maps = nullptr; root.FindPath(album::kMapsTag, maps) == 0) {
      std::vector<cMarkupTag*> gone;
      for (cMarkupTag* overlay : maps->Children()) {
        std::u16string file;
        if (!overlay->HasName(u"overlay") || overlay->GetTextAt(file, album::kFileNameTag) != 0) continue;
        const std::u16string full = ResolveAlbumPath(file, albumPath);
        if (full.empty() || FileStorage().FileExists(full) == 0) continue;
        ++out.missing;
        (void)DebugLog().WriteLine(u"Bundle: map overlay not found: " + ShownPath(full) + u" (not packed)");
        gone.push_back(overlay);
      }
      for (cMarkupTag* overlay : gone) (void)maps->DeleteChild(overlay);
    }
    if (result >= 0) result = ImportOverlays(root, writer);
    if (result >= 0 && quest != nullptr) result = quest->PackQuest(root, writer, maxBytes, maxPixels);
    if (result >= 0) result = document.Save(album_copy);
    if (result >= 0) result = archive->AddFileAs(album_copy, BareName(albumPath));
    const i32 closed = archive->Close();
    if (result >= 0) result = closed;
  }
  for (const sBundlePhoto& photo : prepared)
    if (photo.reduced) (void)FileStorage().DeleteFile(photo.file);
  if (FileStorage().FileExists(album_copy) == 0) (void)FileStorage().DeleteFile(album_copy);
  if (result >= 0 && FileStorage().FileExists(temporary) < 0) result = rc::kFail;
  if (result >= 0) result = FileStorage().MoveFile(temporary, bundlePath, true);
  if (result < 0) {
    (void)DebugLog().WriteLine(u"Bundle " + ShownPath(bundlePath) +
                               u" could not be written; an earlier bundle is kept");
    if (FileStorage().FileExists(temporary) == 0) (void)FileStorage().DeleteFile(temporary);
  }
  (void)FileStorage().SetCurrentFolder(saved_folder);
  return result < 0 ? result : 0;
}

std::u16string BundleFolder(const std::u16string& bundlePath) {
  std::u16string data;
  (void)FileStorage().DataFolder(data);
  cFilenameString folder(data);
  folder.EnsureTrailingSeparator();
  std::u16string title;
  cFilenameString(bundlePath).Title(title);
  return std::u16string(folder) + u"glmz\\" + title + u"\\";
}

i32 ExtractBundle(const std::u16string& bundlePath, const std::u16string& folder, const tZipFactory& zip,
                  int& refused) {
  refused = 0;
  if (FileStorage().FileExists(bundlePath) < 0) return rc::kNotFound;
  std::unique_ptr<cDeviceZipFileBase> archive = zip(bundlePath);
  const i32 result = archive->ExtractAllTo(folder);
  refused = archive->LastExtraction().refused + archive->LastExtraction().failed;
  (void)archive->Close();
  return result;
}

std::vector<std::u16string> AlbumsInFolder(const std::u16string& folder) {
  std::vector<std::u16string> out;
  cFilenameString pattern(folder);
  pattern.EnsureTrailingSeparator();
  cFileList list;
  if (FileStorage().ListFiles(std::u16string(pattern) + u"*.glmr", list, false) <= 0) return out;
  for (size_t i = 0;; ++i) {
    std::u16string file;
    if (list.Get(i, file) != 0) break;
    out.push_back(file);
  }
  return out;
}

std::u16string FreshBundleFolder(const std::u16string& bundlePath) {
  const std::u16string base = BundleFolder(bundlePath);
  const std::u16string stem = base.substr(0, base.size() - 1);
  for (int n = 1;; ++n) {
    const std::u16string folder = n == 1 ? base : stem + u"_" + cCharString::FromUtf8(std::to_string(n)) + u"\\";
    cFileList list;
    if (FileStorage().FolderOfFileExists(folder + u"x") < 0 || FileStorage().ListFiles(folder + u"*", list, true) <= 0)
      return folder;
  }
}

i32 LoadAlbumFile(const std::u16string& path, const sAlbumParts& parts, const tZipFactory& zip, sAlbumLoad& out) {
  if (IsAlbumPath(path)) return LoadAlbumDocumentFile(FileStorage().FullPath(path), parts, out);
  if (!IsBundlePath(path)) return album::kNotAlbum;
  if (FileStorage().FileExists(path) < 0) return rc::kNotFound;
  out.folder = FreshBundleFolder(path);
  int refused = 0;
  const i32 extracted = ExtractBundle(path, out.folder, zip, refused);
  if (extracted < 0 && extracted != cDeviceZipFileBase::kEntriesRefused) return extracted;
  i32 result = album::kNotAlbum;
  for (const std::u16string& file : AlbumsInFolder(out.folder)) {
    const i32 loaded = LoadAlbumDocumentFile(file, parts, out);
    if (loaded >= 0) result = 0;
  }
  return result;
}
