#pragma once
// A file-storage test double that fails chosen operations on demand, so the error paths of the core
// (a copy that fails, a file that cannot be deleted, an unreadable folder, a missing file) can be
// reached without breaking a real disk. Everything it is not told to fail is the real system
// device's answer. While it lives, FileStorage() answers it (rank kOverride). UI thread only.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "devices/posix/DeviceFileStorage.h"
#include "foundation/NativePath.h"

class cFileStorageFault : public cDeviceFileStorage {
 public:
  enum eFault : u32 {
    kCopy = 0x1,              // CopyFile answers 0xb00000e2, nothing is copied
    kDelete = 0x2,            // DeleteFile answers 0x80000000, DeleteFolder 0xb00000e2
    kSize = 0x4,              // FileSize answers 0xc00000e1
    kList = 0x8,              // ListFiles, ListMatchingFiles and ListSubfolders answer 0xb00000e2
    kCreateFolder = 0x10,     // CreateFolderOfFile answers 0x80000000
    kExists = 0x20,           // FileExists and FolderOfFileExists answer 0x80000000
    kOtherFileSystem = 0x40,  // a move's rename finds source and target on different file systems
    kCorruptCopy = 0x80,      // a move's copy gets one byte wrong, as a failing disk or cable would
  };

  cFileStorageFault() : cDeviceFileStorage(eRank::kOverride) {}

  // Fails the operations in `faults` for every path that contains `match` (all paths when empty).
  void FailOn(u32 faults, std::u16string_view match = {}) {
    faults_ = faults;
    match_ = match;
  }
  // How many calls were failed on purpose.
  int Injected() const { return injected_; }

  i32 FileExists(std::u16string_view path, bool report = false) override {
    return Hit(kExists, path) ? rc::kFail : cDeviceFileStorage::FileExists(path, report);
  }
  i32 FolderOfFileExists(std::u16string_view path, bool report = false) override {
    return Hit(kExists, path) ? rc::kFail : cDeviceFileStorage::FolderOfFileExists(path, report);
  }
  i32 CreateFolderOfFile(std::u16string_view path) override {
    return Hit(kCreateFolder, path) ? rc::kFail : cDeviceFileStorage::CreateFolderOfFile(path);
  }
  i64 FileSize(std::u16string_view path) override {
    return Hit(kSize, path) ? rc::kNotFound : cDeviceFileStorage::FileSize(path);
  }
  i32 CopyFile(std::u16string_view source, std::u16string_view target, bool overwrite) override {
    return Hit(kCopy, source) || Hit(kCopy, target) ? rc::kMissing
                                                    : cDeviceFileStorage::CopyFile(source, target, overwrite);
  }
  i32 ListFiles(std::u16string_view pattern, cFileList& list, bool recurse) override {
    return Hit(kList, pattern) ? rc::kMissing : cDeviceFileStorage::ListFiles(pattern, list, recurse);
  }
  i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse) override {
    return Hit(kList, pattern) ? rc::kMissing : cDeviceFileStorage::ListMatchingFiles(pattern, list, recurse);
  }
  i32 ListSubfolders(std::u16string_view path, cFileList& list) override {
    return Hit(kList, path) ? rc::kMissing : cDeviceFileStorage::ListSubfolders(path, list);
  }
  i32 DeleteFile(std::u16string_view path) override {
    return Hit(kDelete, path) ? rc::kFail : cDeviceFileStorage::DeleteFile(path);
  }
  i32 DeleteFolder(std::u16string_view path) override {
    return Hit(kDelete, path) ? rc::kMissing : cDeviceFileStorage::DeleteFolder(path);
  }

 protected:
  i32 RenameNative(const std::string& from, const std::string& to, bool replace) override {
    return Hit(kOtherFileSystem, Internal(from)) ? cDeviceFileStorage::kCrossDevice
                                                 : cDeviceFileStorage::RenameNative(from, to, replace);
  }
  i32 CopyBytes(const std::string& from, int fd) override {
    const i32 copied = cDeviceFileStorage::CopyBytes(from, fd);
    if (copied < 0 || !Hit(kCorruptCopy, Internal(from))) return copied;
    const off_t middle = ::lseek(fd, 0, SEEK_CUR) / 2;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    char byte = 0;
    const bool read = in >= 0 && ::pread(in, &byte, 1, middle) == 1;
    if (in >= 0) ::close(in);
    byte = static_cast<char>(byte ^ 0x20);
    return read && ::pwrite(fd, &byte, 1, middle) == 1 ? copied : rc::kMissing;
  }

 private:
  static std::u16string Internal(const std::string& native) {
    std::u16string out;
    FromNativePath(native, out);
    return out;
  }
  bool Hit(u32 fault, std::u16string_view path) {
    if ((faults_ & fault) == 0) return false;
    if (!match_.empty() && path.find(match_) == std::u16string_view::npos) return false;
    ++injected_;
    return true;
  }

  u32 faults_ = 0;
  std::u16string match_;
  int injected_ = 0;
};
