#include "devices/posix/DeviceZipFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"

GB_MODULE(DeviceZipFile)

namespace {

constexpr size_t kChunk = 64 * 1024;

// Closes a descriptor at the end of a scope unless it is the caller's.
class cFd {
 public:
  explicit cFd(int fd = -1) : fd_(fd) {}
  ~cFd() { Reset(); }
  cFd(const cFd&) = delete;
  cFd& operator=(const cFd&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) (void)::close(fd_);
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::string Utf8(std::u16string_view text) { return cCharString(text).ToUtf8(); }

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// A name beside the entry's own that no other extraction uses at the same moment.
std::string TemporaryName(const std::string& leaf) {
  static std::atomic<unsigned> counter{0};
  return "." + leaf.substr(0, 64) + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".part";
}

}  // namespace

cDeviceZipFile::cDeviceZipFile(std::u16string_view archive) : cDeviceZipFileBase(archive) {
  UpdateDebugName();
  OpenArchive(FileStorage().FileExists(archive) >= 0 ? 0 : ZIP_CREATE);
}

cDeviceZipFile::cDeviceZipFile(std::u16string_view archive, std::u16string_view baseFolder)
    : cDeviceZipFileBase(archive, baseFolder) {
  UpdateDebugName();
  OpenArchive(FileStorage().FileExists(archive) >= 0 ? 0 : ZIP_CREATE);
}

cDeviceZipFile::~cDeviceZipFile() { (void)Close(); }

void cDeviceZipFile::OpenArchive(int flags) {
  if (ArchiveName().empty()) return;
  int code = 0;
  archive_ = zip_open(ToNativePath(ArchiveName()).c_str(), flags, &code);
  if (archive_ != nullptr) return;
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  LogFailure(u"cannot be opened: ", zip_error_strerror(&error));
  zip_error_fini(&error);
}

void cDeviceZipFile::LogFailure(std::u16string_view what, std::string_view detail) const {
  std::u16string line = u"Zip archive " + ShownPath(ArchiveName()) + u": ";
  line += what;
  line += cCharString::FromUtf8(detail);
  (void)DebugLog().WriteLine(line);
}

i32 cDeviceZipFile::Close() {
  if (archive_ == nullptr) return 0;
  zip_t* archive = archive_;
  archive_ = nullptr;
  if (zip_close(archive) == 0) return 0;
  LogFailure(u"could not be written: ", zip_strerror(archive));
  zip_discard(archive);
  return rc::kFail;
}

i32 cDeviceZipFile::Rewrite() {
  if (ArchiveName().empty()) return rc::kFail;
  (void)Close();
  OpenArchive(ZIP_CREATE | ZIP_TRUNCATE);
  return archive_ != nullptr ? 0 : rc::kNotOpen;
}

bool cDeviceZipFile::HasEntry(std::u16string_view entryName) {
  return archive_ != nullptr && zip_name_locate(archive_, Utf8(entryName).c_str(), 0) >= 0;
}

i32 cDeviceZipFile::AddEntry(std::u16string_view path, std::u16string_view entryName) {
  if (archive_ == nullptr) return NotOpen();
  const std::string native = ToNativePath(path);
  // libzip reads the file only when the archive is written; a file missing then would cost the
  // whole archive, so it is refused here.
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    LogFailure(u"cannot add ", native + ": " + std::strerror(errno));
    return rc::kFail;
  }
  if (!S_ISREG(st.st_mode)) {
    LogFailure(u"cannot add ", native + ": not a regular file");
    return rc::kFail;
  }
  zip_source_t* source = zip_source_file(archive_, native.c_str(), 0, -1);
  if (source == nullptr) {
    LogFailure(u"cannot add ", native + ": " + zip_strerror(archive_));
    return rc::kFail;
  }
  const zip_int64_t index = zip_file_add(archive_, Utf8(entryName).c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    LogFailure(u"cannot add ", native + ": " + zip_strerror(archive_));
    zip_source_free(source);
    return rc::kFail;
  }
  if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
    LogFailure(u"cannot deflate ", native + ": " + zip_strerror(archive_));
  }
  return 0;
}

i32 cDeviceZipFile::ListEntries(std::vector<std::u16string>& out) {
  out.clear();
  if (archive_ == nullptr) return NotOpen();
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (name != nullptr) out.push_back(cCharString::FromUtf8(name));
  }
  return 0;
}

