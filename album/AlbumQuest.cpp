#include "album/AlbumQuest.h"

#include <algorithm>
#include <limits>

#include "album/AlbumBundle.h"
#include "devices/DeviceFileStorageBase.h"
#include "foundation/FilenameString.h"
#include "maps/OverlayBundle.h"
#include "quest/AdventureQuest.h"

namespace {

// The album's folder with its trailing separator: the current folder while an album is written,
// read or packed.
std::u16string CurrentAlbumFolder() {
  cFilenameString folder(FileStorage().CurrentFolder());
  if (!folder.empty()) folder.EnsureTrailingSeparator();
  return std::u16string(folder);
}

bool IsJpegName(const std::u16string& path) {
  const cFilenameString name(path);
  return name.CompareExtension(u"jpg") == 0 || name.CompareExtension(u"jpeg") == 0;
}

// The quest's pictures go into the bundle as its photos do: a JPEG larger than the maximum as a
// reduced copy carrying its EXIF data, anything else as it is.
class cQuestPictureWriter : public cQuestBundleWriter {
 public:
  explicit cQuestPictureWriter(cOverlayBundleWriter& bundle) : bundle_(bundle) {}
  i32 AddPicture(const std::u16string& source, const std::u16string& name, i64 maxBytes, i32 maxPixels) override {
    if (!IsJpegName(source) || (maxBytes <= 0 && maxPixels <= 0)) return bundle_.AddFile(source, name);
    const sBundlePhoto prepared = PrepareBundlePhoto(source, maxBytes, maxPixels);
    const i32 added = bundle_.AddFile(prepared.file, name);
    if (prepared.reduced) (void)FileStorage().DeleteFile(prepared.file);
    return added;
  }

 private:
  cOverlayBundleWriter& bundle_;
};

}  // namespace

bool cAlbumQuestPart::HasTasks() const { return quest_.TaskCount() > 0; }

i32 cAlbumQuestPart::WriteQuest(cMarkupTag& root) {
  quest_.WriteQuest(root, CurrentAlbumFolder());
  return 0;
}

i32 cAlbumQuestPart::ReadQuest(cMarkupTag& root) { return quest_.ReadQuest(root, CurrentAlbumFolder()); }

i32 cAlbumQuestPart::PackQuest(cMarkupTag& root, cOverlayBundleWriter& bundle, i64 maxBytes, i64 maxPixels) {
  cQuestPictureWriter writer(bundle);
  const i32 pixels = static_cast<i32>(std::min<i64>(maxPixels, std::numeric_limits<i32>::max()));
  return quest_.PackQuest(root, CurrentAlbumFolder(), writer, maxBytes, pixels);
}

std::vector<cAlbumQuest::sTask> cAlbumQuestPart::ListTasks(cMarkupTag& root) {
  // Read into a quest of its own, so the listing takes nothing from the album.
  cAdventureQuest listed;
  (void)listed.ReadQuest(root, CurrentAlbumFolder());
  std::vector<sTask> out;
  for (i32 i = 0; i < listed.TaskCount(); ++i) {
    const cAdventureQuestTask* task = listed.Task(i);
    out.push_back({task->Title(), task->HasScore() ? task->Points() : 0, task->Found()});
  }
  return out;
}
