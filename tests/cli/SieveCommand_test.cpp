// glimmerbox-cli sieve, run as a user runs it on a generated tree of real photo copies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "markup/Coordinate.h"
#include "scan/ScanTestTree.h"
#include "scan/SievePhoto.h"
#include "support/TestSupport.h"

namespace {

using namespace scantest;
using tLines = std::vector<std::string>;

// status stays -1 until RunCommand fills it in.
struct sRun {
  int status = -1;
  tLines out;       // stdout, one entry a line, made relative to the tree's root
  std::string err;  // stderr
};

// Single-quotes a string for the shell, turning each embedded ' into '\'' (close, escaped quote,
// reopen). For example, it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs "glimmerbox-cli sieve ROOT ARGS"; lines under `root` lose that prefix.
sRun Sieve(const std::string& root, const std::string& args) {
  // The static counter gives each run's stderr file its own name across the calls of the whole
  // test run.
  static int n = 0;
  const std::string errFile = testsupport::MakeTempDir("sieve-err") + "/err" + std::to_string(++n);
  sRun r;
  std::string out;
  // stderr goes to a file so it is kept apart from stdout, which RunCommand captures into out.
  r.status = testsupport::RunCommand(
      std::string(GLIMMERBOX_CLI) + " sieve " + Quote(root) + " " + args + " 2>" + Quote(errFile), &out);
  r.err = testsupport::ReadFile(errFile);
  size_t from = 0;
  // Splits stdout at each newline; a last piece with no newline is dropped. rfind(..., 0) == 0
  // tests for a prefix, so with root /t, the line /t/Mixed/c.jpg becomes Mixed/c.jpg.
  for (size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1) {
    std::string line = out.substr(from, nl - from);
    if (line.rfind(root + "/", 0) == 0) line = line.substr(root.size() + 1);
    r.out.push_back(line);
  }
  return r;
}

// The scan tests' tree (see ScanTestTree.h); its photos were taken:
//   a.jpeg 2008-05-30, b.jpg 2008-10-22 16:28:39 (GPS), Deep/One/Two/Three/deep.jpg 2008-03-15,
//   Denied/x.jpg and Denied/Inner/y.jpg 2003-12-18, Mixed/c.jpg 2008-10-22 16:46:53 (GPS),
//   Mixed/d.jpg 2003-12-04, Mixed/Inner/e.jpg no date.
const sTree& Tree() {
  // Built once, on the first call, and shared by every test that calls Tree(). Those tests only
  // read it; tests that write into photos build their own tree.
  static const sTree tree = MakeTree("cli-sieve");
  return tree;
}

TEST(SieveCommand, WithoutCriteriaScansPrunesAndSelectsNothing) {
  const sRun r = Sieve(Tree().root, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty());
  // The status line goes to stderr and counts the tree's eight photos even when nothing is
  // selected.
  EXPECT_EQ(r.err, "8 pictures, 0 selected, 0 hidden\n");
}

TEST(SieveCommand, PrintsTheSelectedPathsInTreeOrder) {
  struct Case {
    const char* args;
    tLines selected;
  };
  // The --within numbers are hours. 0.3 h is 18 min, just short of c.jpg's 18 min 14 s after
  // b.jpg, while 0.31 h is 18 min 36 s and reaches it. With --by file, the copies' file dates are
  // all moments apart, so all eight are selected.
  const Case kCases[] = {
      {"--taken 2008-10-22..2008-10-22", {"b.jpg", "Mixed/c.jpg"}},
      {"--taken 2008-03-15..2008-05-30", {"a.jpeg", "Deep/One/Two/Three/deep.jpg"}},  // both ends included
      {"--taken 2008-03-16..2008-05-29", {}},
      {"--taken 2003-12-18..2003-12-18", {"Denied/x.jpg", "Denied/Inner/y.jpg"}},
      // The file dates are today's: the copies were just made.
      {"--file-date 1999-01-01..1999-12-31", {}},
      // Regular expressions: case-sensitive, searched in the path as the system shows it.
      {"--names --regex --text '/[a-c]\\.jpe?g$'", {"a.jpeg", "b.jpg", "Mixed/c.jpg"}},
      {"--names --regex --text '/B\\.JPG$'", {}},
      {"--names --regex --case --word --text '(?i)/B\\.JPG$'", {"b.jpg"}},
      // Substrings: case-insensitive unless asked, whole words only when asked.
      {"--names --text mixed/", {"Mixed/c.jpg", "Mixed/d.jpg", "Mixed/Inner/e.jpg"}},
      {"--names --case --text mixed/", {}},
      {"--names --text ixed", {"Mixed/c.jpg", "Mixed/d.jpg", "Mixed/Inner/e.jpg"}},
      {"--names --word --text ixed", {}},
      {"--names --word --text inner", {"Denied/Inner/y.jpg", "Mixed/Inner/e.jpg"}},
      // The time pass widens from b.jpg to c.jpg, taken 18 minutes 14 seconds later.
      {"--names --text /b.jpg --within 0.3", {"b.jpg"}},
      {"--names --text /b.jpg --within 0.31", {"b.jpg", "Mixed/c.jpg"}},
      {"--names --text /b.jpg --within 0.31 --by file",
       {"a.jpeg", "b.jpg", "Deep/One/Two/Three/deep.jpg", "Denied/x.jpg", "Denied/Inner/y.jpg", "Mixed/c.jpg",
        "Mixed/d.jpg", "Mixed/Inner/e.jpg"}},
  };
  for (const Case& c : kCases) {
    const sRun r = Sieve(Tree().root, c.args);
    EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, c.selected) << c.args;
    // The count of selected photos must also appear in the status line, and nothing may be hidden.
    EXPECT_EQ(r.err, "8 pictures, " + std::to_string(c.selected.size()) + " selected, 0 hidden\n") << c.args;
  }
}

