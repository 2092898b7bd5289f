#pragma once
// Helpers of the scanning tests: a directory tree of real photos made under a temporary folder, a
// file-storage double that fails chosen listings or answers the many-subfolders question, and
// conversions between the test's native paths and the program's own form.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/posix/DeviceFileStorage.h"
#include "foundation/NativePath.h"
#include "scan/DirectoryLoadBase.h"
#include "scan/DirectoryTreeBranch.h"
#include "support/TestSupport.h"

namespace scantest {

namespace fs = std::filesystem;

inline std::string Photo(const std::string& relative) { return testsupport::FixturesDir() + "/jpeg/" + relative; }

inline std::u16string Internal(const std::string& native) {
  std::u16string out;
  FromNativePath(native, out);
  return out;
}

// Copies a test photo; the copy is writable so that tests may change it.
inline void CopyPhoto(const std::string& relative, const std::string& target) {
  fs::create_directories(fs::path(target).parent_path());
  fs::copy_file(Photo(relative), target, fs::copy_options::overwrite_existing);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

inline void Touch(const std::string& path, const std::string& bytes = "") {
  fs::create_directories(fs::path(path).parent_path());
  testsupport::WriteFile(path, bytes);
}

// The tree of the scanning tests:
//   R/ b.jpg (DSCN0010, 2008-10-22 16:28:39), a.jpeg (Canon_40D, 2008-05-30), empty.jpg (0 bytes),
//      notes.txt
//   R/Deep/One/Two/Three/deep.jpg (Nikon_D70, 2008-03-15)   only the deepest folder holds a photo
//   R/Denied/x.jpg (Sony, 2003-12-18), R/Denied/Inner/y.jpg   (the double refuses Denied's subfolders)
//   R/Empty1/empty.jpg (0 bytes), R/Empty2/Sub/               no photos
//   R/Mixed/c.jpg (DSCN0029, 16:46:53 the same day as b), d.jpg (Canon, 2003-12-04)
//   R/Mixed/Inner/e.jpg (landscape_1, no date)
//   R/.hidden/h.jpg                                          hidden folder
//   R/Loop -> R, R/Elsewhere -> a folder outside with a photo  links are not followed
struct sTree {
  std::string root;             // native, without a trailing slash
  std::u16string rootInternal;  // the program's form, with a trailing backslash
};

// Made under a new temporary folder named by `tag`, or under `base` when given.
inline sTree MakeTree(const std::string& tag, std::string base = "") {
  sTree t;
  if (base.empty()) base = testsupport::MakeTempDir(tag);
  t.root = base + "/Pictures";
  const std::string& r = t.root;
  CopyPhoto("DSCN0010.jpg", r + "/b.jpg");
  CopyPhoto("Canon_40D.jpg", r + "/a.jpeg");
  Touch(r + "/empty.jpg");
  Touch(r + "/notes.txt", "not a photo");
  CopyPhoto("Nikon_D70.jpg", r + "/Deep/One/Two/Three/deep.jpg");
  CopyPhoto("Sony.jpg", r + "/Denied/x.jpg");
  CopyPhoto("Sony.jpg", r + "/Denied/Inner/y.jpg");
  Touch(r + "/Empty1/empty.jpg");
  fs::create_directories(r + "/Empty2/Sub");
  CopyPhoto("DSCN0029.jpg", r + "/Mixed/c.jpg");
  CopyPhoto("Canon.jpg", r + "/Mixed/d.jpg");
  CopyPhoto("landscape_1.jpg", r + "/Mixed/Inner/e.jpg");
  CopyPhoto("Sony.jpg", r + "/.hidden/h.jpg");
  CopyPhoto("Sony.jpg", base + "/Outside/o.jpg");
  fs::create_directory_symlink(r, r + "/Loop");
  fs::create_directory_symlink(base + "/Outside", r + "/Elsewhere");
  t.rootInternal = Internal(r + "/");
  return t;
}

// File storage that refuses to list chosen folders (as a folder without read permission does) and
// answers the many-subfolders question; the real one answers everything else.
class cScriptedStorage : public cDeviceFileStorage {
 public:
  cScriptedStorage() : cDeviceFileStorage(eRank::kOverride) {}
  i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse) override {
    if (Refused(pattern, refuse_files_)) return rc::kMissing;
    return cDeviceFileStorage::ListMatchingFiles(pattern, list, recurse);
  }
  i32 ListSubfolders(std::u16string_view path, cFileList& list) override {
    if (Refused(path, refuse_folders_)) return rc::kMissing;
    return cDeviceFileStorage::ListSubfolders(path, list);
  }
  // Folders (ending in a backslash) whose files / subfolders cannot be listed.
  std::vector<std::u16string> refuse_files_;
  std::vector<std::u16string> refuse_folders_;
  i32 answer_ = kAnswerNo;
  int asked_ = 0;

 protected:
  i32 Ask(const std::u16string& /*question*/, u32 /*buttons*/) override {
    ++asked_;
    return answer_;
  }

 private:
  static bool Refused(std::u16string_view path, const std::vector<std::u16string>& folders) {
    for (const std::u16string& f : folders)
      if (path.substr(0, f.size()) == f && path.find(u'\\', f.size()) == std::u16string_view::npos) return true;
    return false;
  }
};

}  // namespace scantest
