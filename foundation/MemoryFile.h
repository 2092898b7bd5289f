#pragma once
// cMemoryFile: a binary file whose contents live in a byte buffer, with the same primitives and
// the same position, size, flag and error rules as cBinaryFile. It serves tests and the fuzzers
// (a whole JPEG read from memory), and lets a writer build a file in memory first, for example a
// body laid out at computed offsets: a write after a seek beyond the end fills the gap with zeros.
// A write limit can be set to make writes fail past a given size (a full disk in a test).
// Owns its buffer. One thread at a time.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BinaryFile.h"

class cMemoryFile : public cBinaryFileBase {
 public:
  // An open, empty file for reading and writing.
  cMemoryFile();
  // An open file holding a copy of `bytes`, in `mode` (kModeCreate starts empty, like a new file).
  cMemoryFile(std::string_view bytes, u32 mode, std::u16string name = u"memory");

  i32 Close() override;
  i32 Write(const void* bytes, u32 count) override;
  i32 Read(void* buffer, u32 count) override;
  i32 Seek(u32 position) override;

  // The contents (kept after Close).
  const std::vector<u8>& Bytes() const { return bytes_; }
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
  // Writes that would end beyond `limit` bytes fail as on a full disk.
  void SetWriteLimit(u32 limit) { write_limit_ = limit; }

 private:
  std::vector<u8> bytes_;
  u32 write_limit_ = kMaxSize;
};