TEST(SieveCommand, RadiusExactlyOnTheEdgeIsIncluded) {
  double lat = 0, lon = 0;
  // Reads b.jpg's position through the sieve's own photo reader; GpsPosition returns 0 when it
  // finds one.
  cSievePhotoFile b(Internal(Tree().root + "/b.jpg"));
  ASSERT_EQ(b.GpsPosition(lat, lon), 0);
  const cCoordinate centre(43.46, 11.9);
  // The radius is set to exactly b.jpg's distance from the centre, in miles.
  const double edge = centre.DistanceMiles(cCoordinate(lat, lon));
  char radius[64];
  // %.17g prints enough significant digits that the double read back by the command equals edge.
  std::snprintf(radius, sizeof radius, "%.17g", edge);
  EXPECT_EQ(Sieve(Tree().root, std::string("--near 43.46,11.9 --radius ") + radius).out, tLines{"b.jpg"});
  // A radius smaller by one part in 10^12 must leave b.jpg out, so the boundary counts only when
  // it is met exactly.
  std::snprintf(radius, sizeof radius, "%.17g", edge * (1 - 1e-12));
  EXPECT_EQ(Sieve(Tree().root, std::string("--near 43.46,11.9 --radius ") + radius).out, tLines{});
}

TEST(SieveCommand, BadInputIsAClearMessageAndStatusTwo) {
  struct Case {
    const char* args;
    const char* message;
  };
  // Each case is refused with status 2 and no stdout. The expected text is a substring of stderr.
  const Case kCases[] = {
      {"--names --regex --text '(['", "Invalid regular expression \"([\""},
      {"--taken 2008-02-30..2008-03-01", "invalid date range '2008-02-30..2008-03-01'"},
      {"--taken 2008-10-22", "expected FROM..TO"},
      {"--file-date 22.10.2008..23.10.2008", "YYYY-MM-DD"},
      {"--taken 2008-10-23..2008-10-22", "ends before it starts"},
      {"--within soon --names --text a", "invalid number of hours 'soon'"},
      {"--near 91,0 --radius 1", "invalid position"},
      {"--near 43,11 --radius -1", "invalid radius"},
      {"--near 43,11", "--near and --radius go together"},
      {"--text cat", "--text needs --text-in narrative, tags or names"},
      {"--text-in narrative", "--text-in, --names and --tags need --text"},
      {"--text-in pictures --text cat", "--text-in takes narrative, tags or names, not 'pictures'"},
      {"--by taken", "--by needs --within"},
      {"--frobnicate", "unknown option"},
  };
  for (const Case& c : kCases) {
    const sRun r = Sieve(Tree().root, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_TRUE(r.out.empty()) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
  // A root that does not exist is a run failure with status 1, not a usage error, and the report
  // names the folder.
  const sRun missing = Sieve(Tree().root + "/NoSuchFolder", "");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("NoSuchFolder"), std::string::npos);
}

// Narratives stored by the narrative command are searched by their text, never their markup.
TEST(SieveCommand, SearchesTheNarrativesText) {
  // Uses a tree of its own because the narrative and tags commands below write into its photos,
  // which would change the shared tree.
  const sTree tree = MakeTree("cli-sieve-narrative");
  const std::string cli = std::string(GLIMMERBOX_CLI);
  const std::string story = testsupport::MakeTempDir("sieve-story") + "/story.html";
  // "align" appears only inside a style attribute, and "Breakfast" only inside <b>. The cases that
  // search for them show that the markup is skipped and the text is searched.
  testsupport::WriteFile(story, "<p style=\"align:center\"><b>Breakfast</b></p>and a sunset later");
  ASSERT_EQ(testsupport::RunCommand(cli + " narrative --set-text 'Sunset at the pier' " + Quote(tree.root + "/b.jpg")),
            0);
  ASSERT_EQ(
      testsupport::RunCommand(cli + " narrative --set-html " + Quote(story) + " " + Quote(tree.root + "/Mixed/d.jpg")),
      0);
  ASSERT_EQ(testsupport::RunCommand(cli + " tags --set Mood=sunset " + Quote(tree.root + "/a.jpeg")), 0);
  struct Case {
    const char* args;
    tLines selected;
  };
  // SUNSET matches b.jpg's "Sunset" and d.jpg's "sunset" without --case. With --case only b.jpg
  // matches. A.jpeg is found only by searching its tag value. Two --text-in options, or --tags
  // with one --text-in, select the union of what they would select alone.
  const Case kCases[] = {
      {"--text-in narrative --text SUNSET", {"b.jpg", "Mixed/d.jpg"}},
      {"--text-in narrative --case --text Sunset", {"b.jpg"}},
      {"--text-in narrative --word --text pier", {"b.jpg"}},
      {"--text-in narrative --text breakfast", {"Mixed/d.jpg"}},
      {"--text-in narrative --text align", {}},
      {"--text-in tags --text sunset", {"a.jpeg"}},
      {"--text-in narrative --text-in tags --text sunset", {"a.jpeg", "b.jpg", "Mixed/d.jpg"}},
      {"--tags --text-in narrative --text sunset", {"a.jpeg", "b.jpg", "Mixed/d.jpg"}},
      {"--text-in names --text /b.jpg", {"b.jpg"}},
  };
  for (const Case& c : kCases) {
    const sRun r = Sieve(tree.root, c.args);
    EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, c.selected) << c.args;
  }
}

