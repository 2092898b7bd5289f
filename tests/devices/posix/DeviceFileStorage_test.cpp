#include "devices/posix/DeviceFileStorage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/NativePath.h"
#include "support/RecordingTarget.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Internal;

std::vector<std::u16string> Items(const cFileList& list) {
  std::vector<std::u16string> out;
  for (const cFilenameString& s : list) out.push_back(s);
  return out;
}

// A fresh folder in both forms.
struct sFolder {
  explicit sFolder(const char* tag) : native(testsupport::MakeTempDir(tag)), internal(Internal(native) + u"\\") {}
  std::string File(const std::string& name, const std::string& bytes = "data") const {
    const std::string path = native + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    testsupport::WriteFile(path, bytes);
    return path;
  }
  std::string native;
  std::u16string internal;
};

// The system device with scripted answers to its questions.
class cScriptedStorage : public cDeviceFileStorage {
 public:
  cScriptedStorage() : cDeviceFileStorage(eRank::kOverride) {}
  i32 Ask(const std::u16string& question, u32) override {
    questions.push_back(question);
    return reply;
  }
  std::vector<std::u16string> questions;
  i32 reply = kAnswerNo;
};

TEST(DeviceFileStorage, IsTheProgramsFileStorage) {
  EXPECT_EQ(FileStorage().ClassName(), std::u16string(u"FileStorage"));
  EXPECT_EQ(FileStorage().ClassId(), 0x306000u);
}

TEST(DeviceFileStorage, DataFolderIsCreatedAndEndsWithABackslash) {
  const std::string parent = testsupport::MakeTempDir("data");
  const std::string home = parent + "/not/yet";
  std::optional<std::string> old;
  if (const char* v = std::getenv("GLIMMERBOX_HOME")) old = v;
  setenv("GLIMMERBOX_HOME", home.c_str(), 1);
  std::u16string out;
  const i32 length = FileStorage().DataFolder(out);
  if (old)
    setenv("GLIMMERBOX_HOME", old->c_str(), 1);
  else
    unsetenv("GLIMMERBOX_HOME");
  EXPECT_TRUE(fs::is_directory(home));
  EXPECT_EQ(out, Internal(home) + u"\\");
  EXPECT_EQ(length, static_cast<i32>(out.size()));
}

TEST(DeviceFileStorage, CurrentFolderIsNamedByItsTrailingBackslash) {
  const sFolder dir("cwd");
  fs::create_directories(dir.native + "/Photos");
  const fs::path before = fs::current_path();
  cDeviceFileStorage storage;
  EXPECT_EQ(storage.SetCurrentFolder(dir.internal + u"Photos"), 0);
  EXPECT_EQ(storage.CurrentFolder(), dir.internal);
  EXPECT_EQ(storage.SetCurrentFolder(dir.internal + u"Photos\\"), 0);
  EXPECT_EQ(storage.CurrentFolder(), dir.internal + u"Photos\\");
  EXPECT_EQ(fs::current_path(), fs::path(dir.native + "/Photos"));
  EXPECT_EQ(storage.SetCurrentFolder(dir.internal + u"missing\\"), rc::kFail);
  fs::current_path(before);
}

TEST(DeviceFileStorage, FullPathAndAlbumFolder) {
  cDeviceFileStorage storage;
  EXPECT_EQ(storage.FullPath(u"/tmp/x/../y/"), u"\\tmp\\y\\");
  EXPECT_EQ(storage.FullPath(u"\\tmp\\.\\z.jpg"), u"\\tmp\\z.jpg");
  EXPECT_EQ(storage.AlbumFolder(), storage.DataFolderPath());
  EXPECT_EQ(storage.SetAlbumFolder(u"\\tmp\\albums\\trip.glmr"), 0);
  EXPECT_EQ(storage.AlbumFolder(), u"\\tmp\\albums\\");
}

