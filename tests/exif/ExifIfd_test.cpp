/*
 * Tests reading a TIFF body in either byte order and writing it back. Most tests build a body with
 * Tiff or byte by byte, wrap it as a JPEG, Read it, inspect the tree of segment, directories and
 * entries, and compare TiffOf(Write(...)) with the input. They cover the header check, type sizes,
 * records that cannot be read (kept whole and noted in Skipped), directory loops, layout of
 * chained and nested directories, sorted insertion, the factory's choice of kind by tag and type,
 * names and labels, and the null node that failed lookups return.
 */
#include "exif/ExifIfd.h"

#include <gtest/gtest.h>

#include <memory>

#include "exif/ExifIfdFactory.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdValue.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/JpegBuilder.h"
#include "exif/LogWatch.h"
#include "exif/TiffHeader.h"
#include "foundation/CharString.h"
#include "foundation/Endian.h"

namespace {

using namespace jpegtest;

TEST(TiffHeader, ChecksAndWrites) {
  struct Case {
    const char* bytes;
    bool valid;
    bool little;
  };
  // A header is accepted for "II" or "MM" with a first-directory offset of at least 8. Mixed
  // ("IM") or unknown marks are refused. The byte order is only checked for valid headers.
  const Case cases[] = {
      {"II\x2A\x00\x08\x00\x00\x00", true, true},  {"MM\x00\x2A\x00\x00\x00\x08", true, false},
      {"MM\x00\x2B\x00\x00\x00\x08", true, false},  // 42 is not checked
      {"II\x2A\x00\x07\x00\x00\x00", false, true},  // the directory cannot start inside the header
      {"IM\x2A\x00\x08\x00\x00\x00", false, true}, {"XX\x2A\x00\x08\x00\x00\x00", false, true},
  };
  for (const Case& c : cases) {
    const auto* b = reinterpret_cast<const u8*>(c.bytes);
    EXPECT_EQ(IsTiffHeader(b), c.valid) << c.bytes;
    if (c.valid) {
      EXPECT_EQ(TiffByteOrder(b), c.little);
    }
  }
  EXPECT_FALSE(IsTiffHeader(nullptr));
  u8 h[8];
  // The header written is always little-endian with the directory at 8.
  WriteTiffHeader(h);
  EXPECT_EQ(std::string(h, h + 8), std::string("II\x2A\x00\x08\x00\x00\x00", 8));
}

TEST(IfdHeader, TypeSizesAndNames) {
  // Indexed by type; index 0 is unused, so sizes[t] lines up with TypeSize(t) for types 1 to 12.
  const u32 sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  for (u32 t = 1; t <= 12; ++t) EXPECT_EQ(TypeSize(t), sizes[t]) << t;
  cLogWatch log;
  // An unknown type logs an error and answers 4.
  EXPECT_EQ(TypeSize(13), 4u);
  EXPECT_TRUE(log.Saw("Error in IfdHeader: Invalid type"));
  EXPECT_EQ(std::u16string(TypeName(5)), u"uRational");
  EXPECT_EQ(std::u16string(TypeName(99)), u"invalid");
}

TEST(ExifIfd, MotorolaOrderIsDecodedAndRewrittenInEitherOrder) {
  // "MM", 42, offset 8; IFD0 with Make (ascii, count 6, offset 0x26) and a u16 orientation.
  // IFD1 carries a rational, whose two halves must each be turned round.
  const std::vector<std::vector<Entry>> chain_mm = {
      {{0x010F, 2, 6, std::string("Canon\0", 6)}, {0x0112, 3, 1, U16(6, false)}},
      {{0x011A, 5, 1, U32(72, false) + U32(1, false)}}};
  const std::string mm = Tiff(false, chain_mm);
  // Make's field is at 8 (header) + 2 (count) + 8 within its record. Its value follows the two
  // records and the next link: 8 + 2 + 24 + 4 = 38 = 0x26.
  ASSERT_EQ(Get32(reinterpret_cast<const u8*>(mm.data()) + 8 + 2 + 8, false), 0x26u);
  ReadResult r = Read(Jpeg(mm));
  ASSERT_GE(r.code, 0);
  EXPECT_FALSE(r.doc->ByteOrder());
  auto* make = dynamic_cast<cExifIfd*>(FindOrNull(*r.doc, exifkind::Entry(0x010F)));
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(make->Type(), 2);
  EXPECT_EQ(make->Count(), 6u);
  // FieldAsRead keeps the offset exactly as it was in the file.
  EXPECT_EQ(make->FieldAsRead(), 0x26u);
  EXPECT_EQ(std::string(make->RawBytes().begin(), make->RawBytes().end()), std::string("Canon\0", 6));
  i32 orientation = 0;
  EXPECT_EQ(FindOrNull(*r.doc, exifkind::Entry(0x0112))->GetInt(orientation), 0);
  EXPECT_EQ(orientation, 6);

  // Kept in its own order the body comes back unchanged.
  EXPECT_EQ(TiffOf(Write(*r.doc)), mm);
  // Turned to "II", every number is little-endian, the rational's halves each turned.
  r.doc->SetByteOrder(true);
  const std::vector<std::vector<Entry>> chain_ii = {
      {{0x010F, 2, 6, std::string("Canon\0", 6)}, {0x0112, 3, 1, U16(6, true)}},
      {{0x011A, 5, 1, U32(72, true) + U32(1, true)}}};
  EXPECT_EQ(TiffOf(Write(*r.doc)), Tiff(true, chain_ii));
}

TEST(ExifIfd, AnEntryThatCannotBeReadIsKeptWholeAndTheRestReads) {
  // Tiff(): IFD0 with one entry: 8 + 2 + 12 + 4 = 26, value at 26 (8 bytes).
  const std::string valid = Tiff(true, {{{0xC4A5, 7, 8, "12345678"}}});
  // 8 + 2 + 12 + 4 = 26, plus 8 value bytes = 34, so the valid value ends exactly at the body's
  // end.
  ASSERT_EQ(valid.size(), 34u);
  struct Case {
    const char* name;
    std::string tiff;
    const char* skipped;  // the note about the entry, nullptr when it reads
  };
  std::string one_past = valid;
  // Offset 27 + 8 bytes = 35, one past the 34-byte body.
  one_past[8 + 2 + 8] = 27;  // the 8 bytes now end one byte past the body
  std::string type13 = valid;
  type13[8 + 2 + 2] = 13;
  std::string type0 = valid;
  type0[8 + 2 + 2] = 0;
  std::string huge = Tiff(true, {{{0xC4A5, 5, 1, U32(1, true) + U32(2, true)}}});
  // Each rational is 8 bytes, so this count's size does not fit 32 bits; it must be computed wider
  // for the bound check to catch it.
  huge.replace(8 + 2 + 4, 4, U32(0xFF000014u, true));  // 0xFF000014 rationals must not wrap
  std::string bad_next = valid;
  // Overwrites IFD0's next-directory link, which follows its single 12-byte record.
  bad_next.replace(8 + 2 + 12, 4, U32(0x7FFFFFF0u, true));
  const Case cases[] = {
      {"value ends exactly at the body end", valid, nullptr},
      {"value one byte past", one_past, "TagSkipped0xC4A5: value outside the EXIF data"},
      {"type 13", type13, "TagSkipped0xC4A5: unknown value type"},
      {"type 0", type0, "TagSkipped0xC4A5: unknown value type"},
      {"huge count", huge, "TagSkipped0xC4A5: value outside the EXIF data"},
      {"next directory outside the body", bad_next, "a directory link points outside the EXIF data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = Read(Jpeg(c.tiff));
    // Every case reads successfully: the bad record or link is noted in Skipped, and reading goes
    // on.
    EXPECT_GE(r.code, 0) << std::hex << r.code;
    cExifSegmentApp1* app1 = App1(*r.doc);
    ASSERT_NE(app1, nullptr);
    ASSERT_EQ(app1->ChildCount(), 1);
    cExifBase* ifd0 = nullptr;
    app1->Child(0, ifd0);
    ASSERT_EQ(ifd0->ChildCount(), 1) << "the entry stays in its directory";
    if (c.skipped) {
      ASSERT_EQ(app1->Skipped().size(), 1u);
      EXPECT_EQ(cCharString(app1->Skipped()[0]).ToUtf8(), c.skipped);
    } else {
      EXPECT_TRUE(app1->Skipped().empty());
    }
    // Written back, the body is what it was: the odd record keeps its 12 bytes.
    EXPECT_EQ(TiffOf(Write(*r.doc)), c.tiff);
  }
  // A first-directory offset outside the body: the segment is kept unparsed, the stream reads on.
  std::string bad_first = valid;
  // The first-directory offset in the header now lies past the 34-byte body.
  bad_first.replace(4, 4, U32(5000, true));
  ReadResult r = Read(Jpeg(bad_first));
  EXPECT_GE(r.code, 0);
  ASSERT_NE(App1(*r.doc), nullptr);
  EXPECT_TRUE(App1(*r.doc)->Unparsed());
  EXPECT_EQ(TiffOf(Write(*r.doc)), bad_first) << "an unparsed segment is written back as it was";
}

TEST(ExifIfd, ARebuildLeavesOutSkippedEntriesWhoseFieldIsAnOffset) {
  std::string t = Tiff(true, {{{0x0112, 3, 1, U16(6, true)}, {0xC4A5, 7, 8, "12345678"}}});
  // The second entry's offset now points past the body.
  t.replace(8 + 2 + 12 + 8, 4, U32(4000, true));
  ReadResult r = Read(Jpeg(t));
  ASSERT_GE(r.code, 0);
  // A forced rebuild cannot place a value it never read, so the skipped out-of-line entry is left
  // out. An inline skipped entry would have no offset to place.
  App1(*r.doc)->SetRebuildAlways(true);
  const std::string rebuilt = TiffOf(Write(*r.doc));
  const auto* w = reinterpret_cast<const u8*>(rebuilt.data());
  EXPECT_EQ(Get16(w + 8, true), 1) << "only the orientation is left";
  EXPECT_EQ(Get16(w + 8 + 2, true), 0x0112);
}

TEST(ExifIfd, DirectoryCountRunningPastTheBodyKeepsWhatFits) {
  // The directory claims 3 entries but the body ends inside the second.
  std::string tiff = Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}});
  // Three records need 2 + 36 bytes from offset 8, but the body ends at 26, inside the second
  // record (22..34). The one whole record is kept and the shortfall is noted once.
  tiff.replace(8, 2, U16(3, true));
  ReadResult r = Read(Jpeg(tiff));
  EXPECT_GE(r.code, 0);
  cExifSegmentApp1* app1 = App1(*r.doc);
  ASSERT_EQ(app1->ChildCount(), 1);
  EXPECT_NE(FindOrNull(*app1, exifkind::Entry(0x0112)), nullptr);
  ASSERT_EQ(app1->Skipped().size(), 1u);
  EXPECT_EQ(cCharString(app1->Skipped()[0]).ToUtf8(), "a directory holds more entries than the EXIF data has room for");
}

