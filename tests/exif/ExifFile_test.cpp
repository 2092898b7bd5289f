// The EXIF document: loading whole or up to APP1, the skeleton APP1, the structure the program
// relies on, date, GPS, pixel size, Windows text, the UserComment, and the safe save.
#include "exif/ExifFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "exif/ExifApp1.h"
#include "exif/ExifDump.h"
#include "exif/ExifGps.h"
#include "exif/ExifIfdDate.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdUnsigned.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/JpegBuilder.h"
#include "exif/LogWatch.h"
#include "foundation/CharString.h"
#include "foundation/NativePath.h"
#include "markup/Coordinate.h"
#include "markup/MarkupTag.h"
#include "support/FileSystemFault.h"
#include "support/TestSupport.h"

namespace {

using namespace jpegtest;
namespace fs = std::filesystem;

using testsupport::Internal;

// Writes `bytes` into a fresh folder and answers the file's native path.
std::string Put(const std::string& tag, const std::string& bytes, const std::string& name = "photo.jpg") {
  const std::string path = testsupport::MakeTempDir(tag) + "/" + name;
  testsupport::WriteFile(path, bytes);
  return path;
}

std::string Text(const cExifBase* node) {
  std::u16string t;
  if (node) node->GetText(t);
  return std::string(t.begin(), t.end());
}

std::string NoExifJpeg() { return Soi() + Jfif() + Dqt() + Sof0() + Dht() + SosAndScan() + Eoi(); }
std::string ExifJpeg(const std::string& tiff) {
  return Soi() + Jfif() + Exif(tiff) + Dqt() + Sof0() + SosAndScan() + Eoi();
}

TEST(ExifFile, FileWithoutExifGetsTheSkeletonApp1AfterItsJfifSegment) {
  const std::string path = Put("skeleton", NoExifJpeg());
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(path), 0), 0);
  // JFIF wants its APP0 right after the start of image.
  EXPECT_EQ(SegmentNames(doc), "SegmentJfif,SegmentApp1,ExifSegment,SegmentSof,ExifSegment,SegmentSos");
  cExifSegmentApp1* app1 = doc.FindApp1();
  ASSERT_NE(app1, nullptr);
  cExifBase* ifd0 = nullptr;
  ASSERT_EQ(app1->FirstChild(ifd0), 0);
  cExifBase* pointer = FindOrNull(*ifd0, exifkind::Entry(0x8769));
  ASSERT_NE(pointer, nullptr);
  cExifBase* comment = FindOrNull(*pointer, exifkind::Entry(0x9286));
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->RawBytes().size(), 0u);
  EXPECT_EQ(FindOrNull(doc, exifkind::Entry(0x9003)), nullptr) << "the date comes with EnsureStructure";
  // Saved, the segment follows the JFIF segment and the rest is as it was.
  ASSERT_EQ(doc.SaveInPlace(), 0) << cCharString(doc.LastSaveMessage()).ToUtf8();
  const std::string saved = testsupport::ReadFile(path);
  const size_t jfif_end = 2 + 2 + 16;
  ASSERT_EQ(NoExifJpeg().substr(2, 2), Bytes({0xFF, 0xE0}));
  EXPECT_EQ(saved.substr(0, jfif_end), NoExifJpeg().substr(0, jfif_end));
  EXPECT_EQ(saved.substr(jfif_end, 2), Bytes({0xFF, 0xE1}));
  EXPECT_EQ(saved.substr(saved.size() - (NoExifJpeg().size() - jfif_end)), NoExifJpeg().substr(jfif_end));
  // A file that cannot be read still ends with the skeleton, and the load says it failed.
  const std::string text = Put("skeleton-text", "hello, not a photo");
  EXPECT_LT(doc.Load(Internal(text), 0), 0);
  EXPECT_EQ(SegmentNames(doc), "SegmentApp1");
}

TEST(ExifFile, LoadUpToApp1StopsThere) {
  const std::string com = Segment(0xFE, "a comment");
  const std::string tiff = Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}});
  const std::string path = Put("partial", Soi() + Jfif() + com + Exif(tiff) + Dqt() + Sof0() + SosAndScan() + Eoi());
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(path), exifkind::kApp1), 0);
  ASSERT_EQ(doc.ChildCount(), 3);
  for (int i = 0; i < 2; ++i) {
    cExifBase* s = nullptr;
    doc.Child(i, s);
    EXPECT_FALSE(static_cast<cExifSegment*>(s)->HasBody()) << i;
    EXPECT_GT(static_cast<cExifSegment*>(s)->Size(), 0u) << i;
  }
  EXPECT_NE(FindOrNull(doc, exifkind::Entry(0x0112)), nullptr);
  // Such a document holds too little to be saved: the file stays.
  const std::string before = testsupport::ReadFile(path);
  EXPECT_LT(doc.SaveInPlace(), 0);
  EXPECT_EQ(doc.LastSaveFailure(), eSaveFailure::kNotComplete);
  EXPECT_EQ(testsupport::ReadFile(path), before);
}

