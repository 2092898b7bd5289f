#pragma once
// cDeviceFileStorage: the file-storage device answered by the operating system (POSIX calls and
// std::filesystem, no toolkit). Paths arrive in the program's form (backslashes) and are converted
// to the system's form here; names coming back from the system are converted the other way, and a
// name that itself holds a backslash cannot be represented: listings skip it and log one line.
// The file and folder choosers are the toolkit layer's, which derives from this class (rank
// kToolkit) and overrides them; here they keep the base's answers.
// One object is created at static initialisation (rank kSystem). UI thread only.
#include <string>

#include "devices/DeviceFileStorageBase.h"

class cDeviceFileStorage : public cDeviceFileStorageBase {
 public:
  static constexpr u32 kClassId = 0x306000;
  // Windows-style attribute bits.
  static constexpr i32 kAttrReadOnly = 0x1;
  static constexpr i32 kAttrHidden = 0x2;
  static constexpr i32 kAttrDirectory = 0x10;
  static constexpr i32 kAttrArchive = 0x20;

  explicit cDeviceFileStorage(eRank rank = eRank::kSystem);

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"FileStorage"; }

  i32 FileExists(std::u16string_view path, bool report = false) override;
  i32 FolderOfFileExists(std::u16string_view path, bool report = false) override;
  i32 GetAttributes(std::u16string_view path) override;
  // Only the read-only bit means something here: it takes away or gives back write permission.
  i32 SetAttributes(std::u16string_view path, i32 attributes) override;
  std::u16string CurrentFolder() override;
  i32 SetCurrentFolder(std::u16string_view path) override;
  std::u16string AlbumFolder() override;
  i32 SetAlbumFolder(std::u16string_view path) override;
  i32 DataFolder(std::u16string& out) override;
  // $XDG_PICTURES_DIR, else ~/Pictures, with a trailing backslash.
  i32 PicturesFolder(std::u16string& out) override;
  std::u16string FullPath(std::u16string_view path) override;
  i32 CreateFolderOfFile(std::u16string_view path) override;
  cDateTime& LastWriteTime(std::u16string_view path, cDateTime& time) override;
  // The birth time where the file system records it (statx), else the modification time.
  cDateTime& CreationTime(std::u16string_view path, cDateTime& time) override;
  i64 FileSize(std::u16string_view path) override;
  i32 CopyFile(std::u16string_view source, std::u16string_view target, bool overwrite) override;
  i32 MoveFile(std::u16string_view source, std::u16string_view target, bool replace) override;
  i32 ListFiles(std::u16string_view pattern, cFileList& list, bool recurse) override;
  i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse) override;
  i32 ListSubfolders(std::u16string_view path, cFileList& list) override;
  i32 DeleteFile(std::u16string_view path) override;
  // Refuses an empty path and the root of the file system.
  i32 DeleteFolder(std::u16string_view path) override;

 protected:
  // The answer of RenameNative when source and target lie on different file systems.
  static constexpr i32 kCrossDevice = rc::Code(0xb00000e9u);
  // The two steps of a move that the system may do differently from what was asked; a test
  // double overrides them to take the other way. Native paths.
  // Renames `from` to `to`, without `replace` never over an existing file (not even one that
  // appeared a moment ago): 0, kTargetExists, kCrossDevice, or 0x80000000.
  virtual i32 RenameNative(const std::string& from, const std::string& to, bool replace);
  // Writes the bytes of `from` into the open, empty file `fd`: 0, or 0xb00000e2.
  virtual i32 CopyBytes(const std::string& from, int fd);

 private:
  // Renames, or with `replace` unset refuses to replace (as RenameNative answers).
  static i32 Place(const std::string& from, const std::string& to, bool replace);
  // The move across file systems: a verified copy beside the target, then the original goes.
  i32 MoveByCopy(std::u16string_view source, const std::string& from, const std::string& to, bool replace);
  // The folder named by `path` the way SetCurrentFolder reads it: full path, folder part, trailing
  // backslash; the data folder for an empty path.
  std::u16string FolderOf(std::u16string_view path);
  // The folder part of a pattern, or the current folder when it has none.
  std::u16string ListedFolder(const cFilenameString& pattern);
};
