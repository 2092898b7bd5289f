#include "exif/ExifFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "exif/ExifApp1.h"
#include "exif/ExifSegment.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/TiffHeader.h"
#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/FileSystem.h"
#include "foundation/MemoryFile.h"
#include "foundation/Modules.h"

GB_MODULE(ExifFile)

namespace {

constexpr const char16_t* kMessages[] = {u"File Write Size", u"Filename "};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifFile", kMessages);
enum eError : u32 { kErrWriteSize, kErrFilename, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

int IndexOf(const cExifBase& parent, const cExifBase* child) {
  for (int i = 0; i < parent.ChildCount(); ++i) {
    cExifBase* c = nullptr;
    parent.Child(i, c);
    if (c == child) return i;
  }
  return -1;
}

// Reading up to the EXIF segment needs only the head of a file; read in one piece it saves the
// system calls of reading field by field (what a scan over thousands of photos spends its time on).
// A first small read shows where the EXIF segment ends (or, for a small file, is the whole file);
// the rest of the segment is read next. When the first read does not show it (large segments
// before it), a longer read is tried, and beyond that the file is read as usual.
constexpr u32 kFirstHead = 4 * 1024;
constexpr u32 kLongHead = 160 * 1024;

// Reads on from `done` until `buffer` holds `limit` bytes or the file ends (`whole`). Only what
// the file holds is asked for: a read beyond its end would be reported as a failed read.
bool ReadMore(cBinaryFileBase& file, u8* buffer, u32 limit, u32& done, bool& whole) {
  const u32 end = std::min(limit, file.Size());
  if (end > done) {
    if (file.Read(buffer + done, end - done) != static_cast<i32>(end - done)) return false;
    done = end;
  }
  whole = done < limit;
  return true;
}

bool EqualsNoCaseAscii(const u8* bytes, const char* text, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const u8 c = bytes[i] >= 'a' && bytes[i] <= 'z' ? static_cast<u8>(bytes[i] - 32) : bytes[i];
    if (c != static_cast<u8>(text[i])) return false;
  }
  return true;
}

// How much of the file the reader, stopping at the EXIF segment, looks at, as far as `head` tells:
// walking the markers as the reader does (fill bytes, then a length for every segment), the end of
// the first EXIF APP1 segment (as the reader recognises one) with some room to spare. 0 when the
// head does not tell (no EXIF segment before a scan, a broken stream, or the head ends too soon).
size_t ExifEnd(std::string_view head) {
  const auto* b = reinterpret_cast<const u8*>(head.data());
  const size_t n = head.size();
  if (n < 2 || b[0] != 0xFF || b[1] != 0xD8) return 0;
  size_t at = 2;
  while (at + 4 <= n) {
    size_t p = at;
    const i32 read = MarkerAt(head, p);
    if (read < 0 || p + 2 > n) return 0;
    const u8 marker = static_cast<u8>(read);
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return 0;
    const size_t length = Get16BigEndian(b + p);
    if (length < 2) return 0;
    const size_t end = p + length;
    if (marker == 0xE1 && length >= 16 && p + 16 <= n && EqualsNoCaseAscii(b + p + 2, "EXIF", 4) && b[p + 6] == 0 &&
        b[p + 7] == 0 && IsTiffHeader(b + p + 8))
      return end + 16;
    at = end;
  }
  return 0;
}

}  // namespace