// Reading up to the EXIF segment reads only the head of a file, in one or two pieces, and the file
// itself when the segment lies further in: wherever the segment is and however long, the reading
// is the same as the complete one up to there.
TEST(ExifFile, LoadUpToApp1ReadsTheSameWhereverTheSegmentLies) {
  const std::string note(3000, 'n');
  const std::string tiff = Tiff(false, {{{0x0112, 3, 1, U16(6, false)},
                                         {0x9003, 2, 20, std::string("2019:03:05 12:34:56\0", 20)},
                                         {0x9286, 7, static_cast<u32>(note.size()), note}}});
  const std::string big_tiff = Tiff(true, {{{0x9286, 7, 60000, std::string(60000, 'c')}}});
  struct Case {
    const char* name;
    std::string before;  // the segments between the start of image and the EXIF segment
    std::string tiff;
  };
  const Case cases[] = {
      {"right after the start", "", tiff},
      {"ending just inside the first read", Segment(0xFE, std::string(4096 - 20 - 2 - 16 - tiff.size() - 10, 'x')),
       tiff},
      {"starting after the first read", Segment(0xFE, std::string(5000, 'x')), tiff},
      {"a segment of 60 KB after ICC-like data", Segment(0xE2, std::string(30000, 'i')), big_tiff},
      {"beyond the long read",
       Segment(0xFE, std::string(65000, 'a')) + Segment(0xFE, std::string(65000, 'b')) +
           Segment(0xE2, std::string(40000, 'c')),
       tiff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Soi() + Jfif() + c.before + Exif(c.tiff) + Dqt() + Sof0() + SosAndScan() + Eoi();
    const std::string path = Put("head", bytes);
    cExifFile partial, complete;
    ASSERT_EQ(partial.Load(Internal(path), exifkind::kApp1), 0);
    ASSERT_EQ(complete.Load(Internal(path), 0), 0);
    const cExifSegmentApp1* a = partial.FindApp1();
    const cExifSegmentApp1* b = complete.FindApp1();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->FilePosition(), b->FilePosition());
    EXPECT_EQ(a->Body(), b->Body());
    EXPECT_EQ(SegmentNames(partial), SegmentNames(complete).substr(0, SegmentNames(partial).size()));
    EXPECT_EQ(partial.ChildCount(), 2 + static_cast<int>(std::count(c.before.begin(), c.before.end(), '\xFF')));
    EXPECT_EQ(Text(FindOrNull(partial, exifkind::Entry(0x9003))), c.tiff == tiff ? "2019:03:05 12:34:56" : "");
  }
  // A file that ends inside its EXIF segment (early, or after the first read) reads as the complete
  // reading does up to there, with the same answer.
  for (const std::string& before : {std::string(), Segment(0xFE, std::string(6000, 'x'))}) {
    const std::string bytes = Soi() + Jfif() + before + Exif(tiff);
    const std::string cut = Put("head-cut", bytes.substr(0, bytes.size() - 100));
    cExifFile partial, complete;
    cLogWatch log;
    const i32 partial_code = partial.Load(Internal(cut), exifkind::kApp1);
    EXPECT_EQ(partial_code, complete.Load(Internal(cut), 0));
    EXPECT_EQ(SegmentNames(partial), SegmentNames(complete).substr(0, SegmentNames(partial).size()));
  }
}

TEST(ExifFile, ReadApp1OnlyOfANonJpegHasTheFileDate) {
  const std::string path = Put("nonjpeg", "plain text", "notes.txt");
  // The modification time is older than the file's birth: it is the earlier one.
  std::tm tm{};
  tm.tm_year = 101;
  tm.tm_mon = 1;
  tm.tm_mday = 3;
  tm.tm_hour = 4;
  tm.tm_min = 5;
  tm.tm_sec = 6;
  tm.tm_isdst = -1;
  const timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
  std::unique_ptr<cExifSegmentApp1> app1(ReadApp1Only(Internal(path)));
  ASSERT_NE(app1, nullptr);
  EXPECT_FALSE(IsReal(app1->Parent()));
  EXPECT_EQ(Text(FindOrNull(*app1, exifkind::Entry(0x9003))), "2001:02:03 04:05:06");
  // Without a file the date is now.
  std::unique_ptr<cExifSegmentApp1> fresh(NewApp1());
  cDateTime taken, now;
  now.SetNow();
  ASSERT_EQ(DateTaken(*fresh, taken), 0);
  EXPECT_LE(std::llabs(Difference(now, taken)), 5);
}

