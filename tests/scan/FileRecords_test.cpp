// File records of the scan: the time window search, time matching and the collect operations.
#include <gtest/gtest.h>

#include <random>

#include "scan/DirectoryLoadBase.h"
#include "scan/ScanTestTree.h"
#include "scan/SievePhoto.h"

namespace {

using sFile = cDirectoryLoadBase::sFile;
using sFileList = cDirectoryLoadBase::sFileList;

cTimeArray Times(std::initializer_list<i64> values) {
  cTimeArray a;
  for (i64 v : values) a.Add(v);
  a.Sort();
  return a;
}

TEST(FindTimeInWindow, FindsAnEntryWithinTheToleranceBothEndsIncluded) {
  struct Case {
    std::vector<i64> times;
    i64 tolerance;
    i64 time;
    bool found;
  };
  const Case cases[] = {
      {{}, 1000, 5, false},
      {{100}, 10, 90, true},   // lower end
      {{100}, 10, 110, true},  // upper end
      {{100}, 10, 89, false},
      {{100}, 10, 111, false},
      {{100}, 0, 100, true},  // tolerance 0: identical seconds only
      {{100}, 0, 101, false},
      {{10, 20, 30, 40, 50}, 2, 31, true},
      {{10, 20, 30, 40, 50}, 2, 35, false},  // between two entries
      {{10, 20, 30, 40, 50}, 2, 5, false},   // below all
      {{10, 20, 30, 40, 50}, 2, 60, false},  // above all
      {{10, 20, 30, 40, 50}, 2, 52, true},   // last entry
      {{10, 20, 30, 40, 50}, 2, 8, true},    // first entry
      {{5, 5, 5, 9}, 0, 5, true},
      {{-50, 0}, 10, -45, true},     // times before 1970
      {{100}, INT64_MAX, -5, true},  // a huge tolerance does not wrap around
  };
  for (const Case& c : cases) {
    cTimeArray a;
    for (i64 t : c.times) a.Add(t);
    a.Sort();
    const i32 at = FindTimeInWindow(a, c.tolerance, c.time);
    EXPECT_EQ(at >= 0, c.found) << "time " << c.time << " tolerance " << c.tolerance;
    if (at >= 0) {
      EXPECT_LE(std::llabs(a[at] - c.time), c.tolerance);
    }
  }
}

TEST(FindTimeInWindow, AgreesWithALinearSearchOnRandomArrays) {
  std::mt19937_64 random(20240305);
  for (int round = 0; round < 3000; ++round) {
    cTimeArray a;
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) a.Add(static_cast<i64>(random() % 2000) + 1);
    a.Sort();
    const i64 tolerance = static_cast<i64>(random() % 30);
    const i64 time = static_cast<i64>(random() % 2100) - 50;
    bool expected = false;
    for (int i = 0; i < a.Count(); ++i) expected |= a[i] >= time - tolerance && a[i] <= time + tolerance;
    const i32 at = FindTimeInWindow(a, tolerance, time);
    ASSERT_EQ(at >= 0, expected) << "round " << round;
    if (at >= 0) {
      ASSERT_LE(std::llabs(a[at] - time), tolerance);
    }
  }
}

TEST(TimeArray, NeverHoldsZero) {
  cTimeArray a;
  a.Add(0);
  a.Add(7);
  EXPECT_EQ(a.Count(), 1);
  a.Clear();
  EXPECT_TRUE(a.Empty());
}

TEST(FileRecord, MatchTimesTriesTheFileTimeThenThePhotoTime) {
  sFile f;
  f.fileTime = 1000;
  f.photoTime = 5000;
  const cTimeArray none;
  EXPECT_EQ(f.MatchTimes(none, 100, none), rc::kFail);
  EXPECT_EQ(f.MatchTimes(Times({10, 950}), 100, none), 1);
  EXPECT_EQ(f.MatchTimes(Times({10}), 100, Times({4000, 5050})), 1);  // file time fails, photo time matches
  EXPECT_EQ(f.MatchTimes(Times({10}), 100, Times({4000})), rc::kFail);
  EXPECT_EQ(f.MatchTimes(none, 0, Times({5000})), 0);
  // An unknown time is never compared: a reference near 1970 does not match it.
  sFile unknown;
  EXPECT_EQ(unknown.MatchTimes(Times({50}), 100, Times({50})), rc::kFail);
}

