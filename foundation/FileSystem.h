#pragma once
// cFileSystem: the one interface through which the core touches files below the devices layer.
// It has two halves:
// - the bytes (opening a binary file, reading, appending, writing a file safely, copying, a
//   temporary file beside a target, flushing, renaming over, removing, a file's size): this base
//   answers them from the disk with POSIX calls, and a test derives from it to make one step fail
//   (a full disk, an unreadable file) without a broken disk;
// - the folder questions the foundation asks (the current folder, a file's time, a listing, the
//   deletion of old logs): their answers belong to the file storage of the devices layer, whose
//   cFileSystem every program installs at start-up (InstallFileSystem). Until then this base
//   answers the neutral defaults: ".\" as the current folder, no file time, 0x80000000 for
//   listing and deleting.
// Paths are the program's own form (backslashes); conversion to the system's form happens here.
// Ownership: the installed object is the installer's and must outlive its installation. The
// operations keep no state of their own. UI thread only (the installed object may change).
#include <memory>
#include <string>
#include <string_view>

#include "foundation/BinaryFile.h"

class cDateTime;
class cFileList;

class cFileSystem {
 public:
  cFileSystem() = default;
  cFileSystem(const cFileSystem&) = delete;
  cFileSystem& operator=(const cFileSystem&) = delete;
  virtual ~cFileSystem() = default;

  // --- the bytes ---
  // A binary file opened as cBinaryFile opens it in `mode` (cBinaryFileBase::kModeRead ...); the
  // caller owns it. nullptr when it could not be opened (a missing file read is no error).
  virtual std::unique_ptr<cBinaryFileBase> Open(const std::u16string& path, u32 mode);
  // The whole content of `path` (through Open): 0, or 0x80000000 when it cannot be read.
  virtual i32 ReadAll(const std::u16string& path, std::string& out);
  // The bytes of `path` from `offset` to its end (none when it ends before): 0, or 0x80000000. It
  // reports nothing, unlike a binary file: the log reads itself with it, and a markup file that
  // cannot be read is only answered.
  virtual i32 ReadFrom(const std::u16string& path, u64 offset, std::string& out);
  // Appends `bytes` to `path`, creating the file when missing: 0, or 0x80000000.
  virtual i32 Append(const std::u16string& path, std::string_view bytes);
  // Replaces the content of `path` by `bytes` through a temporary file in the same folder, flushed
  // and renamed over it, so that a failed write never leaves a cut file behind. An existing file
  // keeps its permissions; a new one gets 0666 less the umask. 0, or 0x80000000.
  virtual i32 WriteSafely(const std::u16string& path, std::string_view bytes);
  // Copies `source` to `target`, replacing an older target: 0, or 0x80000000.
  virtual i32 CopyFile(const std::u16string& source, const std::u16string& target);
  // Size in bytes, or 0x80000000 when the file cannot be asked.
  virtual i64 FileSize(const std::u16string& path);
  // Creates a new, empty file with a name of its own in the folder of `target`; its path in `temp`.
  virtual i32 CreateTempBeside(const std::u16string& target, std::u16string& temp);
  // Opens the temporary file for writing (Open, kModeCreate; the caller owns the object; nullptr
  // on failure).
  virtual std::unique_ptr<cBinaryFileBase> OpenTemp(const std::u16string& temp);
  // Makes the written bytes of `path` durable: 0, or 0x80000000.
  virtual i32 Flush(const std::u16string& path);
  // Renames `temp` over `target`; an existing target's permissions go to the new file first.
  virtual i32 ReplaceWith(const std::u16string& temp, const std::u16string& target);
  // 0, or 0x80000000 when the file could not be removed.
  virtual i32 Remove(const std::u16string& path);

  // --- the folder questions ---
  // The current folder with a trailing backslash.
  virtual std::u16string CurrentFolder();
  // `time` is reset; when the file exists it gets the time files are ordered by.
  virtual cDateTime& FileTime(std::u16string_view path, cDateTime& time);
  // Non-empty files matching the pattern (a wildcard or a list of extensions), subfolders when
  // asked: answers the list's size or a failure code.
  virtual i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse);
  // Deletes all but the newest `keep` files matching `pattern` (one folder): answers the number
  // deleted, or the first failure.
  virtual i32 DeleteOldFiles(std::u16string_view pattern, size_t keep);
};

// The disk: the base's answers (one shared instance).
cFileSystem& DiskFileSystem();
// The installed file system: the last one installed, the disk while none is.
cFileSystem& FileSystem();
// Installs `files` (nullptr goes back to the disk); answers the one installed before, so that a
// test can put it back.
cFileSystem* InstallFileSystem(cFileSystem* files);
