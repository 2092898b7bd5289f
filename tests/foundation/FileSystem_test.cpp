/*
 * Checks the installable cFileSystem. InstallFileSystem swaps the instance FileSystem() answers
 * and returns the one it replaced, and nullptr falls back to DiskFileSystem(). A table-driven
 * replacement shows that file names, file lists and the daily log pruning all go through whatever
 * is installed. The disk's own methods are checked on a temporary folder, and cScopedFileSystem
 * installs the table for the length of a test.
 */
#include "foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/DataFolder.h"
#include "foundation/DateTime.h"
#include "foundation/DebugLog.h"
#include "foundation/FileList.h"
#include "foundation/NativePath.h"
#include "support/FileSystemFault.h"
#include "support/TestSupport.h"

namespace {

using cScopedFileSystem = cFileSystemFault::cScopedInstall;

// Answers the folder questions from tables and records what it was asked.
class cTableFileSystem : public cFileSystem {
 public:
  std::u16string CurrentFolder() override { return u"\\work\\albums\\"; }
  // Reset first, so an unknown path gives an unset time.
  cDateTime& FileTime(std::u16string_view path, cDateTime& time) override {
    time.Reset();
    if (const auto it = seconds.find(std::u16string(path)); it != seconds.end()) time.SetSeconds(it->second);
    return time;
  }
  i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse) override {
    listed.emplace_back(pattern);
    recursed = recurse;
    list.Insert(cFilenameString(u"\\work\\albums\\found.jpg"));
    return static_cast<i32>(list.Count());
  }
  i32 DeleteOldFiles(std::u16string_view pattern, size_t keep) override {
    deleted.emplace_back(pattern);
    kept = keep;
    return 0;
  }
  std::map<std::u16string, i64> seconds;
  std::vector<std::u16string> listed, deleted;
  bool recursed = false;
  size_t kept = 0;
};

TEST(FileSystem, InstallingAnswersTheOneBeforeAndNullptrGoesBackToTheDisk) {
  cTableFileSystem files;
  // The previous instance is kept so the last step can put it back for other tests.
  cFileSystem* before = InstallFileSystem(&files);
  EXPECT_EQ(&FileSystem(), &files);
  EXPECT_EQ(InstallFileSystem(nullptr), &files);
  EXPECT_EQ(&FileSystem(), &DiskFileSystem());
  // After nullptr was installed, the returned previous value is nullptr rather than the disk, even
  // though FileSystem() answered the disk.
  EXPECT_EQ(InstallFileSystem(before), nullptr);
}

TEST(FileSystem, TheDiskAnswersTheNeutralFolderDefaults) {
  cFileSystem& disk = DiskFileSystem();
  EXPECT_EQ(disk.CurrentFolder(), u".\\");
  cDateTime time;
  // The time is set first, so the check shows the disk's FileTime clears it.
  time.SetSeconds(1000);
  EXPECT_FALSE(disk.FileTime(u"\\anything.jpg", time).IsValid());
  cFileList list;
  EXPECT_EQ(disk.ListMatchingFiles(u"\\x\\*.jpg", list, false), rc::kFail);
  EXPECT_EQ(disk.DeleteOldFiles(u"\\x\\*.txt", 3), rc::kFail);
}

TEST(FileSystem, FileNamesAndListsAskTheInstalledFileSystem) {
  cTableFileSystem files;
  cScopedFileSystem installed(files);

  cFilenameString path(u"\\work\\albums\\rome\\a.jpg");
  // The installed current folder is stripped from the front of the path.
  EXPECT_EQ(path.MakeRelativeToCurrent(), 0);
  EXPECT_EQ(path, u"rome\\a.jpg");

  files.seconds = {{u"\\l\\a.txt", 500000}, {u"\\l\\b.txt", 100000}, {u"\\l\\c.txt", 300000}};
  cFileList byTime(cFilenameString::kSortByFileTime);
  for (const char16_t* name : {u"\\l\\a.txt", u"\\l\\b.txt", u"\\l\\c.txt"}) byTime.Insert(cFilenameString(name));
  std::vector<std::u16string> order;
  for (const cFilenameString& s : byTime) order.push_back(s);
  EXPECT_EQ(order, (std::vector<std::u16string>{u"\\l\\b.txt", u"\\l\\c.txt", u"\\l\\a.txt"}));

  cFileList found;
  // The empty pattern becomes the installed current folder plus *.*, and the recursion flag is
  // passed through.
  EXPECT_EQ(cFileList::ListDirectory(found, u"", true), 1);
  EXPECT_EQ(files.listed, (std::vector<std::u16string>{u"\\work\\albums\\*.*"}));
  EXPECT_TRUE(files.recursed);
}

TEST(FileSystem, TheDailyLogDeletesItsOldFilesThroughTheInstalledFileSystem) {
  cTableFileSystem files;
  cScopedFileSystem installed(files);
  cDebugLog log;
  EXPECT_GE(log.OpenDaily(), 0);
  // Opening the daily log asks to prune files matching the log name in the data folder, keeping
  // three.
  EXPECT_EQ(files.deleted, (std::vector<std::u16string>{DataFolderInternal() + u"GlimmerboxLog*.txt"}));
  EXPECT_EQ(files.kept, 3u);
}

TEST(FileSystem, TheDiskReadsRemovesAndReplacesFiles) {
  const std::string dir = testsupport::MakeTempDir("filesystem");
  std::u16string folder;
  ASSERT_TRUE(FromNativePath(dir, folder));
  // Internal paths use backslash separators, so one is added after the converted folder.
  folder += u"\\";
  testsupport::WriteFile(dir + "/a.txt", "abc");
  cFileSystem& disk = DiskFileSystem();
  std::string bytes;
  EXPECT_EQ(disk.ReadAll(folder + u"a.txt", bytes), 0);
  EXPECT_EQ(bytes, "abc");
  EXPECT_EQ(disk.ReadAll(folder + u"missing.txt", bytes), rc::kFail);

  std::u16string temp;
  ASSERT_EQ(disk.CreateTempBeside(folder + u"a.txt", temp), 0);
  {
    // Scoped so the unique_ptr closes the file before Flush and ReplaceWith use its path.
    std::unique_ptr<cBinaryFileBase> file = disk.OpenTemp(temp);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("xyz", 3), 3);
  }
  EXPECT_EQ(disk.Flush(temp), 0);
  EXPECT_EQ(disk.ReplaceWith(temp, folder + u"a.txt"), 0);
  EXPECT_EQ(testsupport::ReadFile(dir + "/a.txt"), "xyz");
  EXPECT_EQ(disk.Remove(folder + u"a.txt"), 0);
  EXPECT_EQ(disk.Remove(folder + u"a.txt"), rc::kFail) << "already gone";
}

}  // namespace
