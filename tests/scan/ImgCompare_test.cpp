// The sieve criteria: the order of the criteria, date ranges, the text test (substring, whole word,
// regular expressions), tags, GPS radius, and real and broken JPEG files.
#include "scan/ImgCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "foundation/ErrorMsg.h"
#include "markup/MarkupTag.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/ScanTestTree.h"
#include "scan/SievePhoto.h"
#include "support/RecordingTarget.h"

namespace {

using scantest::Internal;
using scantest::Photo;

// A photo held in memory: each fact set or absent.
class cFakePhoto : public cSievePhoto {
 public:
  const cFilenameString& FileName() const override { return name; }
  i32 FileCreationTime(cDateTime& out) override {
    out = created;
    return Ok(out.IsValid());
  }
  i32 DateTaken(cDateTime& out) override {
    ++exif_reads;
    out = taken;
    return Ok(out.IsValid());
  }
  i32 GpsPosition(double& latitude, double& longitude) override {
    ++exif_reads;
    latitude = lat;
    longitude = lon;
    return Ok(has_gps);
  }
  cMarkupTag* Document() override { return document.ChildCount() ? &document : nullptr; }
  i32 NarrativeText(std::u16string& out) override {
    out = narrative;
    return narrative.empty() ? rc::kNotFound : 0;
  }
  cFilenameString name{u"\\photos\\trip\\IMG_0042.jpg"};
  cDateTime created;
  cDateTime taken;
  bool has_gps = false;
  double lat = 0, lon = 0;
  cMarkupTag document;
  std::u16string narrative;
  int exif_reads = 0;
};

struct sPopups {
  sPopups() { ErrorReporter().SetRootVisible(&target); }
  ~sPopups() { ErrorReporter().SetRootVisible(nullptr); }
  cRecordingTarget target;
};

TEST(ImgCompare, StartsEmptyAndMatchesNothing) {
  cImgCompare c;
  cFakePhoto p;
  p.taken = cDateTime(2020, 1, 1);
  EXPECT_EQ(c.Match(p), rc::kFail);
  EXPECT_FALSE(c.NeedsPhotoData());
  EXPECT_FALSE(c.Centre().IsValid());
  EXPECT_FALSE(c.DatesSet());
  EXPECT_EQ(c.TimeTolerance(), 0);
  // Only "Search Tags" with an empty text: nothing matches.
  c.SetTextTargets(false, true, false);
  ASSERT_EQ(p.document.ParseString(u"<Glimmerbox><grid><Place>Rome</Place></grid></Glimmerbox>"), 0);
  EXPECT_EQ(c.Match(p), rc::kFail);
}

TEST(ImgCompare, DayRangeIncludesBothEndsOfTheDay) {
  cImgCompare c;
  c.SetDayRange(cDateTime(2008, 10, 22, 13, 0, 0), cDateTime(2008, 10, 22, 9, 0, 0), false, true);
  struct Case {
    cDateTime time;
    bool in;
  };
  const Case cases[] = {
      {cDateTime(2008, 10, 22, 0, 0, 0), true},         {cDateTime(2008, 10, 22, 23, 59, 59), true},
      {cDateTime(2008, 10, 22, 23, 59, 59, 999), true}, {cDateTime(2008, 10, 21, 23, 59, 59, 999), false},
      {cDateTime(2008, 10, 23, 0, 0, 0), false},        {cDateTime(), false},  // not valid
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.InDateRange(k.time), k.in) << k.time.Year() << "-" << k.time.Day() << " " << k.time.Hour();
    cFakePhoto p;
    p.taken = k.time;
    EXPECT_EQ(c.Match(p) == 0, k.in);
  }
  EXPECT_TRUE(c.NeedsPhotoData());
}

TEST(ImgCompare, FileDateUsesTheCreationTime) {
  cImgCompare c;
  c.SetDayRange(cDateTime(2021, 3, 1), cDateTime(2021, 3, 31), true, false);
  cFakePhoto p;
  p.created = cDateTime(2021, 3, 31, 12, 0, 0);
  p.taken = cDateTime(1999, 1, 1);
  EXPECT_EQ(c.Match(p), 0);
  EXPECT_EQ(p.exif_reads, 0);  // the file date alone needs no EXIF data
  EXPECT_FALSE(c.NeedsPhotoData());
  p.created = cDateTime(2021, 4, 1, 0, 0, 0);
  EXPECT_EQ(c.Match(p), rc::kFail);
  // Without a file in storage there is no creation time.
  cSievePhotoFile gone(cFilenameString(u"\\no\\such\\file.jpg"));
  EXPECT_EQ(c.Match(gone), rc::kFail);
}