TEST(ExifIfd, ChainAndSubDirectoryOffsetsAfterLayout) {
  // IFD0: ImageDescription (out of line), Exif pointer; Exif: UserComment; IFD1: compression.
  const bool le = true;
  // Offsets by hand: IFD0 at 8 (2 + 2*12 + 4 = 30) -> value "Hello, world" (12) at 38 -> Exif dir at 50.
  std::string t = std::string("II") + U16(42, le) + U32(8, le);
  t += U16(2, le) + U16(0x010E, le) + U16(2, le) + U32(12, le) + U32(38, le);
  t += U16(0x8769, le) + U16(4, le) + U32(1, le) + U32(50, le);
  // The Exif directory holds one record: 50 + 2 + 12 + 4 = 68.
  t += U32(68, le);  // IFD1 offset
  t += std::string("Hello, world", 12);
  ASSERT_EQ(t.size(), 50u);
  // "abcd" is 4 bytes, so the UserComment value sits in the record.
  t += U16(1, le) + U16(0x9286, le) + U16(7, le) + U32(4, le) + std::string("abcd") + U32(0, le);
  ASSERT_EQ(t.size(), 68u);
  // Compression is a SHORT 6, padded with two zero bytes, then a zero link that ends the chain.
  t += U16(1, le) + U16(0x0103, le) + U16(3, le) + U32(1, le) + U16(6, le) + U16(0, le) + U32(0, le);
  ReadResult r = Read(Jpeg(t));
  ASSERT_GE(r.code, 0);
  cExifSegmentApp1* app1 = App1(*r.doc);
  ASSERT_EQ(app1->ChildCount(), 2);
  // The compact layout from the directories alone (what a segment that cannot be kept gets).
  app1->SetRebuildAlways(true);
  // The hand-made body is already compact, so the rebuild reproduces it byte for byte.
  EXPECT_EQ(TiffOf(Write(*r.doc)), t) << "laid out as the file was";

  cExifBase* ifd0 = nullptr;
  cExifBase* ifd1 = nullptr;
  app1->Child(0, ifd0);
  app1->Child(1, ifd1);
  // A directory's ValueField is its next-directory link: IFD0's is 68, and IFD1's 0 ends the
  // chain.
  EXPECT_EQ(static_cast<cExifIfd*>(ifd0)->ValueField(), 68u) << "IFD0 points right behind its values";
  EXPECT_EQ(static_cast<cExifIfd*>(ifd1)->ValueField(), 0u);
  auto* pointer = static_cast<cExifIfd*>(FindOrNull(*ifd0, exifkind::Entry(0x8769)));
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->ValueField(), 50u) << "where the sub-directory's entry count is written";
  EXPECT_EQ(std::u16string(pointer->KindName()), u"ExifIfdPointer");

  // Rebuilt, growing the description moves everything behind it consistently.
  cExifBase* desc = FindOrNull(*ifd0, exifkind::Entry(0x010E));
  const std::string longer = "Hello, wider world!";
  ASSERT_EQ(desc->SetBytes(reinterpret_cast<const u8*>(longer.data()), static_cast<u32>(longer.size())), 0);
  const std::string written = TiffOf(Write(*r.doc));
  const auto* w = reinterpret_cast<const u8*>(written.data());
  // The pointer record is the second one in IFD0, at 8 + 2 + 12, with its field 8 bytes in.
  const u32 exif_at = Get32(w + 8 + 2 + 12 + 8, true);
  // The description now takes 19 bytes, padded to 20 after the 38 where it starts.
  EXPECT_EQ(exif_at, 38u + 20u) << "19 bytes padded to 20";
  EXPECT_EQ(Get16(w + exif_at, true), 1);
  EXPECT_EQ(Get16(w + exif_at + 2, true), 0x9286);
  // IFD0's next link follows its two records: 8 + 2 + 24.
  const u32 ifd1_at = Get32(w + 8 + 2 + 24, true);
  // The Exif directory is 2 + 12 + 4 = 18 bytes, so IFD1 follows right after it.
  EXPECT_EQ(ifd1_at, exif_at + 18u);
  EXPECT_EQ(Get16(w + ifd1_at + 2, true), 0x0103);
  EXPECT_EQ(Get32(w + ifd1_at + 2 + 12, true), 0u);
}

