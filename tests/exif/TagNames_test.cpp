#include "exif/TagNames.h"

#include <gtest/gtest.h>

#include "exif/ExifIfdFactory.h"
#include "exif/ExifIfdNested.h"

namespace {

TEST(TagNames, DictionaryRows) {
  struct Case {
    u32 tag;
    const char16_t* name;
  };
  const Case cases[] = {
      {0x0000, u"GPSVersionID"},
      {0x001F, u"GPSHPositioningError"},
      {0x0100, u"ImageWidth"},
      {0x0214, u"ReferenceBlackWhite"},
      {0x8769, u"ExifIfdPointer"},
      {0x9003, u"DateTimeOriginal"},
      {0x9C9B, u"Windows Title"},
      {0x9C9F, u"Windows Subject"},
      {0xA005, u"InteroperabilityIfdPointer"},
      {0xA500, u"Gamma"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::u16string(TagNames().Lookup(c.tag, u"?")), c.name) << std::hex << c.tag;
  EXPECT_EQ(TagNames().Rows(eTagDirectory::kMain).size() + TagNames().Rows(eTagDirectory::kGps).size(), 148u);
  EXPECT_EQ(std::u16string(TagNames().Lookup(0xC4A5, u"fallback")), u"fallback");
  u32 tag = 0;
  EXPECT_EQ(TagNames().TagOf(u"Windows Author", tag), 0);
  EXPECT_EQ(tag, 0x9C9Du);
  EXPECT_EQ(TagNames().TagOf(u"datetimeoriginal", tag), rc::kNotFound) << "names compare exactly";
}

TEST(TagNames, EachDirectoryHasItsOwnTable) {
  struct Case {
    eTagDirectory directory;
    u32 tag;
    const char16_t* name;
  };
  const Case cases[] = {
      {eTagDirectory::kMain, 0x0112, u"Orientation"},
      {eTagDirectory::kMain, 0x0001, nullptr},  // GPS numbers mean nothing in IFD0
      {eTagDirectory::kGps, 0x0001, u"GPSLatitudeRef"},
      {eTagDirectory::kGps, 0x0112, nullptr},
      {eTagDirectory::kInterop, 0x0001, u"InteroperabilityIndex"},
      {eTagDirectory::kInterop, 0x0002, u"InteroperabilityVersion"},
      {eTagDirectory::kInterop, 0x1001, u"RelatedImageWidth"},
      {eTagDirectory::kInterop, 0x0004, nullptr},
  };
  for (const Case& c : cases) {
    const char16_t* name = TagNames().Lookup(c.directory, c.tag, nullptr);
    EXPECT_EQ(name ? std::u16string(name) : u"-", c.name ? std::u16string(c.name) : u"-") << std::hex << c.tag;
  }
  u32 tag = 0;
  EXPECT_EQ(TagNames().TagOf(u"InteroperabilityIndex", tag), 0);
  EXPECT_EQ(tag, 1u);
}

TEST(TagNames, EntriesAreNamedByTheirDirectory) {
  // Detached, an entry is read as one of IFD0 or the Exif directory.
  cExifIfd* loose = NewEntry(eEntryKind::kString, 0x0001);
  EXPECT_EQ(std::u16string(loose->KindName()), u"ExifIfdString");
  delete loose;
  struct Case {
    u16 pointer;
    const char16_t* name;
  };
  for (const Case& c :
       {Case{0xA005, u"InteroperabilityIndex"}, Case{0x8825, u"GPSLatitudeRef"}, Case{0x8769, u"ExifIfdString"}}) {
    cExifIfdNested pointer(c.pointer);
    auto* dir = new cExifIfdLocalGroup;
    ASSERT_EQ(pointer.Append(dir), 0);
    cExifIfd* entry = NewEntry(eEntryKind::kString, 0x0001);
    ASSERT_EQ(dir->Append(entry), 0);
    EXPECT_EQ(std::u16string(entry->KindName()), c.name) << std::hex << c.pointer;
  }
  // Nodes that are not entries never take a dictionary name (0x500002 & 0x3FFFF would be 2).
  cExifIfdLocalGroup dir;
  EXPECT_EQ(std::u16string(LookupName(dir, u"none")), u"none");
}

}  // namespace
