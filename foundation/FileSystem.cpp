#include "foundation/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "foundation/DateTime.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"

namespace {

class cFileSystemModule : public cModules {
 public:
  cFileSystemModule() : cModules(u"FileSystem") { Register(); }
};
cFileSystemModule gFileSystemModule;

cFileSystem*& Installed() {
  static cFileSystem* installed = nullptr;
  return installed;
}

std::string NativeFolderOf(const std::string& native) {
  const std::filesystem::path folder = std::filesystem::path(native).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

i32 cFileSystem::ReadAll(const std::u16string& path, std::string& out) {
  out.clear();
  std::unique_ptr<cBinaryFile> file(OpenForReading(path));
  if (!file || !file->IsOpen()) return rc::kFail;
  out.resize(file->Size());
  if (file->Size() > 0 && file->Read(out.data(), file->Size()) != static_cast<i32>(file->Size())) return rc::kFail;
  return 0;
}

i32 cFileSystem::CreateTempBeside(const std::u16string& target, std::u16string& temp) {
  static std::atomic<u32> counter{0};
  const std::string native = ToNativePath(target);
  const std::string folder = NativeFolderOf(native);
  const std::string name = std::filesystem::path(native).filename().string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".glimmerbox-%ld-%u.tmp", static_cast<long>(::getpid()), counter++);
    const std::string candidate = folder + "/." + name + suffix;
    // O_EXCL: the name is ours alone; nobody else's file is ever replaced by it.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return FromNativePath(candidate, temp) ? 0 : (::unlink(candidate.c_str()), rc::kFail);
    }
    if (errno != EEXIST) return rc::kFail;
  }
  return rc::kFail;
}

std::unique_ptr<cBinaryFileBase> cFileSystem::OpenTemp(const std::u16string& temp) {
  auto file = std::make_unique<cBinaryFile>(temp, cBinaryFileBase::kModeCreate);
  if (!file->IsOpen()) return nullptr;
  return file;
}

i32 cFileSystem::Flush(const std::u16string& path) {
  const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return rc::kFail;
  const int synced = ::fsync(fd);
  ::close(fd);
  return Ok(synced == 0);
}

i32 cFileSystem::ReplaceWith(const std::u16string& temp, const std::u16string& target) {
  const std::string from = ToNativePath(temp);
  const std::string to = ToNativePath(target);
  struct stat st {};
  if (::stat(to.c_str(), &st) == 0 && ::chmod(from.c_str(), st.st_mode & 07777) != 0) return rc::kFail;
  if (::rename(from.c_str(), to.c_str()) != 0) return rc::kFail;
  // The rename itself becomes durable with the folder.
  const int dir = ::open(NativeFolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

i32 cFileSystem::Remove(const std::u16string& path) { return Ok(::unlink(ToNativePath(path).c_str()) == 0); }

std::u16string cFileSystem::CurrentFolder() { return u".\\"; }

cDateTime& cFileSystem::FileTime(std::u16string_view, cDateTime& time) {
  time.Reset();
  return time;
}

i32 cFileSystem::ListMatchingFiles(std::u16string_view, cFileList&, bool) { return rc::kFail; }

i32 cFileSystem::DeleteOldFiles(std::u16string_view, size_t) { return rc::kFail; }

cFileSystem& DiskFileSystem() {
  static cFileSystem instance;
  return instance;
}

cFileSystem& FileSystem() {
  cFileSystem* installed = Installed();
  return installed != nullptr ? *installed : DiskFileSystem();
}

cFileSystem* InstallFileSystem(cFileSystem* files) {
  cFileSystem* before = Installed();
  Installed() = files;
  return before;
}