TEST(ExifFile, TakeAndReplaceApp1) {
  const std::string tiff = Tiff(true, {{{0x0112, 3, 1, U16(6, true)}}});
  const std::string path = Put("replace", ExifJpeg(tiff));
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(path), 0), 0);
  std::unique_ptr<cExifSegmentApp1> taken(doc.TakeApp1());
  EXPECT_EQ(doc.FindApp1(), nullptr);
  EXPECT_NE(FindOrNull(*taken, exifkind::Entry(0x9286)), nullptr) << "EnsureStructure ran";
  EXPECT_NE(FindOrNull(*taken, exifkind::Entry(0x9003)), nullptr);
  // Another file's segment takes the place of this one's.
  cExifFile other;
  ASSERT_EQ(other.Load(Internal(Put("replace2", NoExifJpeg())), 0), 0);
  ASSERT_EQ(SetPixelSize(*taken, 1600, 1200), 0);
  EXPECT_EQ(other.ReplaceApp1(taken.release()), 0);
  EXPECT_EQ(SegmentNames(other), "SegmentJfif,SegmentApp1,ExifSegment,SegmentSof,ExifSegment,SegmentSos");
  EXPECT_EQ(PixelXDimension(*other.FindApp1()), 1600);
  EXPECT_EQ(other.ReplaceApp1(nullptr), rc::kFail);
}

TEST(ExifFile, SetPixelSizeUpdatesAndAddsEntries) {
  // IFD0 with ImageWidth as u16 and an Exif directory without pixel dimensions.
  const bool le = true;
  std::string t = std::string("II") + U16(42, le) + U32(8, le);
  t += U16(2, le) + U16(0x0100, le) + U16(3, le) + U32(1, le) + U16(640, le) + U16(0, le);
  t += U16(0x8769, le) + U16(4, le) + U32(1, le) + U32(38, le) + U32(0, le);
  t += U16(1, le) + U16(0x9000, le) + U16(7, le) + U32(4, le) + std::string("0230") + U32(0, le);
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(Put("pixels", ExifJpeg(t))), 0), 0);
  cExifSegmentApp1& app1 = *doc.FindApp1();
  EXPECT_EQ(PixelXDimension(app1), -1);
  ASSERT_EQ(SetPixelSize(app1, 1600, 1200), 0);
  auto* width = dynamic_cast<cExifIfdUnsigned*>(FindOrNull(app1, exifkind::Entry(0x0100)));
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->Value(), 1600u);
  EXPECT_EQ(width->Type(), 3) << "still an unsigned short";
  EXPECT_EQ(PixelXDimension(app1), 1600);
  EXPECT_EQ(PixelYDimension(app1), 1200);
  cExifBase* ifd0 = nullptr;
  app1.FirstChild(ifd0);
  cExifBase* exif = FindOrNull(*FindOrNull(*ifd0, exifkind::Entry(0x8769)), exifkind::kDirectory);
  for (u16 tag : {0xA002, 0xA003, 0x0101}) {
    auto* e = dynamic_cast<cExifIfd*>(FindOrNull(*exif, exifkind::Entry(tag)));
    ASSERT_NE(e, nullptr) << std::hex << tag;
    EXPECT_EQ(e->Parent(), exif);
  }
  // In tag order.
  std::vector<u32> tags;
  for (cExifBase* e : *exif->ChildList()) tags.push_back(e->KindId() - exifkind::kEntry);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
}

TEST(ExifFile, GpsPositionIsCreatedReadAndRepaired) {
  const std::string path = Put("gps", ExifJpeg(Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}})));
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(path), 0), 0);
  double lat = 0;
  EXPECT_LT(GpsLatitude(doc, lat), 0);
  EXPECT_EQ(lat, kGpsUnset);
  ASSERT_EQ(SetGpsPosition(*doc.FindApp1(), 47.5, -122.25), 0);
  EXPECT_EQ(GpsLatitude(doc), 47.5);
  EXPECT_EQ(GpsLongitude(doc), -122.25);
  EXPECT_EQ(Text(FindOrNull(doc, exifkind::Entry(0x12))), "WGS-84");
  cCoordinate where;
  EXPECT_EQ(GpsToCoordinate(doc, where), 0);
  EXPECT_NEAR(where.LongitudeDegrees(), -122.25, 1e-9);
  ASSERT_EQ(doc.SaveInPlace(), 0);
  std::string out;
  testsupport::RunCommand(
      "exiftool -n -s3 -GPS:GPSLatitude -GPS:GPSLatitudeRef -GPS:GPSLongitude -GPS:GPSLongitudeRef '" + path + "'",
      &out);
  EXPECT_EQ(out, "47.5\nN\n122.25\nW\n");
  // As degrees, minutes and seconds, each a whole number over 1.
  testsupport::RunCommand("exiftool -v1 '" + path + "'", &out);
  EXPECT_NE(out.find("GPSLatitude = 47 30 0 (47/1 30/1 0/1)"), std::string::npos) << out;
  EXPECT_NE(out.find("GPSLongitude = 122 15 0 (122/1 15/1 0/1)"), std::string::npos) << out;
}