TEST(ExifIfd, DirectoryLoopEndsWhereTheLinkComesBack) {
  // IFD0 -> IFD1 -> IFD0 -> ...
  std::string t = Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}, {{0x0103, 3, 1, U16(6, true)}}});
  const size_t ifd1_next = t.size() - 4;
  // IFD1's next link, the last 4 bytes, is set back to IFD0 at 8, making a loop.
  t.replace(ifd1_next, 4, U32(8, true));
  ReadResult r = Read(Jpeg(t));
  EXPECT_GE(r.code, 0) << "the directories read so far stand";
  EXPECT_EQ(App1(*r.doc)->ChildCount(), 2) << "the link back ends the chain";
  ASSERT_EQ(App1(*r.doc)->Skipped().size(), 1u);
  EXPECT_EQ(TiffOf(Write(*r.doc)), t) << "kept, the loop is written back as it was, not followed";
}

TEST(ExifIfd, SubDirectoryPointingToItselfEndsAtTheBound) {
  // The Exif pointer points at IFD0 itself: the recursion ends at the bound too.
  std::string t = Tiff(true, {{{0x8769, 4, 1, U32(8, true)}}});
  cLogWatch log;
  ReadResult r = Read(Jpeg(t));
  EXPECT_GE(r.code, 0);
  EXPECT_TRUE(log.Saw("Error in ExifBase: IFD array error"));
  EXPECT_EQ(TiffOf(Write(*r.doc)), t);
}

