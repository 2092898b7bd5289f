#pragma once
// A file-storage test double that fails chosen operations on demand, so the error paths of the core
// (a copy that fails, a file that cannot be deleted, an unreadable folder, a missing file) can be
// reached without breaking a real disk. Everything it is not told to fail is the real system
// device's answer. While it lives, FileStorage() answers it (rank kOverride). UI thread only.
#include <string>
#include <string_view>

#include "devices/posix/DeviceFileStorage.h"

class cFileStorageFault : public cDeviceFileStorage {
 public:
  enum eFault : u32 {
    kCopy = 0x1,          // CopyFile answers 0xb00000e2, nothing is copied
    kDelete = 0x2,        // DeleteFile answers 0x80000000, DeleteFolder 0xb00000e2
    kSize = 0x4,          // FileSize answers 0xc00000e1
    kList = 0x8,          // ListFiles, ListMatchingFiles and ListSubfolders answer 0xb00000e2
    kCreateFolder = 0x10, // CreateFolderOfFile answers 0x80000000
    kExists = 0x20,       // FileExists and FolderOfFileExists answer 0x80000000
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

 private:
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
