// The directory tree: scanning a generated tree of real photos, pruning, labels and colours, the
// remove, selection and check commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "foundation/ErrorMsg.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/ScanTestTree.h"
#include "scan/view/TreeControlRows.h"
#include "support/RecordingTarget.h"

namespace {

using namespace scantest;
using cBranch = cDirectoryLoadBase::cDirectoryTreeBranch;

constexpr const char16_t* kPattern = u"*.jpg;*.jpeg";

class cTestLoader : public cDirectoryLoadBase {
 public:
  // The branches show in `tree` (nullptr: in rows in memory).
  explicit cTestLoader(cControlTreeBase* tree = nullptr)
      : cDirectoryLoadBase(tree ? std::make_unique<cTreeControlRows>(*tree) : nullptr, kPattern) {}
  void ShowStatus(const std::u16string& text) override { status = text; }
  void ShowPreview() override { ++previews; }
  i32 AddPhotos(const cFileList& names) override {
    for (const cFilenameString& n : names) added.push_back(n);
    return static_cast<i32>(names.Count());
  }
  std::u16string status;
  int previews = 0;
  std::vector<std::u16string> added;
};

// Popups go to a recorder for the life of a test.
struct sPopups {
  sPopups() { ErrorReporter().SetRootVisible(&target); }
  ~sPopups() { ErrorReporter().SetRootVisible(nullptr); }
  cRecordingTarget target;
};

// The branch for a path below the root ("" is the root, "Mixed/Inner" a descendant), or nullptr.
cBranch* Find(cDirectoryLoadBase& loader, const std::u16string& rootInternal, const std::string& relative) {
  std::u16string want = rootInternal;
  for (char c : relative) want += c == '/' ? u'\\' : static_cast<char16_t>(c);
  if (!relative.empty()) want += u'\\';
  cBranch* found = nullptr;
  if (loader.Root())
    loader.Root()->ForEach([&](cBranch* b) {
      if (b->Path() == want) found = b;
    });
  return found;
}

std::vector<std::u16string> FileNames(const cBranch& b) {
  std::vector<std::u16string> out;
  for (const auto* f : b.Files()) {
    std::u16string name;
    f->name.FileName(name);
    out.push_back(name);
  }
  return out;
}

// Scans the tree the way loading does: scan, prune, counts.
struct sScanned {
  explicit sScanned(const std::string& tag) : tree(MakeTree(tag)) {
    storage.refuse_folders_.push_back(tree.rootInternal + u"Denied\\");
    scan_result = loader.CreateRoot(tree.rootInternal)->Scan(kPattern);
    loader.PrunePhase();
    loader.Root()->UpdateCounts();
  }
  cBranch* operator()(const std::string& relative) { return Find(loader, tree.rootInternal, relative); }
  sPopups popups;
  sTree tree;
  cScriptedStorage storage;
  cControlTreeBase control{nullptr};
  cTestLoader loader{&control};
  i32 scan_result = 0;
};

TEST(DirectoryTree, ScanListsPhotosByTitleAndSkipsEmptyHiddenAndLinkedFolders) {
  sScanned s("scan");
  cBranch* root = s.loader.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(FileNames(*root), (std::vector<std::u16string>{u"a.jpeg", u"b.jpg"}));
  // Kept: the chain down to the deep folder, Denied with what it had, Mixed and Inner.
  std::vector<std::u16string> paths;
  root->ForEach([&](cBranch* b) { paths.push_back(b->Path().substr(s.tree.rootInternal.size())); });
  EXPECT_EQ(paths,
            (std::vector<std::u16string>{u"", u"Deep\\", u"Deep\\One\\", u"Deep\\One\\Two\\",
                                         u"Deep\\One\\Two\\Three\\", u"Denied\\", u"Mixed\\", u"Mixed\\Inner\\"}));
  EXPECT_EQ(FileNames(*s("Mixed")), (std::vector<std::u16string>{u"c.jpg", u"d.jpg"}));
  EXPECT_EQ(root->OwnFiles() + root->SubtreeFiles(), 7);
  // The tree control holds one branch per directory branch, nested the same way.
  EXPECT_EQ(s.control.BranchCount(), 1);
  EXPECT_EQ(s.control.Branch(0)->ChildCount(), 3);
  EXPECT_EQ(cTreeControlRows::BranchOf(s("Deep/One/Two")->Row())->ParentBranch(),
            cTreeControlRows::BranchOf(s("Deep/One")->Row()));
}

TEST(DirectoryTree, UnreadableFolderIsReportedOnceAndTheScanGoesOn) {
  sScanned s("denied");
  // Denied keeps its own photo; its subfolder was never scanned; Mixed (after it) was.
  ASSERT_NE(s("Denied"), nullptr);
  EXPECT_EQ(FileNames(*s("Denied")), (std::vector<std::u16string>{u"x.jpg"}));
  EXPECT_EQ(s("Denied/Inner"), nullptr);
  EXPECT_NE(s("Mixed/Inner"), nullptr);
  ASSERT_EQ(s.popups.target.shown.size(), 1u);
  EXPECT_NE(s.popups.target.shown[0].second.find(u"/Denied/"), std::u16string::npos);
  // The root's count leaves out the folder that failed (its error replaced its count).
  EXPECT_EQ(s.scan_result, 6);
}

TEST(DirectoryTree, FolderWhoseFilesCannotBeListedKeepsNothing) {
  sPopups popups;
  const sTree tree = MakeTree("nofiles");
  cScriptedStorage storage;
  storage.refuse_files_.push_back(tree.rootInternal + u"Mixed\\");
  cTestLoader loader;
  cDirectoryLoadBase::cTreeViewFile* root = loader.CreateRoot(tree.rootInternal);
  (void)root->Scan(kPattern);  // the refused folder fails its part of the scan; the rest is checked below
  loader.PrunePhase();
  EXPECT_EQ(Find(loader, tree.rootInternal, "Mixed"), nullptr);  // Inner was never reached
  EXPECT_NE(Find(loader, tree.rootInternal, "Deep/One/Two/Three"), nullptr);
  EXPECT_EQ(popups.target.shown.size(), 1u);
  // A root that cannot be listed answers the error code.
  storage.refuse_files_.push_back(tree.rootInternal);
  EXPECT_EQ(loader.CreateRoot(tree.rootInternal)->Scan(kPattern), rc::kMissing);
}

// Root lists any folder, whatever its permissions; a test run as root scans as an ordinary user
// (the effective user only, restored afterwards), so the folder is as unreadable as for a user.
class cAsOrdinaryUser {
 public:
  static constexpr uid_t kNobody = 65534;
  cAsOrdinaryUser() : switched_(::geteuid() == 0 && ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0) {}
  ~cAsOrdinaryUser() {
    if (switched_) {
      (void)::seteuid(0);
      (void)::setegid(0);
    }
  }
  cAsOrdinaryUser(const cAsOrdinaryUser&) = delete;
  cAsOrdinaryUser& operator=(const cAsOrdinaryUser&) = delete;
  // Whether the folder permissions now hold for this process.
  bool Restricted() const { return switched_ || ::geteuid() != 0; }

