#pragma once
// cMemoryFile: a binary file whose contents live in a byte buffer, with the same primitives and
// the same position, size, flag and error rules as cBinaryFile. It serves tests and the fuzzers
// (a whole JPEG read from memory), and lets a writer build a file in memory first, for example a
// body laid out at computed offsets: a write after a seek beyond the end fills the gap with zeros.
// A write limit can be set to make writes fail past a given size (a full disk in a test).
// It can also read bytes it does not own (Borrowed): the head of a file read in one piece is then
// parsed exactly as the file itself would be.
// Owns its buffer, except a borrowed one. One thread at a time.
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
  // An open read-only file over `size` bytes held elsewhere, not copied: they must outlive it. It
  // seeks as cBinaryFile over a file of that size does: a seek beyond the end succeeds and the
  // read there comes short and is reported.
  struct sBorrowed {};
  cMemoryFile(sBorrowed, const u8* bytes, u32 size, std::u16string name);

  i32 Close() override;
  i32 Write(const void* bytes, u32 count) override;
  i32 Read(void* buffer, u32 count) override;
  i32 Seek(u32 position) override;

  // The contents (kept after Close; Bytes is empty for borrowed ones).
  const std::vector<u8>& Bytes() const { return bytes_; }
  std::string_view View() const { return {reinterpret_cast<const char*>(Data()), borrowed_ ? size_ : bytes_.size()}; }
  // Writes that would end beyond `limit` bytes fail as on a full disk.
  void SetWriteLimit(u32 limit) { write_limit_ = limit; }

 private:
  const u8* Data() const { return borrowed_ != nullptr ? borrowed_ : bytes_.data(); }

  std::vector<u8> bytes_;
  const u8* borrowed_ = nullptr;
  u32 write_limit_ = kMaxSize;
};
