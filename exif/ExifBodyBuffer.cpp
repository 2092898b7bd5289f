/*
 * Builds an EXIF body in memory at real-file positions: Seek moves the position anywhere from the
 * origin on, and Write copies bytes to position minus origin. Both vectors grow together on demand
 * and a byte written twice sets the overlap flag; Read always fails.
 */
#include "exif/ExifBodyBuffer.h"

#include <cstring>

#include "foundation/Modules.h"

GB_MODULE(ExifBodyBuffer)

cExifBodyBuffer::cExifBodyBuffer(u32 origin, u32 limit)
    : cBinaryFileBase(u"EXIF body", kModeReadWrite), origin_(origin), limit_(limit) {
  position_ = origin;
  // Size counts in file positions too, so an empty buffer's size equals its origin.
  size_ = origin;
  flags_ |= kOpen;
}

i32 cExifBodyBuffer::Close() {
  if (!IsOpen()) return rc::kFail;
  flags_ &= ~kOpen;
  return 0;
}

i32 cExifBodyBuffer::Read(void*, u32) { return rc::kFail; }

i32 cExifBodyBuffer::Seek(u32 position) {
  if (!IsOpen() || position < origin_) {
    ReportBinaryFileError(kErrFilePosition);
    return rc::kFail;
  }
  position_ = position;
  return 0;
}

i32 cExifBodyBuffer::Write(const void* bytes, u32 count) {
  if (!IsOpen()) return rc::kFail;
  // Widened to u64 so at + count cannot wrap; origin 100, position 110 and count 8 give at 10 and
  // end 18, which must not exceed limit.
  const u64 at = static_cast<u64>(position_) - origin_;
  // As on a full disk: the count is answered, the position does not move.
  if (at + count > limit_) {
    if (count != 0) ReportBinaryFileError(kErrFileWrite);
    return static_cast<i32>(count);
  }
  const size_t end = static_cast<size_t>(at + count);
  if (end > bytes_.size()) {
    bytes_.resize(end, 0);
    // Kept as long as bytes_; new bytes are zero and count as unwritten.
    written_.resize(end, false);
  }
  for (size_t i = static_cast<size_t>(at); i < end; ++i) {
    if (written_[i]) overlapped_ = true;
    written_[i] = true;
  }
  if (count > 0) std::memcpy(bytes_.data() + at, bytes, count);
  position_ += count;
  // Size is the highest position ever reached; seeking back does not shrink it.
  if (position_ > size_) size_ = position_;
  return static_cast<i32>(count);
}
