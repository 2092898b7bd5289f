// glimmerbox-cli tags on copies of real photos; exiftool reads what it wrote.
#include "cli/TagsCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "grid/PhotoTags.h"
#include "photos/view/Image.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the tags command in process, giving its status and the separate stdout and stderr texts.
sCommandRun Tags(std::vector<std::string> args) { return RunCliCommand(RunTagsCommand, std::move(args)); }

// Copies of fixture photos in a fresh folder, writable like a user's own files.
std::vector<std::string> CopiesOf(const std::vector<std::string>& names, const std::string& tag) {
  // Each call makes a new folder. Names are reduced to their file names, and copy_file throws if a
  // target already exists, so the names given must not share a file name.
  const std::string dir = testsupport::MakeTempDir(tag);
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    const std::string path = dir + "/" + fs::path(name).filename().string();
    fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + name, path);
    // Adds owner write so tags can be saved into the copy whatever permissions it got.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    paths.push_back(path);
  }
  return paths;
}

// The UserComment as exiftool reads it.
std::string Comment(const std::string& path) {
  std::string out;
  // -s3 prints only the value. The trailing newline is kept, which is harmless because callers
  // only search the text.
  testsupport::RunCommand("exiftool -s3 -UserComment '" + path + "' 2>/dev/null", &out);
  return out;
}

// The version text the tag document is expected to carry, as UTF-8 for comparison.
std::string Version() { return Utf16ToUtf8(cImageBaseJpg::VersionText()); }

// The photo layer reads the tags back as the window does when it loads the photo.
std::string TagsSeenByThePhoto(const std::string& path) {
  std::u16string internal;
  EXPECT_TRUE(FromNativePath(path, internal));
  cImage photo(nullptr);
  EXPECT_EQ(photo.SetFile(internal), 0);
  std::string seen;
  for (const cPhotoTags::sTag& tag : cPhotoTags(photo.Document()).List())
    seen += Utf16ToUtf8(tag.name) + "=" + Utf16ToUtf8(tag.value) + ";";
  return seen;
}

// photos[1] is the photo not named by most runs, kept to show that a file left out of a run stays
// byte-identical.
const std::vector<std::string> kTwoPhotos = {"landscape_1.jpg", "Canon_40D.jpg"};

TEST(TagsCommand, SetStoresEscapedNameAndValueWithTheVersion) {
  struct Case {
    const char* set;
    const char* stored;  // as the document holds it
    const char* shown;   // as the listing prints it
  };
  // Escaped characters are stored as %XX: a space becomes %20, ';' %3B and '%' %25. The ü of
  // Zürich is stored as it is, and an empty value becomes a self-closing element.
  const Case kCases[] = {
      {"Place=Rome", "<Place>Rome</Place>", "Place\tRome"},
      {"My Place=Piazza Navona", "<My%20Place>Piazza%20Navona</My%20Place>", "My Place\tPiazza Navona"},
      {"Note=a;b <c> & \"d\" 'e' 100%", "<Note>a%3Bb%20%3Cc%3E%20%26%20%22d%22%20%27e%27%20100%25</Note>",
       "Note\ta;b <c> & \"d\" 'e' 100%"},
      {"Ort=Zürich", "<Ort>Zürich</Ort>", "Ort\tZürich"},
      {"Empty=", "<Empty/>", "Empty\t"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.set);
    // Fresh copies for every case, so no tag from an earlier case is listed.
    const std::vector<std::string> photos = CopiesOf(kTwoPhotos, "tags-set");
    const std::string other = testsupport::ReadFile(photos[1]);
    const sCommandRun set = Tags({"--set", c.set, photos[0]});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.err, "");
    EXPECT_EQ(set.out, "");
    const std::string comment = Comment(photos[0]);
    EXPECT_NE(comment.find(std::string("<Glimmerbox><grid>") + c.stored + "</grid>"), std::string::npos) << comment;
    EXPECT_NE(comment.find("<version>" + Version() + "</version>"), std::string::npos) << comment;
    EXPECT_TRUE(testsupport::ReadFile(photos[1]) == other) << "a file not named was changed";
    // Listing prints one line per tag (path, tab, name, tab, value). The untagged photos[1] prints
    // nothing.
    const sCommandRun list = Tags({photos[0], photos[1]});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, photos[0] + "\t" + c.shown + "\n");
  }
}

TEST(TagsCommand, ListsEveryTagOfEveryFileInDocumentOrder) {
  const std::vector<std::string> photos = CopiesOf(kTwoPhotos, "tags-list");
  // Several --set options in one run are stored in the order given.
  ASSERT_EQ(Tags({"--set", "Place=Rome", "--set", "Who=Ann", photos[0]}).status, 0);
  ASSERT_EQ(Tags({"--set", "Year=2008", photos[1]}).status, 0);
  const sCommandRun r = Tags({photos[0], photos[1]});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, photos[0] + "\tPlace\tRome\n" + photos[0] + "\tWho\tAnn\n" + photos[1] + "\tYear\t2008\n");
  EXPECT_EQ(TagsSeenByThePhoto(photos[0]), "Place=Rome;Who=Ann;");
}

