#include "exif/SafeSave.h"

#include <cerrno>
#include <cstring>
#include <iterator>

#include "exif/ExifDocumentBase.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/MemoryFile.h"
#include "foundation/Modules.h"

GB_MODULE(SafeSave)

namespace {

// Indexed by eSaveFailure.
constexpr const char16_t* kMessages[] = {
    u"saved",
    u"EXIF data would exceed 64 KB; file left unchanged",
    u"the file was not read completely; file left unchanged",
    u"EXIF data could not be rebuilt; file left unchanged",
    u"the original file could not be read; file left unchanged",
    u"the rebuilt file would change data outside its EXIF segment; file left unchanged",
    u"no temporary file could be created in the folder; file left unchanged",
    u"writing the temporary file failed; file left unchanged",
    u"the temporary file did not read back as written; file left unchanged",
    u"the new file could not replace the original; file left unchanged",
    u"the photo's EXIF data cannot be read, so it is not rewritten; file left unchanged",
};

// The largest TIFF body an APP1 segment can carry: 65535 less length field and signature.
constexpr u32 kMaxApp1Length = 0xFFFF;

// The system's reason for the last failed step of a save (0 when the failure was not the system's).
int gLastSystemError = 0;

// A failed save is the caller's to tell the user (once, naming the photo); here it is logged.
i32 Fail(eSaveFailure why, eSaveFailure& failure, int systemError = 0) {
  failure = why;
  gLastSystemError = systemError;
  DebugLog().WriteLine(u"SafeSave: " + SaveFailureMessage(why, systemError));
  return rc::kFail;
}

bool IsExifSignature(std::string_view body) {
  if (body.size() < 6) return false;
  for (int i = 0; i < 4; ++i)
    if ((body[i] & ~0x20) != "EXIF"[i]) return false;
  return body[4] == 0 && body[5] == 0;
}

// After a failed layout: whether an EXIF segment is what did not fit. Its directories are laid out
// alone, as the segment does, and their size compared with what the length field can hold.
bool ExifTooBig(cExifBase& document) {
  for (cExifBase* segment : *document.ChildList()) {
    if (segment->KindId() != exifkind::kApp1) continue;
    i32 probe = 0;
    if (segment->Layout(probe) >= 0) continue;
    i32 total = 8;  // the TIFF header
    LayoutDirectoryChain(*segment, total);
    if (total < 0 || static_cast<u64>(total) + 8 > kMaxApp1Length) return true;
  }
  return false;
}

}  // namespace

i32 RefuseSave(eSaveFailure why, eSaveFailure& failure) { return Fail(why, failure); }

const char16_t* SaveFailureText(eSaveFailure failure) {
  const u32 i = static_cast<u32>(failure);
  return i < std::size(kMessages) ? kMessages[i] : kMessages[0];
}

// --- checking a stream -----------------------------------------------------------------------------

i32 SplitJpeg(std::string_view bytes, std::vector<sJpegPart>& parts) {
  parts.clear();
  const auto* b = reinterpret_cast<const u8*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 2 || b[0] != 0xFF || b[1] != 0xD8) return rc::kFail;
  size_t at = 2;
  while (at < n) {
    size_t p = at;
    const i32 read = MarkerAt(bytes, p);
    if (read < 0) return rc::kFail;
    // Fill bytes carry nothing: a part starts at the 0xFF right before its marker byte.
    const size_t start = p - 2;
    const u8 marker = static_cast<u8>(read);
    if (marker == 0xD8) return rc::kFail;
    if (marker == 0xD9) {
      at = p;
      continue;
    }
    if (marker == 0xDA) {
      size_t end = n;
      if (n - start >= 4 && b[n - 2] == 0xFF && b[n - 1] == 0xD9) end = n - 2;
      parts.push_back({marker, static_cast<u32>(start), static_cast<u32>(end - start), false});
      return 0;
    }
    if (n - p < 2) return rc::kFail;
    const size_t length = (static_cast<size_t>(b[p]) << 8) | b[p + 1];
    // Below 2 the length cannot hold itself; the segment must end inside the stream.
    if (length < 2 || n - p < length) return rc::kFail;
    const bool exif = marker == 0xE1 && IsExifSignature(bytes.substr(p + 2, length - 2));
    parts.push_back({marker, static_cast<u32>(start), static_cast<u32>(p + length - start), exif});
    at = p + length;
  }
  return 0;
}

