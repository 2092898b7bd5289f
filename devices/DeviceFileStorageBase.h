#pragma once
// cDeviceFileStorageBase: the one way the program touches the file system (existence checks,
// well-known folders, current and album folder, file times and sizes, copy, delete, directory
// listings, file and folder choosers, the recent-files list). Paths are the program's own form
// (backslashes); the platform classes convert at the system boundary.
//
// This base is toolkit-neutral and answers the neutral defaults: ".\" for every folder query, its
// input for FullPath, 0xc00000e1 for FileSize and 0x80000000 for every other file-system operation.
// The system layer (devices/posix: cDeviceFileStorage) answers the file-system questions for real;
// a toolkit layer derives from it and adds the choosers. Questions to the user go through the
// error reporter's message target (foundation/MessageTarget.h), which the window installs.
//
// Reaching it: FileStorage() answers the installed object of the highest rank (the most recently
// constructed among equals): system < toolkit < override. Every object installs itself when
// constructed and leaves when destroyed, so a test double is simply an object of a derived class
// (rank kOverride by default) that lives as long as the test. Without any, a fallback base object
// answers. UI thread only.
#include <string>
#include <string_view>

#include "devices/DeviceBase.h"
#include "foundation/DateTime.h"
#include "foundation/FileList.h"
#include "foundation/MessageTarget.h"

class cAppConfigXml;

class cDeviceFileStorageBase : public cDeviceBase {
 public:
  static constexpr u32 kClassId = 0x305800;

  // Which object FileStorage() answers when several exist.
  enum class eRank : i32 { kFallback = 0, kSystem = 1, kToolkit = 2, kOverride = 3 };

  // Dialog results, as the questions answer them.
  static constexpr i32 kAnswerNone = dlg::kNone;
  static constexpr i32 kAnswerYes = dlg::kYes;
  static constexpr i32 kAnswerNo = dlg::kNo;
  static constexpr i32 kAnswerYesToAll = dlg::kYesToAll;
  static constexpr i32 kAnswerNoToAll = dlg::kNoToAll;
  static constexpr i32 kAnswerOk = dlg::kOk;
  static constexpr i32 kAnswerCancel = dlg::kCancel;
  // Button sets of Ask.
  static constexpr u32 kButtonsYesNo = 1;
  static constexpr u32 kButtonsYesNoCancelAll = 2;  // Yes, No, Cancel, No to all, Yes to all

  // Answers of MoveFile that say why a file was not moved (the general ones aside).
  static constexpr i32 kTargetExists = rc::Code(0xb00000e6u);     // a file of that name is there already
  static constexpr i32 kCopyNotVerified = rc::Code(0xb00000e7u);  // the copy did not read back as the original
  static constexpr i32 kSourceKept = rc::Code(0xb00000e8u);       // copied, but the original could not be deleted

  // A directory with this many subfolders or more is listed only when the user agrees.
  static constexpr i32 kSubfolderQuestionLimit = 800;

