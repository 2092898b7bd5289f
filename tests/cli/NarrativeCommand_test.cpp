// glimmerbox-cli narrative on copies of real photos; exiftool reads what it wrote.
#include "cli/NarrativeCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "cli/TagsCommand.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunCommand;

// Runs the narrative command in process through RunCliCommand, so each test sees its exit status,
// stdout and stderr as strings without starting the program.
sCommandRun Narrative(std::vector<std::string> args) { return RunCliCommand(RunNarrativeCommand, std::move(args)); }

// Copies a fixture into `dir` and adds owner write permission so the command can save the copy.
// std::filesystem::copy_file throws if the target already exists, so each name can be copied into
// a given folder only once.
std::string CopyOf(const std::string& name, const std::string& dir) {
  const std::string path = dir + "/" + name;
  fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + name, path);
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  return path;
}

// The exit status is ignored and stderr is discarded, so a failed exiftool run returns an empty
// string and the comparison then fails.
std::string Exiftool(const std::string& args, const std::string& path) {
  std::string out;
  RunCommand("exiftool " + args + " '" + path + "' 2>/dev/null", &out);
  return out;
}

TEST(NarrativeCommand, StoresTextAndHtmlAndPrintsThemBack) {
  const std::string dir = testsupport::MakeTempDir("narrative-cli");
  const std::string a = CopyOf("Canon_40D.jpg", dir);
  const std::string b = CopyOf("DSCN0010.jpg", dir);

  sCommandRun r = Narrative({a, b});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, a + "\t\n" + b + "\t\n") << "photos without a narrative print an empty text";

  r = Narrative({"--set-text", "Sunset at the pier\nTom & Jerry <3", a});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string html_file = dir + "/story.html";
  testsupport::WriteFile(html_file,
                         "\xEF\xBB\xBF<html><head><style>p{}</style><script>alert(1)</script></head><body>"
                         "<b>Breakfast</b> at the caf&eacute;<br>then C:\\walk</body></html>");
  r = Narrative({"--set-html", html_file, b});
  ASSERT_EQ(r.status, 0) << r.err;

  r = Narrative({a, b});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, a + "\tSunset at the pier\\nTom & Jerry <3\n" + b + "\tBreakfast at the café\\nthen C:\\\\walk\n");
  r = Narrative({"--html", b});
  // The --html reading shows the stored form: the bold element comes back as a div styled
  // font-weight:bold inside a body with fixed styling.
  EXPECT_EQ(r.out, b + "\t<html><body style=\"color:Black;font-family:Arial;font-size:14pt;align:left\"><div "
                       "style=\"font-weight:bold\">Breakfast</div> at the café<br>then C:\\\\walk</body></html>\n");

  // exiftool finds the narrative element in the UserComment document.
  const std::string comment = Exiftool("-s3 -UserComment", a);
  EXPECT_NE(comment.find("<narrative format=\"html\"><TextHtml format=\"HtmlCData\"><![CDATA[<html><body "),
            std::string::npos)
      << comment;
  EXPECT_NE(comment.find("Sunset at the pier<br>Tom &amp; Jerry &lt;3</body></html>]]></TextHtml></narrative>"),
            std::string::npos)
      << comment;

  // Storing the same narrative again does not rewrite the file; an empty one removes it.
  const auto written = fs::last_write_time(a);
  // The bytes and the write time are both kept so the next step can show the file was not
  // rewritten at all, not just rewritten with the same bytes.
  const std::string bytes = testsupport::ReadFile(a);
  EXPECT_EQ(Narrative({"--set-text", "Sunset at the pier\nTom & Jerry <3", a}).status, 0);
  EXPECT_EQ(testsupport::ReadFile(a), bytes);
  EXPECT_EQ(fs::last_write_time(a), written);
  // An empty text removes the narrative: the command prints an empty value, and exiftool no longer
  // finds the element in the UserComment.
  EXPECT_EQ(Narrative({"--set-text", "", a}).status, 0);
  EXPECT_EQ(Narrative({a}).out, a + "\t\n");
  EXPECT_EQ(Exiftool("-s3 -UserComment", a).find("narrative"), std::string::npos);
}

