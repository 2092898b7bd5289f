// The directory loader: loading a tree with progress, the directory sieve's criteria pass, prune
// phase and time pass, run on a generated tree of real photos.
#include "scan/DirectoryLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "foundation/ErrorMsg.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/ImgCompare.h"
#include "scan/ScanTestTree.h"
#include "scan/SievePhoto.h"
#include "support/RecordingTarget.h"

namespace {

using namespace scantest;
using cBranch = cDirectoryLoadBase::cDirectoryTreeBranch;

// Records what the window would be told.
class cTestLoad : public cDirectoryLoad {
 public:
  cTestLoad() : cDirectoryLoad(nullptr, kJpegPattern) {}
  void ShowStatus(const std::u16string& text) override { statuses.push_back(text); }
  void ShowProgress(i32 percent) override { progress.push_back(percent); }
  void ProcessEvents() override { ++events; }
  void ShowPreview() override { ++calls[u"ShowPreview"]; }
  void PreviewReset() override { ++calls[u"PreviewReset"]; }
  void SuspendSync() override { ++calls[u"SuspendSync"]; }
  void ResumeSync() override { ++calls[u"ResumeSync"]; }
  void FixActive() override { ++calls[u"FixActive"]; }
  std::unique_ptr<cSievePhoto> MakeSievePhoto(cDirectoryTreeBranch& branch, const cFilenameString& name,
                                              bool needsData) override {
    ++made;
    return cDirectoryLoad::MakeSievePhoto(branch, name, needsData);
  }
  std::vector<std::u16string> statuses;
  std::vector<i32> progress;
  int events = 0;
  int made = 0;
  std::map<std::u16string, int> calls;
};

struct sPopups {
  sPopups() { ErrorReporter().SetRootVisible(&target); }
  ~sPopups() { ErrorReporter().SetRootVisible(nullptr); }
  cRecordingTarget target;
};

// The loaded tree of MakeTree (the scan-tests' tree; Denied's subfolders are refused).
struct sLoaded {
  explicit sLoaded(const std::string& tag) : tree(MakeTree(tag)) {
    storage.refuse_folders_.push_back(tree.rootInternal + u"Denied\\");
    loaded = loader.LoadDirectory(tree.rootInternal);
  }
  // The record of a file below the root ("Mixed/c.jpg"), or nullptr.
  cDirectoryLoadBase::sFile* Record(const std::string& relative) {
    std::u16string want = tree.rootInternal;
    for (char c : relative) want += c == '/' ? u'\\' : static_cast<char16_t>(c);
    cDirectoryLoadBase::sFile* found = nullptr;
    loader.Root()->ForEach([&](cBranch* b) {
      for (auto* f : b->Files())
        if (f->name == want) found = f;
    });
    return found;
  }
  // The selected files, relative to the root, in tree order.
  std::vector<std::string> Selected() {
    cFileList names(0);
    loader.Root()->CollectNames(names, true, true);
    std::vector<std::string> out;
    for (const cFilenameString& n : names) {
      std::string rel;
      for (char16_t c : n.substr(tree.rootInternal.size())) rel += c == u'\\' ? '/' : static_cast<char>(c);
      out.push_back(rel);
    }
    return out;
  }
  sPopups popups;
  sTree tree;
  cScriptedStorage storage;
  cTestLoad loader;
  i32 loaded = 0;
};

using tNames = std::vector<std::string>;

TEST(DirectoryLoad, LoadingScansPrunesCountsAndFinishes) {
  sLoaded s("load");
  EXPECT_EQ(s.loaded, 7);
  cBranch* root = s.loader.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(s.loader.Highlighted(), root);
  EXPECT_TRUE(root->IsExpanded());
  EXPECT_EQ(s.loader.statuses.back(), u"7 pictures, 0 selected, 0 hidden");
  // Branches without photos are gone before the preview is shown.
  int branches = 0;
  root->ForEach([&](cBranch*) { ++branches; });
  EXPECT_EQ(branches, 8);
  EXPECT_EQ(s.loader.calls[u"SuspendSync"], 1);
  EXPECT_EQ(s.loader.calls[u"ResumeSync"], 1);
  EXPECT_EQ(s.loader.calls[u"ShowPreview"], 1);
  EXPECT_EQ(s.loader.calls[u"FixActive"], 1);
  EXPECT_FALSE(s.loader.Changed(false));
  EXPECT_EQ(s.loader.ProgressCount(), 0);
  EXPECT_EQ(s.loader.ProgressTotal(), 0);
  EXPECT_EQ(s.popups.target.shown.size(), 1u);  // the refused folder, once
}

TEST(DirectoryLoad, MissingDirectoryKeepsThePreviousTree) {
  sLoaded s("missing");
  cBranch* before = s.loader.Root();
  EXPECT_EQ(s.loader.LoadDirectory(s.tree.rootInternal + u"NoSuchFolder\\"), rc::kNotFound);
  EXPECT_EQ(s.loader.Root(), before);
  // A photo file is not a directory either.
  EXPECT_EQ(s.loader.LoadDirectory(s.tree.rootInternal + u"b.jpg"), rc::kNotFound);
  EXPECT_EQ(s.loader.Root(), before);
  EXPECT_EQ(s.loader.LoadDirectory(u""), rc::kFail);
  EXPECT_EQ(s.loader.Root(), before);
}

TEST(DirectoryLoad, ScanReportsEveryTwentyFiveDirectoriesAndProcessesEvents) {
  const std::string base = testsupport::MakeTempDir("many25");
  for (int i = 0; i < 59; ++i) fs::create_directory(base + "/d" + std::to_string(i));
  CopyPhoto("Sony.jpg", base + "/d3/p.jpg");
  cTestLoad loader;
  EXPECT_EQ(loader.LoadDirectory(Internal(base + "/")), 1);
  // 60 directories with the root: two status lines while scanning, then pruning.
  const std::vector<std::u16string> expected{u"", u"25 directories scanned.", u"50 directories scanned.",
                                             u"Pruning 60 branches ...", u"1 pictures, 0 selected, 0 hidden"};
  EXPECT_EQ(loader.statuses, expected);
  EXPECT_GE(loader.events, 2);  // while scanning (pruned empty branches give their step back)
  EXPECT_EQ(loader.Root()->ChildCount(), 1);
}

TEST(DirectoryLoad, SieveDateWindowIncludesBothEnds) {
  sLoaded s("window");
  // b.jpg was taken at 2008-10-22 16:28:39, c.jpg at 16:46:53.
  struct Case {
    cDateTime from, to;
    tNames selected;
  };
  const Case kCases[] = {
      {cDateTime(2008, 10, 22, 16, 28, 39), cDateTime(2008, 10, 22, 16, 46, 53), {"b.jpg", "Mixed/c.jpg"}},
      {cDateTime(2008, 10, 22, 16, 28, 40), cDateTime(2008, 10, 22, 16, 46, 52), {}},
      {cDateTime(2008, 10, 22, 16, 0, 0), cDateTime(2008, 10, 22, 16, 28, 39), {"b.jpg"}},
  };
  for (const Case& c : kCases) {
    (void)s.loader.UnselectAll();
    cImgCompare criteria;
    criteria.SetDateRange(c.from, c.to, false, true);
    EXPECT_EQ(s.loader.Sieve(criteria), static_cast<i32>(c.selected.size()));
    EXPECT_EQ(s.Selected(), c.selected);
  }
}

TEST(DirectoryLoad, SieveReportsProgressAndStatus) {
  sLoaded s("progress");
  s.loader.statuses.clear();
  const int eventsBefore = s.loader.events;
  cImgCompare criteria;
  criteria.SetTextCriteria(u"c.jpg", false, false, false);
  criteria.SetTextTargets(false, false, true);
  criteria.SetTimePass(false, true, 60);
  EXPECT_GE(s.loader.Sieve(criteria), 1);
  ASSERT_GE(s.loader.statuses.size(), 4u);
  EXPECT_EQ(s.loader.statuses[0], u"Sieving 7 files ...");
  EXPECT_EQ(s.loader.statuses[1], u"Pruning 8 branches ...");
  EXPECT_EQ(s.loader.statuses[2], u"Checking time of 7 files ...");
  EXPECT_EQ(s.loader.statuses.back().substr(0, 11), u"7 pictures,");
  // Pending events after each of the 8 branches, in both passes.
  EXPECT_GE(s.loader.events - eventsBefore, 2 * 7);
  EXPECT_TRUE(s.loader.Changed(true));
}

TEST(DirectoryLoad, TimeToleranceWidensTheSelectionFromAMatchingPhoto) {
  // Only b.jpg is taken in the minute 16:28; c.jpg was taken 18 minutes 14 seconds later.
  struct Case {
    i64 tolerance;
    tNames selected;
  };
  const Case kCases[] = {
      {30 * 60, {"b.jpg", "Mixed/c.jpg"}},
      {18 * 60 + 14, {"b.jpg", "Mixed/c.jpg"}},  // the window's end is included
      {18 * 60 + 13, {"b.jpg"}},
      {0, {"b.jpg"}},  // no time pass
  };
  sLoaded s("tolerance");
  for (const Case& c : kCases) {
    (void)s.loader.UnselectAll();
    cImgCompare criteria;
    criteria.SetDateRange(cDateTime(2008, 10, 22, 16, 28, 0), cDateTime(2008, 10, 22, 16, 29, 0), false, true);
    criteria.SetTimePass(true, false, c.tolerance);
    s.loader.Sieve(criteria);
    EXPECT_EQ(s.Selected(), c.selected) << c.tolerance;
    EXPECT_EQ(s.loader.PhotoTimes().Count(), c.tolerance ? 1 : 0);
  }
}

TEST(DirectoryLoad, TimePassReadsTheDateOfRecordsTheCriteriaDidNotNeed) {
  sLoaded s("unread");
  // A file-name criterion reads no EXIF data; the time pass must still know c.jpg's date taken.
  cImgCompare criteria;
  criteria.SetTextCriteria(u"/b.jpg", false, false, false);
  criteria.SetTextTargets(false, false, true);
  ASSERT_FALSE(criteria.NeedsPhotoData());
  criteria.SetTimePass(true, false, 30 * 60);
  s.loader.Sieve(criteria);
  EXPECT_EQ(s.Selected(), (tNames{"b.jpg", "Mixed/c.jpg"}));
}

TEST(DirectoryLoad, FileTimesWidenToFilesCreatedNearASelectedOne) {
  sLoaded s("filetimes");
  cImgCompare criteria;
  criteria.SetTextCriteria(u"deep", false, false, true);
  criteria.SetTextTargets(false, false, true);
  // Every copy of the tree was made within moments of the others.
  criteria.SetTimePass(false, true, 3600);
  s.loader.Sieve(criteria);
  EXPECT_EQ(s.Selected().size(), 7u);
  EXPECT_EQ(s.loader.FileTimes().Count(), 1);  // only deep.jpg was a reference
}

TEST(DirectoryLoad, SecondSieveSelectsNothingNew) {
  sLoaded s("twice");
  cImgCompare criteria;
  criteria.SetDayRange(cDateTime(2008, 1, 1), cDateTime(2008, 12, 31), false, true);
  criteria.SetTimePass(true, false, 3600);
  const i32 first = s.loader.Sieve(criteria);
  const tNames after = s.Selected();
  EXPECT_EQ(first, static_cast<i32>(after.size()));
  EXPECT_EQ(after, (tNames{"a.jpeg", "b.jpg", "Deep/One/Two/Three/deep.jpg", "Mixed/c.jpg"}));
  EXPECT_EQ(s.loader.Sieve(criteria), 0);
  EXPECT_EQ(s.Selected(), after);
}

TEST(DirectoryLoad, HiddenRecordsAreNeitherMatchedNorTimeReferences) {
  sLoaded s("hidden");
  s.Record("b.jpg")->hidden = true;
  cImgCompare criteria;
  criteria.SetDateRange(cDateTime(2008, 10, 22, 16, 28, 0), cDateTime(2008, 10, 22, 16, 29, 0), false, true);
  criteria.SetTimePass(true, false, 3600);
  EXPECT_EQ(s.loader.Sieve(criteria), 0);
  EXPECT_FALSE(s.Record("b.jpg")->selected);
  EXPECT_FALSE(s.Record("Mixed/c.jpg")->selected);
  EXPECT_TRUE(s.Record("b.jpg")->hidden);
  EXPECT_EQ(s.loader.statuses.back(), u"7 pictures, 0 selected, 1 hidden");
}

TEST(DirectoryLoad, SieveOnlyAddsSelections) {
  sLoaded s("adds");
  s.Record("Mixed/d.jpg")->selected = true;
  cImgCompare criteria;  // no criterion: nothing matches
  EXPECT_EQ(s.loader.Sieve(criteria), 0);
  EXPECT_EQ(s.Selected(), (tNames{"Mixed/d.jpg"}));
  // Without photo data the criteria pass opens no file, but every visible record is offered.
  EXPECT_EQ(s.loader.made, 7);
}

TEST(DirectoryLoad, GpsRadiusExactlyOnTheEdgeIsSelected) {
  sLoaded s("radius");
  double lat = 0, lon = 0;
  cSievePhotoFile photo(s.tree.rootInternal + u"b.jpg");
  ASSERT_EQ(photo.GpsPosition(lat, lon), 0);
  const cCoordinate centre(43.46, 11.9);
  const double edge = centre.DistanceMiles(cCoordinate(lat, lon));
  struct Case {
    double radius;
    tNames selected;
  };
  // c.jpg lies a little farther from the centre than b.jpg.
  const Case kCases[] = {{edge, {"b.jpg"}}, {std::nextafter(edge, 0.0), {}}};
  for (const Case& c : kCases) {
    (void)s.loader.UnselectAll();
    cImgCompare criteria;
    criteria.SetGps(centre, c.radius);
    s.loader.Sieve(criteria);
    EXPECT_EQ(s.Selected(), c.selected) << c.radius;
  }
}

TEST(DirectoryLoad, BrokenJpegsSimplyDoNotMatch) {
  sLoaded s("broken");
  const std::string good = testsupport::ReadFile(Photo("DSCN0010.jpg"));
  Touch(s.tree.root + "/Broken/cut.jpg", good.substr(0, 300));
  Touch(s.tree.root + "/Broken/text.jpg", "this is not a JPEG");
  // The text file is no picture: it is left out of the tree and counted as unreadable. The cut
  // JPEG starts as one and is kept (its date simply cannot be read).
  ASSERT_EQ(s.loader.LoadCurrent(), 8);
  EXPECT_EQ(s.loader.UnreadableCount(), 1);
  EXPECT_NE(s.loader.StatusText().find(u"1 file could not be read: see the log"), std::u16string::npos);
  cImgCompare criteria;
  criteria.SetDayRange(cDateTime(2008, 10, 22), cDateTime(2008, 10, 22), false, true);
  criteria.SetGps(cCoordinate(43.4674, 11.8851), 100.0);
  criteria.SetTextCriteria(u"x", false, false, false);
  criteria.SetTextTargets(false, true, false);
  s.loader.Sieve(criteria);
  EXPECT_EQ(s.Selected(), (tNames{"b.jpg", "Mixed/c.jpg"}));
}

TEST(DirectoryLoad, SieveOfAnEmptyTreeDoesNothing) {
  cTestLoad loader;
  cImgCompare criteria;
  criteria.SetTextCriteria(u"a", false, false, false);
  criteria.SetTextTargets(false, false, true);
  EXPECT_EQ(loader.Sieve(criteria), 0);  // no tree at all
  const std::string base = testsupport::MakeTempDir("emptytree");
  fs::create_directories(base + "/a/b");
  EXPECT_EQ(loader.LoadDirectory(Internal(base + "/")), 0);
  loader.statuses.clear();
  EXPECT_EQ(loader.Sieve(criteria), 0);
  EXPECT_TRUE(loader.statuses.empty());
}

}  // namespace
