/*
 * Carries out the cMemoryFile primitives on an owned vector or on borrowed bytes, with size_ as
 * the file length and position_ moved by reads, writes and Seek; each primitive first refuses a
 * closed file with rc::kFail.
 */
#include "foundation/MemoryFile.h"

#include <cstring>

#include "foundation/Modules.h"

GB_MODULE(MemoryFile)

cMemoryFile::cMemoryFile() : cBinaryFileBase(u"memory", kModeReadWrite) { flags_ |= kOpen; }

cMemoryFile::cMemoryFile(std::string_view bytes, u32 mode, std::u16string name)
    : cBinaryFileBase(std::move(name), mode) {
  if (mode != kModeCreate) {
    // A copy that is too large reports a create error and leaves kOpen unset, so every later call
    // fails.
    if (bytes.size() > kMaxSize) {
      ReportBinaryFileError(kErrFileCreate);
      return;
    }
    bytes_.assign(bytes.begin(), bytes.end());
  }
  size_ = static_cast<u32>(bytes_.size());
  flags_ |= kOpen;
}

cMemoryFile::cMemoryFile(sBorrowed, const u8* bytes, u32 size, std::u16string name)
    : cBinaryFileBase(std::move(name), kModeRead), borrowed_(bytes) {
  size_ = size;
  flags_ |= kOpen;
}

i32 cMemoryFile::Close() {
  if (!IsOpen()) return rc::kFail;
  flags_ = 0;
  return 0;
}

i32 cMemoryFile::Read(void* buffer, u32 count) {
  if (!IsOpen()) return rc::kFail;
  // This is the number of bytes after the position, and zero when a seek on borrowed bytes went
  // past the end.
  const u32 left = size_ > position_ ? size_ - position_ : 0;
  // A short read reports the error, hands over what is left and answers that count without moving
  // the position.
  if (count > left) {
    ReportBinaryFileError(kErrFileRead);
    if (left > 0) std::memcpy(buffer, Data() + position_, left);
    return static_cast<i32>(left);
  }
  if (count > 0) std::memcpy(buffer, Data() + position_, count);
  if (position_ == size_) flags_ |= kAtEnd;
  position_ += count;
  return static_cast<i32>(count);
}

i32 cMemoryFile::Write(const void* bytes, u32 count) {
  if (!IsOpen()) return rc::kFail;
  // Comparing count with the limit first keeps the subtraction from wrapping: limit 100, position
  // 90 and count 20 give 90 > 80, so the write fails.
  if ((flags_ & kWrite) == 0 || count > write_limit_ || position_ > write_limit_ - count) {
    if (count != 0) ReportBinaryFileError(kErrFileWrite);
    // A failed write still answers count, so only the report tells of it, and a write of zero
    // bytes is not reported.
    return static_cast<i32>(count);
  }
  const u32 end = position_ + count;
  if (end > bytes_.size()) bytes_.resize(end, 0);
  if (count > 0) std::memcpy(bytes_.data() + position_, bytes, count);
  position_ = end;
  if (position_ > size_) size_ = position_;
  return static_cast<i32>(count);
}

i32 cMemoryFile::Seek(u32 position) {
  if (!IsOpen()) return rc::kFail;
  // A file of our own refuses to read beyond its end at once; borrowed bytes stand for a file on
  // disk, where the seek succeeds and the read after it comes short.
  if (position > kMaxSize || ((flags_ & kWrite) == 0 && borrowed_ == nullptr && position > size_)) {
    ReportBinaryFileError(kErrFilePosition);
    return rc::kFail;
  }
  MoveTo(position);
  return 0;
}
