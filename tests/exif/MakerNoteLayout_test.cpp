// The rewrite keeps a maker note at the offset it was read from and lays everything else out around
// it; the segment keeps its byte order; what is written is exactly what was laid out.
#include <gtest/gtest.h>

#include "exif/ExifIfd.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifLayoutPlan.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/JpegBuilder.h"
#include "exif/LogWatch.h"
#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"

namespace {

using namespace jpegtest;

cExifBase* Ifd0(const cExifBase& doc) {
  cExifBase* out = nullptr;
  App1(doc)->Child(0, out);
  return out;
}

std::string NoteBytes() {
  std::string note = "Maker\0II";
  for (int i = 0; note.size() < 40; ++i) note.push_back(static_cast<char>('a' + i % 26));
  return note;
}

// IFD0: ImageDescription (12 bytes at 38), the maker note (40 bytes at 50); IFD1 at 90.
std::string NoteTiff(bool little) {
  return Tiff(little, {{{0x010E, 2, 12, std::string("Hello world\0", 12)}, {0x927C, 7, 40, NoteBytes()}},
                       {{0x0103, 3, 1, U16(6, little)}}});
}

u32 FieldOf(const std::string& tiff, u16 tag, bool little) {
  const auto* t = reinterpret_cast<const u8*>(tiff.data());
  const u32 ifd0 = Get32(t + 4, little);
  const u32 n = Get16(t + ifd0, little);
  for (u32 i = 0; i < n; ++i) {
    const u8* e = t + ifd0 + 2 + 12 * i;
    if (Get16(e, little) == tag) return Get32(e + 8, little);
  }
  return 0xFFFFFFFFu;
}

// An entry kind that places its value without asking the layout plan, and may write fewer bytes
// than it laid out: what a careless kind would do.
class cPlanBlindEntry : public cExifIfd {
 public:
  cPlanBlindEntry(u16 tag, std::string bytes, u32 written)
      : cExifIfd(tag, 7), bytes_(std::move(bytes)), written_(written) {
    SetCount(static_cast<u32>(bytes_.size()));
  }
  i32 Layout(i32& running) override {
    SetLayoutOffset(static_cast<u32>(running));
    SetValueField(static_cast<u32>(running));
    return AddToLayout(running, bytes_.size()) ? 0 : rc::kFail;
  }
  i32 Write(cBinaryFileBase& file) override {
    GB_RETURN_IF_FAILED(CheckWritePosition(file, LayoutOffset()));
    return WriteChecked(file, bytes_.data(), written_);
  }

 private:
  std::string bytes_;
  u32 written_;
};

TEST(MakerNoteLayout, KeepsItsOffsetWhileAGrownValueMovesBehindIt) {
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "II" : "MM");
    const std::string original = NoteTiff(little);
    ReadResult r = Read(Jpeg(original));
    ASSERT_GE(r.code, 0);
    ASSERT_EQ(FieldOf(original, 0x927C, little), 50u);
    EXPECT_EQ(TiffOf(Write(*r.doc)), original) << "unchanged, it is written back as it was";

    cExifBase* description = FindOrNull(*r.doc, exifkind::Entry(0x010E));
    ASSERT_NE(description, nullptr);
    ASSERT_EQ(description->SetText("A description much too long for its old place"), 0);
    i32 code = 0;
    const std::string jpeg = Write(*r.doc, &code);
    ASSERT_EQ(code, 0);
    const std::string tiff = TiffOf(jpeg);
    EXPECT_EQ(tiff.substr(0, 2), little ? "II" : "MM");
    EXPECT_EQ(FieldOf(tiff, 0x927C, little), 50u);
    EXPECT_EQ(tiff.substr(50, 40), NoteBytes());
    const u32 moved = FieldOf(tiff, 0x010E, little);
    EXPECT_GE(moved, 90u) << "it no longer fits before the maker note";
    EXPECT_EQ(tiff.substr(38, 12), std::string(12, '\0')) << "the old place is zero-filled";

    ReadResult again = Read(jpeg);
    ASSERT_GE(again.code, 0);
    std::u16string text;
    FindOrNull(*again.doc, exifkind::Entry(0x010E))->GetText(text);
    EXPECT_EQ(text, u"A description much too long for its old place");
    auto* note = static_cast<cExifIfd*>(FindOrNull(*again.doc, exifkind::Entry(0x927C)));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->FieldAsRead(), 50u);
    EXPECT_EQ(std::string(note->RawBytes().begin(), note->RawBytes().end()), NoteBytes());
    i32 compression = 0;
    EXPECT_EQ(FindOrNull(*again.doc, exifkind::Entry(0x0103))->GetInt(compression), 0);
    EXPECT_EQ(compression, 6) << "IFD1 is found behind the maker note";
    EXPECT_EQ(Write(*again.doc), jpeg) << "a second save changes nothing";
  }
}