TEST(ImgCompare, TextTestTable) {
  struct Case {
    const char16_t* text;
    const char16_t* subject;
    bool caseSensitive, wholeWord, regex;
    bool match;
  };
  const Case cases[] = {
      {u"cat", u"The Cat sat", false, false, false, true},
      {u"cat", u"The Cat sat", true, false, false, false},
      {u"CAT", u"concatenate", false, false, false, true},
      {u"cat", u"concatenate", false, true, false, false},  // letters on both sides
      {u"cat", u"cat-food", false, true, false, true},      // punctuation after
      {u"cat", u"(cat)", false, true, false, true},
      {u"cat", u"cat5", false, true, false, true},  // a digit does not prevent a match
      {u"cat", u"5cats", false, true, false, false},
      {u"cat", u"cats and cat", false, true, false, true},  // the search goes on after a rejected one
      {u"cat", u"caté", false, true, false, false},         // a non-ASCII letter is a letter
      {u"straße", u"STRASSE STRAßE", false, false, false, true},
      {u"é", u"CAFÉ", false, false, false, true},
      {u"", u"anything", false, false, false, false},
      {u"x", u"", false, false, false, false},
      {u"^IMG_\\d{4}$", u"IMG_0042", false, false, true, true},
      {u"img", u"IMG_0042", false, false, true, false},  // case-sensitive by default
      {u"(?i)img", u"IMG_0042", false, false, true, true},
      {u"caf\\x{e9}", u"café au lait", false, false, true, true},
      {u"\U0001F600+", u"a\U0001F600\U0001F600b", false, false, true, true},  // whole characters
      {u"^.b$", u"\U0001F600b", false, false, true, true},
      {u"a",
       u"\xD800"
       u"a",
       false, false, true, true},  // a broken surrogate does not stop the search
      {u"\\bcat\\b", u"concatenate", false, false, true, false},
      {u"x*", u"", false, false, true, false},  // empty subjects never match
  };
  for (const Case& k : cases) {
    cImgCompare c;
    ASSERT_EQ(c.SetTextCriteria(k.text, k.caseSensitive, k.regex, k.wholeWord), 0);
    EXPECT_EQ(c.TextMatches(k.subject), k.match) << cCharString(k.text).size() << " text/subject #" << (&k - cases);
  }
}

TEST(ImgCompare, InvalidRegularExpressionIsShownOnceAndMatchesNothing) {
  sPopups popups;
  cImgCompare c;
  EXPECT_EQ(c.SetTextCriteria(u"([a", false, true, false), rc::kInvalid);
  c.SetTextTargets(false, false, true);
  cFakePhoto p;
  p.name = u"\\([a\\([a.jpg";
  EXPECT_EQ(c.Match(p), rc::kFail);
  EXPECT_FALSE(c.TextMatches(u"([a"));
  ASSERT_EQ(popups.target.shown.size(), 1u);
  EXPECT_NE(popups.target.shown[0].second.find(u"([a"), std::u16string::npos);
}

TEST(ImgCompare, FileNamesTagsAndNarrativeAreSearchedWhenAsked) {
  cFakePhoto p;
  ASSERT_EQ(p.document.ParseString(u"<Glimmerbox><grid><Place>Old%20Town</Place><Note>Rain</Note></grid>"
                                   u"<narrative>ignored here</narrative></Glimmerbox>"),
            0);
  p.narrative = u"We walked along the harbour.";
  struct Case {
    const char16_t* text;
    bool narrative, tags, fileNames;
    bool match;
  };
  const Case cases[] = {
      {u"Old Town", false, true, false, true},                                           // percent escapes removed
      {u"Old%20", false, true, false, false},  {u"Place", false, true, false, false},    // tag names are not searched
      {u"rain", false, true, false, true},     {u"Old Town", true, false, true, false},  // not a tag search
      {u"trip", false, false, true, true},                                               // the full path
      {u"trip", false, true, false, false},    {u"harbour", true, false, false, true},
      {u"harbour", false, true, true, false},
  };
  for (const Case& k : cases) {
    cImgCompare c;
    c.SetTextCriteria(k.text, false, false, true);
    c.SetTextTargets(k.narrative, k.tags, k.fileNames);
    EXPECT_EQ(c.Match(p) == 0, k.match) << (&k - cases);
    EXPECT_EQ(c.NeedsPhotoData(), k.narrative || k.tags);
  }
  cFakePhoto bare;  // no document, no narrative
  cImgCompare c;
  c.SetTextCriteria(u"Rain", false, false, false);
  c.SetTextTargets(true, true, false);
  EXPECT_EQ(c.Match(bare), rc::kFail);
}

