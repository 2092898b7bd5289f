#include "devices/DeviceZipFileBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif/LogWatch.h"
#include "markup/MarkupFile.h"

namespace {

using eRefusal = cDeviceZipFileBase::eRefusal;

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "|") + part;
  return out;
}

struct sNameCase {
  const char* name;
  eRefusal expected;
  const char* parts;  // accepted names: the components joined by '|'
};

constexpr sNameCase kNameCases[] = {
    {"doc.kml", eRefusal::kNone, "doc.kml"},
    {"files/img 1.jpg", eRefusal::kNone, "files|img 1.jpg"},
    {"files\\img.jpg", eRefusal::kNone, "files|img.jpg"},
    {"./a//b/./c.txt", eRefusal::kNone, "a|b|c.txt"},
    {"a/../x", eRefusal::kNone, "x"},
    {"folder/", eRefusal::kNone, "folder"},
    {"..x/y..", eRefusal::kNone, "..x|y.."},
    {"", eRefusal::kEmptyName, ""},
    {"./", eRefusal::kEmptyName, ""},
    {"a/..", eRefusal::kEmptyName, ""},
    {"/etc/x", eRefusal::kAbsolute, ""},
    {"\\etc\\x", eRefusal::kAbsolute, ""},
    {"C:\\x", eRefusal::kAbsolute, ""},
    {"c:x", eRefusal::kAbsolute, ""},
    {"../x", eRefusal::kClimbsOut, ""},
    {"..", eRefusal::kClimbsOut, ""},
    {"..\\x", eRefusal::kClimbsOut, ""},
    {"a/../../x", eRefusal::kClimbsOut, ""},
    {"a\\..\\..\\x", eRefusal::kClimbsOut, ""},
    {"a/b/../../../x", eRefusal::kClimbsOut, ""},
    {"./../x", eRefusal::kClimbsOut, ""},
};

TEST(DeviceZipFileBase, EntryNamesAreCheckedAgainstLeavingTheTarget) {
  for (const sNameCase& c : kNameCases) {
    std::vector<std::string> parts{"stale"};
    EXPECT_EQ(cDeviceZipFileBase::CheckEntryName(c.name, parts), c.expected) << c.name;
    EXPECT_EQ(Joined(parts), c.parts) << c.name;
  }
}

struct sSizeCase {
  u64 inflated;
  u64 compressed;
  eRefusal expected;
};

constexpr cDeviceZipFileBase::sLimits kSmall{1000, 10, 1u << 20};
constexpr sSizeCase kSizeCases[] = {
    {0, 0, eRefusal::kNone},
    {10, 0, eRefusal::kNone},  // an empty compressed size counts as one byte
    {11, 0, eRefusal::kBomb},
    {100, 10, eRefusal::kNone},    // exactly the ratio
    {101, 10, eRefusal::kBomb},    // one byte past it
    {1000, 100, eRefusal::kNone},  // exactly the size limit
    {1001, 1000, eRefusal::kTooLarge},
    {999, ~u64{0}, eRefusal::kNone},  // a huge claimed compressed size does not overflow
};

TEST(DeviceZipFileBase, SizesPastTheLimitOrTheRatioAreRefused) {
  for (const sSizeCase& c : kSizeCases) {
    EXPECT_EQ(cDeviceZipFileBase::CheckEntrySize(c.inflated, c.compressed, kSmall), c.expected)
        << c.inflated << " from " << c.compressed;
  }
  const cDeviceZipFileBase::sLimits defaults;
  EXPECT_EQ(cDeviceZipFileBase::CheckEntrySize(u64{1} << 30, u64{1} << 21, defaults), eRefusal::kNone);
  EXPECT_EQ(cDeviceZipFileBase::CheckEntrySize((u64{1} << 30) + 1, u64{1} << 29, defaults), eRefusal::kTooLarge);
  EXPECT_EQ(cDeviceZipFileBase::CheckEntrySize(20u << 20, 20u << 10, defaults), eRefusal::kBomb);
}

TEST(DeviceZipFileBase, RefusalLogNamesArchiveEntryAndReason) {
  for (int i = 1; i < static_cast<int>(eRefusal::kCount); ++i) {
    EXPECT_NE(std::u16string(cDeviceZipFileBase::RefusalText(static_cast<eRefusal>(i))), u"unknown");
  }
  cLogWatch log;
  cDeviceZipFileBase::LogRefusal(u"\\tmp\\trip.kmz", "../x", eRefusal::kClimbsOut);
  EXPECT_EQ(log.Count("\n"), 1);
  EXPECT_TRUE(
      log.Saw("Zip archive /tmp/trip.kmz: entry \"../x\" not extracted: the name leads out of the extraction folder"))
      << log.Since();
}

// Records what the library part is asked to add.
class cRecordingZip : public cDeviceZipFileBase {
 public:
  using cDeviceZipFileBase::cDeviceZipFileBase;
  std::vector<std::u16string> added;