  explicit cDeviceFileStorageBase(eRank rank = eRank::kOverride);
  ~cDeviceFileStorageBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"FileStorageBase"; }
  // Sets the in-use flag; answers 0.
  i32 Open() override;
  bool InUseFlag() const { return in_use_; }
  eRank Rank() const { return rank_; }

  // 0 when the file exists (links followed), else 0x80000000; with `report`, a message box titled
  // "File not found" shows the path.
  virtual i32 FileExists(std::u16string_view path, bool report = false);
  // 0 when the folder part of `path` exists; with `report`, "Folder not found".
  virtual i32 FolderOfFileExists(std::u16string_view path, bool report = false);
  // Makes sure the folder of `path` exists, asking the user "Create folder <folder>?" unless
  // `answer` (kept by the caller across a batch, kAnswerNone at first) already says yes or no to
  // all, or cancel. Answers 0 when the folder exists afterwards, else 0x80000000.
  [[nodiscard]] virtual i32 EnsureFolderOfFile(std::u16string_view path, i32& answer);
  // Windows-style attribute bits (0x1 read-only, 0x2 hidden, 0x10 folder, 0x20 archive), links
  // followed; a negative code when the file is missing.
  [[nodiscard]] virtual i32 GetAttributes(std::u16string_view path);
  [[nodiscard]] virtual i32 SetAttributes(std::u16string_view path, i32 attributes);
  // The current folder with a trailing backslash.
  virtual std::u16string CurrentFolder();
  // A folder is given with its trailing backslash or as a file inside it (C:\Photos names C:\);
  // empty means the data folder. Also the system's current directory: 0, or 0x80000000.
  virtual i32 SetCurrentFolder(std::u16string_view path);
  // The album folder; the data folder while none is set.
  virtual std::u16string AlbumFolder();
  virtual i32 SetAlbumFolder(std::u16string_view path);
  // The folder chooser captioned `prompt` starting at `path`; `path` becomes the chosen folder
  // with a trailing backslash (0) or empty (0x80000000).
  virtual i32 ChooseFolder(std::u16string& path, std::u16string_view prompt);
  // The program's data folder with a trailing backslash, created when missing; answers its length.
  virtual i32 DataFolder(std::u16string& out);
  virtual i32 PicturesFolder(std::u16string& out);
  // Slashes become backslashes, the path is made absolute; a trailing backslash is kept.
  virtual std::u16string FullPath(std::u16string_view path);
  // Creates the missing folder part of `path` with all parents; 0, or 0x80000000 when it cannot.
  [[nodiscard]] virtual i32 CreateFolderOfFile(std::u16string_view path);
  // `time` is reset; when the file exists it gets the file's time and is marked valid.
  virtual cDateTime& LastWriteTime(std::u16string_view path, cDateTime& time);
  virtual cDateTime& CreationTime(std::u16string_view path, cDateTime& time);
  // The time files are ordered by (cFileList sort kind 3): LastWriteTime.
  virtual cDateTime& FileTime(std::u16string_view path, cDateTime& time) { return LastWriteTime(path, time); }
  // Size in bytes, or 0xc00000e1 (negative) when the file does not exist.
  virtual i64 FileSize(std::u16string_view path);
  // 0, or 0xb00000e2 when the copy failed (the target then is not replaced by a partial copy).
  [[nodiscard]] virtual i32 CopyFile(std::u16string_view source, std::u16string_view target, bool overwrite);
  // Moves a file, never over an existing one unless `replace` is set. Within one file system the
  // file is renamed; across file systems it is copied beside the target under a name of its own,
  // flushed, read back and compared with the original, put in place, and only then is the
  // original deleted. Answers 0; kTargetExists (nothing changed); 0x900000e3 when source and
  // target are one file; 0xb00000e2 when the source cannot be read or copied, kCopyNotVerified
  // (the original untouched, no copy left behind), 0x80000000 when the system refused the move
  // (nothing changed), kSourceKept (the target is a verified copy, the original is still there).
  [[nodiscard]] virtual i32 MoveFile(std::u16string_view source, std::u16string_view target, bool replace);
  // What the user reads about a MoveFile failure: "the file could not be copied" and the like.
  static std::u16string_view MoveFailureText(i32 code);
  // The file choosers; `path` is emptied and, on confirmation, receives the choice (0); else
  // 0x80000000. The filter is "description|pattern".
  virtual i32 ChooseSaveFile(std::u16string_view title, std::u16string_view filter, std::u16string& path);
  virtual i32 ChooseOpenFile(std::u16string_view title, std::u16string_view filter, std::u16string& path);
  virtual i32 ChooseOpenFiles(std::u16string_view title, std::u16string_view filter, std::u16string_view folder,
                              cFileList& list);
  // Files of the pattern's folder (the current folder when it has none) whose name matches its
  // file-name part as a wildcard, with subfolders when asked; answers the number found, or
  // 0x80000000 for an empty pattern.
  [[nodiscard]] virtual i32 ListFiles(std::u16string_view pattern, cFileList& list, bool recurse);
  // Non-empty files of the pattern's folder matching either one wildcard ("IMG_*.jpg") or a list
  // of extensions ("*.jpg;*.jpeg"); subfolders (not hidden, not links) when asked. Answers the
  // list's size, 0x80000000 for an empty pattern, 0xb00000e2 when the folder cannot be listed.
  [[nodiscard]] virtual i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse);
  // Direct subfolders (not hidden, not links), each with a trailing backslash; with 800 or more
  // the user is asked first. Answers their number; 0x80000000 for an empty path; 0xb00000e2 when
  // the folder cannot be listed.
  [[nodiscard]] virtual i32 ListSubfolders(std::u16string_view path, cFileList& list);
  // 0, or 0x80000000 when the file could not be deleted.
  [[nodiscard]] virtual i32 DeleteFile(std::u16string_view path);
  // Deletes the folder with its contents; a failure is logged and shown, and answered 0xb00000e2.
  [[nodiscard]] virtual i32 DeleteFolder(std::u16string_view path);
  // `out` = the recent file at `index` (empty beyond the end); answers its length. The list is in
  // insertion order: index 0 is the oldest entry.
  virtual i32 RecentFile(size_t index, std::u16string& out);
  // Appends to the recent files; a path already listed moves to the end instead of being listed
  // twice. Answers their count.
  virtual i32 AddRecentFile(std::u16string_view path);
  size_t RecentFileCount() const { return recent_files_.Count(); }

  // The recent files and the configuration ("RecentOpenedFiles", one "File" per entry). The file
  // lists the newest entry first; loading keeps the first kMaxRecentFiles of them that FileExists
  // accepts and restores insertion order, so the order survives any number of runs. When the
  // configuration has no list, the list in memory stays as it is and 0xc00000e1 is answered; else
  // the number kept.
  [[nodiscard]] i32 LoadRecentFiles(cAppConfigXml& config);
  // Replaces the configuration's list by the one in memory (the caller saves); answers the count.
  i32 StoreRecentFiles(cAppConfigXml& config);

  // Lists the files matching `pattern` (no recursion) by file time, oldest first, and deletes all
  // but the newest `keep`. Answers the number deleted, or the first failure.
  i32 DeleteOldFiles(std::u16string_view pattern, size_t keep);
  std::u16string DataFolderPath();

 protected:
  // A fallback object that only answers the defaults.
  struct sFallbackTag {};
  explicit cDeviceFileStorageBase(sFallbackTag);

  // Asks the user through the error reporter's message target (the root visible object once the
  // window exists); answers the dialog result, kAnswerNone when there is nobody to ask.
  virtual i32 Ask(const std::u16string& question, u32 buttons);
  // A message box through the error reporter's root visible object (the log before there is one).
  i32 Show(std::u16string_view title, std::u16string_view text);

  cFilenameString current_folder_;
  cFilenameString album_folder_;
  cFileList recent_files_;

 private:
  friend cDeviceFileStorageBase& FileStorage();
  eRank rank_;
  bool in_use_ = true;
};

// The installed file-storage device (see above); never null.
cDeviceFileStorageBase& FileStorage();