TEST(DeviceFileStorage, ExistenceChecksReportMissingPaths) {
  const sFolder dir("exists");
  dir.File("a.jpg");
  cRecordingTarget target;
  ErrorReporter().SetRootVisible(&target);
  cDeviceFileStorage storage;
  EXPECT_EQ(storage.FileExists(dir.internal + u"a.jpg", true), 0);
  EXPECT_EQ(storage.FileExists(dir.internal, false), rc::kFail) << "a folder is not a file";
  EXPECT_EQ(storage.FileExists(dir.internal + u"b.jpg", true), rc::kFail);
  EXPECT_EQ(storage.FolderOfFileExists(dir.internal + u"b.jpg"), 0);
  EXPECT_EQ(storage.FolderOfFileExists(dir.internal + u"no\\b.jpg", true), rc::kFail);
  ErrorReporter().SetRootVisible(nullptr);
  ASSERT_EQ(target.shown.size(), 2u);
  EXPECT_EQ(target.shown[0].first, u"File not found");
  EXPECT_EQ(target.shown[0].second, std::u16string(dir.native.begin(), dir.native.end()) + u"/b.jpg");
  EXPECT_EQ(target.shown[0].second.find(u'\\'), std::u16string::npos) << "paths are shown in the system's form";
  EXPECT_EQ(target.shown[1].first, u"Folder not found");
}

TEST(DeviceFileStorage, CreatesFoldersOfFiles) {
  const sFolder dir("create");
  cDeviceFileStorage storage;
  EXPECT_EQ(storage.CreateFolderOfFile(dir.internal + u"a\\b\\c.jpg"), 0);
  EXPECT_TRUE(fs::is_directory(dir.native + "/a/b"));
  i32 answer = cDeviceFileStorageBase::kAnswerYesToAll;
  EXPECT_EQ(storage.EnsureFolderOfFile(dir.internal + u"x\\y.jpg", answer), 0);
  EXPECT_TRUE(fs::is_directory(dir.native + "/x"));
}

TEST(DeviceFileStorage, FileSizes) {
  const sFolder dir("size");
  dir.File("five.bin", "12345");
  dir.File("empty.bin", "");
  cDeviceFileStorage storage;
  EXPECT_EQ(storage.FileSize(dir.internal + u"five.bin"), 5);
  EXPECT_EQ(storage.FileSize(dir.internal + u"empty.bin"), 0);
  EXPECT_EQ(storage.FileSize(dir.internal + u"missing.bin"), rc::kNotFound);
  EXPECT_EQ(storage.FileSize(dir.internal), rc::kNotFound);
}

TEST(DeviceFileStorage, FileTimesAreLocalAndGoBeyond2038) {
  const sFolder dir("times");
  const std::string path = dir.File("late.jpg");
  // 2040-01-01 00:00:00 UTC.
  const auto late = fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(2208988800)));
  fs::last_write_time(path, late);
  cDeviceFileStorage storage;
  cDateTime time;
  EXPECT_TRUE(storage.LastWriteTime(dir.internal + u"late.jpg", time).IsValid());
  cDateTime expected;
  expected.SetFromSystemTime(2208988800, 0);
  EXPECT_EQ(time.Seconds(), expected.Seconds());
  EXPECT_GE(time.Year(), 2039);
  EXPECT_TRUE(storage.FileTime(dir.internal + u"late.jpg", time).Equals(expected));

  cDateTime created;
  EXPECT_TRUE(storage.CreationTime(dir.internal + u"late.jpg", created).IsValid());
  cDateTime missing(2024, 1, 1, 0, 0, 0, 0);
  EXPECT_FALSE(storage.LastWriteTime(dir.internal + u"none.jpg", missing).IsValid());
  EXPECT_FALSE(storage.CreationTime(dir.internal + u"none.jpg", missing).IsValid());
}

