/*
 * Answers the disk half of cFileSystem with POSIX and std::filesystem calls, converting each
 * program path with ToNativePath first, and gives neutral defaults for the folder questions. There
 * are two ways to replace a file. WriteSafely does temp, write, fsync and rename in one call.
 * CreateTempBeside, OpenTemp, Flush and ReplaceWith let a caller stream into a temporary file and
 * swap it in, in that order. FileSystem() reads a function-local pointer and falls back to the
 * shared disk instance while it is null.
 */
#include "foundation/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/DateTime.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"

namespace {

class cFileSystemModule : public cModules {
 public:
  cFileSystemModule() : cModules(u"FileSystem") { Register(); }
};
cFileSystemModule gFileSystemModule;

// A function-local static is initialized on first use, whatever the order of static construction
// across files.
cFileSystem*& Installed() {
  static cFileSystem* installed = nullptr;
  return installed;
}

std::string NativeFolderOf(const std::string& native) {
  const std::filesystem::path folder = std::filesystem::path(native).parent_path();
  // A bare file name has an empty parent, and "." keeps both the temporary file and the folder
  // fsync in the current folder.
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

std::unique_ptr<cBinaryFileBase> cFileSystem::Open(const std::u16string& path, u32 mode) {
  auto file = std::make_unique<cBinaryFile>(path, mode);
  if (!file->IsOpen()) return nullptr;
  return file;
}

i32 cFileSystem::ReadAll(const std::u16string& path, std::string& out) {
  out.clear();
  std::unique_ptr<cBinaryFileBase> file = Open(path, cBinaryFileBase::kModeRead);
  if (!file) return rc::kFail;
  out.resize(file->Size());
  // A short read counts as failure. An empty file skips the read and answers 0 with out empty.
  if (file->Size() > 0 && file->Read(out.data(), file->Size()) != static_cast<i32>(file->Size())) return rc::kFail;
  return 0;
}

i32 cFileSystem::CreateTempBeside(const std::u16string& target, std::u16string& temp) {
  static std::atomic<u32> counter{0};
  const std::string native = ToNativePath(target);
  const std::string folder = NativeFolderOf(native);
  const std::string name = std::filesystem::path(native).filename().string();
  // Each attempt takes a fresh counter value, so a collision moves on to the next name, while any
  // error other than EEXIST gives up at once. A target named photo.jpg in process 42 with counter
  // 7 gives ".photo.jpg.glimmerbox-42-7.tmp" in its folder.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".glimmerbox-%ld-%u.tmp", static_cast<long>(::getpid()), counter++);
    const std::string candidate = folder + "/." + name + suffix;
    // O_EXCL: the name is ours alone; nobody else's file is ever replaced by it.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      // When the native name cannot be turned back into a program path, the created file is
      // removed rather than left behind.
      return FromNativePath(candidate, temp) ? 0 : (::unlink(candidate.c_str()), rc::kFail);
    }
    if (errno != EEXIST) return rc::kFail;
  }
  return rc::kFail;
}

i32 cFileSystem::ReadFrom(const std::u16string& path, u64 offset, std::string& out) {
  out.clear();
  std::FILE* file = std::fopen(ToNativePath(path).c_str(), "rb");
  if (file == nullptr) return rc::kFail;
  // An offset at or past the end seeks fine and reads nothing, which answers 0 with out empty.
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
    char buffer[16384];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) out.append(buffer, n);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return Ok(!failed);
}

i32 cFileSystem::Append(const std::u16string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(ToNativePath(path).c_str(), "ab");
  if (file == nullptr) return rc::kFail;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose is checked too, because buffered bytes are only written out there.
  return Ok(std::fclose(file) == 0 && written);
}

i32 cFileSystem::WriteSafely(const std::u16string& path, std::string_view bytes) {
  const std::string native = ToNativePath(path);
  // mkstemp replaces the six X's and creates the file with mode 0600, hence the fchmod below.
  std::string temp = native + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return rc::kFail;
  struct stat old {};
  mode_t mode;
  if (::stat(native.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // umask can only be read by setting it: set and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // With umask 022, a new file gets 0666 & ~022 = 0644.
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  size_t done = 0;
  // write may store fewer bytes than asked, so the loop continues from done. It retries on EINTR
  // and treats 0 or any other error as failure.
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // The fsync comes before the rename, so the new name never points at unwritten data. close runs
  // even after a failure, so the descriptor is always released.
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), native.c_str()) == 0;
  // On any failure the temporary file is removed and the file at path is left as it was.
  if (!ok) {
    ::unlink(temp.c_str());
    return rc::kFail;
  }
  return 0;
}

i32 cFileSystem::CopyFile(const std::u16string& source, const std::u16string& target) {
  std::error_code ec;
  std::filesystem::copy_file(ToNativePath(source), ToNativePath(target),
                             std::filesystem::copy_options::overwrite_existing, ec);
  return Ok(!ec);
}

i64 cFileSystem::FileSize(const std::u16string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(ToNativePath(path), ec);
  return ec ? static_cast<i64>(rc::kFail) : static_cast<i64>(size);
}

std::unique_ptr<cBinaryFileBase> cFileSystem::OpenTemp(const std::u16string& temp) {
  return Open(temp, cBinaryFileBase::kModeCreate);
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
  // The temporary file from CreateTempBeside is 0600, so the target's permission bits are copied
  // over first. A missing target skips this step.
  if (::stat(to.c_str(), &st) == 0 && ::chmod(from.c_str(), st.st_mode & 07777) != 0) return rc::kFail;
  if (::rename(from.c_str(), to.c_str()) != 0) return rc::kFail;
  // The rename itself becomes durable with the folder.
  const int dir = ::open(NativeFolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or synced is ignored: the rename has already happened and 0 is
  // answered.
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

// No ownership is taken. Installing is a plain pointer store into the static.
cFileSystem* InstallFileSystem(cFileSystem* files) {
  cFileSystem* before = Installed();
  Installed() = files;
  return before;
}