i32 cDeviceZipFile::ExtractAllTo(std::u16string_view folder) {
  last_extraction_ = {};
  if (folder.empty()) return rc::kFail;
  if (archive_ == nullptr) return NotOpen();
  const std::string native = ToNativePath(folder);
  std::error_code ec;
  std::filesystem::create_directories(native, ec);
  cFd root(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.Get() < 0) {
    LogFailure(u"cannot extract to ", native + ": " + std::strerror(errno));
    return rc::kFail;
  }
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (count < 0) return rc::kFail;
  u64 total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const i32 result = ExtractEntry(root.Get(), static_cast<u64>(i), total);
    if (result == 0) {
      ++last_extraction_.extracted;
    } else if (result == kEntriesRefused) {
      ++last_extraction_.refused;
    } else {
      ++last_extraction_.failed;
    }
  }
  return last_extraction_.refused + last_extraction_.failed > 0 ? kEntriesRefused : 0;
}

i32 cDeviceZipFile::ExtractEntry(int root, u64 index, u64& total) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, index, 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) {
    LogFailure(u"cannot read entry ", std::to_string(index) + ": " + zip_strerror(archive_));
    return rc::kFail;
  }
  const std::string name = st.name;
  const auto refuse = [&](eRefusal refusal) {
    LogRefusal(ArchiveName(), name, refusal);
    return kEntriesRefused;
  };
  const auto fail = [&](const std::string& why) {
    LogFailure(u"entry \"", name + "\" not extracted: " + why);
    return rc::kFail;
  };

  if (IsSymbolicLink(archive_, index)) return refuse(eRefusal::kSymbolicLink);
  std::vector<std::string> parts;
  if (const eRefusal refusal = CheckEntryName(name, parts); refusal != eRefusal::kNone) return refuse(refusal);
  const bool is_folder = name.back() == '/' || name.back() == '\\';
  const u64 compressed = (st.valid & ZIP_STAT_COMP_SIZE) != 0 ? st.comp_size : 0;
  const auto check_size = [&](u64 inflated) {
    const eRefusal refusal = CheckEntrySize(inflated, compressed, Limits());
    if (refusal != eRefusal::kNone) return refusal;
    return total + inflated > Limits().max_total_bytes ? eRefusal::kArchiveTooLarge : eRefusal::kNone;
  };
  if ((st.valid & ZIP_STAT_SIZE) != 0) {
    if (const eRefusal refusal = check_size(st.size); refusal != eRefusal::kNone) return refuse(refusal);
  }

  // Down the folders, never through a link, creating what is missing.
  const size_t folders = is_folder ? parts.size() : parts.size() - 1;
  cFd owned;
  int dir = root;
  for (size_t i = 0; i < folders; ++i) {
    if (::mkdirat(dir, parts[i].c_str(), 0755) != 0 && errno != EEXIST) {
      return fail("cannot create folder " + parts[i] + ": " + std::strerror(errno));
    }
    const int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return fail("cannot open folder " + parts[i] + ": " + std::strerror(errno));
    owned.Reset(next);
    dir = next;
  }
  if (is_folder) return 0;

  const std::string& leaf = parts.back();
  const std::string temporary = TemporaryName(leaf);
  cFd out(::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.Get() < 0) return fail("cannot create " + temporary + ": " + std::strerror(errno));
  const auto discard = [&]() {
    out.Reset();
    (void)::unlinkat(dir, temporary.c_str(), 0);
  };

  zip_file_t* entry = zip_fopen_index(archive_, index, 0);
  if (entry == nullptr) {
    discard();
    return fail(zip_strerror(archive_));
  }
  std::array<char, kChunk> buffer;
  u64 inflated = 0;
  i32 result = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
    if (got < 0) {
      result = fail(zip_file_strerror(entry));
      break;
    }
    if (got == 0) break;
    inflated += static_cast<u64>(got);
    if (const eRefusal refusal = check_size(inflated); refusal != eRefusal::kNone) {
      result = refuse(refusal);
      break;
    }
    if (!WriteAll(out.Get(), buffer.data(), static_cast<size_t>(got))) {
      result = fail(std::string("cannot write: ") + std::strerror(errno));
      break;
    }
  }
  // The checksum is compared when the entry ends; a mismatch shows up here.
  if (zip_fclose(entry) != 0 && result == 0) result = fail("the data does not match its checksum");
  if (result == 0 && ::close(out.Release()) != 0) result = fail(std::string("cannot write: ") + std::strerror(errno));
  if (result == 0 && ::renameat(dir, temporary.c_str(), dir, leaf.c_str()) != 0) {
    result = fail("cannot replace " + leaf + ": " + std::strerror(errno));
  }
  if (result != 0) {
    discard();
    return result;
  }
  total += inflated;
  return 0;
}
