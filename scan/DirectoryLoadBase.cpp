// The file records, their lists and the time window search. The tree-wide operations of
// cDirectoryLoadBase are in DirectoryLoadTree.cpp.
#include "scan/DirectoryLoadBase.h"

#include <algorithm>
#include <limits>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DateTime.h"
#include "foundation/Modules.h"
#include "scan/SievePhoto.h"

GB_MODULE(DirectoryLoadBase)

namespace {

cDirectoryLoadBase::tTransientPhotoFn gTransientPhotoMaker = nullptr;

// Window bounds of the time search; a huge tolerance saturates instead of wrapping around.
i64 SaturatingAdd(i64 a, i64 b) {
  i64 sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<i64>::max() : std::numeric_limits<i64>::min();
  return sum;
}

}  // namespace

// --- Time arrays ---

void cTimeArray::Sort() { std::sort(times_.begin(), times_.end()); }

i32 FindTimeInWindow(const cTimeArray& array, i64 tolerance, i64 time) {
  const int n = array.Count();
  if (n == 0) return rc::kFail;
  const i64 low = SaturatingAdd(time, -tolerance);
  const i64 high = SaturatingAdd(time, tolerance);
  int i = n / 2;
  int step = std::max(n / 2, 1);
  // Halving steps, then single steps that only walk towards the window, so the loop ends after
  // fewer than 2n rounds; the bound only guards against an array that is not sorted.
  for (int rounds = 0; i >= 0 && i < n && rounds <= 2 * n + 64; ++rounds) {
    if (step > 1) step /= 2;
    const i64 t = array[i];
    if (t > high) {
      if (i > 0 && array[i - 1] < low) return rc::kFail;
      i -= step;
    } else if (t >= low) {
      return i;
    } else {
      if (i < n - 1 && array[i + 1] > high) return rc::kFail;
      i += step;
    }
  }
  return rc::kFail;
}

// --- Records ---

cDirectoryLoadBase::sFile::sFile(const cFilenameString& fileName) : name(fileName) { ReadFileTime(); }

void cDirectoryLoadBase::sFile::ReadFileTime() {
  if (fileTime != 0 || name.empty()) return;
  cDateTime created;
  FileStorage().CreationTime(name, created);
  if (created.IsValid()) fileTime = created.Seconds();
}

void cDirectoryLoadBase::sFile::Assign(const sFile& other) {
  selected = other.selected;
  hidden = other.hidden;
  name = other.name;
  fileTime = other.fileTime;
  photoTime = other.photoTime;
}

i32 cDirectoryLoadBase::sFile::TakePhotoTime(cSievePhoto& photo) {
  ReadFileTime();
  if (photoTime != 0) return 0;
  cDateTime taken;
  if (photo.DateTaken(taken) < 0 || !taken.IsValid()) return rc::kFail;
  photoTime = taken.Seconds();
  return 0;
}

i32 cDirectoryLoadBase::sFile::MatchTimes(const cTimeArray& fileTimes, i64 tolerance,
                                          const cTimeArray& photoTimes) const {
  if (!fileTimes.Empty() && fileTime != 0) {
    const i32 at = FindTimeInWindow(fileTimes, tolerance, fileTime);
    if (at >= 0) return at;
  }
  if (!photoTimes.Empty() && photoTime != 0) return FindTimeInWindow(photoTimes, tolerance, photoTime);
  return rc::kFail;
}

i32 cDirectoryLoadBase::sFile::AddNameIf(cFileList& names, bool selectedOnly, bool skipHidden) const {
  if (!Passes(selectedOnly, skipHidden)) return 0;
  names.Append(name);
  return 1;
}

i32 cDirectoryLoadBase::sFile::AddFileTimeIf(cTimeArray& times, bool selectedOnly, bool skipHidden) {
  if (!Passes(selectedOnly, skipHidden)) return 0;
  ReadFileTime();
  if (fileTime == 0) return 0;
  times.Add(fileTime);
  return 1;
}

i32 cDirectoryLoadBase::sFile::AddPhotoTimeIf(cTimeArray& times, bool selectedOnly, bool skipHidden) {
  if (!Passes(selectedOnly, skipHidden)) return 0;
  if (photoTime == 0) {
    std::unique_ptr<cSievePhoto> photo = MakeTransientPhoto(name);
    if (photo) (void)TakePhotoTime(*photo);
  }
  if (photoTime == 0) return 0;
  times.Add(photoTime);
  return 1;
}

// --- Record lists ---

cDirectoryLoadBase::sFile* cDirectoryLoadBase::sFileList::AddFile(const cFilenameString& name) {
  sFile* file = new sFile(name);
  Append(file);
  return file;
}

void cDirectoryLoadBase::sFileList::CollectFileTimes(cTimeArray& times, bool selectedOnly, bool skipHidden) {
  for (sFile* f : *this) f->AddFileTimeIf(times, selectedOnly, skipHidden);
}

void cDirectoryLoadBase::sFileList::CollectPhotoTimes(cTimeArray& times, bool selectedOnly, bool skipHidden) {
  for (sFile* f : *this) f->AddPhotoTimeIf(times, selectedOnly, skipHidden);
}

void cDirectoryLoadBase::sFileList::CollectNames(cFileList& names) const {
  for (const sFile* f : *this) f->AddName(names);
}

// --- Transient photos ---

void cDirectoryLoadBase::SetTransientPhotoMaker(tTransientPhotoFn maker) { gTransientPhotoMaker = maker; }

std::unique_ptr<cSievePhoto> cDirectoryLoadBase::MakeTransientPhoto(const cFilenameString& name) {
  if (gTransientPhotoMaker) return gTransientPhotoMaker(name);
  return std::make_unique<cSievePhotoFile>(name);
}