// A folder whose path is too long to open cannot be listed, whoever runs the test (also root).
void MakeUnlistableFolder(const std::string& parent) {
  // Builds a chain of folders, each with a 200-character name, using mkdirat and openat relative
  // to an open descriptor, so no call ever passes the long path.
  fs::create_directories(parent);
  int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  const std::string name(200, 'n');
  size_t length = parent.size();
  // Stops once the path is longer than PATH_MAX. With a 40-character parent and Linux's 4096, 20
  // levels reach 4060, so a 21st level is made and the length becomes 4261. The folder at the end
  // can then no longer be opened by path.
  while (length <= PATH_MAX) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    // The next folder is opened before the parent's descriptor is closed, so just one descriptor
    // stays open as the chain grows.
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
    length += name.size() + 1;
  }
  ::close(fd);
}

TEST(SieveCommand, UnreadableFolderIsReportedOnceAndTheRestIsSieved) {
  const std::string base = testsupport::MakeTempDir("cli-unreadable");
  CopyPhoto("DSCN0010.jpg", base + "/A/b.jpg");
  CopyPhoto("DSCN0029.jpg", base + "/Z/c.jpg");
  MakeUnlistableFolder(base + "/M");
  // A broken JPEG simply does not match.
  Touch(base + "/Z/broken.jpg", testsupport::ReadFile(Photo("DSCN0010.jpg")).substr(0, 400));
  const sRun r = Sieve(base, "--taken 2008-10-22..2008-10-22");
  // The long chain is removed right after the run, before any check.
  testsupport::RunCommand("rm -rf " + Quote(base + "/M"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, (tLines{"A/b.jpg", "Z/c.jpg"}));
  size_t reports = 0;
  // Counts each occurrence of the message. ++at moves the search past the last hit, so no hit is
  // counted twice.
  for (size_t at = 0; (at = r.err.find("Cannot read the folder", at)) != std::string::npos; ++at) ++reports;
  EXPECT_EQ(reports, 1u) << r.err;
  EXPECT_NE(r.err.find("3 pictures, 2 selected, 0 hidden\n"), std::string::npos);
}

}  // namespace

namespace {

// A root folder the user may not list is a failure of the whole run, not an empty tree. Root can
// list anything, so the command runs as "nobody" when the test runs as root.
TEST(SieveCommand, RootFolderThatCannotBeListedIsAFailure) {
  // Runs only as root, with setpriv available.
  if (::geteuid() != 0 || testsupport::RunCommand("command -v setpriv >/dev/null", nullptr) != 0)
    GTEST_SKIP() << "needs root and setpriv to run the command as another user";
  const std::string base = testsupport::MakeTempDir("cli-locked");
  CopyPhoto("DSCN0010.jpg", base + "/Locked/a.jpg");
  // base stays traversable for others. Mode 0 on Locked then denies listing to every user but
  // root.
  ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
  ASSERT_EQ(::chmod((base + "/Locked").c_str(), 0), 0);
  std::string out;
  const int status =
      testsupport::RunCommand("setpriv --reuid=65534 --regid=65534 --clear-groups " + std::string(GLIMMERBOX_CLI) +
                                  " sieve " + Quote(base + "/Locked") + " 2>&1",
                              &out);
  ::chmod((base + "/Locked").c_str(), 0755);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("Permission denied"), std::string::npos) << out;
  // A root that could not be read prints no status line at all.
  EXPECT_EQ(out.find("pictures"), std::string::npos) << "no status line for a tree that was not read\n" << out;
}

}  // namespace
