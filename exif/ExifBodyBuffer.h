#pragma once
// cExifBodyBuffer: the memory file into which an EXIF APP1 segment is built before it goes to the
// real file in one piece. Its positions are those of the real file (it starts at `origin`, the
// segment's own file position), so nodes record true file positions while they write. Values are
// written at the offsets their layout gave, in any order: a seek may go anywhere after the origin,
// a write past the end fills the gap with zero bytes. Every byte remembers that it was written;
// a second write to the same byte marks the buffer as overlapped (a layout fault).
// Writes that would end beyond `limit` bytes fail as on a full disk. Owns its bytes. One thread.
#include <vector>

#include "foundation/BinaryFile.h"

class cExifBodyBuffer : public cBinaryFileBase {
 public:
  cExifBodyBuffer(u32 origin, u32 limit);

  i32 Close() override;
  i32 Write(const void* bytes, u32 count) override;
  // Reading is not offered: the buffer only collects.
  i32 Read(void* buffer, u32 count) override;
  // Any position from the origin on; 0x80000000 before it.
  i32 Seek(u32 position) override;

  u32 Origin() const { return origin_; }
  const std::vector<u8>& Bytes() const { return bytes_; }
  // Per byte: written at least once.
  const std::vector<bool>& Written() const { return written_; }
  bool Overlapped() const { return overlapped_; }

 private:
  u32 origin_;
  u32 limit_;
  std::vector<u8> bytes_;
  std::vector<bool> written_;
  bool overlapped_ = false;
};
