// glimmerbox-cli rename on copies of real photos: names from the date taken and counters,
// refusals per photo, chains, and file contents untouched by a rename.
#include "cli/RenameCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the rename command in process through RunCliCommand, so each test can check the exit status
// and the separate stdout and stderr texts of the returned run.
sCommandRun Rename(std::vector<std::string> args) { return RunCliCommand(RunRenameCommand, std::move(args)); }

// Gives each test a fresh folder of fixture copies. It records every copy's bytes when it is made,
// so a test can prove after a run that a file, renamed or not, still holds exactly those bytes.
class RenameCommandTest : public ::testing::Test {
 protected:
  // SetUp runs before every TEST_F, so each test starts in its own empty folder, and the Files()
  // checks see only that test's copies.
  void SetUp() override { dir_ = testsupport::MakeTempDir("rename-cli"); }
  // A copy of the fixture under `name`.
  std::string Copy(const std::string& fixture, const std::string& name) {
    const std::string path = dir_ + "/" + name;
    testsupport::CopyFixture("jpeg/" + fixture, path);
    // Adds owner write so the copy is writable like a user's own photo, whatever permissions it
    // was created with.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    // Keyed by the copy's plain name. Copying to the same name again replaces the entry, which the
    // loop of RefusalsArePerPhotoAndLeaveTheFile relies on.
    contents_[name] = testsupport::ReadFile(path);
    return path;
  }
  std::string P(const std::string& name) const { return dir_ + "/" + name; }
  // Plain file names only, in a set, so the checks compare which names exist and never the
  // directory's listing order.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  // The file `now` holds exactly the bytes that `was` held before.
  void ExpectBytesOf(const std::string& was, const std::string& now) const {
    // `was` must be a name given to Copy, because at() throws for any other key.
    EXPECT_EQ(testsupport::ReadFile(P(now)), contents_.at(was)) << was << " -> " << now;
  }
  std::string dir_;
  std::map<std::string, std::string> contents_;
};

TEST_F(RenameCommandTest, DateAndCounterInArgumentOrderKeepingTheExtension) {
  const std::string a = Copy("Canon_40D.jpg", "b_first.jpg");     // 2008-05-30
  const std::string b = Copy("Pentax_K10D.jpg", "a_second.JPG");  // 2008-05-04
  // %Y-%m-%d comes from the date taken and %3 is a three-digit counter. The counter follows
  // argument order, not dates: a (2008-05-30) gets 001 and b (2008-05-04) gets 002. Each photo
  // keeps its own extension, so .JPG stays upper case.
  const sCommandRun run = Rename({"--pattern", "Trip_%Y-%m-%d_%3", a, b});
  EXPECT_EQ(run.status, 0) << run.err;
  // Each renamed photo prints one line: old path, a tab, new path.
  EXPECT_EQ(run.out, a + "\t" + P("Trip_2008-05-30_001.jpg") + "\n" + b + "\t" + P("Trip_2008-05-04_002.JPG") + "\n");
  EXPECT_EQ(Files(), (std::set<std::string>{"Trip_2008-05-30_001.jpg", "Trip_2008-05-04_002.JPG"}));
  // A rename never rewrites a photo.
  ExpectBytesOf("b_first.jpg", "Trip_2008-05-30_001.jpg");
  ExpectBytesOf("a_second.JPG", "Trip_2008-05-04_002.JPG");
}

TEST_F(RenameCommandTest, PreviewChangesNothing) {
  const std::string a = Copy("Canon_40D.jpg", "one.jpg");
  // With --preview the planned line is still printed, but the folder keeps one.jpg.
  const sCommandRun run = Rename({"--preview", "--pattern", "Trip_%1", a});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, a + "\t" + P("Trip_1.jpg") + "\n");
  EXPECT_EQ(Files(), (std::set<std::string>{"one.jpg"}));
  ExpectBytesOf("one.jpg", "one.jpg");
}

TEST_F(RenameCommandTest, SearchRenamesOnlyMatchesWithGroups) {
  const std::string a = Copy("Canon_40D.jpg", "IMG_0042.jpg");
  const std::string b = Copy("Pentax_K10D.jpg", "other.jpg");
  // Judging by the $ anchor, the search sees the title without its extension. $1 inserts the first
  // group, so IMG_0042 gives Rome_0042_01. other.jpg does not match, is neither printed nor
  // renamed, and the counter starts at 01 for the one match.
  const sCommandRun run = Rename({"--search", "^IMG_(\\d+)$", "--pattern", "Rome_$1_%2", a, b});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, a + "\t" + P("Rome_0042_01.jpg") + "\n");
  EXPECT_EQ(Files(), (std::set<std::string>{"Rome_0042_01.jpg", "other.jpg"}));
}

