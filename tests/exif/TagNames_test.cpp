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
  EXPECT_EQ(TagNames().Rows().size(), 148u);
  EXPECT_EQ(std::u16string(TagNames().Lookup(0xC4A5, u"fallback")), u"fallback");
  u32 tag = 0;
  EXPECT_EQ(TagNames().TagOf(u"Windows Author", tag), 0);
  EXPECT_EQ(tag, 0x9C9Du);
  EXPECT_EQ(TagNames().TagOf(u"datetimeoriginal", tag), rc::kNotFound) << "names compare exactly";
}

TEST(TagNames, EntriesAreNamedByTagAlone) {
  // The Interoperability index shares its number with GPSLatitudeRef.
  cExifIfd* interop = NewEntry(eEntryKind::kString, 0x0001);
  EXPECT_EQ(std::u16string(interop->KindName()), u"GPSLatitudeRef");
  delete interop;
  // Nodes that are not entries never take a dictionary name (0x500002 & 0x3FFFF would be 2).
  cExifIfdLocalGroup dir;
  EXPECT_EQ(std::u16string(LookupName(dir, u"none")), u"none");
}

}  // namespace