TEST(FileRecord, ConstructionReadsTheFileTime) {
  const std::string dir = testsupport::MakeTempDir("record");
  scantest::CopyPhoto("Sony.jpg", dir + "/p.jpg");
  const sFile f(cFilenameString(scantest::Internal(dir + "/p.jpg")));
  EXPECT_GT(f.fileTime, 1600000000);  // the copy was made just now
  EXPECT_EQ(f.photoTime, 0);
  EXPECT_FALSE(f.selected);
  EXPECT_FALSE(f.hidden);
  const sFile missing(cFilenameString(scantest::Internal(dir + "/gone.jpg")));
  EXPECT_EQ(missing.fileTime, 0);
  sFile copy;
  copy.Assign(f);
  EXPECT_TRUE(copy.SameFile(f));
  EXPECT_EQ(copy.fileTime, f.fileTime);
  EXPECT_TRUE(missing.OrdersBefore(f) != f.OrdersBefore(missing));
}

TEST(FileRecord, TakePhotoTimeReadsTheDateTakenOnce) {
  const std::string path = scantest::Photo("DSCN0010.jpg");
  sFile f(cFilenameString(scantest::Internal(path)));
  cSievePhotoFile photo(f.name);
  ASSERT_EQ(f.TakePhotoTime(photo), 0);
  EXPECT_EQ(f.photoTime, cDateTime(2008, 10, 22, 16, 28, 39).Seconds());
  // A time already read is kept, whatever the photo says.
  cSievePhotoFile other(cFilenameString(scantest::Internal(scantest::Photo("Sony.jpg"))));
  EXPECT_EQ(f.TakePhotoTime(other), 0);
  EXPECT_EQ(f.photoTime, cDateTime(2008, 10, 22, 16, 28, 39).Seconds());
  // A photo without a date taken leaves it 0.
  sFile undated(cFilenameString(scantest::Internal(scantest::Photo("landscape_1.jpg"))));
  cSievePhotoFile none(undated.name);
  EXPECT_EQ(undated.TakePhotoTime(none), rc::kFail);
  EXPECT_EQ(undated.photoTime, 0);
}

TEST(FileRecordList, CollectOperationsFilterSelectedAndHidden) {
  sFileList list;
  const char* photos[] = {"DSCN0010.jpg", "DSCN0029.jpg", "Sony.jpg", "landscape_1.jpg"};
  for (const char* p : photos) list.AddFile(cFilenameString(scantest::Internal(scantest::Photo(p))));
  ASSERT_EQ(list.Count(), 4);
  list.At(0)->selected = true;
  list.At(1)->selected = true;
  list.At(1)->hidden = true;    // selected but hidden
  list.At(3)->selected = true;  // no date taken

  struct Case {
    bool selectedOnly;
    bool skipHidden;
    int names;
    int photoTimes;
  };
  const Case cases[] = {{false, false, 4, 3}, {true, false, 3, 2}, {true, true, 2, 1}, {false, true, 3, 2}};
  for (const Case& c : cases) {
    cFileList names(0);
    int added = 0;
    for (const sFile* f : list) added += f->AddNameIf(names, c.selectedOnly, c.skipHidden);
    EXPECT_EQ(added, c.names);
    EXPECT_EQ(static_cast<int>(names.Count()), c.names);
    cTimeArray photoTimes;
    list.CollectPhotoTimes(photoTimes, c.selectedOnly, c.skipHidden);
    EXPECT_EQ(photoTimes.Count(), c.photoTimes) << c.selectedOnly << c.skipHidden;
    cTimeArray fileTimes;
    list.CollectFileTimes(fileTimes, c.selectedOnly, c.skipHidden);
    EXPECT_EQ(fileTimes.Count(), c.names);
  }
  cFileList all(0);
  list.CollectNames(all);
  ASSERT_EQ(all.Count(), 4u);
  EXPECT_NE(all[2].find(u"Sony.jpg"), std::u16string::npos);  // list order kept
}

// The photo classes may install their own transient photo; records then read through it.
TEST(FileRecordList, TransientPhotoMakerCanBeReplaced) {
  struct cFixedDate : cSievePhotoFile {
    using cSievePhotoFile::cSievePhotoFile;
    i32 DateTaken(cDateTime& out) override {
      out = cDateTime(2020, 1, 2, 3, 4, 5);
      return 0;
    }
  };
  cDirectoryLoadBase::SetTransientPhotoMaker(
      [](const cFilenameString& name) -> std::unique_ptr<cSievePhoto> { return std::make_unique<cFixedDate>(name); });
  sFile f;
  f.name = u"\\nowhere\\x.jpg";
  cTimeArray times;
  EXPECT_EQ(f.AddPhotoTimeIf(times, false, false), 1);
  cDirectoryLoadBase::SetTransientPhotoMaker(nullptr);
  ASSERT_EQ(times.Count(), 1);
  EXPECT_EQ(times[0], cDateTime(2020, 1, 2, 3, 4, 5).Seconds());
}

}  // namespace