TEST(MakerNoteLayout, FirstDirectoryFollowsAMakerNoteRightAfterTheHeader) {
  // The maker note at 8 (24 bytes), IFD0 at 32: the header's first-directory offset is 32.
  const bool le = true;
  std::string t = std::string("II") + U16(42, le) + U32(32, le) + std::string(24, 'n');
  t += U16(1, le) + U16(0x927C, le) + U16(7, le) + U32(24, le) + U32(8, le) + U32(0, le);
  ReadResult r = Read(Jpeg(t));
  ASSERT_GE(r.code, 0);
  EXPECT_EQ(TiffOf(Write(*r.doc)), t);
}

TEST(MakerNoteLayout, ByteOrderStaysWithTheSegment) {
  ReadResult mm = Read(Jpeg(NoteTiff(false)));
  ASSERT_GE(mm.code, 0);
  EXPECT_FALSE(mm.doc->ByteOrder());
  cExifSegmentApp1* app1 = App1(*mm.doc);
  EXPECT_FALSE(app1->ByteOrder());
  // A new segment is "II", whatever file was read last.
  cExifSegmentApp1 fresh;
  EXPECT_TRUE(fresh.ByteOrder());
  // A detached segment keeps the order of its file.
  std::unique_ptr<cExifBase> taken(mm.doc->Detach(app1));
  ASSERT_EQ(taken.get(), app1);
  EXPECT_FALSE(app1->ByteOrder());
  cMemoryFile out;
  i32 total = 0;
  ASSERT_EQ(app1->Layout(total), 0);
  ASSERT_EQ(app1->Write(out), 0);
  EXPECT_EQ(out.View().substr(10, 2), "MM");
  // The document passes an order it is given down to its segment.
  ReadResult again = Read(Jpeg(NoteTiff(false)));
  again.doc->SetByteOrder(true);
  EXPECT_TRUE(App1(*again.doc)->ByteOrder());
  EXPECT_EQ(TiffOf(Write(*again.doc)).substr(0, 2), "II");
}

TEST(MakerNoteLayout, AValuePlacedAcrossTheMakerNoteIsLaidOutAgainBehindIt) {
  ReadResult r = Read(Jpeg(NoteTiff(true)));
  ASSERT_GE(r.code, 0);
  // Tag 0x00FE sorts first; IFD0's block now ends at 50, where the blind kind would put its bytes.
  auto* blind = new cPlanBlindEntry(0x00FE, "12345678", 8);
  ASSERT_EQ(Ifd0(*r.doc)->InsertSorted(blind), 0);
  i32 code = 0;
  const std::string jpeg = Write(*r.doc, &code);
  ASSERT_EQ(code, 0);
  EXPECT_GE(blind->LayoutOffset(), 90u);
  const std::string tiff = TiffOf(jpeg);
  EXPECT_EQ(FieldOf(tiff, 0x927C, true), 50u);
  EXPECT_EQ(tiff.substr(50, 40), NoteBytes());
  EXPECT_EQ(tiff.substr(FieldOf(tiff, 0x00FE, true), 8), "12345678");
}

TEST(MakerNoteLayout, WrittenBytesMustBeTheLaidOutOnes) {
  ReadResult r = Read(Jpeg(NoteTiff(true)));
  ASSERT_GE(r.code, 0);
  // Lays out 8 bytes, writes 5: the segment must not go out with three bytes nobody wrote.
  ASSERT_EQ(Ifd0(*r.doc)->InsertSorted(new cPlanBlindEntry(0x00FE, "12345678", 5)), 0);
  cLogWatch log;
  i32 code = 0;
  const std::string jpeg = Write(*r.doc, &code);
  EXPECT_LT(code, 0);
  EXPECT_TRUE(log.Saw("Error in ExifSegmentApp1: Write size"));
  EXPECT_EQ(jpeg.find("Exif"), std::string::npos) << "nothing of the segment reached the file";
}

TEST(MakerNoteLayout, PlanPlacesAroundTheReservedRange) {
  cExifLayoutPlan plan;
  EXPECT_EQ(plan.Place(40, 100), 40u) << "no reservation";
  cExifIfd keeper(0x927C);
  plan.Reserve(&keeper, 50, 91);
  struct Case {
    u32 running;
    u64 size;
    u32 at;
  };
  const Case cases[] = {{38, 12, 38}, {38, 13, 92}, {50, 1, 92}, {90, 4, 92}, {91, 4, 91}, {92, 4, 92}, {60, 0, 92}};
  for (const Case& c : cases) EXPECT_EQ(plan.Place(c.running, c.size), c.at) << c.running << "+" << c.size;
  EXPECT_TRUE(plan.Keeps(&keeper));
  EXPECT_EQ(plan.Extent(), 91u);
  plan.Record(100, 120);
  EXPECT_EQ(plan.Extent(), 120u);
  // Offsets below the TIFF header's end are never reserved.
  cExifLayoutPlan low;
  low.Reserve(&keeper, 4, 20);
  EXPECT_FALSE(low.HasReservation());
}

}  // namespace
