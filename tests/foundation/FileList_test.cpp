/*
 * Checks that cFileList keeps cFilenameString items in the order its sort kind sets as they are
 * inserted: by title, extension, path or file time. An equal name goes before the one already
 * present. cTimedStorage stands in for file storage, answering file times from a table and
 * recording listing patterns. Items copies the list through its iterators so a whole order
 * compares at once.
 */
#include "foundation/FileList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "devices/DeviceFileStorageBase.h"

namespace {

std::vector<std::u16string> Items(const cFileList& list) {
  std::vector<std::u16string> out;
  for (const cFilenameString& s : list) out.push_back(s);
  return out;
}

TEST(FileList, InsertKeepsTheListInItsOrder) {
  struct Case {
    i32 kind;
    std::vector<std::u16string> inserted;
    std::vector<std::u16string> expected;
  };
  // By title the file name decides and the folder breaks ties. By extension case is ignored,
  // giving GIF, then jpg, then png. With kind 0 the whole path decides, and the drive-letter path
  // comes last.
  const Case cases[] = {
      {cFilenameString::kSortByTitle,
       {u"\\z\\b.jpg", u"\\a\\c.jpg", u"\\m\\a.png", u"\\a\\b.jpg"},
       {u"\\m\\a.png", u"\\a\\b.jpg", u"\\z\\b.jpg", u"\\a\\c.jpg"}},
      {cFilenameString::kSortByExtension,
       {u"\\z\\b.jpg", u"\\a\\c.GIF", u"\\m\\a.png", u"\\a\\a.jpg"},
       {u"\\a\\c.GIF", u"\\a\\a.jpg", u"\\z\\b.jpg", u"\\m\\a.png"}},
      {0,
       {u"\\z\\b.jpg", u"\\a\\c.jpg", u"D:\\a.jpg", u"\\a\\b.jpg"},
       {u"\\a\\b.jpg", u"\\a\\c.jpg", u"\\z\\b.jpg", u"D:\\a.jpg"}},
  };
  for (const Case& c : cases) {
    cFileList list(c.kind);
    for (const std::u16string& name : c.inserted) list.Insert(cFilenameString(name));
    EXPECT_EQ(Items(list), c.expected) << "kind " << c.kind;
  }
}

TEST(FileList, AnEqualNameGoesBeforeItsDuplicate) {
  cFileList list;
  EXPECT_EQ(list.SortKind(), 1);
  list.Insert(cFilenameString(u"\\x\\a.jpg"));
  list.Insert(cFilenameString(u"\\x\\b.jpg"));
  // Comparison ignores case, so the new name matches a.jpg and its position is before it.
  EXPECT_EQ(list.FindPosition(cFilenameString(u"\\X\\a.JPG")), 0u);
  list.Insert(cFilenameString(u"\\X\\a.JPG"));
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"\\X\\a.JPG", u"\\x\\a.jpg", u"\\x\\b.jpg"}));
  // A name after all others gets the count, 3, as its position.
  EXPECT_EQ(list.FindPosition(cFilenameString(u"\\x\\c.jpg")), 3u);
}

TEST(FileList, GetAddAllAndSortKind) {
  cFileList list;
  EXPECT_EQ(list.AddAll({u"\\b.jpg", u"\\a.jpg"}), 2);
  std::u16string out = u"x";
  EXPECT_EQ(list.Get(0, out), 0);
  EXPECT_EQ(out, u"\\a.jpg");
  // Past the end the call returns rc::kNotFound and empties out.
  EXPECT_EQ(list.Get(2, out), rc::kNotFound);
  EXPECT_EQ(out, u"");
  // SetSortKind returns the previous kind: 1 by default, then 3.
  EXPECT_EQ(list.SetSortKind(3), 1);
  EXPECT_EQ(list.SetSortKind(2), 3);
}

// A file storage that answers file times from a table and records listing requests.
class cTimedStorage : public cDeviceFileStorageBase {
 public:
  cDateTime& LastWriteTime(std::u16string_view path, cDateTime& time) override {
    // Reset first, so a path missing from the table yields a reset time rather than a value left
    // from an earlier call.
    time.Reset();
    const auto it = seconds.find(std::u16string(path));
    if (it != seconds.end()) time.SetSeconds(it->second);
    return time;
  }
  std::u16string CurrentFolder() override { return u"\\current\\"; }
  i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse) override {
    patterns.emplace_back(pattern);
    recursed = recurse;
    list.Insert(cFilenameString(u"\\current\\found.jpg"));
    return static_cast<i32>(list.Count());
  }
  std::map<std::u16string, i64> seconds;
  std::vector<std::u16string> patterns;
  bool recursed = false;
};

TEST(FileList, SortKindThreeOrdersByFileTimeThenPath) {
  cTimedStorage storage;
  storage.seconds = {
      {u"\\l\\c.txt", 300000}, {u"\\l\\a.txt", 500000}, {u"\\l\\b.txt", 100000}, {u"\\l\\d.txt", 300000}};
  cFileList list(cFilenameString::kSortByFileTime);
  for (const char16_t* name : {u"\\l\\a.txt", u"\\l\\d.txt", u"\\l\\b.txt", u"\\l\\c.txt"})
    list.Insert(cFilenameString(name));
  // b has the earliest time. c and d share 300000 and fall back to path order, and a is the
  // latest.
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"\\l\\b.txt", u"\\l\\c.txt", u"\\l\\d.txt", u"\\l\\a.txt"}));
}

TEST(FileList, ListDirectoryAsksFileStorage) {
  cTimedStorage storage;
  cFileList list;
  // An empty pattern becomes the current folder plus *.*; the list is not cleared, so the second
  // call counts 2.
  EXPECT_EQ(cFileList::ListDirectory(list, u"", false), 1);
  EXPECT_EQ(cFileList::ListDirectory(list, u"\\p\\*.jpg", true), 2);
  EXPECT_EQ(storage.patterns, (std::vector<std::u16string>{u"\\current\\*.*", u"\\p\\*.jpg"}));
  EXPECT_TRUE(storage.recursed);
}

TEST(FileList, AppendKeepsInsertionOrder) {
  cFileList list;
  // Append skips sorting, so z stays first.
  list.Append(cFilenameString(u"\\z.glmr"));
  list.Append(cFilenameString(u"\\a.glmr"));
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"\\z.glmr", u"\\a.glmr"}));
  list.RemoveAt(0);
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"\\a.glmr"}));
}

}  // namespace