TEST(ExifIfd, InsertSortedKeepsThumbnailEntriesLast) {
  // Each test gets a fresh directory of 0x0100, 0x0201, 0x0202, created by NewEntry and owned by
  // the directory.
  auto make_dir = [] {
    auto* dir = new cExifIfdLocalGroup();
    for (u16 tag : {0x0100, 0x0201, 0x0202}) EXPECT_EQ(dir->Append(NewEntry(eEntryKind::kUnsigned, tag)), 0);
    return std::unique_ptr<cExifIfdLocalGroup>(dir);
  };
  auto tags = [](const cExifBase& dir) {
    std::vector<u32> out;
    // KindId - kEntry recovers the tag, matching exifkind::Entry(tag).
    for (cExifBase* e : *dir.ChildList()) out.push_back(e->KindId() - exifkind::kEntry);
    return out;
  };
  struct Case {
    u16 tag;
    std::vector<u32> order;
  };
  // 0x9000 goes before 0x0201 and 0x0202 although its number is higher, since those two stay last.
  // 0x00FE goes first. A tag already present keeps the count at 3.
  const Case cases[] = {
      {0x9000, {0x0100, 0x9000, 0x0201, 0x0202}},
      {0x00FE, {0x00FE, 0x0100, 0x0201, 0x0202}},
      {0x0202, {0x0100, 0x0201, 0x0202}},
  };
  for (const Case& c : cases) {
    auto dir = make_dir();
    EXPECT_EQ(dir->InsertSorted(NewEntry(eEntryKind::kUnknown, c.tag)), 0);
    EXPECT_EQ(tags(*dir), c.order) << std::hex << c.tag;
  }
  // A tag already present is replaced in its place.
  auto dir = make_dir();
  cExifIfd* replacement = NewEntry(eEntryKind::kString, 0x0100);
  EXPECT_EQ(dir->InsertSorted(replacement), 0);
  cExifBase* first = nullptr;
  dir->Child(0, first);
  EXPECT_EQ(first, replacement);
  EXPECT_EQ(dir->ChildCount(), 3);
  EXPECT_EQ(replacement->Parent(), dir.get());
}