TEST(NarrativeCommand, OnlyTheUserCommentChangesAndTheGridTagsStay) {
  const std::string dir = testsupport::MakeTempDir("narrative-keep");
  for (const char* name : {"Canon_40D.jpg", "DSCN0010.jpg", "FujiFilm.jpg", "NikonD70.jpg", "Kodak_CX7530.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = CopyOf(name, dir);
    // A grid tag is set first, so the test can show that storing a narrative in the UserComment
    // keeps the tags already stored there.
    ASSERT_EQ(RunCliCommand(RunTagsCommand, {"--set", "Place=Rome", path}).status, 0);
    // The JSON leaves out the UserComment and the System and File groups, so every other tag must
    // read back exactly the same after the narrative is stored.
    const std::string before = Exiftool("-j -a -G1 -n -x UserComment -x System:all -x File:all", path);
    ASSERT_EQ(Narrative({"--set-text", "A walk\nalong the river", path}).status, 0);
    EXPECT_EQ(Exiftool("-j -a -G1 -n -x UserComment -x System:all -x File:all", path), before);
    const sCommandRun tags = RunCliCommand(RunTagsCommand, {path});
    EXPECT_EQ(tags.out, path + "\tPlace\tRome\n");
    EXPECT_EQ(Narrative({path}).out, path + "\tA walk\\nalong the river\n");
  }
  // And over every fixture, with the preview and thumbnail bytes compared too.
  std::string out;
  // The script runs the command over every JPEG fixture, and its summary line must report no file
  // changed outside the UserComment and none refused.
  const int status =
      RunCommand("bash '" + std::string(GLIMMERBOX_SOURCE_DIR) + "/scripts/check-save-preserves.sh' '" +
                     GLIMMERBOX_CLI + "' '" + testsupport::FixturesDir() + "/jpeg' '" +
                     testsupport::MakeTempDir("narrative-preserve") + "' 'narrative --set-text A_walk' 2>&1",
                 &out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("0 changed something besides the UserComment, 0 refused"), std::string::npos) << out;
}

TEST(NarrativeCommand, FailuresNameTheFileAndTheReason) {
  const std::string dir = testsupport::MakeTempDir("narrative-fail");
  const std::string photo = CopyOf("Canon_40D.jpg", dir);
  const std::string text = dir + "/notes.txt";
  testsupport::WriteFile(text, "just text");
  const std::string fake = dir + "/fake.jpg";
  testsupport::WriteFile(fake, "not a jpeg at all");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 1 is a file that could not be handled and status 2 is a usage error; the test checks
  // only that the message appears somewhere in stderr.
  const std::vector<Case> cases = {
      {{dir + "/missing.jpg"}, 1, "missing.jpg: no such file"},
      {{text}, 1, "notes.txt: not a JPEG file"},
      {{fake}, 1, "fake.jpg: cannot be read as a JPEG file"},
      {{"--set-html", dir + "/none.html", photo}, 2, "cannot open the HTML file"},
      {{"--html", "--set-text", "x", photo}, 2, "only one of"},
      {{"--set-text"}, 2, "--set-text needs an argument"},
      {{"--bold", photo}, 2, "unknown option --bold"},
      {{}, 2, "no file given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const sCommandRun r = Narrative(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A narrative too large for the EXIF segment is refused and the file stays as it was.
  const std::string bytes = testsupport::ReadFile(photo);
  std::string story;
  // The story is 88,890 bytes (10 lines of 7 bytes, 90 of 8, 900 of 9, 8000 of 10), which is more
  // than the 64 KB an EXIF segment can hold.
  for (int i = 0; i < 9000; ++i) story += "word " + std::to_string(i) + "\n";
  // A second photo follows, but the run must still end with status 1, and stderr must name the
  // Canon file and leave its bytes unchanged.
  const sCommandRun big = Narrative({"--set-text", story, photo, CopyOf("DSCN0010.jpg", dir)});
  EXPECT_EQ(big.status, 1);
  EXPECT_NE(big.err.find("Canon_40D.jpg: Can't Save! "), std::string::npos) << big.err;
  EXPECT_NE(big.err.find("do not fit in its EXIF data"), std::string::npos) << big.err;
  EXPECT_NE(big.err.find("file left unchanged"), std::string::npos) << big.err;
  EXPECT_EQ(testsupport::ReadFile(photo), bytes);
}

}  // namespace