 protected:
  i32 AddEntry(std::u16string_view, std::u16string_view entryName) override {
    added.emplace_back(entryName);
    return 0;
  }
  bool HasEntry(std::u16string_view entryName) override {
    for (const std::u16string& name : added) {
      if (name == entryName) return true;
    }
    return false;
  }
};

struct sEntryNameCase {
  const char16_t* path;
  bool relative;
  const char16_t* expected;
};

constexpr sEntryNameCase kEntryNames[] = {
    {u"\\albums\\trip\\a.jpg", true, u"a.jpg"},
    {u"\\albums\\trip\\TrackOverlays\\day 1.kml", true, u"TrackOverlays/day 1.kml"},
    {u"\\albums\\trip2\\b.jpg", true, u"b.jpg"},  // a folder that only starts like the base
    {u"\\elsewhere\\c.jpg", true, u"c.jpg"},
    {u"relative\\d.jpg", true, u"d.jpg"},
    {u"\\albums\\trip\\TrackOverlays\\e.kml", false, u"e.kml"},
};

TEST(DeviceZipFileBase, EntryNamesAreRelativeToTheBaseFolderOrBare) {
  cRecordingZip zip(u"\\albums\\trip\\trip.glmz");
  EXPECT_EQ(zip.BaseFolder(), u"\\albums\\trip\\");
  EXPECT_TRUE(zip.RelativeNames());
  for (const sEntryNameCase& c : kEntryNames) {
    zip.SetRelativeNames(c.relative);
    EXPECT_EQ(zip.EntryName(c.path), c.expected);
  }
  cRecordingZip other(u"\\tmp\\x.zip", u"\\albums\\trip");
  EXPECT_EQ(other.BaseFolder(), u"\\albums\\trip\\");
  EXPECT_EQ(other.EntryName(u"\\albums\\trip\\sub\\f.jpg"), u"sub/f.jpg");
}

TEST(DeviceZipFileBase, AddingChecksNamesAndSkipsAnExistingEntry) {
  cRecordingZip zip(u"\\albums\\trip\\trip.glmz");
  EXPECT_EQ(zip.ClassName(), std::u16string(u"ZipFileBase"));
  EXPECT_EQ(zip.AddFile(u""), rc::kFail);
  EXPECT_EQ(zip.AddFileAs(u"", u"x.jpg"), rc::kFail);
  EXPECT_EQ(zip.AddFileAs(u"\\a\\x.jpg", u""), rc::kFail);
  EXPECT_EQ(zip.AddFileAs(u"\\a\\x.jpg", u"TrackIcons", u""), rc::kFail);
  EXPECT_TRUE(zip.added.empty());

  EXPECT_EQ(zip.AddFile(u"\\albums\\trip\\QuestLog\\q.jpg"), 0);
  EXPECT_EQ(zip.AddFileAs(u"\\other\\q.jpg", u"QuestLog\\q.jpg"), 0);  // already there: unchanged
  EXPECT_EQ(zip.AddFileAs(u"\\a\\i.png", u"TrackIcons", u"i.png"), 0);
  EXPECT_EQ(zip.AddFileAs(u"\\a\\j.png", u"", u"j.png"), 0);
  EXPECT_EQ(zip.AddFiles({u"\\x\\1.jpg", u"", u"\\x\\2.jpg"}), rc::kFail);
  cMarkupFile album;
  EXPECT_EQ(zip.AddFileAs(album, u"trip.glmr"), rc::kFail);  // bound to no file
  album.SetFileName(u"\\albums\\trip\\trip.glmr");
  EXPECT_EQ(zip.AddFileAs(album, u"trip.glmr"), 0);
  EXPECT_EQ(zip.added, (std::vector<std::u16string>{u"QuestLog/q.jpg", u"TrackIcons/i.png", u"j.png", u"1.jpg",
                                                    u"2.jpg", u"trip.glmr"}));
}

TEST(DeviceZipFileBase, TheBaseHasNoArchive) {
  cDeviceZipFileBase zip(u"\\tmp\\x.zip");
  std::vector<std::u16string> entries{u"stale"};
  EXPECT_EQ(zip.AddFile(u"\\tmp\\a.jpg"), rc::kFail);
  EXPECT_EQ(zip.ListEntries(entries), rc::kFail);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(zip.ExtractAllTo(u"\\tmp\\out\\"), rc::kFail);
  EXPECT_EQ(zip.Rewrite(), rc::kFail);
}

TEST(DeviceZipFileBase, PrepareExtractionPointsIntoTheDataFolder) {
  cDeviceZipFileBase zip(u"\\albums\\trip.2019.glmz");
  ASSERT_EQ(zip.PrepareExtraction(), 0);
  const std::u16string folder = zip.BaseFolder();
  const std::u16string tail = u"\\glmz\\trip\\";
  ASSERT_GE(folder.size(), tail.size());
  EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
}

}  // namespace
