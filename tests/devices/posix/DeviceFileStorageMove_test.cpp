// Moving files: a move never replaces a file unless asked to, and a move between file systems
// deletes the original only after its copy read back right.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "foundation/NativePath.h"
#include "support/FileStorageFault.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Storage = cDeviceFileStorageBase;

using testsupport::Internal;

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The source's content, long enough to span several reads of the copy.
std::string SourceBytes() {
  std::string bytes;
  for (int i = 0; bytes.size() < 200000; ++i) bytes += "photo line " + std::to_string(i) + "\n";
  return bytes;
}

// A source file with its own permissions and an old modification time, which a move keeps.
void MakeSource(const std::string& path) {
  testsupport::WriteFile(path, SourceBytes());
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const struct timespec times[2] = {{1210000000, 0}, {1210000000, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void ExpectMovedMetadata(const std::string& target) {
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1210000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
}

}  // namespace

TEST(DeviceFileStorageMove, RenamesOrCopiesAndNeverLosesAFile) {
  enum eTarget { kNone, kOld, kMoved };
  struct Case {
    const char* name;
    u32 faults;
    bool target_there;
    bool replace;
    i32 result;
    bool source_left;
    eTarget target;
  };
  using F = cFileStorageFault;
  const Case cases[] = {
      {"rename", 0, false, false, 0, false, kMoved},
      {"rename onto a file", 0, true, false, Storage::kTargetExists, true, kOld},
      {"rename replacing", 0, true, true, 0, false, kMoved},
      {"copy", F::kOtherFileSystem, false, false, 0, false, kMoved},
      {"copy onto a file", F::kOtherFileSystem, true, false, Storage::kTargetExists, true, kOld},
      {"copy replacing", F::kOtherFileSystem, true, true, 0, false, kMoved},
      {"bad copy", F::kOtherFileSystem | F::kCorruptCopy, false, false, Storage::kCopyNotVerified, true, kNone},
      {"bad copy replacing", F::kOtherFileSystem | F::kCorruptCopy, true, true, Storage::kCopyNotVerified, true, kOld},
      {"original stuck", F::kOtherFileSystem | F::kDelete, false, false, Storage::kSourceKept, true, kMoved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string from = testsupport::MakeTempDir("movefrom");
    const std::string to = testsupport::MakeTempDir("moveto");
    MakeSource(from + "/IMG_1.jpg");
    if (c.target_there) testsupport::WriteFile(to + "/IMG_1.jpg", "the other photo");
    cFileStorageFault storage;
    storage.FailOn(c.faults);
    EXPECT_EQ(storage.MoveFile(Internal(from + "/IMG_1.jpg"), Internal(to + "/IMG_1.jpg"), c.replace), c.result);
    if ((c.faults & F::kOtherFileSystem) && c.result != Storage::kTargetExists) {
      EXPECT_GT(storage.Injected(), 0) << "the copy was taken";
    }

    EXPECT_EQ(testsupport::FileExists(from + "/IMG_1.jpg"), c.source_left);
    if (c.source_left) {
      EXPECT_TRUE(testsupport::ReadFile(from + "/IMG_1.jpg") == SourceBytes());
    }
    switch (c.target) {
      case kNone:
        EXPECT_FALSE(testsupport::FileExists(to + "/IMG_1.jpg"));
        break;
      case kOld:
        EXPECT_EQ(testsupport::ReadFile(to + "/IMG_1.jpg"), "the other photo");
        break;
      case kMoved:
        EXPECT_TRUE(testsupport::ReadFile(to + "/IMG_1.jpg") == SourceBytes());
        ExpectMovedMetadata(to + "/IMG_1.jpg");
        break;
    }
    // No temporary copy is left behind, whatever happened.
    const std::set<std::string> expected =
        c.target == kNone ? std::set<std::string>{} : std::set<std::string>{"IMG_1.jpg"};
    EXPECT_EQ(Names(to), expected);
  }
}

TEST(DeviceFileStorageMove, RefusesToMoveAFileOntoItselfOrAMissingFile) {
  const std::string dir = testsupport::MakeTempDir("moveself");
  MakeSource(dir + "/a.jpg");
  ASSERT_EQ(::link((dir + "/a.jpg").c_str(), (dir + "/second-name.jpg").c_str()), 0);
  cFileStorageFault storage;
  storage.FailOn(cFileStorageFault::kOtherFileSystem);
  // Another spelling of the same path, and a second link to the same file, even when replacing.
  EXPECT_EQ(storage.MoveFile(Internal(dir + "/a.jpg"), Internal(dir + "/./a.jpg"), true), rc::kInvalid);
  EXPECT_EQ(storage.MoveFile(Internal(dir + "/a.jpg"), Internal(dir + "/second-name.jpg"), true), rc::kInvalid);
  EXPECT_TRUE(testsupport::ReadFile(dir + "/a.jpg") == SourceBytes());
  EXPECT_EQ(storage.MoveFile(Internal(dir + "/none.jpg"), Internal(dir + "/b.jpg"), false), rc::kMissing);
  EXPECT_FALSE(testsupport::FileExists(dir + "/b.jpg"));
  EXPECT_EQ(Names(dir), (std::set<std::string>{"a.jpg", "second-name.jpg"}));
}

// The system's own answer for two file systems, where the machine has a second one (a memory file
// system) to move to.
TEST(DeviceFileStorageMove, MovesToAnotherFileSystemByAVerifiedCopy) {
  const std::string from = testsupport::MakeTempDir("movefs");
  const std::string other = "/dev/shm/glimmerbox-move-" + std::to_string(::getpid());
  struct stat a {
  }, b{};
  std::error_code ec;
  fs::create_directories(other, ec);
  if (ec || ::stat(from.c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    fs::remove_all(other, ec);
    GTEST_SKIP() << "no second writable file system";
  }
  MakeSource(from + "/IMG_1.jpg");
  cDeviceFileStorage storage(Storage::eRank::kOverride);
  EXPECT_EQ(storage.MoveFile(Internal(from + "/IMG_1.jpg"), Internal(other + "/IMG_1.jpg"), false), 0);
  EXPECT_FALSE(testsupport::FileExists(from + "/IMG_1.jpg"));
  EXPECT_TRUE(testsupport::ReadFile(other + "/IMG_1.jpg") == SourceBytes());
  ExpectMovedMetadata(other + "/IMG_1.jpg");
  // And back onto a file of the same name: refused, both kept.
  testsupport::WriteFile(from + "/IMG_1.jpg", "the other photo");
  EXPECT_EQ(storage.MoveFile(Internal(other + "/IMG_1.jpg"), Internal(from + "/IMG_1.jpg"), false),
            Storage::kTargetExists);
  EXPECT_EQ(testsupport::ReadFile(from + "/IMG_1.jpg"), "the other photo");
  EXPECT_TRUE(testsupport::ReadFile(other + "/IMG_1.jpg") == SourceBytes());
  EXPECT_EQ(Names(other), std::set<std::string>{"IMG_1.jpg"});
  fs::remove_all(other, ec);
}
