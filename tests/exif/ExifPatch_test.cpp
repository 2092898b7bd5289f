// A save that keeps the EXIF segment's bytes: what changed is written in place or appended, and
// every other byte stays at its offset (so blobs that only an unknown maker note points at survive).
#include "exif/ExifPatch.h"

#include <gtest/gtest.h>

#include "exif/ExifApp1.h"
#include "exif/ExifIfdFactory.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/JpegBuilder.h"
#include "foundation/Endian.h"

namespace {

using namespace jpegtest;

// IFD0 at 8: ImageDescription "Hello, world" (out of line at 38) and the Exif pointer (to 50);
// IFD1 at 68 with one entry; then 8 bytes that nothing the reader parses points at (a maker note's
// preview, say) at 86.
const bool kLe = true;
std::string Body() {
  std::string t = std::string("II") + U16(42, kLe) + U32(8, kLe);
  t += U16(2, kLe) + U16(0x010E, kLe) + U16(2, kLe) + U32(12, kLe) + U32(38, kLe);
  t += U16(0x8769, kLe) + U16(4, kLe) + U32(1, kLe) + U32(50, kLe);
  t += U32(68, kLe);
  t += std::string("Hello, world", 12);
  t += U16(1, kLe) + U16(0x9286, kLe) + U16(7, kLe) + U32(4, kLe) + std::string("abcd") + U32(0, kLe);
  t += U16(1, kLe) + U16(0x0103, kLe) + U16(3, kLe) + U32(1, kLe) + U16(6, kLe) + U16(0, kLe) + U32(0, kLe);
  t += std::string("PREVIEW!", 8);
  return t;
}

cExifBase* Find(const cExifBase& node, u16 tag) { return FindOrNull(node, exifkind::Entry(tag)); }

// The first byte of `before` that `after` changed outside the `allowed` [start, end) ranges, or -1.
long ChangedOutside(const std::string& before, const std::string& after,
                    const std::vector<std::pair<size_t, size_t>>& allowed) {
  for (size_t i = 0; i < before.size(); ++i) {
    if (i < after.size() && before[i] == after[i]) continue;
    bool ok = false;
    for (const auto& [start, end] : allowed) ok = ok || (i >= start && i < end);
    if (!ok) return static_cast<long>(i);
  }
  return -1;
}

TEST(ExifPatch, ChangesOnlyWhatChangedAndAppendsWhatGrew) {
  const std::string original = Body();
  ASSERT_EQ(original.size(), 94u);
  struct Case {
    const char* name;
    void (*change)(cExifSegmentApp1&);
    std::vector<std::pair<size_t, size_t>> may_change;  // ranges of the original bytes that may differ
    size_t size;                                        // of the new body
  };
  const Case cases[] = {
      {"nothing changed", [](cExifSegmentApp1&) {}, {}, 94},
      {"a shorter value is written in its old place, the rest of that place cleared",
       [](cExifSegmentApp1& a) { ASSERT_EQ(Find(a, 0x010E)->SetText("Hello"), 0); },
       // the count (12 -> 6), and "Hello\0" over "Hello," with the rest zeroed
       {{10 + 4, 10 + 5}, {43, 50}},
       94},
      {"a grown value goes to the end, its old place cleared",
       [](cExifSegmentApp1& a) { ASSERT_EQ(Find(a, 0x010E)->SetText("Hello, wider world!"), 0); },
       {{10 + 4, 10 + 5}, {10 + 8, 10 + 9}, {38, 50}},
       94 + 20},
      {"an entry too many for its directory moves the directory to the end",
       [](cExifSegmentApp1& a) {
         cExifBase* ifd0 = nullptr;
         ASSERT_EQ(a.FirstChild(ifd0), 0);
         cExifIfd* orientation = NewEntry(eEntryKind::kUnsigned, 0x0112);
         ASSERT_EQ(orientation->SetUnsigned(6), 0);
         ASSERT_EQ(ifd0->InsertSorted(orientation), 0);
       },
       // the header's IFD0 offset, and the old block cleared
       {{4, 5}, {8, 38}},
       94 + 2 + 3 * 12 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = Read(Jpeg(original));
    ASSERT_GE(r.code, 0);
    ASSERT_NE(App1(*r.doc), nullptr);
    cExifSegmentApp1& app1 = *App1(*r.doc);
    c.change(app1);
    const std::string written = TiffOf(Write(*r.doc));
    EXPECT_TRUE(app1.LastLayoutKept());
    EXPECT_EQ(written.size(), c.size);
    // Cleared space is zero: nothing of an old value is left to read.
    for (const auto& [start, end] : c.may_change) {
      if (start >= 38 && end <= 50 && written.size() > 94) {
        EXPECT_EQ(written.substr(start, end - start), std::string(end - start, '\0'));
      }
    }
    EXPECT_EQ(ChangedOutside(original, written, c.may_change), -1);
    EXPECT_EQ(written.substr(86, 8), "PREVIEW!") << "bytes nothing we parse points at stay where they were";
    // What was written reads back as the change made it.
    ReadResult again = Read(Jpeg(written));
    ASSERT_GE(again.code, 0);
    ASSERT_NE(App1(*again.doc), nullptr);
    EXPECT_TRUE(App1(*again.doc)->Skipped().empty());
    std::u16string before_text, after_text;
    ASSERT_NE(Find(app1, 0x010E), nullptr);
    Find(app1, 0x010E)->GetText(before_text);
    Find(*again.doc, 0x010E)->GetText(after_text);
    EXPECT_EQ(after_text, before_text);
    EXPECT_NE(Find(*again.doc, 0x9286), nullptr);
    EXPECT_NE(Find(*again.doc, 0x0103), nullptr) << "IFD1 is still linked";
  }
}

TEST(ExifPatch, NewSubDirectoryIsAppendedAndItsPointerAdded) {
  // A photo with IFD0 only gets the Exif directory and a UserComment for its document.
  const std::string original = Tiff(kLe, {{{0x0112, 3, 1, U16(6, kLe)}}});
  ReadResult r = Read(Jpeg(original));
  ASSERT_GE(r.code, 0);
  ASSERT_NE(App1(*r.doc), nullptr);
  cExifSegmentApp1& app1 = *App1(*r.doc);
  ASSERT_EQ(EnsureStructure(app1), 0);
  float share = 0;
  ASSERT_EQ(SetUserCommentText(app1, "<grid/>", share), 0);
  const std::string written = TiffOf(Write(*r.doc));
  EXPECT_TRUE(app1.LastLayoutKept());
  EXPECT_EQ(written.substr(0, 4), original.substr(0, 4));
  ReadResult again = Read(Jpeg(written));
  ASSERT_GE(again.code, 0);
  EXPECT_EQ(UserCommentSize(*again.doc), 8u + 8u);
  i32 orientation = 0;
  ASSERT_NE(Find(*again.doc, 0x0112), nullptr);
  EXPECT_EQ(Find(*again.doc, 0x0112)->GetInt(orientation), 0);
  EXPECT_EQ(orientation, 6);
  EXPECT_EQ(Find(*again.doc, 0x9003), nullptr) << "no date is invented";
}

TEST(ExifPatch, ASegmentThatWouldPass64KIsRebuiltInstead) {
  // The body carries 60,000 bytes nobody points at; a 10,000-byte comment no longer fits beside
  // them, but the compact rebuild drops them and fits.
  std::string original = Tiff(kLe, {{{0x0112, 3, 1, U16(6, kLe)}}});
  original += std::string(60000, '\x55');
  ReadResult r = Read(Jpeg(original));
  ASSERT_GE(r.code, 0);
  ASSERT_NE(App1(*r.doc), nullptr);
  cExifSegmentApp1& app1 = *App1(*r.doc);
  ASSERT_EQ(EnsureStructure(app1), 0);
  const std::string comment = "<grid>" + std::string(10000, 'x') + "</grid>";
  cExifBase* entry = nullptr;
  ASSERT_EQ(FindUserComment(app1, entry), 0);
  ASSERT_EQ(entry->SetBytes(reinterpret_cast<const u8*>(comment.data()), static_cast<u32>(comment.size())), 0);
  i32 code = 0;
  const std::string written = TiffOf(Write(*r.doc, &code));
  EXPECT_GE(code, 0);
  EXPECT_FALSE(app1.LastLayoutKept());
  EXPECT_LT(written.size(), 12000u);
}

TEST(ExifPatch, OtherByteOrderOrNoTiffBodyCannotBeKept) {
  const std::string original = Tiff(kLe, {{{0x0112, 3, 1, U16(6, kLe)}}});
  ReadResult r = Read(Jpeg(original));
  ASSERT_GE(r.code, 0);
  cExifBase* app1 = nullptr;
  ASSERT_EQ(r.doc->Find(exifkind::kApp1, app1), 0);
  sExifPatch patch;
  std::u16string why;
  const std::span<const u8> bytes(reinterpret_cast<const u8*>(original.data()), original.size());
  EXPECT_TRUE(BuildExifPatch(*app1, bytes, true, patch, why));
  EXPECT_EQ(std::string(patch.tiff.begin(), patch.tiff.end()), original);
  EXPECT_FALSE(BuildExifPatch(*app1, bytes, false, patch, why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(BuildExifPatch(*app1, bytes.first(6), true, patch, why));
}

}  // namespace
