#pragma once
// cAppConfigXml: the program's persistent settings, one markup document "GlimmerboxConfig.xml" in
// the data folder, always written as UTF-8. Its module loads it at start-up (priority 9, right
// after the debug log); the file-storage module reads the recent-file list from it at its Init and
// writes the list back and saves the file at its Done. One global instance (AppConfig()), living
// for the whole run. User-interface thread only.
#include <string>
#include <string_view>
#include <vector>

#include "markup/MarkupFile.h"

class cAppConfigXml : public cMarkupFile {
 public:
  static constexpr u32 kClassId = 0xc00004;
  static constexpr int kMaxRecentFiles = 100;
  static constexpr const char16_t* kTopElement = u"GlimmerboxConfig";
  static constexpr const char16_t* kRecentFiles = u"RecentOpenedFiles";
  static constexpr const char16_t* kRecentFile = u"File";
  // The full-screen slideshow's interval in seconds, decimals allowed ("2.5").
  static constexpr const char16_t* kSlideshowSeconds = u"SlideshowSeconds";
  static constexpr i32 kSlideshowDefaultMs = 4000;
  static constexpr i32 kSlideshowMinMs = 500;
  static constexpr i32 kSlideshowMaxMs = 3600 * 1000;
  // The folder last loaded in the Directories tab (internal form), reopened at the next start.
  static constexpr const char16_t* kLastFolder = u"LastFolder";

  cAppConfigXml();
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"AppConfigXml"; }

  // Always UTF-8; under the current file name when `name` is empty.
  i32 Save(std::u16string_view name = {}) override;
  // Loads the file when it exists; otherwise creates and saves an empty configuration and answers
  // 0x80000000. Either way the configuration is written to the debug log.
  i32 Reload() override;
  using cMarkupFile::Reload;
  // When `name` does not exist, tries it in the data folder, then with the extension "xml"; an
  // existing result replaces `name`. 0 when the final name exists, else 0x80000000.
  i32 LocateFile(std::u16string& name) const;
  // The module's Init: the file name becomes the data folder's "GlimmerboxConfig.xml"; Reload().
  [[nodiscard]] i32 OpenInDataFolder();

  // The recent-file list, for the file-storage module. ReadRecentFiles walks at most
  // kMaxRecentFiles "File" entries in document order and keeps those `exists` accepts (by default
  // the file exists); `list` is emptied only when the list element is present. Answers the number
  // kept, or 0xc00000e1 when there is no list.
  using tExistsFn = bool (*)(void* context, const std::u16string& path);
  [[nodiscard]] i32 ReadRecentFiles(std::vector<std::u16string>& list, tExistsFn exists = nullptr,
                                    void* context = nullptr);
  // Replaces the stored entries by `list`; each is added in sorted order, so the file lists them
  // from the last to the first. Answers the number written. The caller saves.
  i32 WriteRecentFiles(const std::vector<std::u16string>& list);

  // How long the slideshow shows each photo, in milliseconds: "SlideshowSeconds" below the top
  // element, kept between kSlideshowMinMs and kSlideshowMaxMs; kSlideshowDefaultMs when the entry
  // is missing or holds no number.
  i32 SlideshowIntervalMs();

  // The folder last loaded in the Directories tab, or empty. The caller saves.
  std::u16string LastFolder();
  void SetLastFolder(std::u16string_view folder);

  // The network endpoints, empty by default: nothing reaches the network unless the user put an
  // address here. "Network" below the top element holds one child per setting:
  //   VersionDocument  the address of the version document checked after start (http/https)
  //   UpdateHost       the host the HTTP device's reachability test connects to (port 80)
  //   OnlineHelp       the address "Online Help" opens in the browser
  //   SmtpHost, SmtpUser, SmtpRecipient  the help e-mail's server (implicit TLS), account and
  //                    default recipient (the password is never stored here: the system keyring)
  static constexpr const char16_t* kNetwork = u"Network";
  std::u16string NetworkSetting(std::u16string_view name);
  // The caller saves.
  void SetNetworkSetting(std::u16string_view name, std::u16string_view value);
  std::u16string VersionDocumentAddress() { return NetworkSetting(u"VersionDocument"); }
  std::u16string UpdateHost() { return NetworkSetting(u"UpdateHost"); }
  std::u16string OnlineHelpAddress() { return NetworkSetting(u"OnlineHelp"); }
  std::u16string SmtpHost() { return NetworkSetting(u"SmtpHost"); }
  std::u16string SmtpUser() { return NetworkSetting(u"SmtpUser"); }
  std::u16string SmtpRecipient() { return NetworkSetting(u"SmtpRecipient"); }

  // The data folder in the internal form, with a trailing backslash.
  static std::u16string DataFolder();
};

cAppConfigXml& AppConfig();