TEST(ImgCompare, GpsRadiusIncludesAPhotoExactlyOnTheEdge) {
  cSievePhotoFile photo(cFilenameString(Internal(Photo("DSCN0010.jpg"))));
  double lat = 0, lon = 0;
  ASSERT_EQ(photo.GpsPosition(lat, lon), 0);
  EXPECT_NEAR(lat, 43.4674483333333, 1e-9);  // as exiftool reads it
  EXPECT_NEAR(lon, 11.8851266666639, 1e-9);
  const cCoordinate centre(43.5, 11.9);
  const double edge = centre.DistanceMiles(cCoordinate(lat, lon));
  ASSERT_GT(edge, 1.0);
  struct Case {
    double radius;
    bool match;
  };
  const Case cases[] = {{edge, true}, {std::nextafter(edge, 0.0), false}, {edge * 2, true}, {0.0, false}};
  for (const Case& k : cases) {
    cImgCompare c;
    c.SetGps(centre, k.radius);
    EXPECT_TRUE(c.NeedsPhotoData());
    EXPECT_EQ(c.Match(photo) == 0, k.match) << k.radius;
  }
  // A photo without GPS data fails the criterion; an invalid centre is no criterion.
  cSievePhotoFile noGps(cFilenameString(Internal(Photo("Nikon_D70.jpg"))));
  cImgCompare c;
  c.SetGps(centre, 20000.0);
  EXPECT_EQ(c.Match(noGps), rc::kFail);
  cCoordinate unset;
  unset.Clear();
  c.SetGps(unset, 20000.0);
  EXPECT_EQ(c.Match(photo), rc::kFail);
}

TEST(ImgCompare, DateTakenComesFromTheExifData) {
  cImgCompare c;
  c.SetDayRange(cDateTime(2008, 10, 22), cDateTime(2008, 10, 22), false, true);
  struct Case {
    const char* photo;
    bool match;
  };
  const Case cases[] = {{"DSCN0010.jpg", true},
                        {"DSCN0029.jpg", true},
                        {"Canon_40D.jpg", false},
                        {"landscape_1.jpg", false},  // no date taken: nothing is invented
                        {"hopper.jpg", false}};
  for (const Case& k : cases) {
    cSievePhotoFile p(cFilenameString(Internal(Photo(k.photo))));
    EXPECT_EQ(c.Match(p) == 0, k.match) << k.photo;
  }
}

TEST(ImgCompare, BrokenJpegsSimplyDoNotMatch) {
  namespace fs = std::filesystem;
  cImgCompare c;
  c.SetDayRange(cDateTime(1900, 1, 1), cDateTime(2100, 12, 31), false, true);
  c.SetGps(cCoordinate(0, 0), 30000.0);
  c.SetTextCriteria(u"a", false, false, false);
  c.SetTextTargets(true, true, false);
  // Reading every malformed file must not crash; these hold no usable EXIF data at all.
  for (const auto& entry : fs::recursive_directory_iterator(testsupport::FixturesDir() + "/malformed-reported")) {
    if (!entry.is_regular_file()) continue;
    cSievePhotoFile p(cFilenameString(Internal(entry.path().string())));
    (void)c.Match(p);
  }
  const std::string dir = testsupport::MakeTempDir("broken");
  testsupport::WriteFile(dir + "/text.jpg", "this is not a JPEG file at all");
  // (A file whose stream breaks only after its EXIF segment keeps that segment's data.)
  for (const std::string& path : {testsupport::FixturesDir() + "/malformed-reported/exiv2-bug1247.jpg",
                                  dir + "/text.jpg", dir + "/missing.jpg"}) {
    cSievePhotoFile p(cFilenameString(Internal(path)));
    EXPECT_EQ(c.Match(p), rc::kFail) << path;
    EXPECT_FALSE(p.HasExif()) << path;
  }
}

