#pragma once
// Binary files: the only reader and writer of raw file contents.
// cBinaryFileBase keeps the name, the open mode and state flags, a position and a size, and builds
// the text and line helpers on four primitives (Close, Write, Read, Seek). The base itself has no
// storage: the one shared instance NoFile() stands for "no file", and every primitive on it
// answers 0x80000000. cBinaryFile performs the primitives on a POSIX file descriptor; cMemoryFile
// (MemoryFile.h) on a buffer in memory. Paths are the program's internal form (backslashes) and are
// converted only here, at the system call. The core opens files through the file system
// (cFileSystem::Open, FileSystem.h), whose disk answer a cBinaryFile is, so that tests can fail it.
// Ownership: OpenForReading/OpenForWriting hand out a new object that the caller deletes; the
// destructor closes the file. One thread at a time per object.
// Sizes and positions are 32-bit; files of 2 GB or more are refused when opened.
#include <sstream>
#include <string>

#include "foundation/RetCode.h"

class cBinaryFileBase {
 public:
  // Flag bits: the mode bits are the caller's, the state bits the file's.
  static constexpr u32 kRead = 1;
  static constexpr u32 kWrite = 2;
  static constexpr u32 kAtEnd = 4;
  static constexpr u32 kOpen = 8;
  // Open modes used by the program.
  static constexpr u32 kModeRead = 1;
  static constexpr u32 kModeCreate = 2;     // a new file; an existing one is replaced
  static constexpr u32 kModeReadWrite = 3;  // in place
  // Largest size and position a file may have.
  static constexpr u32 kMaxSize = 0x7FFFFFFFu;

  explicit cBinaryFileBase(std::u16string name = std::u16string(), u32 mode = 0)
      : name_(std::move(name)), flags_(mode & (kRead | kWrite)) {}
  cBinaryFileBase(const cBinaryFileBase&) = delete;
  cBinaryFileBase& operator=(const cBinaryFileBase&) = delete;
  virtual ~cBinaryFileBase() = default;

  // 0, or 0x80000000 when not open.
  virtual i32 Close() { return rc::kFail; }
  // Writes `count` bytes at the position; answers `count` even when the system refused them (compare
  // Position() with the expected value to know), or 0x80000000 when not open.
  virtual i32 Write(const void* bytes, u32 count);
  // UTF-16 code units, two bytes each, low byte first, no terminator.
  virtual i32 WriteText(const char16_t* text);
  // The bytes of a zero-terminated 8-bit string, no terminator.
  virtual i32 WriteText(const char* text);
  virtual i32 WriteText(const std::u16string& text);
  virtual i32 WriteText(const std::basic_ostringstream<char16_t>& stream);
  // Reads `count` bytes at the position; answers `count`, or on a short read the number that came
  // (position unchanged, "File read" reported), or 0x80000000 when not open.
  virtual i32 Read(void* buffer, u32 count);
  // The rest of the file as UTF-8 text (zero bytes dropped, a byte order mark dropped) into `out`;
  // closes the file; answers the length of `out`. A closed file leaves `out` as it is.
  virtual i32 ReadAllText(std::u16string& out);
  // Absolute position; 0 or 0x80000000.
  virtual i32 Seek(u32 position);

  // Seek(position + delta); a result outside 0..kMaxSize answers 0x80000000 without moving.
  i32 SeekRelative(i64 delta);
  u32 Position() const { return position_; }
  u32 Size() const { return size_; }
  bool IsAtEnd() const { return (flags_ & kAtEnd) != 0; }
  bool IsOpen() const { return (flags_ & kOpen) != 0; }
  u32 Flags() const { return flags_; }
  const std::u16string& Name() const { return name_; }

  // Reads min(maximum, size - position) bytes; with `delimiter` among them, moves back to just after
  // its first occurrence and answers the count up to and including it; else the count read.
  i32 ReadUntil(u8* buffer, u8 delimiter, u32 maximum);
  // The same on 16-bit units (low byte first): at most `maximum` characters; answers characters, 0
  // on a failed read.
  i32 ReadUntilWide(char16_t* buffer, char16_t delimiter, u32 maximum);
  // Reads `count` bytes and puts the position back; true when all came.
  bool Peek(u8* buffer, u32 count);
  // The next 16 bytes start an APP0 "JFIF" header: length (most significant byte first) of at least
  // 16, then "JFIF" in any case and a zero byte.
  bool PeekJfif();

 protected:
  // A seek's bookkeeping, the same for every kind of file: the new position, and "at end" when a
  // file open for reading stands at its size.
  void MoveTo(u32 position) {
    position_ = position;
    if (position_ == size_ && (flags_ & kWrite) == 0)
      flags_ |= kAtEnd;
    else
      flags_ &= ~kAtEnd;
  }

  std::u16string name_;
  u32 flags_ = 0;
  u32 position_ = 0;
  u32 size_ = 0;
};

// The shared instance that stands for no file (created by the "BinFileBase" module, never deleted).
cBinaryFileBase& NoFile();

class cBinaryFile : public cBinaryFileBase {
 public:
  // Opens as the mode says (see the source for the rules); a failure leaves the object closed.
  cBinaryFile(const std::u16string& path, u32 mode);
  ~cBinaryFile() override;

  i32 Close() override;
  i32 Write(const void* bytes, u32 count) override;
  i32 Read(void* buffer, u32 count) override;
  i32 Seek(u32 position) override;

 private:
  int handle_ = -1;
};

// Reports a failure of a primitive under the module name "BinFile" (for cBinaryFile and cMemoryFile).
enum eBinaryFileError : u32 { kErrFileRead = 0, kErrFileWrite = 1, kErrFileCreate = 2, kErrFilePosition = 3 };
i32 ReportBinaryFileError(eBinaryFileError index);

// New files the caller owns and deletes.
cBinaryFile* OpenForReading(const std::u16string& path);
cBinaryFile* OpenForWriting(const std::u16string& path);