TEST(ExifIfd, FactoryChoosesTheKindByTagThenType) {
  struct Case {
    bool gps;
    u16 tag, type;
    u32 count;
    eEntryKind kind;
  };
  using K = eEntryKind;
  // The same tag and type can give different kinds depending on the factory. Outside GPS, tag 0
  // (type 1) and tag 2 (three rationals) are Extended arrays; in the GPS factory they are
  // GpsVersion and GpsFloat. Arrays (count above 1) and type 3 with count 0 are Extended, and a
  // single type-1 value of an unknown tag is Unsigned.
  const Case cases[] = {
      {false, 0x0132, 2, 20, K::kDate},      {false, 0x9003, 2, 20, K::kDate},
      {false, 0x9004, 7, 1, K::kDate},       {false, 0x0201, 4, 1, K::kThumbnail},
      {false, 0x8769, 4, 1, K::kNested},     {false, 0xA005, 4, 1, K::kNested},
      {false, 0x8825, 4, 1, K::kNestedGps},  {false, 0x9286, 7, 100, K::kComment},
      {false, 0x9C9B, 1, 10, K::kStringU16}, {false, 0x9C9F, 1, 10, K::kStringU16},
      {false, 0x0112, 3, 1, K::kUnsigned},   {false, 0x0100, 4, 1, K::kUnsigned},
      {false, 0x1234, 1, 1, K::kUnsigned},   {false, 0x9204, 10, 1, K::kFloat},
      {false, 0x829A, 5, 1, K::kFloat},      {false, 0x1234, 8, 1, K::kInt},
      {false, 0x0102, 3, 3, K::kExtended},   {false, 0xA432, 5, 4, K::kExtended},
      {false, 0x1234, 3, 0, K::kExtended},   {false, 0x010F, 2, 6, K::kString},
      {false, 0x9000, 7, 4, K::kUnknown},    {false, 0x0000, 1, 4, K::kExtended},
      {false, 0x0002, 5, 3, K::kExtended},   {true, 0x0000, 1, 4, K::kGpsVersion},
      {true, 0x0002, 5, 3, K::kGpsFloat},    {true, 0x0004, 5, 3, K::kGpsFloat},
      {true, 0x0007, 5, 3, K::kGpsFloat},    {true, 0x0014, 5, 3, K::kGpsFloat},
      {true, 0x0016, 5, 3, K::kGpsFloat},    {true, 0x0001, 2, 2, K::kString},
      {true, 0x0006, 5, 1, K::kFloat},
  };
  for (const Case& c : cases) {
    const K kind = c.gps ? ChooseGpsEntryKind(c.tag, c.type, c.count) : ChooseEntryKind(c.tag, c.type, c.count);
    EXPECT_EQ(static_cast<int>(kind), static_cast<int>(c.kind)) << std::hex << c.tag << " type " << c.type;
  }
}