TEST(DeviceFileStorage, CopiesAndDeletes) {
  const sFolder dir("copy");
  dir.File("a.txt", "new");
  dir.File("b.txt", "old");
  cDeviceFileStorage storage;
  EXPECT_EQ(storage.CopyFile(dir.internal + u"a.txt", dir.internal + u"b.txt", false), rc::kMissing);
  EXPECT_EQ(testsupport::ReadFile(dir.native + "/b.txt"), "old");
  EXPECT_EQ(storage.CopyFile(dir.internal + u"a.txt", dir.internal + u"b.txt", true), 0);
  EXPECT_EQ(testsupport::ReadFile(dir.native + "/b.txt"), "new");
  EXPECT_EQ(storage.CopyFile(dir.internal + u"none.txt", dir.internal + u"c.txt", true), rc::kMissing);
  EXPECT_EQ(storage.DeleteFile(dir.internal + u"a.txt"), 0);
  EXPECT_FALSE(fs::exists(dir.native + "/a.txt"));
  EXPECT_EQ(storage.DeleteFile(dir.internal + u"a.txt"), rc::kFail);

  dir.File("tree/x/y.txt");
  EXPECT_EQ(storage.DeleteFolder(dir.internal + u"tree\\"), 0);
  EXPECT_FALSE(fs::exists(dir.native + "/tree"));
  EXPECT_EQ(storage.DeleteFolder(u""), rc::kFail);
}

TEST(DeviceFileStorage, ListMatchingFilesSkipsEmptyFilesAndSubfoldersUnlessAsked) {
  const sFolder dir("match");
  dir.File("a.jpg", "");
  dir.File("B.JPG");
  dir.File("c.png");
  dir.File("notes.txt");
  dir.File("sub/d.jpg");
  dir.File(".hidden/e.jpg");
  fs::create_directories(dir.native + "/folder.jpg");
  fs::create_directory_symlink(dir.native + "/sub", dir.native + "/link");
  cDeviceFileStorage storage;

  struct Case {
    const char16_t* pattern;
    bool recurse;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {u"*.jpg", false, {u"B.JPG"}},
      {u"*.jpg", true, {u"B.JPG", u"sub\\d.jpg"}},
      {u"*.jpg;*.png", false, {u"B.JPG", u"c.png"}},
      {u"b*", false, {u"B.JPG"}},
      {u"*.*", false, {u"B.JPG", u"c.png", u"notes.txt"}},
  };
  for (const Case& c : cases) {
    cFileList list(0);
    const i32 result = storage.ListMatchingFiles(dir.internal + c.pattern, list, c.recurse);
    std::vector<std::u16string> expected;
    for (const std::u16string& name : c.names) expected.push_back(dir.internal + name);
    EXPECT_EQ(Items(list), expected);
    EXPECT_EQ(result, static_cast<i32>(expected.size()));
  }
  cFileList list;
  EXPECT_EQ(storage.ListMatchingFiles(u"", list, false), rc::kFail);
  EXPECT_EQ(storage.ListMatchingFiles(dir.internal + u"missing\\*.jpg", list, false), rc::kMissing);
}

TEST(DeviceFileStorage, ListingsSkipNamesHoldingABackslash) {
  const sFolder dir("backslash");
  dir.File("odd\\name.jpg");
  dir.File("good.jpg");
  cDeviceFileStorage storage;
  cFileList list;
  EXPECT_EQ(storage.ListMatchingFiles(dir.internal + u"*.jpg", list, false), 1);
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{dir.internal + u"good.jpg"}));
  cFileList all;
  EXPECT_EQ(storage.ListFiles(dir.internal + u"*", all, false), 1);
}

TEST(DeviceFileStorage, ListFilesUsesTheWildcardWithAndWithoutSubfolders) {
  const sFolder dir("listfiles");
  dir.File("IMG_1.jpg");
  dir.File("img_2.JPG", "");
  dir.File("x.jpg");
  dir.File("deep/IMG_3.jpg");
  cDeviceFileStorage storage;
  cFileList flat(0), deep(0);
  EXPECT_EQ(storage.ListFiles(dir.internal + u"IMG_*.jpg", flat, false), 2);
  EXPECT_EQ(Items(flat), (std::vector<std::u16string>{dir.internal + u"IMG_1.jpg", dir.internal + u"img_2.JPG"}));
  EXPECT_EQ(storage.ListFiles(dir.internal + u"IMG_*.jpg", deep, true), 3);
  EXPECT_EQ(storage.ListFiles(u"", deep, true), rc::kFail);
}