i32 cExifFile::Load(const std::u16string& path, u32 stop) {
  SetFileName(path);
  complete_ = false;
  loaded_from_.clear();
  i32 result = rc::kFail;
  // One buffer for every load of the process (documents are read on one thread).
  static std::vector<u8> head(kLongHead);
  u32 got = 0;
  bool in_memory = false;
  // A file that could not be opened, or whose head could not be read, has been reported already.
  bool unreadable = false;
  if (stop == exifkind::kApp1) {
    std::unique_ptr<cBinaryFileBase> file = Files().Open(path, cBinaryFileBase::kModeRead);
    if (file) {
      bool whole = false;
      bool ok = ReadMore(*file, head.data(), kFirstHead, got, whole);
      // The first read usually shows where the EXIF segment ends; the rest of it is read then.
      size_t end = whole ? 0 : ExifEnd({reinterpret_cast<const char*>(head.data()), got});
      if (ok && !whole && end == 0) {
        ok = ReadMore(*file, head.data(), kLongHead, got, whole);
        end = whole ? 0 : ExifEnd({reinterpret_cast<const char*>(head.data()), got});
      } else if (ok && end > got && end <= kLongHead) {
        ok = ReadMore(*file, head.data(), static_cast<u32>(end), got, whole);
      }
      in_memory = ok && (whole || (end > 0 && end <= got));
      unreadable = !ok;
    } else {
      unreadable = true;
    }
  }
  if (in_memory) {
    // Everything the reader will look at is in memory; it reads it exactly as it reads the file.
    cMemoryFile memory(cMemoryFile::sBorrowed{}, head.data(), got, path);
    result = ReadFrom(memory, stop);
  } else {
    std::unique_ptr<cBinaryFileBase> file = unreadable ? nullptr : Files().Open(path, cBinaryFileBase::kModeRead);
    if (file) {
      result = ReadFrom(*file, stop);
    } else {
      ChildList()->DeleteAll();
    }
  }
  had_app1_ = FindApp1() != nullptr;
  if (!had_app1_) {
    SetByteOrder(true);
    cExifSegmentApp1* skeleton = NewSkeletonApp1();
    Append(skeleton);
    // JFIF wants its APP0 right after the start of image: the new segment follows it.
    cExifBase* first = nullptr;
    const bool after_jfif = Child(0, first) == 0 && first != skeleton && first->KindId() == exifkind::Segment(0xE0) &&
                            dynamic_cast<cExifSegmentJfif*>(first) != nullptr;
    ChildList()->Move(ChildCount() - 1, after_jfif ? 1 : 0);
  }
  complete_ = stop == 0 && result >= 0;
  if (complete_) loaded_from_ = path;
  return result;
}

cFileSystem& cExifFile::Files() const { return files_ != nullptr ? *files_ : FileSystem(); }

i32 cExifFile::Save(const std::u16string& path) {
  save_failure_ = eSaveFailure::kNone;
  save_error_ = 0;
  // Only a document read completely holds everything the file had.
  if (!complete_) return RefuseSave(eSaveFailure::kNotComplete, save_failure_);
  if (const cExifSegmentApp1* app1 = FindApp1(); app1 != nullptr && app1->Unparsed())
    return RefuseSave(eSaveFailure::kExifUnreadable, save_failure_);
  const i32 result = SaveSafely(*this, loaded_from_, path, Files(), save_failure_);
  save_error_ = result < 0 ? LastSaveSystemError() : 0;
  if (save_failure_ == eSaveFailure::kLayout) ReportError(kErrors, kErrWriteSize);
  if (result >= 0) SetFileName(path);
  return result;
}

cExifSegmentApp1* cExifFile::FindApp1() const {
  cExifBase* found = nullptr;
  if (Find(exifkind::kApp1, found) < 0) return nullptr;
  return dynamic_cast<cExifSegmentApp1*>(found);
}

cExifSegmentApp1* cExifFile::TakeApp1() {
  cExifSegmentApp1* app1 = FindApp1();
  if (app1 != nullptr) {
    EnsureDateTaken(*app1);
    app1->DetachSelf();
  } else {
    app1 = new cExifSegmentApp1();
    app1->SetParent(this);  // so the new date can come from this document's file
    EnsureDateTaken(*app1);
  }
  app1->SetParent(nullptr);
  return app1;
}

i32 cExifFile::ReplaceApp1(cExifSegmentApp1* segment) {
  if (!IsRealApp1(segment)) return rc::kFail;
  int at = 0;
  if (cExifSegmentApp1* old = FindApp1()) {
    at = std::max(IndexOf(*this, old), 0);
    delete old->DetachSelf();
  }
  GB_RETURN_IF_FAILED(Append(segment));
  ChildList()->Move(ChildCount() - 1, at);
  return 0;
}

cExifSegmentApp1* ReadApp1Only(const std::u16string& path) {
  cExifFile document;
  document.Load(path, exifkind::kApp1);
  return document.TakeApp1();
}

cExifSegmentApp1* NewApp1() {
  auto* app1 = new cExifSegmentApp1();
  EnsureDateTaken(*app1);
  return app1;
}

bool HasJpegStart(const std::u16string& path) {
  const std::unique_ptr<cBinaryFileBase> file = FileSystem().Open(path, cBinaryFileBase::kModeRead);
  u8 start[3] = {};
  // Checked first: a short read would be reported as a read error, and a short file is no error.
  if (!file || file->Size() < sizeof start) return false;
  return file->Read(start, sizeof start) == static_cast<i32>(sizeof start) && start[0] == 0xFF && start[1] == 0xD8 &&
         start[2] == 0xFF;
}