TEST(ExifIfd, GpsDirectoryUsesItsOwnFactory) {
  const bool le = true;
  // IFD0: GPS pointer -> GPS dir (at 26) with version (tag 0) and latitude (tag 2, 3 rationals).
  std::string t = std::string("II") + U16(42, le) + U32(8, le);
  t += U16(1, le) + U16(0x8825, le) + U16(4, le) + U32(1, le) + U32(26, le) + U32(0, le);
  t += U16(2, le) + U16(0, le) + U16(1, le) + U32(4, le) + Bytes({2, 2, 0, 0});
  t += U16(2, le) + U16(5, le) + U32(3, le) + U32(26 + 30, le) + U32(0, le);
  t += U32(48, le) + U32(1, le) + U32(30, le) + U32(1, le) + U32(0, le) + U32(1, le);
  ReadResult r = Read(Jpeg(t));
  ASSERT_GE(r.code, 0);
  auto* version = dynamic_cast<cExifIfdValue*>(FindOrNull(*r.doc, exifkind::Entry(0)));
  auto* latitude = dynamic_cast<cExifIfdValue*>(FindOrNull(*r.doc, exifkind::Entry(2)));
  ASSERT_NE(version, nullptr);
  ASSERT_NE(latitude, nullptr);
  EXPECT_EQ(version->Kind(), eEntryKind::kGpsVersion);
  EXPECT_EQ(latitude->Kind(), eEntryKind::kGpsFloat);
  EXPECT_EQ(std::u16string(FindOrNull(*r.doc, exifkind::Entry(0x8825))->KindName()), u"GPSInfoIfdPointer");
  EXPECT_EQ(TiffOf(Write(*r.doc)), t);
}

TEST(ExifIfd, NamesAndLabels) {
  struct Case {
    eEntryKind kind;
    u16 tag, type;
    u32 count;
    const char16_t* name;
    const char16_t* label;
  };
  using K = eEntryKind;
  // Labels carry size details: count 5 for type 7, a 2-byte SHORT, and 3 elements of 8 bytes. A
  // comment kind on an unlisted tag is labelled as Unknown. Tags with a known name, such as 0x9003
  // and 0x9C9B, use that name for both the name and the label.
  const Case cases[] = {
      {K::kUnknown, 0xC4A5, 7, 5, u"ExifIfdUnknown", u"TagUnknown5_0xC4A5"},
      {K::kUnsigned, 0xC4A6, 3, 1, u"ExifIfdUnsigned", u"TagUnsigned2_0xC4A6"},
      {K::kExtended, 0xC4A7, 5, 3, u"ExifIfdExtended", u"TagExtended3x8_0xC4A7"},
      {K::kFloat, 0xC4A8, 10, 1, u"ExifIfdFloat", u"TagFloat_0xC4A8"},
      {K::kComment, 0xC4A9, 7, 9, u"TagComment", u"TagUnknown9_0xC4A9"},
      {K::kString, 0x9003, 2, 20, u"DateTimeOriginal", u"DateTimeOriginal"},
      {K::kStringU16, 0x9C9B, 1, 6, u"Windows Title", u"Windows Title"},
  };
  for (const Case& c : cases) {
    cExifIfd* e = NewEntry(c.kind, c.tag);
    e->SetType(c.type);
    e->SetCount(c.count);
    std::u16string label;
    e->Label(label);
    EXPECT_EQ(std::u16string(e->KindName()), c.name);
    EXPECT_EQ(label, c.label);
    // NewEntry returns a node nobody else holds, so the test deletes it.
    delete e;
  }
  cExifIfdNested nested(0xC4AA);
  std::u16string label;
  nested.Label(label);
  EXPECT_EQ(label, u"TagNested0xC4AA");
  EXPECT_EQ(std::u16string(nested.KindName()), u"IfdGroup");
  cExifIfdLocalGroup dir;
  EXPECT_EQ(dir.KindId(), exifkind::kDirectory);
  EXPECT_EQ(std::u16string(dir.KindName()), u"IfdLocalGroup");
}