TEST(ExifFile, GpsReadingNeedsValueAndReference) {
  // A GPS directory (at 26) with latitude 51/1 30/1 0/1 and, in the first case, reference "S".
  auto file = [](bool with_ref) {
    const bool le = true;
    std::string t = std::string("II") + U16(42, le) + U32(8, le);
    t += U16(1, le) + U16(0x8825, le) + U16(4, le) + U32(1, le) + U32(26, le) + U32(0, le);
    const u32 n = with_ref ? 3 : 2;
    const u32 values = 26 + 2 + 12 * n + 4;
    t += U16(n, le);
    if (with_ref) t += U16(1, le) + U16(2, le) + U32(2, le) + std::string("S\0\0\0", 4);
    t += U16(2, le) + U16(5, le) + U32(3, le) + U32(values, le);
    t += U16(6, le) + U16(5, le) + U32(1, le) + U32(values + 24, le);  // altitude
    t += U32(0, le);
    t += U32(51, le) + U32(1, le) + U32(30, le) + U32(1, le) + U32(0, le) + U32(1, le);
    t += U32(1234, le) + U32(10, le);
    return ExifJpeg(t);
  };
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(Put("gps-s", file(true))), 0), 0);
  double lat = 0;
  EXPECT_EQ(GpsLatitude(doc, lat), 0);
  EXPECT_EQ(lat, -51.5);
  ASSERT_EQ(doc.Load(Internal(Put("gps-noref", file(false))), 0), 0);
  EXPECT_LT(GpsLatitude(doc, lat), 0);
  EXPECT_EQ(lat, kGpsUnset) << "without its reference a value is no position";
  // The incomplete directory is replaced once; the altitude is carried over.
  ASSERT_EQ(SetGpsLatitude(*doc.FindApp1(), 10.25), 0);
  EXPECT_EQ(GpsLatitude(doc), 10.25);
  double altitude = 0;
  ASSERT_NE(FindOrNull(doc, exifkind::Entry(6)), nullptr);
  EXPECT_EQ(FindOrNull(doc, exifkind::Entry(6))->GetDouble(altitude), 0);
  EXPECT_EQ(altitude, 123.4);
  int pointers = 0;
  for (cExifBase* e : *FindOrNull(*doc.FindApp1(), exifkind::kDirectory)->ChildList())
    pointers += e->KindId() == exifkind::Entry(0x8825);
  EXPECT_EQ(pointers, 1);
}

TEST(ExifFile, DateTakenAndWindowsText) {
  const std::string tiff = Tiff(true, {{{0x0132, 2, 20, std::string("2010:01:02 03:04:05\0", 20)}}});
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(Put("date", ExifJpeg(tiff))), 0), 0);
  cExifSegmentApp1& app1 = *doc.FindApp1();
  cExifBase* found = nullptr;
  // EnsureStructure adds DateTimeOriginal, found before DateTime; it takes the photo's own recorded
  // date, not the file's times (which say when the file was copied).
  ASSERT_EQ(FindDateTaken(app1, found), 0);
  EXPECT_EQ(found->KindId(), exifkind::Entry(0x9003));
  std::u16string initial;
  ASSERT_EQ(found->GetText(initial), 0);
  EXPECT_EQ(initial, u"2010:01:02 03:04:05");
  ASSERT_EQ(SetDateTaken(app1, cDateTime(2021, 7, 8, 9, 10, 11)), 0);
  std::u16string text;
  ASSERT_EQ(DateTakenText(app1, text), 0);
  EXPECT_EQ(text, u"2021:07:08 09:10:11");
  EXPECT_EQ(SetWindowsText(app1, exifkind::Entry(0x9C9B), "Grüße"), 0);
  EXPECT_EQ(Text(FindOrNull(app1, exifkind::Entry(0x9C9B))), std::string("Gr\xfc\xdf"
                                                                         "e"));
  EXPECT_EQ(SetWindowsText(app1, exifkind::Entry(0x0132), "x"), rc::kInvalid);
}

// A photo without DateTimeOriginal gets one from what it records itself (digitised before
// modified); only a photo recording no date at all falls back to its file's times, and that date
// is known to be a stand-in until a date is set on purpose.
TEST(ExifFile, ANewDateTakenComesFromThePhotosOwnDatesBeforeTheFiles) {
  const std::string kDigitised("2011:05:06 07:08:09\0", 20);
  const std::string kModified("2010:01:02 03:04:05\0", 20);
  const struct {
    const char* name;
    std::vector<Entry> entries;
    const char16_t* expected;
    bool stand_in;
  } kCases[] = {
      {"digitised", {{0x9004, 2, 20, kDigitised}}, u"2011:05:06 07:08:09", false},
      {"modified", {{0x0132, 2, 20, kModified}}, u"2010:01:02 03:04:05", false},
      {"both", {{0x0132, 2, 20, kModified}, {0x9004, 2, 20, kDigitised}}, u"2011:05:06 07:08:09", false},
      {"none", {}, u"2001:02:03 04:05:06", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put(std::string("taken-") + c.name, ExifJpeg(Tiff(true, {c.entries})));
    // The file was last written long before it was created here (a copy keeping its time).
    struct tm when {};
    when.tm_year = 2001 - 1900;
    when.tm_mon = 1;
    when.tm_mday = 3;
    when.tm_hour = 4;
    when.tm_min = 5;
    when.tm_sec = 6;
    when.tm_isdst = -1;
    const struct timeval times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
    cExifFile doc;
    ASSERT_EQ(doc.Load(Internal(path), 0), 0);
    std::u16string text;
    ASSERT_EQ(DateTakenText(*doc.FindApp1(), text), 0);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(DateTakenIsStandIn(*doc.FindApp1()), c.stand_in);
    cDateTime set;
    ASSERT_EQ(set.Set(2020, 6, 7, 8, 9, 10, 0), 0);
    ASSERT_EQ(SetDateTaken(*doc.FindApp1(), set), 0);
    EXPECT_FALSE(DateTakenIsStandIn(*doc.FindApp1())) << "a date set on purpose";
  }
}

TEST(ExifFile, HasJpegStartTellsAPictureFromAFileCarryingTheExtension) {
  const struct {
    const char* name;
    std::string bytes;
    bool expected;
  } kCases[] = {
      {"jpeg", Jpeg(Tiff(true, {{}})), true},   {"text", "not a picture", false},    {"start only", Soi(), false},
      {"start, no marker", Soi() + "x", false}, {"png", "\x89PNG\r\n\x1a\n", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasJpegStart(Internal(Put(std::string("start-") + c.name, c.bytes))), c.expected);
  }
  EXPECT_FALSE(HasJpegStart(Internal(testsupport::MakeTempDir("start-missing") + "/gone.jpg")));
}

TEST(ExifFile, UserCommentShareAndMarkup) {
  std::unique_ptr<cExifSegmentApp1> app1(NewApp1());
  float share = 0;
  // 40000 bytes into a segment whose body holds 30000 bytes besides an empty comment.
  const std::string body(30000, 'b');
  ASSERT_EQ(app1->SetBody(reinterpret_cast<const u8*>(body.data()), 30000), 0);
  const std::string big(40000, 'x');
  EXPECT_EQ(SetUserCommentText(*app1, big.c_str(), share), rc::kFail);
  EXPECT_NEAR(share, 40000.0 * 100 / 35535, 0.01);
  EXPECT_EQ(UserCommentSize(*app1), 0u) << "unchanged";
  const char* doc = "<Glimmerbox><grid><Place>Bern</Place></grid></Glimmerbox>";
  EXPECT_EQ(SetUserCommentText(*app1, doc, share), 0);
  EXPECT_EQ(UserCommentSize(*app1), 8 + std::strlen(doc) + 1);
  cMarkupTag tag;
  EXPECT_GE(ReadUserCommentMarkup(*app1, tag), 0);
  cMarkupTag* place = nullptr;
  ASSERT_EQ(tag.FindPathDeep(u"Glimmerbox<grid<Place", place), 0);
  EXPECT_EQ(place->Text(), u"Bern");
  // A camera's text is not the program's document.
  cExifBase* comment = nullptr;
  ASSERT_EQ(FindUserComment(*app1, comment), 0);
  ASSERT_EQ(comment->SetText("Hello from the camera"), 0);
  EXPECT_EQ(ReadUserCommentMarkup(*app1, tag), rc::kFail);
  EXPECT_EQ(tag.ChildCount(), 0);
}

TEST(ExifFile, DumpMarkupDescribesEveryNode) {
  const std::string tiff = Tiff(true, {{{0x0112, 3, 1, U16(6, true)}, {0x010F, 2, 6, std::string("Canon\0", 6)}}});
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(Put("dump", ExifJpeg(tiff))), 0), 0);
  cMarkupTag root(u"dump");
  cMarkupTag* tag = nullptr;
  ASSERT_EQ(DumpMarkup(doc, root, tag), 0);
  std::u16string text;
  tag->WriteToString(text, 0, false, 0);
  const std::string s(text.begin(), text.end());
  EXPECT_NE(s.find("<ExifFile id=\"0x00500001\""), std::string::npos) << s;
  EXPECT_NE(s.find("<SegmentApp1 id=\"0x005400E1\" FilePos=\"0x00000014\" segment=\"0x00E1\""), std::string::npos);
  EXPECT_NE(s.find("tag=\"0x0112\" type=\"u16\">6</Orientation>"), std::string::npos);
  EXPECT_NE(s.find("type=\"ascii\">Canon</Make>"), std::string::npos);
  std::u16string listing;
  AppendExifListing(*doc.FindApp1(), 0, listing);
  EXPECT_EQ(listing, u"IfdLocalGroup = 8\n  Orientation = 6\n  Make = Canon\n");
}

// --- the safe save ------------------------------------------------------------------------------

// The disk, except that the temporary file is a memory file that takes only `limit` bytes.
class cLimitedFiles : public cFileSystem {
 public:
  explicit cLimitedFiles(u32 limit) : limit_(limit) {}
  std::unique_ptr<cBinaryFileBase> OpenTemp(const std::u16string&) override {
    auto file = std::make_unique<cMemoryFile>();
    file->SetWriteLimit(limit_);
    return file;
  }

 private:
  u32 limit_;
};

// The disk, except that the temporary file on the disk takes only `limit` bytes (a disk that fills
// up while the new file is written): what fits really reaches the disk.
class cDiskFullFile : public cBinaryFile {
 public:
  cDiskFullFile(const std::u16string& path, u32 limit) : cBinaryFile(path, kModeCreate), room_(limit) {}
  i32 Write(const void* bytes, u32 count) override {
    const u32 fits = std::min(count, room_);
    room_ -= fits;
    if (fits > 0) cBinaryFile::Write(bytes, fits);
    return static_cast<i32>(count);
  }

 private:
  u32 room_;
};

class cDiskFullFiles : public cFileSystem {
 public:
  explicit cDiskFullFiles(u32 limit) : limit_(limit) {}
  std::unique_ptr<cBinaryFileBase> OpenTemp(const std::u16string& temp) override {
    return std::make_unique<cDiskFullFile>(temp, limit_);
  }

 private:
  u32 limit_;
};

// The disk, with one later step failing: the read-back of the temporary file, or the rename.
class cFailingStepFiles : public cFileSystem {
 public:
  explicit cFailingStepFiles(eSaveFailure step) : step_(step) {}
  i32 ReadAll(const std::u16string& path, std::string& out) override {
    const i32 r = cFileSystem::ReadAll(path, out);
    if (step_ == eSaveFailure::kReadBack && ToNativePath(path).find(".tmp") != std::string::npos && !out.empty())
      out[out.size() / 2] ^= 1;  // one bit flipped on the way back
    return r;
  }
  i32 ReplaceWith(const std::u16string& temp, const std::u16string& target) override {
    return step_ == eSaveFailure::kReplace ? rc::kFail : cFileSystem::ReplaceWith(temp, target);
  }

 private:
  eSaveFailure step_;
};

std::vector<std::string> FolderContents(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

TEST(ExifFile, LoadsAnswerAFileThatCannotBeOpened) {
  const std::string path = Put("unopenable", ExifJpeg(Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}})));
  for (const u32 stop : {0u, exifkind::kApp1}) {
    SCOPED_TRACE(stop);
    cFileSystemFault files;
    cExifFile doc;
    doc.SetFileSystem(&files);
    ASSERT_EQ(doc.Load(Internal(path), stop), 0) << "the disk answers while nothing fails";
    files.FailOn(cFileSystemFault::kOpen);
    cExifFile failing;
    failing.SetFileSystem(&files);
    EXPECT_LT(failing.Load(Internal(path), stop), 0);
    EXPECT_FALSE(failing.LoadedCompletely());
    EXPECT_EQ(files.Injected(), 1) << "one attempt: the head read does not open the file twice";
  }
  cFileSystemFault files;
  files.FailOn(cFileSystemFault::kOpen);
  cFileSystemFault::cScopedInstall installed(files);
  EXPECT_FALSE(HasJpegStart(Internal(path))) << "asks the installed file system";
  EXPECT_EQ(files.Injected(), 1);
}

// Each step of a save fails in turn through the file system: the failure is the one the user
// reads, the original keeps its bytes and no temporary file is left behind.
TEST(ExifFile, EveryFailingStepOfTheFileSystemFailsTheSave) {
  const std::string original = ExifJpeg(Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}}));
  const std::string path = Put("failing-steps", original);
  const std::string folder = fs::path(path).parent_path().string();
  const struct {
    const char* name;
    u32 fault;
    const char16_t* match;
    eSaveFailure expected;
  } kCases[] = {
      {"the original cannot be read", cFileSystemFault::kRead, u"", eSaveFailure::kOriginalUnread},
      {"no temporary file", cFileSystemFault::kCreateTemp, u"", eSaveFailure::kTempCreate},
      {"the temporary file cannot be opened", cFileSystemFault::kOpen, u".tmp", eSaveFailure::kTempWrite},
      {"the flush fails", cFileSystemFault::kFlush, u"", eSaveFailure::kTempWrite},
      {"the temporary file cannot be read back", cFileSystemFault::kRead, u".tmp", eSaveFailure::kReadBack},
      {"the rename fails", cFileSystemFault::kReplace, u"", eSaveFailure::kReplace},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    cExifFile doc;
    ASSERT_EQ(doc.Load(Internal(path), 0), 0);
    ASSERT_EQ(SetGpsPosition(*doc.FindApp1(), 1, 2), 0);
    cFileSystemFault files;
    files.FailOn(c.fault, c.match);
    doc.SetFileSystem(&files);
    EXPECT_LT(doc.SaveInPlace(), 0);
    EXPECT_EQ(doc.LastSaveFailure(), c.expected);
    EXPECT_EQ(files.Injected(), 1);
    EXPECT_EQ(testsupport::ReadFile(path), original);
    EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"photo.jpg"}) << "no temporary file is left";
  }
}

TEST(ExifFile, SaveFailuresLeaveTheOriginalByteIdentical) {
  const std::string tiff = Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}});
  const std::string original = ExifJpeg(tiff);
  const std::string path = Put("failing-save", original);
  const std::string folder = fs::path(path).parent_path().string();
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  struct Case {
    const char* name;
    u32 limit;
  };
  for (const Case& c : {Case{"nothing written", 0}, Case{"disk full half way", 100}}) {
    SCOPED_TRACE(c.name);
    cExifFile doc;
    ASSERT_EQ(doc.Load(Internal(path), 0), 0);
    ASSERT_EQ(SetGpsPosition(*doc.FindApp1(), 1, 2), 0);
    cLimitedFiles files(c.limit);
    doc.SetFileSystem(&files);
    EXPECT_LT(doc.SaveInPlace(), 0);
    EXPECT_EQ(doc.LastSaveFailure(), eSaveFailure::kTempWrite);
    EXPECT_EQ(testsupport::ReadFile(path), original);
    EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"photo.jpg"}) << "no temporary file is left";
  }
  // The same when the disk fills up, when the new file reads back wrong and when the rename fails.
  struct Disk {
    const char* name;
    std::unique_ptr<cFileSystem> files;
    eSaveFailure expected;
  };
  Disk disks[] = {
      {"disk full after 100 bytes", std::make_unique<cDiskFullFiles>(100), eSaveFailure::kTempWrite},
      {"disk full before the last byte", std::make_unique<cDiskFullFiles>(static_cast<u32>(original.size()) + 40),
       eSaveFailure::kTempWrite},
      {"a flipped bit on the way back", std::make_unique<cFailingStepFiles>(eSaveFailure::kReadBack),
       eSaveFailure::kReadBack},
      {"the rename fails", std::make_unique<cFailingStepFiles>(eSaveFailure::kReplace), eSaveFailure::kReplace},
  };
  for (Disk& d : disks) {
    SCOPED_TRACE(d.name);
    cExifFile doc;
    ASSERT_EQ(doc.Load(Internal(path), 0), 0);
    ASSERT_EQ(SetGpsPosition(*doc.FindApp1(), 1, 2), 0);
    doc.SetFileSystem(d.files.get());
    EXPECT_LT(doc.SaveInPlace(), 0);
    EXPECT_EQ(doc.LastSaveFailure(), d.expected);
    EXPECT_EQ(testsupport::ReadFile(path), original);
    EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"photo.jpg"}) << "no temporary file is left";
  }
  // EXIF data beyond 64 KB: refused with the message, the file unchanged.
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(path), 0), 0);
  ASSERT_EQ(EnsureStructure(*doc.FindApp1()), 0);
  cExifBase* comment = nullptr;
  ASSERT_EQ(FindUserComment(*doc.FindApp1(), comment), 0);
  const std::string huge(70000, 'x');
  ASSERT_EQ(comment->SetBytes(reinterpret_cast<const u8*>(huge.data()), static_cast<u32>(huge.size())), 0);
  cLogWatch log;
  EXPECT_LT(doc.SaveInPlace(), 0);
  EXPECT_EQ(doc.LastSaveFailure(), eSaveFailure::kTooBig);
  EXPECT_EQ(doc.LastSaveMessage(),
            u"the photo's tags and text are too large for its EXIF data (64 KB at most); file left unchanged");
  EXPECT_TRUE(log.Saw("SafeSave: the photo's tags and text are too large"));
  EXPECT_EQ(testsupport::ReadFile(path), original);
  // A good save replaces the file and keeps its permissions.
  ASSERT_EQ(comment->SetText("short"), 0);
  ASSERT_EQ(doc.SaveInPlace(), 0);
  EXPECT_NE(testsupport::ReadFile(path), original);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"photo.jpg"});
}

TEST(ExifFile, SaveRefusesWhatWouldChangeDataOutsideExif) {
  // The original on disk changed after loading (another program wrote it): the check notices.
  const std::string path = Put("changed", ExifJpeg(Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}})));
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(path), 0), 0);
  const std::string other = NoExifJpeg() + "trailer";
  testsupport::WriteFile(path, other);
  EXPECT_LT(doc.SaveInPlace(), 0);
  EXPECT_EQ(doc.LastSaveFailure(), eSaveFailure::kChangesOutside);
  EXPECT_EQ(testsupport::ReadFile(path), other);
  // A file that did not read completely (not a JPEG) is never overwritten.
  const std::string text = Put("not-jpeg", "just text");
  EXPECT_LT(doc.Load(Internal(text), 0), 0);
  EXPECT_LT(doc.SaveInPlace(), 0);
  EXPECT_EQ(testsupport::ReadFile(text), "just text");
}

TEST(ExifFile, SplitJpegFindsSegmentsAndScan) {
  const std::string jpeg = ExifJpeg(Tiff(true, {{{0x0112, 3, 1, U16(1, true)}}}));
  std::vector<sJpegPart> parts;
  ASSERT_EQ(SplitJpeg(jpeg, parts), 0);
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_TRUE(parts[1].exif);
  EXPECT_EQ(parts[4].marker, 0xDA);
  EXPECT_EQ(parts[4].offset + parts[4].length + 2, jpeg.size()) << "the end-of-image marker is not scan data";
  EXPECT_TRUE(SameOutsideExif(jpeg, Soi() + Jfif() + Dqt() + Sof0() + SosAndScan() + Eoi()));
  EXPECT_FALSE(SameOutsideExif(jpeg, Soi() + Jfif() + Dqt() + Sof0() + SosAndScan() + "x" + Eoi()));
  EXPECT_LT(SplitJpeg("\xFF\xD8\xFF\xE1\x00", parts), 0);
  // Fill bytes before a marker follow the reader's rule: up to seven, and the part starts at the
  // 0xFF right before its marker byte.
  const std::string filled = Soi() + std::string(7, '\xFF') + Jfif() + SosAndScan() + Eoi();
  ASSERT_EQ(SplitJpeg(filled, parts), 0);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].offset, 2u + 7u);
  EXPECT_EQ(parts[0].length, Jfif().size());
  EXPECT_LT(SplitJpeg(Soi() + std::string(8, '\xFF') + Jfif() + SosAndScan() + Eoi(), parts), 0);
}

}  // namespace

namespace {

// A GPS directory without a usable position (the receiver had no fix; values without their
// reference letters) gives the photo no position, rather than one at 0°, 0°.
TEST(ExifFile, VoidGpsDirectoryIsNoPosition) {
  cExifFile doc;
  ASSERT_EQ(doc.Load(Internal(std::string(GLIMMERBOX_SOURCE_DIR) + "/tests/data/odd/gps-void.jpg"), 0), 0);
  cCoordinate where;
  EXPECT_LT(GpsToCoordinate(doc, where), 0);
  EXPECT_FALSE(where.IsSet());
  ASSERT_EQ(doc.Load(Internal(std::string(GLIMMERBOX_SOURCE_DIR) + "/tests/data/jpeg/FurnaceCreekInn.jpg"), 0), 0);
  EXPECT_EQ(GpsToCoordinate(doc, where), 0);
  EXPECT_NEAR(where.LatitudeDegrees(), 36.448333, 1e-5);
}

}  // namespace

namespace {

// What the user reads about a failed save names the reason in plain words; the system's own text
// is added where the failure was the system's.
TEST(ExifFile, SaveFailureMessagesSayWhyInPlainWords) {
  struct Case {
    eSaveFailure failure;
    int error;
    const char16_t* message;
  };
  const Case cases[] = {
      {eSaveFailure::kTempCreate, EACCES,
       u"permission denied: the photo or its folder cannot be written; file left unchanged"},
      {eSaveFailure::kReplace, EROFS,
       u"permission denied: the photo or its folder cannot be written; file left unchanged"},
      {eSaveFailure::kTempWrite, ENOSPC, u"the disk is full; file left unchanged"},
      {eSaveFailure::kChangesOutside, 0,
       u"the file was changed by another program while it was being saved; file left unchanged"},
      {eSaveFailure::kTooBig, ENOSPC,
       u"the photo's tags and text are too large for its EXIF data (64 KB at most); file left unchanged"},
      {eSaveFailure::kReadBack, EIO,
       u"the temporary file did not read back as written; file left unchanged (Input/output error)"},
      {eSaveFailure::kLayout, EACCES, u"EXIF data could not be rebuilt; file left unchanged"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaveFailureMessage(c.failure, c.error), c.message) << static_cast<int>(c.failure);
}

}  // namespace
