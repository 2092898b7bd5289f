/*
 * Checks how the segment reader splits a JPEG stream into typed segment nodes and how the writer
 * puts them back. Streams are built with the JpegBuilder helpers and read from memory with Read.
 * Each resulting document is checked by its children's kind names, kind ids, labels and file
 * positions, or written again with Write and compared byte for byte. Further cases cover a read
 * that stops after the EXIF segment, a file that delivers short reads, an EXIF segment grown past
 * what one segment can carry, and the fill-byte rule that ReadMarker and MarkerAt share.
 */
#include "exif/ExifSegment.h"

#include <gtest/gtest.h>

#include "exif/ExifSegmentApp1.h"
#include "exif/JpegBuilder.h"
#include "exif/LogWatch.h"

namespace {

using namespace jpegtest;

// One directory of two entries. The second value is 6 bytes, more than the 4-byte record field
// holds, so Tiff places it out of line: directory at 8, 2 + 2*12 + 4 = 30 bytes long, value at 38.
std::string SmallTiff(bool little = true) {
  return Tiff(little, {{{0x0112, 3, 1, U16(1, little)}, {0x010F, 2, 6, std::string("Canon\0", 6)}}});
}

// SOI and EOI become no child nodes. DQT and DHT have no dedicated kind and read as plain
// ExifSegment, which gives the six names expected in the first case below.
std::string FullJpeg() { return Soi() + Jfif() + Exif(SmallTiff()) + Dqt() + Sof0() + Dht() + SosAndScan() + Eoi(); }

TEST(ExifSegment, ReadsStreamsIntoSegmentKinds) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    const char* segments;
  };
  const std::string sos = SosAndScan() + Eoi();
  // Up to seven 0xFF fill bytes may precede a marker, and an eighth fails the read. A failing case
  // still lists the segments read before the failure, so the document keeps what it had.
  const Case cases[] = {
      {"complete file", FullJpeg(), true, "SegmentJfif,SegmentApp1,ExifSegment,SegmentSof,ExifSegment,SegmentSos"},
      {"seven fill bytes", Soi() + std::string(7, '\xFF') + Jfif() + sos, true, "SegmentJfif,SegmentSos"},
      {"eight fill bytes", Soi() + std::string(8, '\xFF') + Jfif() + sos, false, ""},
      {"XMP in APP1 stays plain", Soi() + Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 33)) + sos,
       true, "ExifSegment,SegmentSos"},
      {"EXIF in capitals", Soi() + Exif(SmallTiff(), "EXIF") + sos, true, "SegmentApp1,SegmentSos"},
      {"JFXX APP0 is kept as it is",
       Soi() + Jfif() + Segment(0xE0, std::string("JFXX\0\x10\x00\x00\x00\x00\x00\x00\x00\x00", 14)) + sos, true,
       "SegmentJfif,ExifSegment,SegmentSos"},
      {"AVI1 APP0 of a video camera", Soi() + Segment(0xE0, std::string("AVI1\0\0\0\0", 8)) + Exif(SmallTiff()) + sos,
       true, "ExifSegment,SegmentApp1,SegmentSos"},
      {"length field 2", Soi() + Segment(0xFE, "") + sos, false, "SegmentCom"},
      {"length past the end of the file", Soi() + Bytes({0xFF, 0xFE, 0x10, 0x00}) + "abc", false, "SegmentCom"},
      {"segment reaching the very end", Soi() + Segment(0xFE, "abc"), false, "SegmentCom"},
      {"start of image inside", Soi() + Jfif() + Soi() + sos, false, "SegmentJfif"},
      {"end of image before the scan", Soi() + Jfif() + Eoi() + Dqt() + sos, true,
       "SegmentJfif,ExifSegment,SegmentSos"},
      {"junk before the first marker", std::string("\x00", 1) + Soi() + Jfif() + sos, false, ""},
      {"no marker after a segment", Soi() + Jfif() + "xx" + sos, false, "SegmentJfif"},
      {"empty file", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = Read(c.bytes);
    // Success is judged only by the sign of the code, which is printed in hex when the check
    // fails.
    EXPECT_EQ(r.code >= 0, c.ok) << std::hex << r.code;
    // Read always creates a document, so this dereference also holds for the failing cases.
    EXPECT_EQ(SegmentNames(*r.doc), c.segments);
  }
}

TEST(ExifSegment, CompleteFileIsWrittenBackByteForByte) {
  const std::string original = FullJpeg();
  ReadResult r = Read(original);
  ASSERT_GE(r.code, 0);
  i32 code = 0;
  EXPECT_EQ(Write(*r.doc, &code), original);
  EXPECT_EQ(code, 0);
}

