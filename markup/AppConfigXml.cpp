#include "markup/AppConfigXml.h"

#include <algorithm>
#include <cmath>

#include "foundation/CharString.h"
#include "foundation/DataFolder.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"

namespace {

class cAppConfigXmlModule : public cModules {
 public:
  cAppConfigXmlModule() : cModules(u"AppConfigXml") { Register(); }
  u32 Priority() const override { return 9; }
  // A missing file is no error for the user: the new configuration's 0x80000000 goes to the pass
  // without a status text, so no popup follows.
  i32 Init() override { return AppConfig().OpenInDataFolder(); }
};
cAppConfigXmlModule gAppConfigXmlModule;

}  // namespace

cAppConfigXml& AppConfig() {
  static cAppConfigXml instance;
  return instance;
}

cAppConfigXml::cAppConfigXml() { UpdateDebugName(); }

std::u16string cAppConfigXml::DataFolder() {
  std::u16string folder;
  if (!FromNativePath(DataFolderNative(), folder)) folder.clear();
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

i32 cAppConfigXml::OpenInDataFolder() {
  SetFileName(DataFolder() + kTopElement + u".xml");
  return Reload();
}

i32 cAppConfigXml::Save(std::u16string_view name) {
  SetUtf8(true);
  return cMarkupFile::Save(name);
}

i32 cAppConfigXml::Reload() {
  Clear();
  i32 result;
  if (FileExists(FileName())) {
    result = cMarkupFile::Reload();
    // An empty or cut file would otherwise leave the settings without their element, and every
    // later save would write them at the wrong level.
    if (ChildCount() == 0) SetDocType(kTopElement);
  } else {
    SetDocType(kTopElement);
    Save();
    result = rc::kFail;
  }
  std::u16string text;
  Write(text, 0, true, 2);
  DebugLog().Write(text);
  return result;
}

i32 cAppConfigXml::LocateFile(std::u16string& name) const {
  if (FileExists(name)) return 0;
  std::u16string candidate = name;
  const size_t slash = candidate.find_last_of(u'\\');
  candidate = DataFolder() + (slash == std::u16string::npos ? candidate : candidate.substr(slash + 1));
  if (!FileExists(candidate)) {
    const size_t dot = candidate.find_last_of(u'.');
    const size_t sep = candidate.find_last_of(u'\\');
    if (dot != std::u16string::npos && (sep == std::u16string::npos || dot > sep)) candidate.resize(dot);
    candidate += u".xml";
  }
  if (!FileExists(candidate)) return rc::kFail;
  name = candidate;
  return 0;
}

i32 cAppConfigXml::ReadRecentFiles(std::vector<std::u16string>& list, tExistsFn exists, void* context) {
  cMarkupTag* recent = nullptr;
  if (TopElement()->FindPath(kRecentFiles, recent) < 0) return rc::kNotFound;
  list.clear();
  int walked = 0;
  for (cMarkupTag* file = recent->FindFirst(kRecentFile); IsTag(file) && walked < kMaxRecentFiles;
       file = recent->FindNext(kRecentFile), ++walked) {
    const std::u16string& path = file->Text();
    const bool ok = exists ? exists(context, path) : FileExists(path);
    if (ok) list.push_back(path);
  }
  return static_cast<i32>(list.size());
}

i32 cAppConfigXml::WriteRecentFiles(const std::vector<std::u16string>& list) {
  cMarkupTag* recent = TopElement()->FindOrCreate(kRecentFiles, kAddSorted);
  recent->DeleteChildren();
  for (const std::u16string& path : list) {
    cMarkupTag* file = recent->NewChild(kRecentFile);
    file->SetText(path);
    recent->AddSorted(file);
  }
  return static_cast<i32>(list.size());
}

i32 cAppConfigXml::SlideshowIntervalMs() {
  cMarkupTag* entry = nullptr;
  if (TopElement()->FindPath(kSlideshowSeconds, entry) < 0) return kSlideshowDefaultMs;
  double seconds = 0;
  // A hand-edited value is trusted only as a whole number; "4 s" or "" fall back to the default.
  if (cCharString(entry->Text()).IsDouble(seconds) < 0 || !std::isfinite(seconds)) return kSlideshowDefaultMs;
  const double ms =
      std::clamp(seconds * 1000.0, static_cast<double>(kSlideshowMinMs), static_cast<double>(kSlideshowMaxMs));
  return static_cast<i32>(std::lround(ms));
}

std::u16string cAppConfigXml::LastFolder() {
  cMarkupTag* entry = nullptr;
  if (TopElement()->FindPath(kLastFolder, entry) < 0) return {};
  return entry->Text();
}

void cAppConfigXml::SetLastFolder(std::u16string_view folder) {
  TopElement()->FindOrCreate(kLastFolder, kAddSorted)->SetText(std::u16string(folder));
}

std::u16string cAppConfigXml::NetworkSetting(std::u16string_view name) {
  cMarkupTag* entry = nullptr;
  if (TopElement()->FindPath(std::u16string(kNetwork) + u"<" + std::u16string(name), entry) < 0) return {};
  // Surrounding blanks of a hand-edited file are no part of an address.
  std::u16string text = entry->Text();
  const size_t first = text.find_first_not_of(u" \t\r\n");
  if (first == std::u16string::npos) return {};
  const size_t last = text.find_last_not_of(u" \t\r\n");
  return text.substr(first, last - first + 1);
}

void cAppConfigXml::SetNetworkSetting(std::u16string_view name, std::u16string_view value) {
  TopElement()
      ->FindOrCreate(kNetwork, kAddSorted)
      ->FindOrCreate(std::u16string(name), kAddSorted)
      ->SetText(std::u16string(value));
}