TEST(ExifIfd, ValueAccessorDefaults) {
  cExifBase node;
  i32 i = 7;
  u32 u = 7;
  double d = 7;
  std::u16string text;
  // A plain node has no value, so every accessor fails and RawBytes is empty.
  EXPECT_LT(node.GetInt(i), 0);
  EXPECT_LT(node.GetUnsigned(u), 0);
  EXPECT_LT(node.GetDouble(d), 0);
  EXPECT_LT(node.SetText("x"), 0);
  EXPECT_LT(node.SetText(u"x"), 0);
  EXPECT_LT(node.SetInt(1), 0);
  EXPECT_TRUE(node.RawBytes().empty());
  // An entry answers its value-or-offset field.
  cExifIfd entry(0x1234);
  // A plain entry reads its field as signed: the bits of -5 give -5 through GetInt, a failure
  // through GetUnsigned, and "-5" as text.
  entry.SetValueField(static_cast<u32>(-5));
  EXPECT_EQ(entry.GetInt(i), 0);
  EXPECT_EQ(i, -5);
  EXPECT_LT(entry.GetUnsigned(u), 0) << "negative";
  EXPECT_EQ(entry.GetText(text), 0);
  EXPECT_EQ(text, u"-5");
}

TEST(ExifBase, NullNodeAndNavigation) {
  // Failed lookups return the shared null node rather than nullptr, and IsReal tells it apart from
  // real nodes as well as from nullptr.
  cExifBase& null = NullExifNode();
  EXPECT_EQ(null.Code(), rc::kInvalid);
  EXPECT_FALSE(IsReal(&null));
  EXPECT_FALSE(IsReal(nullptr));
  auto dir = std::make_unique<cExifIfdLocalGroup>();
  cExifBase* out = nullptr;
  EXPECT_EQ(dir->Child(0, out), rc::kFail);
  EXPECT_EQ(out, &null);
  EXPECT_EQ(dir->Find(exifkind::Entry(1), out), rc::kFail);
  EXPECT_EQ(out, &null);
  cExifIfd* e = NewEntry(eEntryKind::kUnknown, 0x9003);
  ASSERT_EQ(dir->Append(e), 0);
  // The lookup matches on the tag's name, "DateTimeOriginal" for 0x9003, even though the entry is
  // of the unknown kind.
  EXPECT_EQ(dir->FindByName(u"DateTimeOriginal", out), 0);
  EXPECT_EQ(out, e);
  EXPECT_EQ(e->Ancestor(exifkind::kDirectory), dir.get());
  EXPECT_EQ(e->Ancestor(exifkind::kDocument), &null);
  // DetachSelf returns the node, which now belongs to the caller. A second Detach finds nothing
  // and returns the null node.
  EXPECT_EQ(e->DetachSelf(), e);
  EXPECT_EQ(dir->ChildCount(), 0);
  EXPECT_EQ(dir->Detach(e), &null);
  delete e;
  // A refused child stays the caller's.
  std::unique_ptr<cExifBase> orphan(NewEntry(eEntryKind::kUnknown, 1));
  // The null node refuses children, so ownership stays with `orphan`, which frees the entry.
  EXPECT_EQ(null.Append(orphan.get()), rc::kFail) << "a leaf takes no children";
}

}  // namespace