// The same through the program a script runs.
TEST(TagsCommand, TheCommandLineToolSetsAndListsTags) {
  const std::vector<std::string> photos = CopiesOf(kTwoPhotos, "tags-tool");
  const std::string tool = std::string(GLIMMERBOX_CLI) + " tags ";
  ASSERT_EQ(testsupport::RunCommand(tool + "--set 'Old Town=Rome' '" + photos[0] + "'"), 0);
  std::string out;
  EXPECT_EQ(testsupport::RunCommand(tool + "'" + photos[0] + "' '" + photos[1] + "'", &out), 0);
  EXPECT_EQ(out, photos[0] + "\tOld Town\tRome\n");
  EXPECT_NE(testsupport::RunCommand(tool + "--set 2>/dev/null"), 0);
}

TEST(TagsCommand, ChangesApplyInOrderAndDeleteKeepsTheOtherTags) {
  const std::vector<std::string> photos = CopiesOf({"landscape_1.jpg"}, "tags-delete");
  const std::string& photo = photos[0];
  ASSERT_EQ(Tags({"--set", "A=1", "--set", "My B=2", "--set", "C=3", photo}).status, 0);
  // Changes apply left to right. Starting from A=1;My B=2;C=3, deleting My B and overwriting A
  // (which keeps its place) then adding D at the end gives A=one;C=3;D=4.
  const sCommandRun r = Tags({"--delete", "My B", "--set", "A=one", "--set", "D=4", photo});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TagsSeenByThePhoto(photo), "A=one;C=3;D=4;");
  const std::string comment = Comment(photo);
  EXPECT_EQ(comment.find("My%20B"), std::string::npos) << comment;
  EXPECT_NE(comment.find("<grid><A>one</A><C>3</C><D>4</D></grid>"), std::string::npos) << comment;
  // Set then deleted in one run: gone.
  EXPECT_EQ(Tags({"--set", "E=5", "--delete", "E", photo}).status, 0);
  EXPECT_EQ(TagsSeenByThePhoto(photo), "A=one;C=3;D=4;");
}

TEST(TagsCommand, AChangeThatChangesNothingLeavesTheFileAlone) {
  const std::vector<std::string> photos = CopiesOf(kTwoPhotos, "tags-same");
  ASSERT_EQ(Tags({"--set", "Place=Rome", photos[0]}).status, 0);
  const std::string before = testsupport::ReadFile(photos[0]);
  const std::string untagged = testsupport::ReadFile(photos[1]);
  // Setting a value the photo already holds, or deleting a tag it lacks, must leave the bytes
  // identical and print nothing to stderr.
  const sCommandRun same = Tags({"--set", "Place=Rome", photos[0]});
  EXPECT_EQ(same.status, 0) << same.err;
  const sCommandRun missing = Tags({"--delete", "Missing", photos[0], photos[1]});
  EXPECT_EQ(missing.status, 0) << missing.err;
  EXPECT_EQ(same.err + missing.err, "");
  EXPECT_TRUE(testsupport::ReadFile(photos[0]) == before);
  EXPECT_TRUE(testsupport::ReadFile(photos[1]) == untagged);
}

TEST(TagsCommand, APhotoWithoutExifDataGetsItsDocument) {
  // A photo with no EXIF data still gets a document holding the tag.
  const std::vector<std::string> photos = CopiesOf({"no_exif.jpg"}, "tags-noexif");
  const sCommandRun r = Tags({"--set", "Place=Rome", photos[0]});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Comment(photos[0]).find("<Place>Rome</Place>"), std::string::npos) << Comment(photos[0]);
  EXPECT_EQ(TagsSeenByThePhoto(photos[0]), "Place=Rome;");
}

