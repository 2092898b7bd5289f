#include "foundation/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"

GB_MODULE(BinFile)

namespace {

constexpr const char16_t* kMessages[] = {u"File read", u"File write", u"File create", u"File position"};
constexpr sErrorTable kErrors = MakeErrorTable(u"BinFile", kMessages);

// read/write may deliver less than asked without an error (signals, pipes); loop until done.
i64 ReadFully(int fd, u8* p, u32 count) {
  u64 done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<u64>(n);
  }
  return static_cast<i64>(done);
}

i64 WriteFully(int fd, const u8* p, u32 count) {
  u64 done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<u64>(n);
  }
  return static_cast<i64>(done);
}

}  // namespace

i32 ReportBinaryFileError(eBinaryFileError index) { return ReportError(kErrors, index); }

cBinaryFile::cBinaryFile(const std::u16string& path, u32 mode) : cBinaryFileBase(path, mode) {
  const std::string native = ToNativePath(path);
  const bool write = (mode & kWrite) != 0;
  if (write) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(native).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  }
  if (!write) {
    // Reading a file that is not there is an ordinary answer, not an error: nothing is created (a
    // reader must never leave empty files behind) and the object stays closed. Opening first and
    // asking the open file for its size costs one system call less per photo than looking first.
    handle_ = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle_ < 0) {
      const int error = errno;
      handle_ = -1;
      if (error != ENOENT && error != ENOTDIR) ReportBinaryFileError(kErrFileCreate);
      return;
    }
  } else {
    struct stat st {};
    const bool exists = ::stat(native.c_str(), &st) == 0;
    int flags = O_CLOEXEC | ((mode & kRead) ? O_RDWR : O_WRONLY);
    if (!exists) flags |= O_CREAT;
    if (mode == kModeCreate) flags |= O_CREAT | O_TRUNC;
    handle_ = ::open(native.c_str(), flags, 0666);
    if (handle_ < 0) {
      handle_ = -1;
      ReportBinaryFileError(kErrFileCreate);
      return;
    }
  }
  struct stat st {};
  off_t end = -1;
  if (::fstat(handle_, &st) == 0 && S_ISREG(st.st_mode)) {
    end = st.st_size;
  } else {
    end = ::lseek(handle_, 0, SEEK_END);
    ::lseek(handle_, 0, SEEK_SET);
  }
  if (end > static_cast<off_t>(kMaxSize)) {
    // Positions are 32-bit; a larger file cannot be addressed safely.
    ::close(handle_);
    handle_ = -1;
    ReportBinaryFileError(kErrFileCreate);
    return;
  }
  size_ = end < 0 ? 0 : static_cast<u32>(end);
  flags_ |= kOpen;
}

cBinaryFile::~cBinaryFile() {
  if (handle_ >= 0) ::close(handle_);
}

i32 cBinaryFile::Close() {
  if (handle_ < 0) return rc::kFail;
  ::close(handle_);
  handle_ = -1;
  flags_ = 0;
  return 0;
}

i32 cBinaryFile::Read(void* buffer, u32 count) {
  if (handle_ < 0) return rc::kFail;
  const i64 n = ReadFully(handle_, static_cast<u8*>(buffer), count);
  if (n == static_cast<i64>(count)) {
    if (position_ == size_) flags_ |= kAtEnd;
    position_ += count;
    return static_cast<i32>(count);
  }
  ReportBinaryFileError(kErrFileRead);
  // The system's offset moved with the partial read; keep it in step with the unchanged position.
  ::lseek(handle_, position_, SEEK_SET);
  return static_cast<i32>(n);
}

i32 cBinaryFile::Write(const void* bytes, u32 count) {
  if (handle_ < 0) return rc::kFail;
  if (count > kMaxSize - position_) {
    if (count != 0) ReportBinaryFileError(kErrFileWrite);
    return static_cast<i32>(count);
  }
  const i64 n = WriteFully(handle_, static_cast<const u8*>(bytes), count);
  if (n != static_cast<i64>(count)) {
    if (count != 0) ReportBinaryFileError(kErrFileWrite);
    ::lseek(handle_, position_, SEEK_SET);
    return static_cast<i32>(count);
  }
  position_ += count;
  if (position_ > size_) size_ = position_;
  return static_cast<i32>(count);
}

i32 cBinaryFile::Seek(u32 position) {
  if (handle_ < 0) return rc::kFail;
  if (position > kMaxSize || ::lseek(handle_, static_cast<off_t>(position), SEEK_SET) < 0) {
    ReportBinaryFileError(kErrFilePosition);
    return rc::kFail;
  }
  MoveTo(position);
  return 0;
}

cBinaryFile* OpenForReading(const std::u16string& path) { return new cBinaryFile(path, cBinaryFileBase::kModeRead); }

cBinaryFile* OpenForWriting(const std::u16string& path) { return new cBinaryFile(path, cBinaryFileBase::kModeCreate); }