TEST(ImgCompare, TagsAreReadFromTheUserCommentOfARealFile) {
  const std::string dir = testsupport::MakeTempDir("tags");
  const std::string path = dir + "/tagged.jpg";
  scantest::CopyPhoto("Canon_40D.jpg", path);
  const std::string command =
      "exiftool -q -overwrite_original '-UserComment=<Glimmerbox><grid><Place>Caf%C3%A9%20"
      "Central</Place></grid></Glimmerbox>' '" +
      path + "'";
  ASSERT_EQ(testsupport::RunCommand(command), 0);
  cSievePhotoFile p(cFilenameString(Internal(path)));
  ASSERT_NE(p.Document(), nullptr);
  cImgCompare c;
  c.SetTextCriteria(u"Central", true, false, true);
  c.SetTextTargets(false, true, false);
  EXPECT_EQ(c.Match(p), 0);
  c.SetTextCriteria(u"Centr", true, false, true);
  EXPECT_EQ(c.Match(p), rc::kFail);
}

TEST(ImgCompare, ResultsCountMatchesAndKeepTheFirst) {
  cImgCompare c;
  cFakePhoto a, b;
  c.NoteMatch(&a);
  c.NoteMatch(&b);
  EXPECT_EQ(c.MatchCount(), 2);
  EXPECT_EQ(c.FirstMatch(), &a);
  c.ResetResults();
  EXPECT_EQ(c.MatchCount(), 0);
  EXPECT_EQ(c.FirstMatch(), nullptr);
}

// The directory sieve's two passes over records, composed from the pieces: criteria first, then
// the time pass that widens the selection from the photo times of the selected records.
TEST(ImgCompare, TimeToleranceWidensTheSelectionFromAMatchingPhoto) {
  using cBranch = cDirectoryLoadBase::cDirectoryTreeBranch;
  const scantest::sTree tree = scantest::MakeTree("tolerance");
  cDirectoryLoadBase loader(nullptr, u"*.jpg;*.jpeg");
  ASSERT_GE(loader.CreateRoot(tree.rootInternal)->Scan(u"*.jpg;*.jpeg"), 0);
  loader.PrunePhase();
  // Only b.jpg (16:28:39) is taken in this minute; c.jpg was taken 18 minutes later.
  cImgCompare criteria;
  criteria.SetDateRange(cDateTime(2008, 10, 22, 16, 28, 0), cDateTime(2008, 10, 22, 16, 29, 0), false, true);
  criteria.SetTimePass(true, false, 30 * 60);
  loader.Root()->ForEach([&](cBranch* b) {
    for (auto* f : b->Files()) {
      cSievePhotoFile photo(f->name);
      f->TakePhotoTime(photo);
      if (!f->hidden && criteria.Match(photo) == 0) f->selected = true;
    }
  });
  cTimeArray photoTimes, fileTimes;
  loader.Root()->CollectPhotoTimes(photoTimes, true, true);
  photoTimes.Sort();
  ASSERT_EQ(photoTimes.Count(), 1);
  std::vector<std::u16string> widened;
  loader.Root()->ForEach([&](cBranch* b) {
    for (auto* f : b->Files()) {
      if (f->selected || f->hidden) continue;
      if (f->MatchTimes(fileTimes, criteria.TimeTolerance(), photoTimes) >= 0) {
        f->selected = true;
        widened.push_back(f->name);
      }
    }
  });
  EXPECT_EQ(widened, (std::vector<std::u16string>{tree.rootInternal + u"Mixed\\c.jpg"}));
  // 18 minutes 14 seconds apart: the window's end is included, one second less is not enough.
  cDirectoryLoadBase::sFile c;
  c.photoTime = cDateTime(2008, 10, 22, 16, 46, 53).Seconds();
  EXPECT_EQ(c.MatchTimes(fileTimes, 18 * 60 + 14, photoTimes), 0);
  EXPECT_EQ(c.MatchTimes(fileTimes, 18 * 60 + 13, photoTimes), rc::kFail);
}

}  // namespace