 private:
  bool switched_;
};

TEST(DirectoryTree, FolderWithoutReadPermissionIsReportedOnceAndTheScanGoesOn) {
  sPopups popups;
  // A folder every user can pass through, so that only the one without permission is unreadable.
  std::string base = (fs::temp_directory_path() / "glimmerbox-perm-XXXXXX").string();
  ASSERT_NE(::mkdtemp(base.data()), nullptr);
  fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const sTree tree = MakeTree("chmod", base);
  fs::permissions(tree.root + "/Mixed", fs::perms::none);
  cTestLoader loader;
  i32 found = 0;
  bool restricted = false;
  {
    cAsOrdinaryUser user;
    restricted = user.Restricted();
    found = loader.CreateRoot(tree.rootInternal)->Scan(kPattern);
  }
  loader.PrunePhase();
  fs::permissions(tree.root + "/Mixed", fs::perms::owner_all);
  fs::remove_all(base);
  // (UnreadableFolderIsReportedOnceAndTheScanGoesOn covers this through the file-storage double.)
  if (!restricted) GTEST_SKIP() << "running as root without the right to act as another user";
  EXPECT_EQ(Find(loader, tree.rootInternal, "Mixed"), nullptr);
  EXPECT_NE(Find(loader, tree.rootInternal, "Deep/One/Two/Three"), nullptr);
  EXPECT_NE(Find(loader, tree.rootInternal, "Denied/Inner"), nullptr);
  ASSERT_EQ(popups.target.shown.size(), 1u);
  EXPECT_NE(popups.target.shown[0].second.find(u"/Mixed/"), std::u16string::npos);
  // Everything but Mixed's three photos (c, d and Inner's e).
  EXPECT_EQ(found, 5);
}

TEST(DirectoryTree, ManySubfoldersAreScannedOnlyWhenTheUserAgrees) {
  const std::string base = testsupport::MakeTempDir("many");
  for (int i = 0; i < cDeviceFileStorageBase::kSubfolderQuestionLimit; ++i)
    fs::create_directory(base + "/f" + std::to_string(i));
  CopyPhoto("Sony.jpg", base + "/f7/p.jpg");
  const std::u16string root = Internal(base + "/");
  for (const i32 answer : {cDeviceFileStorageBase::kAnswerNo, cDeviceFileStorageBase::kAnswerYes}) {
    cScriptedStorage storage;
    storage.answer_ = answer;
    cTestLoader loader;
    const i32 found = loader.CreateRoot(root)->Scan(kPattern);
    EXPECT_EQ(storage.asked_, 1);
    EXPECT_EQ(found, answer == cDeviceFileStorageBase::kAnswerYes ? 1 : 0);
    EXPECT_EQ(loader.Root()->ChildCount(), answer == cDeviceFileStorageBase::kAnswerYes ? 800 : 0);
    loader.PrunePhase();
    EXPECT_EQ(loader.Root()->ChildCount(), answer == cDeviceFileStorageBase::kAnswerYes ? 1 : 0);
  }
}

TEST(DirectoryTree, PruneKeepsTheChainDownToTheDeepFolder) {
  sScanned s("prune");
  for (const char* p : {"Deep", "Deep/One", "Deep/One/Two"}) {
    ASSERT_NE(s(p), nullptr) << p;
    EXPECT_EQ(s(p)->OwnFiles(), 0) << p;
    EXPECT_EQ(s(p)->SubtreeFiles(), 1) << p;
  }
  EXPECT_EQ(s("Empty1"), nullptr);
  EXPECT_EQ(s("Empty2"), nullptr);
  EXPECT_EQ(s.loader.Root()->SubtreeFiles(), 5);
  // Pruning the pruned tree changes nothing.
  EXPECT_EQ(s.loader.Root()->Prune(), 7);
}

TEST(DirectoryTree, LabelsCountPicturesSelectedAndHidden) {
  sScanned s("labels");
  cBranch* mixed = s("Mixed");
  mixed->Files().At(0)->selected = true;
  mixed->Files().At(1)->hidden = true;
  s.loader.Root()->Prune();
  EXPECT_EQ(mixed->Text(), u"Mixed (2 pictures, 1 selected, 1 hidden)");
  EXPECT_EQ(s("Deep")->Text(), u"Deep (0 pictures, 0 selected, 0 hidden)");
  EXPECT_EQ(s.loader.Root()->Text(), u"Pictures (2 pictures, 0 selected, 0 hidden)");
  EXPECT_EQ(s.loader.Root()->Hint(), u"1 total selected, 1 hidden.");
  EXPECT_EQ(mixed->Hint(), u"1 total selected, 1 hidden.");
  EXPECT_EQ(s.loader.StatusText(), u"7 pictures, 1 selected, 1 hidden");
  std::u16string debug;
  mixed->WriteDebugText(debug);
  EXPECT_EQ(debug, u"Mixed (2 pictures, 1 selected, 1 hidden), file=" + s.tree.rootInternal + u"Mixed\\");
}

TEST(DirectoryTree, FontColourTellsWhereTheSelectedPhotosAre) {
  sScanned s("colours");
  auto select = [&](const char* branch, int index) { s(branch)->Files().At(index)->selected = true; };
  select("Mixed", 0);        // c of c, d
  select("Mixed/Inner", 0);  // e, the only one
  select("Deep/One/Two/Three", 0);
  s.loader.Root()->Prune();
  struct Case {
    const char* branch;
    u32 color;
  };
  const Case cases[] = {
      {"", cBranch::kColorSelectedBelow},  // own records, none selected, selected below
      {"Mixed", cBranch::kColorSomeSelected},     {"Mixed/Inner", cBranch::kColorAllSelected},
      {"Deep", cBranch::kColorOnlyBelow},  // no own records, selected below
      {"Deep/One/Two", cBranch::kColorOnlyBelow}, {"Deep/One/Two/Three", cBranch::kColorAllSelected},
      {"Denied", cBranch::kColorNoneSelected},
  };
  for (const Case& c : cases) EXPECT_EQ(s(c.branch)->FontColor(), c.color) << c.branch;
  EXPECT_EQ(s.loader.Root()->Hint(), u"3 total selected, 0 hidden.");
  EXPECT_EQ(s.loader.UnselectAll(), 0);
  EXPECT_EQ(s("Deep")->FontColor(), cBranch::kColorEmpty);
  EXPECT_EQ(s("")->FontColor(), cBranch::kColorNoneSelected);
  EXPECT_EQ(s.control.Branch(0)->FontColor(), cBranch::kColorNoneSelected);  // the control shows it
}

TEST(DirectoryTree, SubtreeTotalsFollowAChangeUpToTheRoot) {
  sScanned s("totals");
  cBranch* three = s("Deep/One/Two/Three");
  three->Files().At(0)->selected = true;
  three->UpdateCounts();
  three->UpdateSubtreeTotals();
  EXPECT_EQ(three->FontColor(), cBranch::kColorAllSelected);
  EXPECT_EQ(s("Deep")->SubtreeSelected(), 1);
  EXPECT_EQ(s("Deep")->FontColor(), cBranch::kColorOnlyBelow);
  EXPECT_EQ(s.loader.Root()->SubtreeSelected(), 1);
  EXPECT_EQ(s.loader.Root()->Hint(), u"1 total selected, 0 hidden.");
  EXPECT_EQ(s("Mixed")->SubtreeSelected(), 0);  // off the changed path
}

TEST(DirectoryTree, RemoveUncheckedSparesCheckedBranchesRemoveUnselectedDoesNot) {
  sScanned s("remove");
  s("Mixed")->Files().At(0)->selected = true;       // c stays, d is unselected
  s.loader.Root()->Files().At(0)->selected = true;  // a.jpeg
  ASSERT_EQ(s.loader.SetChecked(s("Mixed"), cDirectoryLoadBase::kCheck), 0);
  EXPECT_TRUE(s("Mixed/Inner")->IsChecked());

  s.loader.RemoveUnselected(true);
  EXPECT_EQ(FileNames(*s("")), (std::vector<std::u16string>{u"a.jpeg"}));
  EXPECT_EQ(FileNames(*s("Mixed")), (std::vector<std::u16string>{u"c.jpg", u"d.jpg"}));
  EXPECT_NE(s("Mixed/Inner"), nullptr);  // checked: its unselected photo stays
  EXPECT_EQ(s("Deep"), nullptr);         // lost its only photo, pruned
  EXPECT_EQ(s("Denied"), nullptr);
  EXPECT_GE(s.loader.previews, 1);
  EXPECT_EQ(s.loader.status, u"4 pictures, 2 selected, 0 hidden");

  s.loader.RemoveUnselected(false);
  EXPECT_EQ(FileNames(*s("Mixed")), (std::vector<std::u16string>{u"c.jpg"}));
  EXPECT_EQ(s("Mixed/Inner"), nullptr);
  EXPECT_EQ(s.loader.status, u"2 pictures, 2 selected, 0 hidden");
}

TEST(DirectoryTree, LoadCommandsAddVisibleRecordsOnly) {
  sScanned s("load");
  cBranch* mixed = s("Mixed");
  mixed->Files().At(0)->selected = true;
  mixed->Files().At(1)->selected = true;
  mixed->Files().At(1)->hidden = true;  // selected but hidden: never added
  EXPECT_EQ(s.loader.LoadSelected(), 1);
  ASSERT_EQ(s.loader.added.size(), 1u);
  EXPECT_EQ(s.loader.added[0], s.tree.rootInternal + u"Mixed\\c.jpg");
  s.loader.added.clear();
  EXPECT_EQ(s.loader.LoadAll(), 6);
  // Depth first, parents before children, records in listing order.
  EXPECT_EQ(s.loader.added.front(), s.tree.rootInternal + u"a.jpeg");
  EXPECT_EQ(s.loader.added.back(), s.tree.rootInternal + u"Mixed\\Inner\\e.jpg");
  s.loader.UnselectAll();
  EXPECT_EQ(s.loader.LoadSelected(), 0);
}

TEST(DirectoryTree, SelectionAndHidingCommandsActOnEveryRecord) {
  sScanned s("select");
  s.loader.InvertSelected();
  EXPECT_EQ(s.loader.StatusText(), u"7 pictures, 7 selected, 0 hidden");
  s("Mixed")->Files().At(1)->selected = false;
  s.loader.HideUnselected();
  EXPECT_EQ(s.loader.StatusText(), u"7 pictures, 6 selected, 1 hidden");
  s.loader.ShowAllRecords();
  EXPECT_EQ(s.loader.StatusText(), u"7 pictures, 6 selected, 0 hidden");
  s.loader.InvertSelected();
  EXPECT_EQ(s.loader.StatusText(), u"7 pictures, 1 selected, 0 hidden");
  EXPECT_TRUE(s.loader.Changed(true));
  EXPECT_FALSE(s.loader.Changed(false));
}

TEST(DirectoryTree, CheckCommandsReachEveryDescendant) {
  sScanned s("check");
  s.loader.InvertChecked();
  int checked = 0;
  s.loader.Root()->ForEach([&](cBranch* b) { checked += b->IsChecked(); });
  EXPECT_EQ(checked, 8);
  s.loader.SetChecked(s("Deep/One"), cDirectoryLoadBase::kToggle);
  EXPECT_FALSE(s("Deep/One/Two/Three")->IsChecked());
  EXPECT_TRUE(s("Deep")->IsChecked());
  s.loader.UncheckAll();
  checked = 0;
  s.loader.Root()->ForEach([&](cBranch* b) { checked += b->IsChecked(); });
  EXPECT_EQ(checked, 0);
}

TEST(DirectoryTree, ShiftClickChecksTheSiblingsBetweenTwoClicks) {
  sScanned s("shift");
  // Root's children in order: Deep, Denied, Mixed.
  s.loader.BranchClicked(s("Mixed"), false);
  EXPECT_EQ(s.loader.Highlighted(), s("Mixed"));
  s.loader.BranchClicked(s("Deep"), true);
  for (const char* p : {"Deep", "Deep/One/Two/Three", "Denied", "Mixed", "Mixed/Inner"})
    EXPECT_TRUE(s(p)->IsChecked()) << p;
  EXPECT_FALSE(s("")->IsChecked());
  EXPECT_EQ(s.loader.PreviouslyClicked(), s("Deep"));
  EXPECT_EQ(s.loader.previews, 2);
  // A Shift-click on a branch with another parent checks nothing.
  s.loader.UncheckAll();
  s.loader.BranchClicked(s("Mixed/Inner"), true);
  int checked = 0;
  s.loader.Root()->ForEach([&](cBranch* b) { checked += b->IsChecked(); });
  EXPECT_EQ(checked, 0);
  EXPECT_EQ(s.control.Highlighted(), cTreeControlRows::BranchOf(s("Mixed/Inner")->Row()));
}

TEST(DirectoryTree, ExpandAndCollapseCommands) {
  sScanned s("expand");
  s.loader.ExpandAll();
  int expanded = 0;
  s.loader.Root()->ForEach([&](cBranch* b) { expanded += b->IsExpanded(); });
  EXPECT_EQ(expanded, 8);
  s.loader.SetHighlighted(s("Deep/One"));
  s.loader.CollapseSelected();
  EXPECT_FALSE(s("Deep/One/Two")->IsExpanded());
  EXPECT_TRUE(s("Deep")->IsExpanded());
  s.loader.CollapseAll();
  expanded = 0;
  s.loader.Root()->ForEach([&](cBranch* b) { expanded += b->IsExpanded(); });
  EXPECT_EQ(expanded, 1);
  EXPECT_TRUE(s("Deep/One")->IsExpanded());
  s.loader.ExpandSelected();
  EXPECT_TRUE(s("Deep/One")->IsExpanded());
}

TEST(DirectoryTree, ClearingTheTreeRemovesItsBranchesFromTheControl) {
  sScanned s("clear");
  s.loader.BranchClicked(s("Mixed"), false);
  s.loader.ClearTree();
  EXPECT_EQ(s.control.BranchCount(), 0);
  EXPECT_EQ(s.loader.Root(), nullptr);
  EXPECT_EQ(s.loader.PreviouslyClicked(), nullptr);
  EXPECT_EQ(s.loader.StatusText(), u"0 pictures, 0 selected, 0 hidden");
}

}  // namespace