bool SameOutsideExif(std::string_view original, std::string_view rebuilt) {
  std::vector<sJpegPart> a, b;
  if (SplitJpeg(original, a) < 0 || SplitJpeg(rebuilt, b) < 0) return false;
  std::erase_if(a, [](const sJpegPart& p) { return p.exif; });
  std::erase_if(b, [](const sJpegPart& p) { return p.exif; });
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].marker != b[i].marker) return false;
    if (original.substr(a[i].offset, a[i].length) != rebuilt.substr(b[i].offset, b[i].length)) return false;
  }
  return true;
}

// --- the save --------------------------------------------------------------------------------------

int LastSaveSystemError() { return gLastSystemError; }

std::u16string SaveFailureMessage(eSaveFailure failure, int systemError) {
  const bool system = failure == eSaveFailure::kOriginalUnread || failure == eSaveFailure::kTempCreate ||
                      failure == eSaveFailure::kTempWrite || failure == eSaveFailure::kReadBack ||
                      failure == eSaveFailure::kReplace;
  if (system && (systemError == EACCES || systemError == EPERM || systemError == EROFS))
    return u"permission denied: the photo or its folder cannot be written; file left unchanged";
  if (system && (systemError == ENOSPC || systemError == EDQUOT)) return u"the disk is full; file left unchanged";
  if (failure == eSaveFailure::kTooBig)
    return u"the photo's tags and text are too large for its EXIF data (64 KB at most); file left unchanged";
  if (failure == eSaveFailure::kChangesOutside)
    return u"the file was changed by another program while it was being saved; file left unchanged";
  std::u16string text = SaveFailureText(failure);
  if (system && systemError != 0) text += u" (" + cCharString::FromUtf8(std::strerror(systemError)) + u")";
  return text;
}

i32 SaveSafely(cExifDocumentBase& document, const std::u16string& original, const std::u16string& target,
               cFileSystem& files, eSaveFailure& failure) {
  failure = eSaveFailure::kNone;
  gLastSystemError = 0;
  // 1. The whole new file in memory.
  i32 total = 0;
  if (document.Layout(total) < 0)
    return Fail(ExifTooBig(document) ? eSaveFailure::kTooBig : eSaveFailure::kLayout, failure);
  cMemoryFile built;
  if (document.Write(built) < 0 || built.Position() != static_cast<u32>(total) || built.Size() != built.Position())
    return Fail(eSaveFailure::kLayout, failure);
  const std::string_view bytes = built.View();
  // 2. Nothing but EXIF data may change.
  if (!original.empty()) {
    std::string before;
    errno = 0;
    if (files.ReadAll(original, before) < 0) return Fail(eSaveFailure::kOriginalUnread, failure, errno);
    if (!SameOutsideExif(before, bytes)) return Fail(eSaveFailure::kChangesOutside, failure);
  }
  // 3. A temporary file beside the target, written, flushed and read back.
  std::u16string temp;
  errno = 0;
  if (files.CreateTempBeside(target, temp) < 0) return Fail(eSaveFailure::kTempCreate, failure, errno);
  auto give_up = [&](eSaveFailure why) {
    const int error = errno;  // the failed step's, before removing the temporary file sets another
    files.Remove(temp);
    return Fail(why, failure, error);
  };
  {
    errno = 0;
    std::unique_ptr<cBinaryFileBase> file = files.OpenTemp(temp);
    if (!file) return give_up(eSaveFailure::kTempWrite);
    const i32 written = file->Write(bytes.data(), static_cast<u32>(bytes.size()));
    const bool complete = written >= 0 && file->Position() == bytes.size();
    if (file->Close() < 0 || !complete) return give_up(eSaveFailure::kTempWrite);
  }
  errno = 0;
  if (files.Flush(temp) < 0) return give_up(eSaveFailure::kTempWrite);
  std::string back;
  if (files.ReadAll(temp, back) < 0 || back != bytes) return give_up(eSaveFailure::kReadBack);
  // 4. Only now does the target change, in one step.
  errno = 0;
  if (files.ReplaceWith(temp, target) < 0) return give_up(eSaveFailure::kReplace);
  return 0;
}