TEST(ExifSegment, KindIdsNamesAndLabels) {
  // substr(2) drops FullJpeg's own SOI, giving children XMP APP1, JFIF, EXIF APP1, DQT, SOF0, DHT,
  // SOS at indexes 0 to 6.
  ReadResult r = Read(Soi() + Segment(0xE1, "<xmp/>") + FullJpeg().substr(2));
  ASSERT_GE(r.code, 0);
  struct Case {
    int index;
    u32 kind;
    const char16_t* label;
  };
  // The label comes from the marker alone: both APP1 nodes read Marker0xE1 although index 0 is
  // kOtherApp1 and index 2 is kind 0x5400E1.
  const Case cases[] = {{0, exifkind::kOtherApp1, u"Marker0xE1"},
                        {1, exifkind::Segment(0xE0), u"Marker0xE0"},
                        {2, 0x5400E1, u"Marker0xE1"},
                        {4, 0x5400C0, u"Marker0xC0"},
                        {6, 0x5400DA, u"Marker0xDA"}};
  for (const Case& c : cases) {
    cExifBase* s = nullptr;
    ASSERT_EQ(r.doc->Child(c.index, s), 0);
    EXPECT_EQ(s->KindId(), c.kind);
    std::u16string label;
    s->Label(label);
    EXPECT_EQ(label, c.label);
  }
  cExifBase* app1 = nullptr;
  // Find with kApp1 skips the XMP APP1 at index 0 and returns the EXIF one.
  ASSERT_EQ(r.doc->Find(exifkind::kApp1, app1), 0);
  EXPECT_EQ(std::u16string(app1->KindName()), u"SegmentApp1");
}

