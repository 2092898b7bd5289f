#pragma once
// cDeviceZipFile: a zip archive through libzip. Construction opens the archive for reading and
// writing when the file exists (asked through the file storage), else creates it; additions are
// written when the archive closes (Close, Rewrite or destruction). An archive that cannot be
// opened (not a zip, truncated, unreadable) is logged once and answers kNotOpen afterwards.
//
// Extraction applies the base's rules to every entry and then writes it without following any
// symbolic link on the way: each folder below the target is opened relative to its parent with
// O_NOFOLLOW, and each file is inflated into a temporary name in its folder and renamed into place
// only when the whole entry has been read and checked, so a refused or failed entry leaves no half
// file behind. The bytes are counted while inflating; the sizes the archive claims are only a
// first check.
//
// Owned by its user; destroying it closes the archive. UI thread only.
#include <string>
#include <string_view>
#include <vector>

#include "devices/DeviceZipFileBase.h"

struct zip;

class cDeviceZipFile : public cDeviceZipFileBase {
 public:
  static constexpr u32 kClassId = 0x30c001;

  explicit cDeviceZipFile(std::u16string_view archive);
  cDeviceZipFile(std::u16string_view archive, std::u16string_view baseFolder);
  ~cDeviceZipFile() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ZipFile"; }

  bool IsOpen() const { return archive_ != nullptr; }
  // Writes the additions and closes the archive: 0, or 0x80000000 when the archive could not be
  // written (logged; the file on disk is then left as it was). Later operations answer kNotOpen.
  i32 Close() override;
  [[nodiscard]] i32 ListEntries(std::vector<std::u16string>& out) override;
  [[nodiscard]] i32 ExtractAllTo(std::u16string_view folder) override;
  [[nodiscard]] i32 Rewrite() override;

 protected:
  i32 AddEntry(std::u16string_view path, std::u16string_view entryName) override;
  bool HasEntry(std::u16string_view entryName) override;

 private:
  // Opens with libzip `flags`; logs and leaves archive_ null on failure.
  void OpenArchive(int flags);
  // Extracts entry `index` below the open folder `root`: 0, kEntriesRefused (refused, logged) or
  // 0x80000000 (failed, logged). `total` counts the bytes inflated so far for the archive.
  i32 ExtractEntry(int root, u64 index, u64& total);
  // Logs "Zip archive <name>: <what><detail>".
  void LogFailure(std::u16string_view what, std::string_view detail) const;
  // What an operation answers without an open archive: 0x80000000 for an empty archive name,
  // else kNotOpen.
  i32 NotOpen() const { return ArchiveName().empty() ? rc::kFail : rc::kNotOpen; }

  zip* archive_ = nullptr;
};
