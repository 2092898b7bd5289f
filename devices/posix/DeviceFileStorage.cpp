/*
 * Implements the file-storage device on POSIX. Callers pass paths in the program's internal form
 * with backslash separators; each call converts them with ToNativePath, and results come back
 * through FromNativePath. A module at priority 11 loads the recent-files list from the
 * configuration at start-up and, for the window program only, writes it back and saves at
 * shutdown. Moves try a rename first. Across file systems, MoveByCopy writes a temporary copy
 * beside the target, verifies it byte for byte, places it under the same no-replace rule and only
 * then deletes the source. Listing skips and logs names that cannot be converted.
 */
#include "devices/posix/DeviceFileStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "devices/ProgramStartUp.h"
#include "foundation/DataFolder.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "markup/AppConfigXml.h"

namespace fs = std::filesystem;

namespace {

// The device's one object, built at static initialisation.
cDeviceFileStorage gFileStorage;

// After the configuration (priority 9): fills the recent files from it at start-up and writes
// them back and saves the configuration at shutdown.
class cDeviceFileStorageModule : public cModules {
 public:
  cDeviceFileStorageModule() : cModules(u"DeviceFileStorage") { Register(); }
  u32 Priority() const override { return 11; }
  i32 Init() override {
    // Any load result, an error included, lets Done write the list back.
    loaded_ = true;
    // A configuration without the list (the first start) is no error.
    const i32 kept = FileStorage().LoadRecentFiles(AppConfig());
    return kept == rc::kNotFound ? 0 : kept;
  }
  i32 Done() override {
    // Without a loaded list, writing would wipe the stored one. The command-line tool changes no
    // setting: saving its copy could overwrite what a window running beside it saved meanwhile.
    if (!loaded_ || RunningProgram() != eProgram::kWindow) return 0;
    FileStorage().StoreRecentFiles(AppConfig());
    return AppConfig().Save();
  }