TEST(ExifSegment, BytesAfterTheScanStayLastAndNothingIsAddedAfterThem) {
  struct Case {
    const char* name;
    std::string tail;  // what follows the scan data in the file
  };
  const Case cases[] = {
      {"an end-of-image marker", Eoi()},
      {"a trailer another program stored after the end of image", Eoi() + std::string("PhotoTrailer\x01\x02") + "TRLR"},
      {"a cut-off file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whatever follows the scan, including a cut-off file with no EOI, must come back verbatim
    // with nothing appended.
    const std::string original = Soi() + Jfif() + SosAndScan() + c.tail;
    ReadResult r = Read(original);
    ASSERT_GE(r.code, 0);
    EXPECT_EQ(Write(*r.doc), original) << "written back byte for byte";
  }
}

TEST(ExifSegment, StopAtApp1ReadsNothingAfterIt) {
  const std::string head = Soi() + Jfif() + Segment(0xFE, "a comment") + Segment(0xE1, "<xmp/>");
  const std::string app1 = Exif(SmallTiff());
  // Reading stops right after the first EXIF APP1. The XMP APP1 before it is another kind and does
  // not stop the read.
  ReadResult r = Read(head + app1 + Dqt() + Sof0() + SosAndScan() + Eoi(), exifkind::kApp1);
  ASSERT_GE(r.code, 0);
  EXPECT_EQ(r.position, head.size() + app1.size());
  EXPECT_EQ(SegmentNames(*r.doc), "SegmentJfif,SegmentCom,ExifSegment,SegmentApp1");
  cExifBase* com = nullptr;
  r.doc->Child(1, com);
  auto* comment = static_cast<cExifSegment*>(com);
  // The comment keeps its size of 9 but not its body, because the body was skipped during the
  // partial read.
  EXPECT_EQ(comment->Size(), 9u);
  EXPECT_TRUE(comment->Body().empty());
  cExifBase* app = nullptr;
  ASSERT_EQ(r.doc->Find(exifkind::kApp1, app), 0);
  EXPECT_EQ(app->ChildCount(), 1) << "the EXIF segment is parsed";
  // A document read only in part must never be written: its skipped bodies would be lost.
  i32 code = 0;
  Write(*r.doc, &code);
  EXPECT_LT(code, 0);
}

TEST(ExifSegment, FilePositionsAreTheMarkers) {
  const std::string original = FullJpeg();
  ReadResult r = Read(original);
  ASSERT_GE(r.code, 0);
  for (int i = 0; i < r.doc->ChildCount(); ++i) {
    cExifBase* s = nullptr;
    r.doc->Child(i, s);
    ASSERT_GE(s->FilePosition(), 0);
    EXPECT_EQ(static_cast<u8>(original[s->FilePosition()]), 0xFF);
    EXPECT_EQ(static_cast<u8>(original[s->FilePosition() + 1]), static_cast<cExifSegment*>(s)->Marker());
  }
}

// A file that delivers less than its size promised (it shrank, or the disk failed).
class cShortReadFile : public cMemoryFile {
 public:
  using cMemoryFile::cMemoryFile;
  // Every request above 4 bytes gets one byte less. The 2-byte length field is still read whole,
  // so only the body is cut short.
  i32 Read(void* buffer, u32 count) override { return cMemoryFile::Read(buffer, count > 4 ? count - 1 : count); }
};

TEST(ExifSegment, ShortBodyReportsAndLeavesTheSegmentEmpty) {
  // The big-endian length 0x0008 promises a body of 8 - 2 = 6 bytes. The short file delivers 5 of
  // them, so Read returns 5 and the segment is emptied.
  cShortReadFile file(std::string("\x00\x08", 2) + "abcdef" + std::string(4, 'z'), cBinaryFileBase::kModeRead);
  cExifSegmentCom s;
  cLogWatch log;
  EXPECT_EQ(s.Read(file), 5) << "the count that came";
  EXPECT_TRUE(s.Body().empty());
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_TRUE(log.Saw("Error in ExifSegmentCom: Segment read"));
}

TEST(ExifSegment, RebuiltApp1LongerThan64KIsRefused) {
  // Read a small file, then give the maker note more bytes than one segment can carry.
  ReadResult r = Read(Soi() + Exif(Tiff(true, {{{0x927C, 7, 8, std::string(8, 'm')}}})) + SosAndScan() + Eoi());
  ASSERT_GE(r.code, 0);
  cExifBase* note = nullptr;
  ASSERT_EQ(r.doc->Find(exifkind::Entry(0x927C), note), 0);
  // 70000 bytes is more than a 16-bit length field can describe, so the rebuilt segment must be
  // refused at write time.
  const std::string huge(70000, 'x');
  ASSERT_EQ(note->SetBytes(reinterpret_cast<const u8*>(huge.data()), static_cast<u32>(huge.size())), 0);
  cLogWatch log;
  i32 code = 0;
  Write(*r.doc, &code);
  EXPECT_LT(code, 0);
  EXPECT_TRUE(log.Saw("Error in ExifSegmentApp1: Write size"));
}

TEST(ExifSegment, MarkerFillBytesLimit) {
  struct Case {
    int fill;
    i32 marker;
  };
  const Case cases[] = {{0, 0xE0}, {7, 0xE0}, {8, rc::kFail}};
  for (const Case& c : cases) {
    // One 0xFF introduces the marker and c.fill more are fill bytes, so 7 fill bytes are accepted
    // and 8 fail.
    cMemoryFile f(std::string(1 + c.fill, '\xFF') + "\xE0", cBinaryFileBase::kModeRead);
    EXPECT_EQ(ReadMarker(f), c.marker) << c.fill;
  }
}

TEST(ExifSegment, MarkerInMemoryFollowsTheRuleOfTheFileReader) {
  struct Case {
    std::string bytes;
    size_t at;
    i32 marker;
    size_t after;  // where `at` ends on success
  };
  const Case cases[] = {
      {"\xFF\xE1", 0, 0xE1, 2},
      {std::string(8, '\xFF') + "\xDA", 0, 0xDA, 9},       // seven fill bytes
      {std::string(9, '\xFF') + "\xDA", 0, rc::kFail, 0},  // eight are one too many
      {std::string("\x00\xFF\xD9", 3), 1, 0xD9, 3},        // from inside the stream
      {"\xE1\xFF", 0, rc::kFail, 0},                       // no 0xFF first
      {"\xFF\xFF\xFF", 0, rc::kFail, 0},                   // the stream ends before the marker byte
  };
  for (const Case& c : cases) {
    size_t at = c.at;
    EXPECT_EQ(MarkerAt(c.bytes, at), c.marker) << testing::PrintToString(c.bytes);
    // On success `at` ends just past the marker byte. On failure it stays where it started.
    EXPECT_EQ(at, c.marker < 0 ? c.at : c.after) << testing::PrintToString(c.bytes);
    // The file reader sees the same bytes from `at` onward and must give the same marker or
    // failure.
    cMemoryFile f(std::string_view(c.bytes).substr(c.at), cBinaryFileBase::kModeRead);
    EXPECT_EQ(ReadMarker(f), c.marker) << "the file reader agrees: " << testing::PrintToString(c.bytes);
  }
}

}  // namespace
