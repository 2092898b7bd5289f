#pragma once
// A file-system test double that fails chosen byte operations on demand, so that every user of the
// file system (binary files, the log, markup files, EXIF loads and saves) can be shown to report a
// failure of the disk instead of swallowing it. Everything it is not told to fail is the disk's
// answer. Installed for its lifetime when asked (cScopedInstall), or handed to one object
// (SetFileSystem). UI thread only.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/FileSystem.h"

class cFileSystemFault : public cFileSystem {
 public:
  enum eFault : u32 {
    kOpen = 0x1,         // Open answers nullptr (so ReadAll and OpenTemp fail too)
    kRead = 0x2,         // ReadAll and ReadFrom answer 0x80000000
    kAppend = 0x4,       // Append answers 0x80000000, nothing is written
    kWrite = 0x8,        // WriteSafely answers 0x80000000, the file is untouched
    kCopy = 0x10,        // CopyFile answers 0x80000000
    kSize = 0x20,        // FileSize answers 0x80000000
    kCreateTemp = 0x40,  // CreateTempBeside answers 0x80000000
    kFlush = 0x80,       // Flush answers 0x80000000
    kReplace = 0x100,    // ReplaceWith answers 0x80000000, the target is untouched
    kRemove = 0x200,     // Remove answers 0x80000000
  };

  // Fails the operations in `faults` for every path that contains `match` (all paths when empty).
  void FailOn(u32 faults, std::u16string_view match = {}) {
    faults_ = faults;
    match_ = match;
  }
  // How many calls were failed on purpose.
  int Injected() const { return injected_; }

  std::unique_ptr<cBinaryFileBase> Open(const std::u16string& path, u32 mode) override {
    return Hit(kOpen, path) ? nullptr : cFileSystem::Open(path, mode);
  }
  i32 ReadAll(const std::u16string& path, std::string& out) override {
    return Hit(kRead, path) ? rc::kFail : cFileSystem::ReadAll(path, out);
  }
  i32 ReadFrom(const std::u16string& path, u64 offset, std::string& out) override {
    return Hit(kRead, path) ? rc::kFail : cFileSystem::ReadFrom(path, offset, out);
  }
  i32 Append(const std::u16string& path, std::string_view bytes) override {
    return Hit(kAppend, path) ? rc::kFail : cFileSystem::Append(path, bytes);
  }
  i32 WriteSafely(const std::u16string& path, std::string_view bytes) override {
    return Hit(kWrite, path) ? rc::kFail : cFileSystem::WriteSafely(path, bytes);
  }
  i32 CopyFile(const std::u16string& source, const std::u16string& target) override {
    return Hit(kCopy, source) || Hit(kCopy, target) ? rc::kFail : cFileSystem::CopyFile(source, target);
  }
  i64 FileSize(const std::u16string& path) override {
    return Hit(kSize, path) ? rc::kFail : cFileSystem::FileSize(path);
  }
  i32 CreateTempBeside(const std::u16string& target, std::u16string& temp) override {
    return Hit(kCreateTemp, target) ? rc::kFail : cFileSystem::CreateTempBeside(target, temp);
  }
  i32 Flush(const std::u16string& path) override { return Hit(kFlush, path) ? rc::kFail : cFileSystem::Flush(path); }
  i32 ReplaceWith(const std::u16string& temp, const std::u16string& target) override {
    return Hit(kReplace, target) ? rc::kFail : cFileSystem::ReplaceWith(temp, target);
  }
  i32 Remove(const std::u16string& path) override { return Hit(kRemove, path) ? rc::kFail : cFileSystem::Remove(path); }

  // Installs a file system for the length of a scope and puts back the one installed before.
  class cScopedInstall {
   public:
    explicit cScopedInstall(cFileSystem& files) : before_(InstallFileSystem(&files)) {}
    ~cScopedInstall() { InstallFileSystem(before_); }
    cScopedInstall(const cScopedInstall&) = delete;
    cScopedInstall& operator=(const cScopedInstall&) = delete;

   private:
    cFileSystem* before_;
  };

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