 private:
  bool loaded_ = false;
};
cDeviceFileStorageModule gDeviceFileStorageModule;

std::string Native(std::u16string_view internal) { return ToNativePath(internal); }

void LogUnrepresentable(const fs::path& path) {
  DebugLog().WriteLine(u"Skipped a file whose name holds a backslash: " + cCharString::FromUtf8(path.string()));
}

// Everything before the file name's position; when this is empty, ListedFolder uses the current
// folder.
std::u16string FolderPart(const cFilenameString& path) { return path.substr(0, path.FileNamePos()); }

// A new, empty file of our own beside `target`, hidden by its leading dot; its descriptor, or -1.
// O_EXCL: the name is ours alone, so nobody else's file is ever taken for it.
int CreateTempBeside(const std::string& target, std::string& temp) {
  // Names look like ".photo.jpg.glimmerbox-<pid>-<n>.tmp" in the target's folder, with a counter
  // shared by all calls. Only a clash (EEXIST) is retried, at most 100 times; any other open error
  // answers -1 at once. Mode 0600 keeps the file to its owner until MoveByCopy copies the source's
  // mode.
  static std::atomic<unsigned> counter{0};
  const fs::path path(target);
  const std::string folder = path.parent_path().empty() ? std::string(".") : path.parent_path().string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + "/." + path.filename().string() + ".glimmerbox-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Up to `n` bytes, fewer only at the end of the file; -1 on a read error.
ssize_t ReadFull(int fd, char* buffer, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, buffer + got, n - got);
    // An interrupted read is retried; end of file ends the loop with what was read so far.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

bool WriteFull(int fd, const char* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd, buffer + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin without progress.
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

// Whether both files hold the same bytes (false when either cannot be read).
bool SameContent(const std::string& a, const std::string& b) {
  const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
  const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
  bool same = fa >= 0 && fb >= 0;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  // Compares 64 KiB chunks and stops at the first difference, read error or differing length. The
  // result is true only when both files reach their end together, with both reads giving 0.
  while (same) {
    const ssize_t na = ReadFull(fa, ba.data(), ba.size());
    const ssize_t nb = ReadFull(fb, bb.data(), bb.size());
    same = na >= 0 && na == nb && std::equal(ba.begin(), ba.begin() + na, bb.begin());
    if (na <= 0) break;
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

// A rename or deletion lasts only once the folder that lists the name is on the disk too.
void SyncFolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is not synced, and a failing fsync is ignored: the rename or
  // deletion has happened either way.
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// Seconds and milliseconds of a timestamp.
void SetFromTimespec(cDateTime& time, const struct timespec& ts) {
  // Nanoseconds are truncated to milliseconds: 1,999,999 ns becomes 1 ms.
  time.SetFromSystemTime(static_cast<i64>(ts.tv_sec), static_cast<i64>(ts.tv_nsec / 1000000));
}

}  // namespace

cDeviceFileStorage::cDeviceFileStorage(eRank rank) : cDeviceFileStorageBase(rank) { UpdateDebugName(); }

i32 cDeviceFileStorage::FileExists(std::u16string_view path, bool report) {
  struct stat st {};
  // A folder does not count as a file, and an empty path is never looked up.
  const bool exists = !path.empty() && ::stat(Native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  if (!exists && report) Show(u"File not found", ShownPath(path));
  return Ok(exists);
}

i32 cDeviceFileStorage::FolderOfFileExists(std::u16string_view path, bool report) {
  std::u16string folder;
  struct stat st {};
  const bool exists =
      cFilenameString(path).Directory(folder) == 0 && ::stat(Native(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (!exists && report) Show(u"Folder not found", ShownPath(path));
  return Ok(exists);
}

i32 cDeviceFileStorage::GetAttributes(std::u16string_view path) {
  struct stat st {};
  if (path.empty() || ::stat(Native(path).c_str(), &st) != 0) return rc::kNotFound;
  i32 attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
  // Only regular files get the archive flag; read-only means this process may not write the file.
  if (S_ISREG(st.st_mode)) attributes |= kAttrArchive;
  if (::access(Native(path).c_str(), W_OK) != 0) attributes |= kAttrReadOnly;
  std::u16string name;
  cFilenameString trimmed(path);
  while (trimmed.size() > 1 && trimmed.back() == u'\\') trimmed.pop_back();
  trimmed.FileName(name);
  if (!name.empty() && name.front() == u'.' && name != u"." && name != u"..") attributes |= kAttrHidden;
  return attributes;
}

i32 cDeviceFileStorage::SetAttributes(std::u16string_view path, i32 attributes) {
  struct stat st {};
  const std::string native = Native(path);
  if (path.empty() || ::stat(native.c_str(), &st) != 0) return rc::kNotFound;
  // Keeps all permission bits, set-id and sticky included. Read-only clears write for owner, group
  // and others; clearing read-only adds back only the owner's write bit.
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttrReadOnly)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  return Ok(::chmod(native.c_str(), mode) == 0);
}

std::u16string cDeviceFileStorage::CurrentFolder() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  std::u16string folder;
  // The last folder obtained is kept, so a later failure of the call or of the conversion answers
  // the previous one. Before any success, the answer is ".\\".
  if (!ec && FromNativePath(cwd.string(), folder)) {
    current_folder_ = folder;
    current_folder_.EnsureTrailingSeparator();
  }
  if (current_folder_.empty()) return u".\\";
  return current_folder_;
}

std::u16string cDeviceFileStorage::FolderOf(std::u16string_view path) {
  // An empty path stands for the data folder. Otherwise the answer is the folder of the path made
  // absolute, always with a trailing separator.
  if (path.empty()) return DataFolderPath();
  cFilenameString given(path);
  given.ToBackslashes();
  const cFilenameString full(FullPath(given));
  std::u16string folder;
  full.Directory(folder);
  cFilenameString result(folder);
  result.EnsureTrailingSeparator();
  return result;
}

i32 cDeviceFileStorage::SetCurrentFolder(std::u16string_view path) {
  // The remembered folder changes even when chdir fails; only the answer reports the failure.
  current_folder_ = FolderOf(path);
  return Ok(::chdir(Native(current_folder_).c_str()) == 0);
}

std::u16string cDeviceFileStorage::AlbumFolder() {
  // Until set, the album folder is the data folder, fixed on first use.
  if (album_folder_.empty()) album_folder_ = DataFolderPath();
  return album_folder_;
}

i32 cDeviceFileStorage::SetAlbumFolder(std::u16string_view path) {
  album_folder_ = FolderOf(path);
  return 0;
}

i32 cDeviceFileStorage::DataFolder(std::u16string& out) {
  out = DataFolderInternal();
  return static_cast<i32>(out.size());
}

i32 cDeviceFileStorage::PicturesFolder(std::u16string& out) {
  std::string native;
  // Order of choice: XDG_PICTURES_DIR, then $HOME/Pictures, then /tmp, each only when non-empty. A
  // path that cannot be converted gives "\\tmp".
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) {
    native = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    native = std::string(home) + "/Pictures";
  } else {
    native = "/tmp";
  }
  cFilenameString folder;
  if (!FromNativePath(native, folder)) folder = u"\\tmp";
  folder.EnsureTrailingSeparator();
  out = folder;
  return static_cast<i32>(out.size());
}

std::u16string cDeviceFileStorage::FullPath(std::u16string_view path) {
  cFilenameString given(path);
  given.ToBackslashes();
  if (given.empty()) return given;
  std::error_code ec;
  // lexically_normal folds "." and ".." without touching the disk, so links are not resolved and
  // the path need not exist. On failure, the given path comes back with backslashes.
  const fs::path full = fs::absolute(Native(given), ec).lexically_normal();
  cFilenameString result;
  if (ec || !FromNativePath(full.string(), result)) return given;
  // A given trailing separator marks a folder and is kept, since normalisation may drop it.
  if (given.back() == u'\\') result.EnsureTrailingSeparator();
  return result;
}

i32 cDeviceFileStorage::CreateFolderOfFile(std::u16string_view path) {
  std::u16string folder;
  if (cFilenameString(path).Directory(folder) < 0) return rc::kFail;
  std::error_code ec;
  fs::create_directories(Native(folder), ec);
  // Success means the folder exists afterwards, so one that was already there counts as created.
  return Ok(fs::is_directory(Native(folder), ec));
}

cDateTime& cDeviceFileStorage::LastWriteTime(std::u16string_view path, cDateTime& time) {
  time.Reset();
  struct stat st {};
  if (!path.empty() && ::stat(Native(path).c_str(), &st) == 0) SetFromTimespec(time, st.st_mtim);
  return time;
}

cDateTime& cDeviceFileStorage::CreationTime(std::u16string_view path, cDateTime& time) {
  time.Reset();
  if (path.empty()) return time;
  struct statx sx {};
  if (::statx(AT_FDCWD, Native(path).c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
    // The birth time where the file system reports one (STATX_BTIME set in the answer), else the
    // last write time.
    const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    struct timespec ts {};
    ts.tv_sec = t.tv_sec;
    ts.tv_nsec = t.tv_nsec;
    SetFromTimespec(time, ts);
    return time;
  }
  // If statx itself fails, stat is tried; when that fails too, the time stays reset.
  return LastWriteTime(path, time);
}

i64 cDeviceFileStorage::FileSize(std::u16string_view path) {
  if (path.empty()) return rc::kNotFound;
  // Because the file is opened, one that exists but cannot be read also answers kNotFound, as does
  // a folder.
  const int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return rc::kNotFound;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  return ok ? static_cast<i64>(st.st_size) : rc::kNotFound;
}

i32 cDeviceFileStorage::CopyFile(std::u16string_view source, std::u16string_view target, bool overwrite) {
  if (source.empty() || target.empty()) return rc::kMissing;
  std::error_code ec;
  const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  // An existing target without overwrite makes copy_file fail, which answers kMissing like any
  // other failure.
  if (!fs::copy_file(Native(source), Native(target), options, ec) || ec) return rc::kMissing;
  return 0;
}

i32 cDeviceFileStorage::MoveFile(std::u16string_view source, std::u16string_view target, bool replace) {
  if (source.empty() || target.empty()) return rc::kMissing;
  const std::string from = Native(source);
  const std::string to = Native(target);
  struct stat src {};
  // Only regular files are moved; a missing source or a folder answers kMissing.
  if (::stat(from.c_str(), &src) != 0 || !S_ISREG(src.st_mode)) return rc::kMissing;
  struct stat dst {};
  if (::stat(to.c_str(), &dst) == 0) {
    // One file under two names (another spelling of the path, a second link): moving it onto
    // itself could at best do nothing, and by copying it would delete the only copy.
    if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return rc::kInvalid;
    // This early refusal only spares work; Place refuses an occupied target again at the moment of
    // the rename.
    if (!replace) return kTargetExists;
  }
  const i32 renamed = RenameNative(from, to, replace);
  if (renamed == kCrossDevice) return MoveByCopy(source, from, to, replace);
  if (renamed >= 0) {
    // Both folders are synced so that the new name and the removal of the old one last.
    SyncFolderOf(to);
    SyncFolderOf(from);
  }
  return renamed;
}

i32 cDeviceFileStorage::RenameNative(const std::string& from, const std::string& to, bool replace) {
  return Place(from, to, replace);
}

i32 cDeviceFileStorage::Place(const std::string& from, const std::string& to, bool replace) {
  if (replace) {
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    // EXDEV (source and target on different file systems) answers kCrossDevice, which MoveFile
    // turns into a copy.
    return errno == EXDEV ? kCrossDevice : rc::kFail;
  }
  // The system refuses to replace a file, also one that appeared since the caller looked.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EEXIST) return kTargetExists;
  if (errno == EXDEV) return kCrossDevice;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return rc::kFail;
  // A file system without that rename: a second name for the file is refused as surely when the
  // name is taken.
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : kSourceKept;
  if (errno == EEXIST) return kTargetExists;
  if (errno == EXDEV) return kCrossDevice;
  // Nor links (FAT): look, then rename; only the moment between the two is unguarded.
  struct stat st {};
  // lstat, so a dangling link at the target also counts as taken.
  if (::lstat(to.c_str(), &st) == 0) return kTargetExists;
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  return errno == EXDEV ? kCrossDevice : rc::kFail;
}

i32 cDeviceFileStorage::CopyBytes(const std::string& from, int fd) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return rc::kMissing;
  std::vector<char> buffer(1 << 16);
  i32 result = 0;
  for (;;) {
    const ssize_t n = ReadFull(in, buffer.data(), buffer.size());
    // A read error or a failed write stops the copy with kMissing; a read of 0 bytes is the end.
    if (n < 0 || (n > 0 && !WriteFull(fd, buffer.data(), static_cast<size_t>(n)))) result = rc::kMissing;
    if (n <= 0 || result < 0) break;
  }
  ::close(in);
  return result;
}

i32 cDeviceFileStorage::MoveByCopy(std::u16string_view source, const std::string& from, const std::string& to,
                                   bool replace) {
  struct stat src {};
  // The source's mode and times are read before copying, to be set on the copy.
  if (::stat(from.c_str(), &src) != 0) return rc::kMissing;
  std::string temp;
  const int fd = CreateTempBeside(to, temp);
  if (fd < 0) return rc::kMissing;
  i32 result = CopyBytes(from, fd);
  if (result >= 0) {
    // The copy keeps what a rename keeps: permissions and times (photos are sorted and sieved by
    // their file times).
    const struct timespec times[2] = {src.st_atim, src.st_mtim};
    if (::fchmod(fd, src.st_mode & 07777) != 0 || ::futimens(fd, times) != 0 || ::fsync(fd) != 0) result = rc::kMissing;
    // What is compared next comes from the disk, not from the memory the copy went through.
    if (result >= 0) (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  }
  // A failing close can mean data that never reached the disk, so it fails the copy too.
  if (::close(fd) != 0 && result >= 0) result = rc::kMissing;
  // A copy whose bytes differ from the source answers kCopyNotVerified and is removed below.
  if (result >= 0 && !SameContent(from, temp)) result = kCopyNotVerified;
  // The verified copy takes the target's name under the caller's replace rule. Without replace, a
  // target that appeared meanwhile is refused as kTargetExists.
  if (result >= 0) result = Place(temp, to, replace);
  // Every failure removes the temporary copy and logs the reason, leaving the source untouched.
  if (result < 0) {
    ::unlink(temp.c_str());
    DebugLog().WriteLine(u"Not moved: " + ShownPath(source) + u" (" + std::u16string(MoveFailureText(result)) + u")");
    return result;
  }
  SyncFolderOf(to);
  // Only now, with a verified copy in its place, may the original go.
  if (DeleteFile(source) < 0) return kSourceKept;
  SyncFolderOf(from);
  return 0;
}

std::u16string cDeviceFileStorage::ListedFolder(const cFilenameString& pattern) {
  const std::u16string folder = FolderPart(pattern);
  return folder.empty() ? CurrentFolder() : folder;
}

i32 cDeviceFileStorage::ListFiles(std::u16string_view pattern, cFileList& list, bool recurse) {
  if (pattern.empty()) return rc::kFail;
  cFilenameString given(pattern);
  given.ToBackslashes();
  std::u16string wildcard;
  given.FileName(wildcard);
  const std::string folder = Native(ListedFolder(given));
  std::vector<std::u16string> found;
  std::error_code ec;
  auto visit = [&](const fs::directory_entry& entry) {
    std::error_code e;
    // Only regular files are listed; an entry whose type cannot be read is skipped.
    if (!entry.is_regular_file(e)) return;
    std::u16string name, path;
    if (!FromNativePath(entry.path().filename().string(), name) || !FromNativePath(entry.path().string(), path)) {
      LogUnrepresentable(entry.path());
      return;
    }
    if (cFilenameString::MatchesWildcard(wildcard, name)) found.push_back(path);
  };
  // An iteration error ends the walk quietly, and the files found until then are still added. The
  // recursive walk skips folders it may not enter.
  if (recurse) {
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
      visit(*it);
  } else {
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) visit(*it);
  }
  list.AddAll(found);
  // Counts only the files this call found, unlike ListMatchingFiles, which answers the list's
  // whole size.
  return static_cast<i32>(found.size());
}

i32 cDeviceFileStorage::ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse) {
  if (pattern.empty()) return rc::kFail;
  cFilenameString given(pattern);
  given.ToBackslashes();
  const std::u16string folder = ListedFolder(given);
  std::u16string namePattern;
  given.FileName(namePattern);
  // Either a list of extensions ("*.jpg|*.jpeg") or one wildcard pattern.
  std::u16string filter;
  cFilenameString::AppendFilter(namePattern, filter);
  // A '|' in the filter built by AppendFilter means several extensions; otherwise the name pattern
  // itself is matched as a wildcard.
  const bool extensionList = filter.find(u'|') != std::u16string::npos;
  if (!extensionList) filter = namePattern;

  std::vector<std::u16string> found;
  std::error_code ec;
  fs::directory_iterator it(Native(folder), ec);
  // An unreadable folder, or an error while walking it, answers kMissing before anything from that
  // folder is added to the list.
  if (ec) return rc::kMissing;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return rc::kMissing;
    const fs::directory_entry& entry = *it;
    std::error_code e;
    // Folders are not included; empty files are never listed.
    if (!entry.is_regular_file(e) || entry.file_size(e) == 0 || e) continue;
    std::u16string name;
    if (!FromNativePath(entry.path().filename().string(), name)) {
      LogUnrepresentable(entry.path());
      continue;
    }
    const bool matches =
        extensionList ? cFilenameString::MatchesFilter(filter, name) : cFilenameString::MatchesWildcard(filter, name);
    // The full path is the listed folder followed by the name.
    if (matches) found.push_back(folder + name);
  }
  list.AddAll(found);
  if (recurse) {
    cFileList subfolders(0);
    // ListSubfolders may ask the user first, and a declined folder adds nothing. Any subfolder's
    // error stops the whole listing with that error, after the files found earlier have been
    // added.
    if (ListSubfolders(folder, subfolders) > 0) {
      for (const cFilenameString& sub : subfolders) {
        const i32 r = ListMatchingFiles(sub + namePattern, list, true);
        if (r < 0) return r;
      }
    }
  }
  // The list's size, also after recursion (adding the sizes of nested calls would count the files
  // found before each of them again).
  return static_cast<i32>(list.Count());
}

i32 cDeviceFileStorage::ListSubfolders(std::u16string_view path, cFileList& list) {
  if (path.empty()) return rc::kFail;
  cFilenameString given(path);
  given.ToBackslashes();
  const std::u16string folder = ListedFolder(given);
  std::vector<std::u16string> subfolders;
  std::error_code ec;
  fs::directory_iterator it(Native(folder), ec);
  if (ec) return rc::kMissing;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return rc::kMissing;
    std::error_code e;
    // Links are not followed (no loops); hidden folders are those whose name starts with '.'.
    if (it->is_symlink(e) || !it->is_directory(e)) continue;
    std::u16string name;
    if (!FromNativePath(it->path().filename().string(), name)) {
      LogUnrepresentable(it->path());
      continue;
    }
    if (name.empty() || name.front() == u'.') continue;
    subfolders.push_back(folder + name + u"\\");
  }
  const i32 n = static_cast<i32>(subfolders.size());
  // At kSubfolderQuestionLimit subfolders or more, the user is asked whether to include them.
  bool take = n < kSubfolderQuestionLimit;
  if (!take) {
    const std::u16string question = ShownPath(path) + u" contains " + DecimalText(n) + u" subfolders. Include?";
    take = Ask(question, kButtonsYesNo) == kAnswerYes;
  }
  if (take) list.AddAll(subfolders);
  // Answers the number of subfolders found, even when the user declined and none were added.
  return n;
}

i32 cDeviceFileStorage::DeleteFile(std::u16string_view path) {
  if (path.empty()) return rc::kFail;
  // unlink removes files and links only; a folder fails here.
  return Ok(::unlink(Native(path).c_str()) == 0);
}

i32 cDeviceFileStorage::DeleteFolder(std::u16string_view path) {
  std::string native = Native(path);
  // A trailing '/' would make a link to a folder delete the folder it points to.
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::error_code ec;
  const fs::path target = fs::absolute(native, ec).lexically_normal();
  // Refuses an empty path, one that cannot be made absolute, and the root: "/" and "//" both end
  // as "/", whose normal form is its own root path.
  if (native.empty() || ec || target == target.root_path()) {
    DebugLog().WriteLine(u"DeleteFolder refused: " + ShownPath(path));
    return rc::kFail;
  }
  // remove_all deletes the folder with everything below it; a link inside is removed, not
  // followed.
  fs::remove_all(native, ec);
  // A failure is logged, shown to the user and answered with kMissing; part of the tree may
  // already be gone.
  if (ec) {
    const std::u16string text = u"Cannot delete " + ShownPath(path) + u": " + cCharString::FromUtf8(ec.message());
    DebugLog().WriteLine(text);
    Show(u"Glimmerbox", text);
    return rc::kMissing;
  }
  return 0;
}