TEST_F(RenameCommandTest, RefusalsArePerPhotoAndLeaveTheFile) {
  struct sCase {
    const char* pattern;
    const char* reason;
  } cases[] = {
      {"what?", "not allowed in a file name"},
      {"a/b", "not allowed in a file name"},
      {"..", "is not a valid file name"},  // "...jpg" with the extension kept
      {"", "is not a valid file name"},    // ".jpg": no title
  };
  // Every case starts from a fresh photo.jpg, and each refused pattern must leave both the name
  // and the bytes as they were.
  for (const sCase& c : cases) {
    const std::string a = Copy("Canon_40D.jpg", "photo.jpg");
    const sCommandRun run = Rename({"--pattern", c.pattern, a});
    EXPECT_EQ(run.status, 1) << c.pattern;
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(a + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"photo.jpg"}));
    ExpectBytesOf("photo.jpg", "photo.jpg");
  }
}

TEST_F(RenameCommandTest, ExistingTargetsCollisionsAndChains) {
  // Two photos taken on different days, one pattern without a counter: the second is refused.
  const std::string a = Copy("Canon_40D.jpg", "a.jpg");
  const std::string b = Copy("Canon_40D.jpg", "b.jpg");
  // Same.jpg already exists, so a is refused with an "exists" message. b is refused too, and its
  // own path leads its error. Nothing is renamed and Same.jpg keeps its bytes.
  Copy("Pentax_K10D.jpg", "Same.jpg");
  sCommandRun run = Rename({"--pattern", "Same", a, b});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(P("Same.jpg") + " exists. " + a + " not renamed"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(b + ": "), std::string::npos);
  EXPECT_EQ(Files(), (std::set<std::string>{"a.jpg", "b.jpg", "Same.jpg"}));
  ExpectBytesOf("Same.jpg", "Same.jpg");

  // New.jpg is free, so a is renamed. b would get the same name and is refused as a collision
  // within the batch. Status is still 1 even though one photo was renamed.
  run = Rename({"--pattern", "New", a, b});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, a + "\t" + P("New.jpg") + "\n");
  EXPECT_NE(run.err.find(b + ": another photo of this batch is renamed to " + P("New.jpg")), std::string::npos);
  EXPECT_EQ(Files(), (std::set<std::string>{"New.jpg", "b.jpg", "Same.jpg"}));
  ExpectBytesOf("a.jpg", "New.jpg");
  ExpectBytesOf("b.jpg", "b.jpg");
}

TEST_F(RenameCommandTest, ChainsAndSwapsByCounter) {
  // p_1 -> p_2, p_2 -> p_3, p_3 -> p_1 by a counter in argument order: a cycle.
  const std::string a = Copy("Canon_40D.jpg", "p_3.jpg");
  const std::string b = Copy("Pentax_K10D.jpg", "p_1.jpg");
  const std::string c = Copy("Sony.jpg", "p_2.jpg");
  // Every target is currently held by another photo of the batch: a (p_3) goes to p_1, b (p_1) to
  // p_2, and c (p_2) to p_3. The run must still end with status 0 and each photo's bytes under its
  // new name.
  const sCommandRun run = Rename({"--pattern", "p_%1", a, b, c});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"p_1.jpg", "p_2.jpg", "p_3.jpg"}));
  ExpectBytesOf("p_3.jpg", "p_1.jpg");
  ExpectBytesOf("p_1.jpg", "p_2.jpg");
  ExpectBytesOf("p_2.jpg", "p_3.jpg");
}

TEST_F(RenameCommandTest, APhotoWithoutDateTakenIsRefusedForDatePatternsOnly) {
  const std::string a = Copy("hopper.jpg", "nodate.jpg");
  sCommandRun run = Rename({"--pattern", "Trip_%Y", a});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("records no date taken"), std::string::npos) << run.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"nodate.jpg"}));
  // A pattern with only a counter needs no date, so the same photo is renamed; %2 pads the counter
  // to 01.
  run = Rename({"--pattern", "Trip_%2", a});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"Trip_01.jpg"}));
  ExpectBytesOf("nodate.jpg", "Trip_01.jpg");
}

TEST_F(RenameCommandTest, UsageErrorsRenameNothing) {
  const std::string a = Copy("Canon_40D.jpg", "x.jpg");
  // Usage errors give status 2: no --pattern, no file, or a --search that fails to compile (the
  // report names offset 2 of "a("). A missing photo is a per-photo failure with status 1 instead.
  EXPECT_EQ(Rename({a}).status, 2);
  EXPECT_EQ(Rename({"--pattern", "y"}).status, 2);
  const sCommandRun bad = Rename({"--search", "a(", "--pattern", "y", a});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("at offset 2"), std::string::npos) << bad.err;
  const sCommandRun missing = Rename({"--pattern", "y", P("missing.jpg")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no such file"), std::string::npos);
  EXPECT_EQ(Files(), (std::set<std::string>{"x.jpg"}));
}

}  // namespace
