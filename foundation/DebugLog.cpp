#include "foundation/DebugLog.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "foundation/DataFolder.h"
#include "foundation/Modules.h"

namespace {

// Minimal UTF-16 to UTF-8 for the log; pairs of surrogates become one 4-byte sequence.
std::string ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    u32 c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string FromNative(const std::string& path) {
  std::u16string out;
  for (char ch : path) out.push_back(ch == '/' ? u'\\' : static_cast<unsigned char>(ch));
  return out;
}

std::string ToNative(const std::u16string& path) {
  std::string out;
  for (char16_t ch : path) out.push_back(ch == u'\\' ? '/' : static_cast<char>(ch));
  return out;
}

class cDebugLogModule : public cModules {
 public:
  cDebugLogModule() : cModules(u"DebugLog") { Register(); }
  u32 Priority() const override { return 8; }
  i32 Init() override { return DebugLog().StartSession(u""); }
  i32 Done() override { return DebugLog().EndSession(); }
};
cDebugLogModule gDebugLogModule;

}  // namespace

cDebugLog& DebugLog() {
  static cDebugLog instance;
  return instance;
}

std::string cDebugLog::FilePathNative() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "GlimmerboxLog_%y_%m_%d.txt", &local);
  return DataFolderNative() + name;
}

std::u16string cDebugLog::FolderPath() const { return FromNative(DataFolderNative()); }

i32 cDebugLog::Write(const std::u16string& text) {
  std::FILE* f = std::fopen(FilePathNative().c_str(), "ab");
  if (f == nullptr) return rc::kFail;
  const std::string bytes = ToUtf8(text);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return Ok(std::fclose(f) == 0 && ok);
}

i32 cDebugLog::WriteLine(const std::u16string& text) { return Write(text + u"\n"); }

i32 cDebugLog::StartSession(const std::u16string& note) {
  return WriteLine(u"Session start " + note);
}

i32 cDebugLog::EndSession() { return WriteLine(u"Session end"); }

i32 cDebugLog::CopyTo(const std::u16string& path) {
  std::error_code ec;
  std::filesystem::copy_file(FilePathNative(), ToNative(path),
                             std::filesystem::copy_options::overwrite_existing, ec);
  return Ok(!ec);
}
