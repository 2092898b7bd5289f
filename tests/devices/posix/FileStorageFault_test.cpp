#include "support/FileStorageFault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/FileList.h"
#include "foundation/NativePath.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::u16string InternalFolder(const std::string& native) {
  std::u16string out;
  EXPECT_TRUE(FromNativePath(native, out)) << native;
  return out + u"\\";
}

TEST(FileStorageFault, DeleteOldFilesReportsAFailedDeleteAndDeletesTheOthers) {
  const std::string native = testsupport::MakeTempDir("fault-old");
  const std::u16string dir = InternalFolder(native);
  const auto now = fs::file_time_type::clock::now();
  const char* names[] = {"log_a.txt", "log_b.txt", "log_c.txt", "log_d.txt"};  // oldest first
  for (int i = 0; i < 4; ++i) {
    testsupport::WriteFile(native + "/" + names[i], "log");
    fs::last_write_time(native + "/" + names[i], now - std::chrono::hours(10 - i));
  }
  cFileStorageFault storage;
  storage.FailOn(cFileStorageFault::kDelete, u"log_a");
  EXPECT_EQ(&FileStorage(), &storage);
  EXPECT_EQ(FileStorage().DeleteOldFiles(dir + u"log_*.txt", 1), rc::kFail);
  EXPECT_EQ(storage.Injected(), 1);
  EXPECT_TRUE(fs::exists(native + "/log_a.txt")) << "the file that could not be deleted";
  EXPECT_FALSE(fs::exists(native + "/log_b.txt"));
  EXPECT_FALSE(fs::exists(native + "/log_c.txt"));
  EXPECT_TRUE(fs::exists(native + "/log_d.txt")) << "the newest is kept";
}

TEST(FileStorageFault, ListingFailuresReachTheFileList) {
  const std::string native = testsupport::MakeTempDir("fault-list");
  const std::u16string dir = InternalFolder(native);
  testsupport::WriteFile(native + "/a.jpg", "jpg");
  fs::create_directories(native + "/bad");
  testsupport::WriteFile(native + "/bad/b.jpg", "jpg");
  cFileStorageFault storage;
  cFileList list(0);
  EXPECT_EQ(cFileList::ListDirectory(list, dir + u"*.jpg", true), 2);

  storage.FailOn(cFileStorageFault::kList, u"\\bad\\");
  cFileList partial(0);
  EXPECT_EQ(cFileList::ListDirectory(partial, dir + u"*.jpg", true), rc::kMissing)
      << "a subfolder that cannot be listed fails the whole listing";

  storage.FailOn(cFileStorageFault::kList);
  cFileList none(0);
  EXPECT_EQ(cFileList::ListDirectory(none, dir + u"*.jpg", false), rc::kMissing);
  EXPECT_EQ(none.Count(), 0u);
}

TEST(FileStorageFault, FailuresOfSingleOperations) {
  const std::string native = testsupport::MakeTempDir("fault-ops");
  const std::u16string dir = InternalFolder(native);
  testsupport::WriteFile(native + "/a.txt", "abc");
  cFileStorageFault storage;
  storage.FailOn(cFileStorageFault::kCopy | cFileStorageFault::kSize | cFileStorageFault::kCreateFolder);
  EXPECT_EQ(storage.CopyFile(dir + u"a.txt", dir + u"b.txt", true), rc::kMissing);
  EXPECT_FALSE(fs::exists(native + "/b.txt"));
  EXPECT_EQ(storage.FileSize(dir + u"a.txt"), rc::kNotFound);
  // Yes to all cannot make a folder appear that the system refuses to create.
  i32 answer = cDeviceFileStorageBase::kAnswerYesToAll;
  EXPECT_EQ(storage.EnsureFolderOfFile(dir + u"new\\x.jpg", answer), rc::kFail);
  EXPECT_FALSE(fs::exists(native + "/new"));
  storage.FailOn(0);
  EXPECT_EQ(storage.FileSize(dir + u"a.txt"), 3);
  EXPECT_EQ(storage.EnsureFolderOfFile(dir + u"new\\x.jpg", answer), 0);
  EXPECT_TRUE(fs::is_directory(native + "/new"));
}

}  // namespace