TEST(TagsCommand, ADocumentTooBigIsRefusedAndTheFileStaysByteIdentical) {
  const std::vector<std::string> photos = CopiesOf(kTwoPhotos, "tags-big");
  ASSERT_EQ(Tags({"--set", "Place=Rome", photos[0]}).status, 0);
  const std::string before = testsupport::ReadFile(photos[0]);
  const std::string other = testsupport::ReadFile(photos[1]);
  // A 70000-character value is more than one JPEG segment can hold, since its 16-bit length caps
  // it at 65535 bytes. Each file is refused on its own.
  const sCommandRun r = Tags({"--set", "Story=" + std::string(70000, 'x'), photos[0], photos[1]});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(testsupport::ReadFile(photos[0]) == before) << "the refused file was changed";
  EXPECT_TRUE(testsupport::ReadFile(photos[1]) == other) << "the refused file was changed";
  // One line per file, each naming it and the room the document would need.
  const std::string head0 = "glimmerbox-cli tags: " + photos[0] + ": Can't Save! ";
  const std::string head1 = "glimmerbox-cli tags: " + photos[1] + ": Can't Save! ";
  // The first error line begins stderr, the second comes after a newline, and exactly two newlines
  // mean one line per refused file.
  EXPECT_EQ(r.err.rfind(head0, 0), 0u) << r.err;
  EXPECT_NE(r.err.find("\n" + head1), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(Size is "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("% of available space); file left unchanged\n"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  // The refused change leaves the tag saved earlier readable.
  EXPECT_EQ(TagsSeenByThePhoto(photos[0]), "Place=Rome;");
}

TEST(TagsCommand, EachBadFileIsReportedAndTheOthersAreStillChanged) {
  const std::vector<std::string> photos = CopiesOf(kTwoPhotos, "tags-bad");
  const std::string dir = fs::path(photos[0]).parent_path().string();
  // Three kinds of bad input: text named .jpg, a file starting with the PNG signature but named
  // .png, and a folder named .jpg.
  testsupport::WriteFile(dir + "/text.jpg", "not a picture at all\n");
  testsupport::WriteFile(dir + "/picture.png", "\x89PNG\r\n\x1a\n");
  fs::create_directory(dir + "/folder.jpg");
  struct Bad {
    std::string path;
    const char* reason;
  };
  const Bad kBad[] = {
      {dir + "/missing.jpg", "no such file"},
      {dir + "/text.jpg", "cannot be read as a JPEG file"},
      {dir + "/picture.png", "not a JPEG file (.jpg or .jpeg)"},
      {dir + "/folder.jpg", "no such file"},
  };
  // The good photos are placed before and after the bad ones, to show that each failure is
  // reported and the run goes on to the next file.
  std::vector<std::string> args = {"--set", "Place=Rome", photos[0]};
  for (const Bad& b : kBad) args.push_back(b.path);
  args.push_back(photos[1]);
  const sCommandRun r = Tags(args);
  EXPECT_EQ(r.status, 1);
  std::string expected;
  // stderr must hold exactly the four reports, in argument order, each led by the command's
  // prefix.
  for (const Bad& b : kBad) expected += "glimmerbox-cli tags: " + b.path + ": " + b.reason + "\n";
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(TagsSeenByThePhoto(photos[0]), "Place=Rome;");
  EXPECT_EQ(TagsSeenByThePhoto(photos[1]), "Place=Rome;");
  // The unreadable file keeps its text.
  EXPECT_EQ(testsupport::ReadFile(dir + "/text.jpg"), "not a picture at all\n");
  // Listing reports them the same way.
  const sCommandRun list = Tags({dir + "/missing.jpg", photos[0]});
  // Listing also goes on past a missing file: the good photo is listed and the status is 1.
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.out, photos[0] + "\tPlace\tRome\n");
  EXPECT_EQ(list.err, "glimmerbox-cli tags: " + dir + "/missing.jpg: no such file\n");
}

TEST(TagsCommand, UsageErrorsTouchNoFile) {
  const std::vector<std::string> photos = CopiesOf({"landscape_1.jpg"}, "tags-usage");
  const std::string before = testsupport::ReadFile(photos[0]);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each case must end with status 2, the message and the usage text on stderr, and nothing on
  // stdout. An unknown option after a valid --set still fails the whole run.
  const Case kCases[] = {
      {{}, "no file given"},
      {{"--set", "Place=Rome"}, "no file given"},
      {{"--set"}, "--set needs an argument"},
      {{"--delete"}, "--delete needs an argument"},
      {{"--set", "Place", photos[0]}, "--set needs NAME=VALUE"},
      {{"--set", "=Rome", photos[0]}, "a tag name must not be empty"},
      {{"--set", "a/b=Rome", photos[0]}, "a tag name must not be empty, contain \"/\""},
      {{"--delete", "!x", photos[0]}, "or begin with \"!\""},
      {{"--set", "File Name=x", photos[0]}, "\"File Name\" is a fixed column of the tag grid"},
      {{"--set", "GPS Lat, Long=1", photos[0]}, "\"GPS Lat, Long\" is a fixed column"},
      {{"--bogus", photos[0]}, "unknown option --bogus"},
      {{"--set", "A=1", "--bogus", photos[0]}, "unknown option --bogus"},
  };
  for (const Case& c : kCases) {
    const sCommandRun r = Tags(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("glimmerbox-cli tags: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: glimmerbox-cli tags"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  // No usage error may change the photo.
  EXPECT_TRUE(testsupport::ReadFile(photos[0]) == before) << "a usage error changed a file";
  const sCommandRun help = Tags({"--help"});
  // --help is not an error: status 0, with the usage on stdout.
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: glimmerbox-cli tags FILE...\n", 0), 0u) << help.out;
  // "--" ends the options: a file may begin with a dash.
  const std::string dashed = fs::path(photos[0]).parent_path().string() + "/-dash.jpg";
  fs::copy_file(photos[0], dashed);
  // After "--", an argument that begins with a dash is taken as a file, not an option.
  const sCommandRun r = Tags({"--set", "A=1", "--", dashed});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TagsSeenByThePhoto(dashed), "A=1;");
}

}  // namespace
