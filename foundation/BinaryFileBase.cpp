/*
 * Default primitives and shared helpers of the file base class. The primitives here answer
 * failure, which leaves the shared NoFile() instance inert. Every helper (text writing, whole-file
 * text reading, relative seeking, delimited reads, peeking) goes only through the virtual Read,
 * Write, Seek and Close, so it behaves the same on any subclass. The module creates NoFile()
 * before it registers.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/BinaryFile.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/TextConvert.h"

namespace {

constexpr const char16_t* kMessages[] = {u"Data size declaration"};
constexpr sErrorTable kErrors = MakeErrorTable(u"BinFileBase", kMessages);
enum eError : u32 { kErrDataSizeDeclaration, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

class cBinFileBaseModule : public cModules {
 public:
  cBinFileBaseModule() : cModules(u"BinFileBase") {
    NoFile();
    Register();
  }
  // The readers assume one byte per u8 and two per UTF-16 unit.
  i32 SelfTest(i32, i32) override {
    if (sizeof(u8) != 1 || sizeof(char16_t) != 2 || sizeof(u32) != 4)
      return ReportError(kErrors, kErrDataSizeDeclaration);
    return Ok(NoFile().Read(nullptr, 0) == rc::kFail);
  }
};
cBinFileBaseModule gBinFileBaseModule;

}  // namespace

cBinaryFileBase& NoFile() {
  // Deliberately never deleted: it is handed out until the very end of the run.
  static cBinaryFileBase* instance = new cBinaryFileBase();
  return *instance;
}

i32 cBinaryFileBase::Write(const void*, u32) { return rc::kFail; }

i32 cBinaryFileBase::Read(void*, u32) { return rc::kFail; }

i32 cBinaryFileBase::Seek(u32) { return rc::kFail; }

i32 cBinaryFileBase::WriteText(const char16_t* text) {
  if (text == nullptr) return 0;
  // Goes through the std::u16string overload, so u"A", for example, becomes the bytes 41 00.
  return WriteText(std::u16string(text));
}

i32 cBinaryFileBase::WriteText(const char* text) {
  if (text == nullptr) return 0;
  return Write(text, static_cast<u32>(std::strlen(text)));
}

i32 cBinaryFileBase::WriteText(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return Write(bytes.data(), static_cast<u32>(bytes.size()));
}

i32 cBinaryFileBase::WriteText(const std::basic_ostringstream<char16_t>& stream) { return WriteText(stream.str()); }

i32 cBinaryFileBase::ReadAllText(std::u16string& out) {
  if (!IsOpen()) return static_cast<i32>(out.size());
  // The whole rest is decoded at once, so a multi-byte character is never split between chunks.
  std::string bytes;
  std::vector<u8> chunk(4096);
  while (!IsAtEnd()) {
    // With delimiter 0, each chunk ends just after a zero byte, so a read stops early at every
    // zero and the loop picks up from there; the zeros themselves are skipped below.
    const i32 n = ReadUntil(chunk.data(), 0, static_cast<u32>(chunk.size()));
    if (n < 0) break;
    if (n == 0 && !IsAtEnd()) break;  // a failed read: stop rather than spin
    for (i32 i = 0; i < n; ++i)
      if (chunk[i] != 0) bytes.push_back(static_cast<char>(chunk[i]));
  }
  cTextConvert convert;
  convert.DecodeUtf8(bytes);
  out = std::move(convert.output);
  // U+FEFF at the start is the decoded UTF-8 byte order mark EF BB BF.
  if (!out.empty() && out.front() == u'\xFEFF') out.erase(0, 1);
  Close();
  return static_cast<i32>(out.size());
}

i32 cBinaryFileBase::SeekRelative(i64 delta) {
  const i64 target = static_cast<i64>(position_) + delta;
  // Example: position 5 with delta -10 gives -5, which is refused before any Seek, so the position
  // stays 5.
  if (target < 0 || target > static_cast<i64>(kMaxSize)) return rc::kFail;
  return Seek(static_cast<u32>(target));
}

i32 cBinaryFileBase::ReadUntil(u8* buffer, u8 delimiter, u32 maximum) {
  // Reads never run past the size. With 6 bytes left, maximum 10 and "ab\nxyz" with delimiter
  // '\n', 6 bytes are read, the file is put back to start + 3, and 3 is answered.
  const u32 left = size_ > position_ ? size_ - position_ : 0;
  const u32 count = std::min(maximum, left);
  const u32 start = position_;
  const i32 n = Read(buffer, count);
  if (n <= 0) return n;
  for (i32 i = 0; i < n; ++i) {
    if (buffer[i] == delimiter) {
      Seek(start + static_cast<u32>(i) + 1);
      return i + 1;
    }
  }
  return n;
}

i32 cBinaryFileBase::ReadUntilWide(char16_t* buffer, char16_t delimiter, u32 maximum) {
  const u32 left = size_ > position_ ? size_ - position_ : 0;
  // An odd last byte is never read: 7 bytes left give at most 3 characters.
  const u32 chars = std::min<u64>(maximum, left / 2);
  const u32 start = position_;
  std::vector<u8> bytes(static_cast<size_t>(chars) * 2);
  const i32 n = Read(bytes.data(), chars * 2);
  if (n < 0 || static_cast<u32>(n) != chars * 2) return 0;
  for (u32 i = 0; i < chars; ++i) {
    buffer[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (buffer[i] == delimiter) {
      Seek(start + 2 * (i + 1));
      return static_cast<i32>(i + 1);
    }
  }
  return static_cast<i32>(chars);
}

bool cBinaryFileBase::Peek(u8* buffer, u32 count) {
  const u32 start = position_;
  // Checking count against the size first keeps size_ - count from wrapping: 16 bytes at size 10
  // answers false at once.
  if (count > size_ || start > size_ - count) return false;  // not there: no read, no report
  const i32 n = Read(buffer, count);
  // The position returns to its start whether or not the read succeeded.
  Seek(start);
  return n >= 0 && static_cast<u32>(n) == count;
}

bool cBinaryFileBase::PeekJfif() {
  u8 b[16];
  if (!Peek(b, sizeof b)) return false;
  // Example: the length bytes 00 10 give 16 and pass; 'j' (0x6A) minus 32 is 'J' (0x4A), so "jfif"
  // also matches.
  const bool length_ok = ((b[0] << 8) | b[1]) >= 16;
  auto upper = [](u8 c) { return (c >= 'a' && c <= 'z') ? static_cast<u8>(c - 32) : c; };
  return length_ok && upper(b[2]) == 'J' && upper(b[3]) == 'F' && upper(b[4]) == 'I' && upper(b[5]) == 'F' && b[6] == 0;
}
