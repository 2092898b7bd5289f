#pragma once
// cDeviceZipFileBase: one zip archive (album bundles, KMZ files, e-mail attachments). The base holds
// what does not depend on the zip library: the archive's name, the base folder that entry names
// are made relative to, the checks on arguments, and the safety rules every extraction obeys. The
// library binding (devices/posix/DeviceZipFile) overrides the protected primitives; the base itself
// has no archive and answers 0x80000000 for every archive operation.
//
// Extraction safety. Names and sizes read from an archive are distrusted. An entry is refused when
// its name is empty, absolute ("/etc/x", "\x", "C:x") or climbs out of the target folder ("../x",
// "a/../../x", backslash forms too), when it is a symbolic link, or when it inflates past
// sLimits::max_entry_bytes or past max_ratio times its compressed size (a zip bomb); once the
// archive as a whole has inflated past max_total_bytes, the remaining entries are refused too.
// A refused entry refuses only itself: the rest of the archive is extracted, so one hostile name
// in a KMZ does not cost the user the track beside it. Each refusal writes one debug-log line that
// names the archive, the entry and the reason, and ExtractAllTo answers kEntriesRefused.
//
// Ownership: the user of an archive creates and destroys the object (it is not a singleton, but it
// joins the device list like every device while it lives). UI thread only.
#include <string>
#include <string_view>
#include <vector>

#include "devices/DeviceBase.h"
#include "foundation/FilenameString.h"

class cMarkupFile;

class cDeviceZipFileBase : public cDeviceBase {
 public:
  static constexpr u32 kClassId = 0x30c000;
  // Extraction finished, but at least one entry was refused or could not be written.
  static constexpr i32 kEntriesRefused = rc::Code(0x900000e4u);

  // What an extraction may inflate. The defaults are the program's; tests inject smaller ones.
  struct sLimits {
    u64 max_entry_bytes = u64{1} << 30;
    u64 max_ratio = 1000;
    u64 max_total_bytes = u64{4} << 30;
  };

  // Why an entry is not extracted; kNone accepts it. RefusalText gives the log's wording.
  enum class eRefusal : u8 {
    kNone,
    kEmptyName,
    kAbsolute,
    kClimbsOut,
    kSymbolicLink,
    kTooLarge,
    kBomb,
    kArchiveTooLarge,
    kCount
  };
  static const char16_t* RefusalText(eRefusal refusal);

  // Checks an entry's name (UTF-8, as the archive gives it; '/' and '\' both separate). Accepted,
  // `parts` receives its components without "." or empty ones and with each ".." resolved; refused,
  // `parts` is empty.
  static eRefusal CheckEntryName(std::string_view name, std::vector<std::string>& parts);
  // Checks `inflated` bytes of an entry stored in `compressed` bytes: against the limits before
  // extraction (with the sizes the archive claims) and again while inflating (with the bytes
  // actually produced), so a header that lies about the size does not help a bomb.
  static eRefusal CheckEntrySize(u64 inflated, u64 compressed, const sLimits& limits);
  // Writes the refusal's log line: archive, entry and reason.
  static void LogRefusal(std::u16string_view archive, std::string_view entry, eRefusal refusal);

  // The base folder is the archive's folder.
  explicit cDeviceZipFileBase(std::u16string_view archive);
  cDeviceZipFileBase(std::u16string_view archive, std::u16string_view baseFolder);

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ZipFileBase"; }

  std::u16string ArchiveName() const { return archive_; }
  // With a trailing backslash (unless empty).
  std::u16string BaseFolder() const { return base_folder_; }
  bool RelativeNames() const { return relative_names_; }
  void SetRelativeNames(bool relative) { relative_names_ = relative; }
  const sLimits& Limits() const { return limits_; }
  void SetLimits(const sLimits& limits) { limits_ = limits; }

  // The name a file gets inside the archive, with '/' separators: its file name; with relative
  // names on and the path under the base folder, the path relative to the base folder.
  std::u16string EntryName(std::u16string_view path) const;
  // Adds the file under EntryName(path), deflated: 0; 0x80000000 for an empty path or a file the
  // archive cannot take (logged); kNotOpen when the archive did not open.
  [[nodiscard]] i32 AddFile(std::u16string_view path);
  // AddFile for each path; the OR of the results.
  [[nodiscard]] i32 AddFiles(const std::vector<std::u16string>& paths);
  // As AddFile, under `entryName` ('\' becomes '/'), and only when no entry of that name exists
  // yet (then the archive is unchanged and the answer is 0).
  [[nodiscard]] i32 AddFileAs(std::u16string_view path, std::u16string_view entryName);
  // AddFileAs under folder + "/" + name (name alone when the folder is empty); 0x80000000 for an
  // empty path or name.
  [[nodiscard]] i32 AddFileAs(std::u16string_view path, std::u16string_view folder, std::u16string_view name);
  // AddFileAs for the file a markup document is bound to; 0x80000000 when it has no file name.
  [[nodiscard]] i32 AddFileAs(const cMarkupFile& document, std::u16string_view entryName);
  // The names of the archive's entries, in archive order: 0, or a failure (`out` empty).
  [[nodiscard]] virtual i32 ListEntries(std::vector<std::u16string>& out);
  // The base folder becomes <data folder>glmz\<archive title>\. Answers 0, or the data folder's
  // failure.
  i32 PrepareExtraction();
  // ExtractAllTo(BaseFolder()), logging "Extracting <archive> to <folder>".
  [[nodiscard]] i32 ExtractAll();
  // Extracts every entry the rules accept into `folder` (program form), creating sub-folders;
  // nothing is ever written outside it. 0 when every entry was extracted; kEntriesRefused when
  // some were refused or failed (the rest are there); 0x80000000 for an empty folder name or an
  // archive that cannot be read; kNotOpen when the archive did not open.
  [[nodiscard]] virtual i32 ExtractAllTo(std::u16string_view folder);
  // Closes the archive and creates it anew, empty: 0, or a failure.
  [[nodiscard]] virtual i32 Rewrite();

  // Counts of the last extraction.
  struct sExtraction {
    int extracted = 0;
    int refused = 0;
    int failed = 0;
  };
  const sExtraction& LastExtraction() const { return last_extraction_; }

 protected:
  // The library's part of AddFileAs: adds the file at `path` under `entryName` ('/' separators),
  // deflated. 0 or a failure. The base has no archive: 0x80000000.
  virtual i32 AddEntry(std::u16string_view path, std::u16string_view entryName);
  // Whether an entry of that name exists.
  virtual bool HasEntry(std::u16string_view entryName);

  sExtraction last_extraction_;

 private:
  std::u16string archive_;
  std::u16string base_folder_;
  bool relative_names_ = true;
  sLimits limits_;
};
