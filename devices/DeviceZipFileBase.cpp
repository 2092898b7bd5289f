#include "devices/DeviceZipFileBase.h"

#include <array>
#include <limits>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "markup/MarkupFile.h"

GB_MODULE(DeviceZipFileBase)

namespace {

constexpr std::array<const char16_t*, static_cast<size_t>(cDeviceZipFileBase::eRefusal::kCount)> kRefusalTexts = {
    u"accepted",
    u"the entry has no name",
    u"the name is an absolute path",
    u"the name leads out of the extraction folder",
    u"the entry is a symbolic link",
    u"the entry inflates past the size limit",
    u"the entry inflates to more than the allowed multiple of its compressed size (a zip bomb)",
    u"the archive as a whole inflates past the size limit",
};
static_assert(kRefusalTexts.back() != nullptr, "one text per refusal");

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::u16string WithTrailingBackslash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\') folder.push_back(u'\\');
  return folder;
}

std::u16string FolderOf(std::u16string_view archive) {
  std::u16string folder;
  if (cFilenameString(archive).Directory(folder) < 0) folder.clear();
  return folder;
}

}  // namespace

const char16_t* cDeviceZipFileBase::RefusalText(eRefusal refusal) {
  const size_t index = static_cast<size_t>(refusal);
  return index < kRefusalTexts.size() ? kRefusalTexts[index] : u"unknown";
}

cDeviceZipFileBase::eRefusal cDeviceZipFileBase::CheckEntryName(std::string_view name,
                                                                std::vector<std::string>& parts) {
  parts.clear();
  if (name.empty()) return eRefusal::kEmptyName;
  // A leading separator is the root; a drive letter means a root too (or the current folder of that
  // drive), and our own paths would read "C:" as a separator.
  if (IsSeparator(name.front()) || (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':')) {
    return eRefusal::kAbsolute;
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return eRefusal::kClimbsOut;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) return eRefusal::kEmptyName;
  return eRefusal::kNone;
}

cDeviceZipFileBase::eRefusal cDeviceZipFileBase::CheckEntrySize(u64 inflated, u64 compressed, const sLimits& limits) {
  if (inflated > limits.max_entry_bytes) return eRefusal::kTooLarge;
  // Compared by division so that a huge claimed compressed size cannot overflow the product.
  const u64 base = compressed == 0 ? 1 : compressed;
  if (inflated / base > limits.max_ratio || (inflated / base == limits.max_ratio && inflated % base != 0)) {
    return eRefusal::kBomb;
  }
  return eRefusal::kNone;
}

void cDeviceZipFileBase::LogRefusal(std::u16string_view archive, std::string_view entry, eRefusal refusal) {
  std::u16string line = u"Zip archive ";
  line += ShownPath(archive);
  line += u": entry \"";
  line += cCharString::FromUtf8(entry);
  line += u"\" not extracted: ";
  line += RefusalText(refusal);
  (void)DebugLog().WriteLine(line);
}

cDeviceZipFileBase::cDeviceZipFileBase(std::u16string_view archive)
    : archive_(archive), base_folder_(FolderOf(archive)) {
  UpdateDebugName();
}

cDeviceZipFileBase::cDeviceZipFileBase(std::u16string_view archive, std::u16string_view baseFolder)
    : archive_(archive), base_folder_(WithTrailingBackslash(std::u16string(baseFolder))) {
  UpdateDebugName();
}

std::u16string cDeviceZipFileBase::EntryName(std::u16string_view path) const {
  cFilenameString name(path);
  std::u16string entry;
  if (relative_names_ && !base_folder_.empty() && name.IsAbsolute() && name.MakeRelative(base_folder_) == 0 &&
      name != u".\\") {
    entry = name;
  } else {
    (void)cFilenameString(path).FileName(entry);
  }
  for (char16_t& c : entry) {
    if (c == u'\\') c = u'/';
  }
  return entry;
}

i32 cDeviceZipFileBase::AddFile(std::u16string_view path) {
  if (path.empty()) return rc::kFail;
  return AddFileAs(path, EntryName(path));
}

i32 cDeviceZipFileBase::AddFiles(const std::vector<std::u16string>& paths) {
  i32 result = 0;
  for (const std::u16string& path : paths) result |= AddFile(path);
  return result;
}

i32 cDeviceZipFileBase::AddFileAs(std::u16string_view path, std::u16string_view entryName) {
  if (path.empty() || entryName.empty()) return rc::kFail;
  std::u16string entry(entryName);
  for (char16_t& c : entry) {
    if (c == u'\\') c = u'/';
  }
  if (HasEntry(entry)) return 0;
  return AddEntry(path, entry);
}

i32 cDeviceZipFileBase::AddFileAs(std::u16string_view path, std::u16string_view folder, std::u16string_view name) {
  if (path.empty() || name.empty()) return rc::kFail;
  std::u16string entry(folder);
  if (!entry.empty() && entry.back() != u'/' && entry.back() != u'\\') entry.push_back(u'/');
  entry += name;
  return AddFileAs(path, entry);
}

i32 cDeviceZipFileBase::AddFileAs(const cMarkupFile& document, std::u16string_view entryName) {
  return AddFileAs(document.FileName(), entryName);
}

i32 cDeviceZipFileBase::ListEntries(std::vector<std::u16string>& out) {
  out.clear();
  return rc::kFail;
}

i32 cDeviceZipFileBase::PrepareExtraction() {
  std::u16string folder;
  const i32 found = FileStorage().DataFolder(folder);
  if (Failed(found)) return found;
  std::u16string title;
  (void)cFilenameString(archive_).Title(title);
  base_folder_ = WithTrailingBackslash(WithTrailingBackslash(folder) + u"glmz\\" + title);
  return 0;
}

i32 cDeviceZipFileBase::ExtractAll() {
  (void)DebugLog().WriteLine(u"Extracting " + ShownPath(archive_) + u" to " + ShownPath(base_folder_));
  return ExtractAllTo(base_folder_);
}

i32 cDeviceZipFileBase::ExtractAllTo(std::u16string_view) {
  last_extraction_ = {};
  return rc::kFail;
}

i32 cDeviceZipFileBase::Rewrite() { return rc::kFail; }

i32 cDeviceZipFileBase::AddEntry(std::u16string_view, std::u16string_view) { return rc::kFail; }

bool cDeviceZipFileBase::HasEntry(std::u16string_view) { return false; }