TEST(DeviceFileStorage, ManySubfoldersAreTakenOnlyWhenTheUserAgrees) {
  struct Case {
    int folders;
    i32 reply;
    size_t questions;
    size_t taken;
  };
  const Case cases[] = {
      {799, cDeviceFileStorageBase::kAnswerNo, 0, 799},
      {800, cDeviceFileStorageBase::kAnswerNo, 1, 0},
      {800, cDeviceFileStorageBase::kAnswerYes, 1, 800},
  };
  for (const Case& c : cases) {
    const sFolder dir("many");
    for (int i = 0; i < c.folders; ++i) fs::create_directory(dir.native + "/" + std::to_string(i));
    cScriptedStorage storage;
    storage.reply = c.reply;
    cFileList list(0);
    EXPECT_EQ(storage.ListSubfolders(dir.internal, list), c.folders);
    EXPECT_EQ(storage.questions.size(), c.questions);
    EXPECT_EQ(list.Count(), c.taken);
    if (!storage.questions.empty()) {
      std::u16string expected = Internal(dir.native) + u"/ contains 800 subfolders. Include?";
      for (char16_t& ch : expected)
        if (ch == u'\\') ch = u'/';
      EXPECT_EQ(storage.questions[0], expected);
    }
  }
}

TEST(DeviceFileStorage, ListSubfoldersLeavesOutHiddenFoldersLinksAndFiles) {
  const sFolder dir("subs");
  fs::create_directories(dir.native + "/b");
  fs::create_directories(dir.native + "/a");
  fs::create_directories(dir.native + "/.git");
  fs::create_directory_symlink(dir.native + "/a", dir.native + "/loop");
  dir.File("file.jpg");
  cDeviceFileStorage storage;
  cFileList list(0);
  EXPECT_EQ(storage.ListSubfolders(dir.internal + u"anything.jpg", list), 2);
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{dir.internal + u"a\\", dir.internal + u"b\\"}));
  EXPECT_EQ(storage.ListSubfolders(u"", list), rc::kFail);
}

TEST(DeviceFileStorage, DeleteOldFilesKeepsTheNewestByModificationTime) {
  const sFolder dir("old");
  const auto now = fs::file_time_type::clock::now();
  const char* names[] = {"log_c.txt", "log_a.txt", "log_e.txt", "log_b.txt", "log_d.txt"};
  for (int i = 0; i < 5; ++i) fs::last_write_time(dir.File(names[i]), now - std::chrono::hours(10 - i));
  dir.File("other.txt");
  dir.File("log_empty.txt", "");
  EXPECT_EQ(FileStorage().DeleteOldFiles(dir.internal + u"log_*.txt", 3), 2);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.native)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"log_b.txt", "log_d.txt", "log_e.txt", "log_empty.txt", "other.txt"}));
}

TEST(DeviceFileStorage, AttributesFollowThePermissions) {
  const sFolder dir("attr");
  dir.File("a.txt");
  dir.File(".hidden");
  cDeviceFileStorage storage;
  EXPECT_EQ(storage.GetAttributes(dir.internal + u"a.txt") & cDeviceFileStorage::kAttrDirectory, 0);
  EXPECT_NE(storage.GetAttributes(dir.internal) & cDeviceFileStorage::kAttrDirectory, 0);
  EXPECT_NE(storage.GetAttributes(dir.internal + u".hidden") & cDeviceFileStorage::kAttrHidden, 0);
  EXPECT_EQ(storage.GetAttributes(dir.internal + u"none"), rc::kNotFound);
  EXPECT_EQ(storage.SetAttributes(dir.internal + u"a.txt", cDeviceFileStorage::kAttrReadOnly), 0);
  EXPECT_EQ(fs::status(dir.native + "/a.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(storage.SetAttributes(dir.internal + u"a.txt", 0), 0);
  EXPECT_NE(fs::status(dir.native + "/a.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace
