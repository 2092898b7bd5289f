// The sieve's view of a photo file: the date taken, GPS position and photo document from the file's
// EXIF segment, read once, also where the segment lies far into the file, and nothing at all from
// files that are broken before it.
#include "scan/SievePhoto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "exif/ExifApp1.h"
#include "markup/MarkupTag.h"
#include "photos/view/ImageBaseJpg.h"
#include "scan/ImgCompare.h"
#include "scan/ScanTestTree.h"

namespace {

using scantest::Internal;

// What the sieve asks of a photo.
struct sFacts {
  bool has_date = false;
  i64 seconds = 0;
  bool has_gps = false;
  double lat = 0, lon = 0;
  bool has_document = false;
  bool operator==(const sFacts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const sFacts& f) {
  return out << "date " << f.has_date << " " << f.seconds << ", gps " << f.has_gps << " " << f.lat << "," << f.lon
             << ", document " << f.has_document;
}

sFacts FromSievePhoto(const std::u16string& path) {
  cSievePhotoFile photo(path);
  sFacts f;
  cDateTime taken;
  f.has_date = photo.DateTaken(taken) == 0;
  if (f.has_date) f.seconds = taken.Seconds();
  f.has_gps = photo.GpsPosition(f.lat, f.lon) == 0;
  if (!f.has_gps) f.lat = f.lon = 0;
  f.has_document = photo.Document() != nullptr;
  return f;
}

TEST(SievePhotoFile, RealPhotosAnswerTheirDateTakenAndPosition) {
  struct Case {
    const char* photo;
    sFacts facts;
  };
  // Dates as exiftool reads them; positions rounded to 1e-4 degrees.
  const Case kCases[] = {
      {"DSCN0010.jpg", {true, cDateTime(2008, 10, 22, 16, 28, 39).Seconds(), true, 43.4674, 11.8851}},
      {"Canon_40D.jpg", {true, cDateTime(2008, 5, 30, 15, 56, 1).Seconds(), false, 0, 0}},
      {"landscape_1.jpg", {false, 0, false, 0, 0}},
      // No DateTimeOriginal or DateTimeDigitized: the EXIF DateTime (exiftool's ModifyDate) serves.
      {"no_exif.jpg", {true, cDateTime(2014, 9, 22, 10, 56, 35).Seconds(), false, 0, 0}},
  };
  for (const Case& c : kCases) {
    sFacts f = FromSievePhoto(Internal(scantest::Photo(c.photo)));
    f.lat = std::round(f.lat * 1e4) / 1e4;
    f.lon = std::round(f.lon * 1e4) / 1e4;
    EXPECT_EQ(f, c.facts) << c.photo;
  }
}

TEST(SievePhotoFile, ExifSegmentFarIntoTheFileIsFoundBrokenFilesAnswerNothing) {
  const std::string photo = testsupport::ReadFile(scantest::Photo("DSCN0010.jpg"));
  ASSERT_EQ(photo.substr(0, 2), "\xFF\xD8");
  const std::string body = photo.substr(2);  // the segments after the start of image
  // An application segment of `size` bytes (its length field included).
  auto segment = [](u8 marker, size_t size) {
    std::string s = "\xFF";
    s += static_cast<char>(marker);
    s += static_cast<char>((size >> 8) & 0xFF);
    s += static_cast<char>(size & 0xFF);
    s += std::string(size - 2, 'x');
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool has_date;
  };
  const Case kCases[] = {
      {"plain", photo, true},
      // The EXIF segment begins far beyond the first piece that is read.
      {"after big segments", "\xFF\xD8" + segment(0xE2, 60000) + segment(0xED, 30000) + body, true},
      {"after 240 KB",
       "\xFF\xD8" + segment(0xE2, 60000) + segment(0xE2, 60000) + segment(0xE2, 60000) + segment(0xE2, 60000) + body,
       true},
      // Fill bytes before a marker.
      {"fill bytes", "\xFF\xD8\xFF" + body, true},
      // An end of image before the scan is passed over by the EXIF reader.
      {"early end", "\xFF\xD8\xFF\xD9" + body, true},
      // The image data begins before any EXIF segment.
      {"scan first", "\xFF\xD8" + segment(0xDA, 20) + body, false},
      // Cut inside the EXIF segment, and just after it.
      {"cut inside", photo.substr(0, 500), false},
      {"not a jpeg", "GIF89a" + body, false},
  };
  const std::string dir = testsupport::MakeTempDir("sievephoto");
  for (const Case& c : kCases) {
    const std::string path = dir + "/" + c.name + ".jpg";
    testsupport::WriteFile(path, c.bytes);
    const sFacts facts = FromSievePhoto(Internal(path));
    EXPECT_EQ(facts.has_date, c.has_date) << c.name;
    if (c.has_date) {
      EXPECT_EQ(facts.seconds, cDateTime(2008, 10, 22, 16, 28, 39).Seconds()) << c.name;
    }
  }
}

}  // namespace

// A loaded photo is sieved as the user sees it: a tag typed and a position and date set since the
// last save count; the file, which has none of them yet, does not.
TEST(SievePhotoImage, AnswersWhatThePhotoHoldsInMemoryNotItsFile) {
  const std::string dir = testsupport::MakeTempDir("sieveshown");
  const std::string path = testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/hopper.jpg");
  const std::string file_before = testsupport::ReadFile(path);
  cImageBaseJpg photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(path)), 0);
  cSievePhotoImage bare(photo);
  double lat = 0, lon = 0;
  EXPECT_LT(bare.GpsPosition(lat, lon), 0) << "the file has no position";

  photo.Document()
      .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"Place", cMarkupTag::kAddAppend)
      ->SetText(u"Rome");
  ASSERT_EQ(photo.SetGpsLocation(cCoordinate(41.9, 12.5)), 0);
  ASSERT_EQ(SetDateTaken(photo.ExifSegment(), cDateTime(2019, 4, 21, 10, 30, 0)), 0);

  cImgCompare tags;
  ASSERT_EQ(tags.SetTextCriteria(u"rome", false, false, false), 0);
  tags.SetTextTargets(false, true, false);
  cImgCompare near;
  near.SetGps(cCoordinate(41.9, 12.5), 1.0);
  cImgCompare day;
  day.SetDayRange(cDateTime(2019, 4, 21, 0, 0, 0), cDateTime(2019, 4, 21, 0, 0, 0), false, true);
  const struct {
    const char* name;
    const cImgCompare& criteria;
  } kCases[] = {{"tag", tags}, {"position", near}, {"date taken", day}};
  for (const auto& c : kCases) {
    cSievePhotoImage shown(photo);
    cSievePhotoFile file(photo.FileName());
    EXPECT_EQ(c.criteria.Match(shown), 0) << c.name;
    EXPECT_NE(c.criteria.Match(file), 0) << c.name << ": the file is not saved yet";
  }
  EXPECT_EQ(testsupport::ReadFile(path), file_before) << "sieving writes nothing";
}
