#include "devices/StorageFileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DateTime.h"
#include "foundation/FileList.h"

namespace {

// A file storage that answers the folder questions from fixed values (a listing names its own
// pattern) and records what it deleted.
class cFixedStorage : public cDeviceFileStorageBase {
 public:
  std::u16string CurrentFolder() override { return u"\\fixed\\"; }
  cDateTime& LastWriteTime(std::u16string_view, cDateTime& time) override {
    time.SetSeconds(86400);
    return time;
  }
  i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool) override {
    list.Insert(cFilenameString(std::u16string(pattern)));
    return static_cast<i32>(list.Count());
  }
  i32 DeleteFile(std::u16string_view path) override {
    deleted.emplace_back(path);
    return 0;
  }
  std::vector<std::u16string> deleted;
};

TEST(StorageFileSystem, TheTestProgramInstallsItAsTheProgramsDo) { EXPECT_EQ(&FileSystem(), &StorageFileSystem()); }

TEST(StorageFileSystem, FolderQuestionsReachTheInstalledFileStorage) {
  cFixedStorage storage;
  cFileSystem& files = FileSystem();
  EXPECT_EQ(files.CurrentFolder(), u"\\fixed\\");
  cDateTime time;
  EXPECT_EQ(files.FileTime(u"\\fixed\\a.jpg", time).Seconds(), 86400);
  cFileList list;
  EXPECT_EQ(cFileList::ListDirectory(list, u"", false), 1);
  EXPECT_EQ(list[0], u"\\fixed\\*.*");
  EXPECT_EQ(files.DeleteOldFiles(u"\\fixed\\*.txt", 0), 1);
  EXPECT_EQ(storage.deleted, (std::vector<std::u16string>{u"\\fixed\\*.txt"}));
}

}  // namespace
