// glimmerbox-cli exif, run as a user runs it; exiftool reads what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/NativePath.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunCommand;

std::string Quote(const std::string& s) { return "'" + s + "'"; }
std::string Cli(const std::string& args) { return std::string(GLIMMERBOX_CLI) + " exif " + args; }

// A copy of a fixture photo in a fresh folder.
std::string CopyOf(const std::string& name, const std::string& tag) {
  const std::string path = testsupport::MakeTempDir(tag) + "/" + fs::path(name).filename().string();
  fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + name, path);
  return path;
}

std::string Exiftool(const std::string& args, const std::string& path) {
  std::string out;
  RunCommand("exiftool " + args + " " + Quote(path) + " 2>/dev/null", &out);
  return out;
}

TEST(ExifCommand, ListsTheTreeOfEachFile) {
  const std::string canon = CopyOf("Canon.jpg", "list");
  std::string out;
  ASSERT_EQ(RunCommand(Cli(Quote(canon)), &out), 0);
  EXPECT_EQ(out.rfind(canon + "\n  IfdLocalGroup = 8\n    Make = Canon\n    Model = Canon EOS DIGITAL REBEL\n", 0), 0u)
      << out.substr(0, 200);
  EXPECT_NE(out.find("\n      IfdLocalGroup = "), std::string::npos) << "the Exif directory one level deeper";
  EXPECT_NE(out.find("\n        DateTimeOriginal = 2003:12:04 06:46:52\n"), std::string::npos);
}

TEST(ExifCommand, GetPrintsOneLinePerFile) {
  const std::string canon = CopyOf("Canon.jpg", "get");
  const std::string none = CopyOf("no_exif.jpg", "get2");
  const std::string text = testsupport::MakeTempDir("get3") + "/notes.txt";
  testsupport::WriteFile(text, "not a photo");
  std::string out, err;
  const int status = RunCommand(Cli("--get DateTimeOriginal " + Quote(canon) + " " + Quote(none) + " " + Quote(text) +
                                    " 2>" + Quote(text + ".err")),
                                &out);
  EXPECT_EQ(status, 1) << "one file failed";
  EXPECT_EQ(out, canon + "\t2003:12:04 06:46:52\n" + none + "\t\n" + text + "\t\n");
  err = testsupport::ReadFile(text + ".err");
  EXPECT_NE(err.find(text + ": not a JPEG file"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one message per failed file";
}

// A name finds the entry of its own directory (Interoperability 0x0001 is no GPSLatitudeRef), and
// --readable adds the readable forms while the plain listing keeps its raw values.
TEST(ExifCommand, NamesAndReadableValuesFollowTheDirectory) {
  const std::string kodak = testsupport::FixturesDir() + "/jpeg/Kodak_CX7530.jpg";
  std::string out;
  ASSERT_EQ(RunCommand(Cli("--get GPSLatitudeRef " + Quote(kodak)), &out), 0);
  EXPECT_EQ(out, kodak + "\t" + Exiftool("-n -s3 -GPS:GPSLatitudeRef", kodak));
  ASSERT_EQ(RunCommand(Cli("--get InteroperabilityIndex " + Quote(kodak)), &out), 0);
  EXPECT_EQ(out, kodak + "\t" + Exiftool("-n -s3 -InteropIFD:InteropIndex", kodak));
  ASSERT_EQ(RunCommand(Cli(Quote(kodak)), &out), 0);
  EXPECT_NE(out.find("\n            InteroperabilityIndex = R98\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("GPSLatitudeRef = R98"), std::string::npos);
  ASSERT_EQ(RunCommand(Cli("--readable " + Quote(kodak)), &out), 0);
  EXPECT_NE(out.find("\n            InteroperabilityIndex = R98 - DCF basic file (sRGB) (R98)\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\n    Orientation = " + Exiftool("-s3 -IFD0:Orientation", kodak).substr(0, 5)),
            std::string::npos);
}

TEST(ExifCommand, SetGpsDateAndWindowsTextArriveInExiftool) {
  const std::string a = CopyOf("landscape_3.jpg", "set");  // "MM", no GPS
  const std::string b = CopyOf("Canon.jpg", "set2");
  const std::string files = Quote(a) + " " + Quote(b);
  ASSERT_EQ(RunCommand(Cli("--set-gps 47.5,-122.25 " + files)), 0);
  ASSERT_EQ(RunCommand(Cli("--set-date '2021:07:08 09:10:11' " + files)), 0);
  ASSERT_EQ(RunCommand(Cli("--set-windows-text 'Windows Title' 'Grüße aus Bern' " + files)), 0);
  for (const std::string& path : {a, b}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Exiftool("-n -s3 -GPS:GPSLatitude -GPS:GPSLatitudeRef -GPS:GPSLongitude -GPS:GPSLongitudeRef", path),
              "47.5\nN\n122.25\nW\n");
    EXPECT_EQ(Exiftool("-s3 -ExifIFD:DateTimeOriginal", path), "2021:07:08 09:10:11\n");
    EXPECT_EQ(Exiftool("-s3 -XPTitle", path), "Grüße aus Bern\n");
    std::string out;
    ASSERT_EQ(RunCommand(Cli("--get 'Windows Title' " + Quote(path)), &out), 0);
    EXPECT_EQ(out, path + "\tGrüße aus Bern\n");
  }
}

TEST(ExifCommand, BadArgumentsAreUsageErrors) {
  const std::string a = CopyOf("Canon.jpg", "usage");
  for (const char* args :
       {"--set-gps 95,10", "--set-gps 47.5", "--set-gps 47.5,x", "--set-gps", "--set-date 2021:02:30",
        "--set-date '2021:02:30 10:00:00'", "--set-date", "--set-windows-text Title x",
        "--set-windows-text 'Windows Title'", "--set-comment 'plain text'", "--set-comment '<Glimmerbox><grid>'",
        "--set-comment", "--get", "--get NoSuchTag", "--frobnicate"}) {
    std::string out;
    EXPECT_EQ(RunCommand(Cli(std::string(args) + " " + Quote(a) + " 2>&1"), &out), 2) << args;
    EXPECT_NE(out.find("usage"), std::string::npos) << args;
  }
  EXPECT_EQ(testsupport::ReadFile(a), testsupport::ReadFile(testsupport::FixturesDir() + "/jpeg/Canon.jpg"));
  // A command without files is a usage error too.
  for (const char* args :
       {"", "--markup", "--comment", "--get Make", "--set-gps 1,2", "--set-date '2021:02:03 10:00:00'",
        "--set-windows-text 'Windows Title' x", "--set-comment '<a/>'"}) {
    std::string out;
    EXPECT_EQ(RunCommand(Cli(std::string(args) + " 2>&1"), &out), 2) << args;
    EXPECT_NE(out.find("no file given"), std::string::npos) << args << ": " << out;
  }
}

TEST(ExifCommand, TooMuchExifDataLeavesTheFileUnchanged) {
  const std::string a = CopyOf("Canon.jpg", "big");
  const std::string before = testsupport::ReadFile(a);
  const std::string text(33000, 'x');  // 66002 bytes of UTF-16
  std::string out;
  EXPECT_EQ(RunCommand(Cli("--set-windows-text 'Windows Comment' " + text + " " + Quote(a) + " 2>&1"), &out), 1);
  EXPECT_NE(
      out.find(a + ": the photo's tags and text are too large for its EXIF data (64 KB at most); file left unchanged"),
      std::string::npos)
      << out;
  EXPECT_EQ(testsupport::ReadFile(a), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(a).parent_path()), fs::directory_iterator()), 1);
  // A photo document that would not fit is not stored either, and says why.
  const std::string document = "<Glimmerbox><narrative>" + std::string(66000, 'y') + "</narrative></Glimmerbox>";
  EXPECT_EQ(RunCommand(Cli("--set-comment " + Quote(document) + " " + Quote(a) + " 2>&1"), &out), 1);
  EXPECT_NE(out.find(a + ": the photo document does not fit in the EXIF data"), std::string::npos) << out;
  EXPECT_NE(out.find("file left unchanged"), std::string::npos) << out;
  EXPECT_EQ(testsupport::ReadFile(a), before);
}

TEST(ExifCommand, CommentAndMarkup) {
  const std::string a = CopyOf("Canon.jpg", "comment");
  std::string out;
  ASSERT_EQ(RunCommand(Cli("--comment " + Quote(a)), &out), 0);
  EXPECT_EQ(out, "") << "the camera's comment holds no photo document";
  {
    cExifFile doc;
    std::u16string path;
    ASSERT_TRUE(FromNativePath(a, path));
    ASSERT_EQ(doc.Load(path, 0), 0);
    float share = 0;
    ASSERT_EQ(SetUserCommentText(*doc.FindApp1(), "<Glimmerbox><grid><Place>Bern</Place></grid></Glimmerbox>", share),
              0);
    ASSERT_EQ(doc.SaveInPlace(), 0);
  }
  ASSERT_EQ(RunCommand(Cli("--comment " + Quote(a)), &out), 0);
  EXPECT_NE(out.find("<Place>Bern</Place>"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("<Glimmerbox>", 0), 0u) << out;
  ASSERT_EQ(RunCommand(Cli("--markup " + Quote(a)), &out), 0);
  EXPECT_EQ(out.rfind("<ExifFile id=\"0x00500001\" FilePos=\"0xFFFFFFFF\">", 0), 0u) << out.substr(0, 100);
  EXPECT_NE(out.find("<Make id=\"0x0058010F\""), std::string::npos);
  EXPECT_NE(out.find("<SegmentSos"), std::string::npos);
}

// --- photo documents, maker notes and failures ---------------------------------------------------

// A photo document of about 2 KB, as a save stores it.
std::string PhotoDocument() {
  std::string markup = "<Glimmerbox><grid><Place>Lake shore</Place><Who>Anna &amp; Jörg</Who></grid><narrative>";
  while (markup.size() < 2000) markup += "A long walk along the lake, with the mountains in the clouds. ";
  return markup + "</narrative></Glimmerbox>";
}

// Per "Group:Tag" the values exiftool printed (a tag met twice in one group has two).
using tTags = std::map<std::string, std::vector<std::string>>;

// `exiftool -j OPTIONS` over `paths` in one run: per SourceFile its tags.
std::map<std::string, tTags> ExiftoolJson(const std::string& options, const std::vector<std::string>& paths) {
  std::string command = "exiftool -j " + options;
  for (const std::string& p : paths) command += " " + Quote(p);
  std::string text;
  RunCommand(command + " 2>/dev/null", &text);
  std::map<std::string, tTags> out;
  std::istringstream in(text);
  std::string line, file, key;
  while (std::getline(in, line)) {
    if (line.rfind("  \"", 0) == 0) {
      const size_t close = line.find('"', 3);
      if (close == std::string::npos || line.compare(close, 3, "\": ") != 0) continue;
      key = line.substr(3, close - 3);
      std::string value = line.substr(close + 3);
      if (!value.empty() && value.back() == ',') value.pop_back();
      if (key == "SourceFile") {
        file = value.substr(1, value.size() - 2);
        out[file];
      } else {
        out[file][key].push_back(value);
      }
    } else if (!key.empty() && !file.empty() && line != "}," && line != "}]" && line != "{") {
      out[file][key].back() += line;  // a value that spans lines
    }
  }
  return out;
}

std::string GroupOf(const std::string& key) { return key.substr(0, key.find(':')); }

// Metadata-only files: the EXIF segment, then a second start-of-image and no image data. They are
// never read completely, so they are never rewritten.
bool IsMetadataOnly(const std::string& path) {
  return path.find("canon_makernote_variant_1") != std::string::npos ||
         path.find("olympus_makernote_variant_3") != std::string::npos;
}

// What may differ after a photo document went into the UserComment and a GPS position was set:
// the GPS directory itself, the UserComment, and the offsets of whatever moved to make room.
const std::set<std::string> kGroupsNotCompared = {"ExifTool", "System", "File", "Composite", "GPS"};
const std::set<std::string> kTagsMayChange = {
    "IFD0:ExifOffset",        // where the Exif directory starts
    "IFD0:GPSInfo",           // the GPS directory is new or has moved
    "ExifIFD:UserComment",    // holds the photo document now
    "ExifIFD:InteropOffset",  // where the Interoperability directory starts
    "IFD1:ThumbnailOffset",   // where the thumbnail's bytes start
    "IFD1:StripOffsets",      // where an uncompressed thumbnail's strip starts
};

// The differences between exiftool's readings of an original and of its edited copy, over every
// group the edit must not touch: "Group:Tag" lost, new or with other values.
std::vector<std::string> Differences(const tTags& a, const tTags& b) {
  std::vector<std::string> out;
  const auto compared = [](const std::string& key) {
    return !kGroupsNotCompared.count(GroupOf(key)) && !kTagsMayChange.count(key);
  };
  for (const auto& [key, values] : a) {
    if (!compared(key)) continue;
    const auto it = b.find(key);
    if (it == b.end())
      out.push_back(key + " is lost");
    else if (it->second != values)
      out.push_back(key + ": " + values.front().substr(0, 60) + " became " + it->second.front().substr(0, 60));
  }
  for (const auto& [key, values] : b)
    if (compared(key) && !a.count(key)) out.push_back(key + " is new");
  return out;
}

const std::set<std::string> kStandardGroups = {"IFD0", "IFD1", "ExifIFD", "InteropIFD"};

std::set<std::string> Warnings(const tTags& tags) {
  const auto it = tags.find("ExifTool:Warning");
  return it == tags.end() ? std::set<std::string>() : std::set<std::string>(it->second.begin(), it->second.end());
}

// Through the command-line tool, as a user saves photos: a photo document of 2 KB into the
// UserComment, then a GPS position. exiftool then reads from each file with a maker note the same
// maker-note groups (and every other group but the ones the edit changes), the same maker-note
// block, the same byte order, and reports no warning it did not report for the original.
// Some cameras wrote maker notes whose offsets are wrong (exiftool warns "Possibly incorrect maker
// notes offsets" for the original): read as they stand, a few of their values point outside the
// block, for example into the camera's blank UserComment, and change with it. With exiftool's own
// correction of the base (-F) every value of every such file, unknown tags included, must agree.
TEST(ExifCommand, MakerNotesSurviveAPhotoDocumentAndAGpsPosition) {
  const std::vector<std::string> all = testsupport::RealPhotos();
  const auto blocks = ExiftoolJson("-F -b -MakerNotes", all);
  const std::string dir = testsupport::MakeTempDir("makernotes");
  std::vector<std::string> originals, copies;
  for (const std::string& path : all) {
    const auto it = blocks.find(path);
    ASSERT_NE(it, blocks.end()) << path;
    if (it->second.empty()) continue;  // no maker note
    originals.push_back(path);
    copies.push_back(dir + "/" + std::to_string(copies.size()) + " " + fs::path(path).filename().string());
    fs::copy_file(path, copies.back());
  }
  ASSERT_GE(copies.size(), 15u) << "the test data holds maker notes of many makes";
  std::string files;
  for (const std::string& c : copies) files += " " + Quote(c);

  const std::string document = PhotoDocument();
  const std::string err = dir + "/stderr.txt";
  for (const std::string& args : {"--set-comment " + Quote(document), std::string("--set-gps 47.5,-122.25")}) {
    SCOPED_TRACE(args.substr(0, 14));
    size_t refused = 0;
    for (const std::string& o : originals) refused += IsMetadataOnly(o) ? 1 : 0;
    EXPECT_EQ(RunCommand(Cli(args + files + " 2>" + Quote(err))), refused == 0 ? 0 : 1);
    const std::string messages = testsupport::ReadFile(err);
    EXPECT_EQ(static_cast<size_t>(std::count(messages.begin(), messages.end(), '\n')), refused) << messages;
    for (size_t i = 0; i < copies.size(); ++i) {
      if (!IsMetadataOnly(originals[i])) continue;
      EXPECT_NE(messages.find(copies[i] + ": not a JPEG file, or its segments are broken; file left unchanged"),
                std::string::npos)
          << messages;
      EXPECT_TRUE(testsupport::ReadFile(copies[i]) == testsupport::ReadFile(originals[i])) << copies[i];
    }
  }

  const auto before = ExiftoolJson("-a -G1 -n", originals);
  const auto after = ExiftoolJson("-a -G1 -n", copies);
  const auto fixed_before = ExiftoolJson("-F -a -u -G1 -n", originals);
  const auto fixed_after = ExiftoolJson("-F -a -u -G1 -n", copies);
  const auto blocks_after = ExiftoolJson("-F -b -MakerNotes", copies);
  int edited = 0;
  for (size_t i = 0; i < copies.size(); ++i) {
    if (IsMetadataOnly(originals[i])) continue;
    SCOPED_TRACE(originals[i]);
    ++edited;
    ASSERT_TRUE(before.count(originals[i]) && after.count(copies[i]));
    const tTags& a = before.at(originals[i]);
    const tTags& b = after.at(copies[i]);
    // The maker note as exiftool extracts it is the same block.
    EXPECT_TRUE(blocks_after.at(copies[i]) == blocks.at(originals[i])) << "the maker-note block differs";
    EXPECT_EQ(b.at("File:ExifByteOrder"), a.at("File:ExifByteOrder"));
    const std::set<std::string> old_warnings = Warnings(a);
    for (const std::string& w : Warnings(b)) EXPECT_TRUE(old_warnings.count(w)) << "new warning " << w;
    bool misbased = false;
    for (const std::string& w : old_warnings)
      misbased = misbased || w.find("Possibly incorrect maker notes offsets") != std::string::npos;
    std::set<std::string> groups;
    for (const auto& [key, values] : a)
      if (!kGroupsNotCompared.count(GroupOf(key)) && !kTagsMayChange.count(key)) groups.insert(GroupOf(key));
    std::string seen;
    for (const std::string& g : groups) seen += " " + g;
    std::printf("[ maker note ] %s:%s\n", fs::path(originals[i]).filename().c_str(), seen.c_str());
    for (const std::string& d : Differences(a, b)) {
      if (misbased && !kStandardGroups.count(GroupOf(d))) {
        std::printf("[ maker note ]   read through offsets exiftool calls incorrect: %s\n", d.c_str());
        continue;
      }
      ADD_FAILURE() << d;
    }
    for (const std::string& d : Differences(fixed_before.at(originals[i]), fixed_after.at(copies[i])))
      ADD_FAILURE() << "with the base corrected: " << d;
    // The edits arrived.
    EXPECT_EQ(b.count("GPS:GPSLatitude") ? b.at("GPS:GPSLatitude").front() : "", "47.5");
    EXPECT_EQ(b.count("GPS:GPSLatitudeRef") ? b.at("GPS:GPSLatitudeRef").front() : "", "\"N\"");
    EXPECT_EQ(b.count("GPS:GPSLongitude") ? b.at("GPS:GPSLongitude").front() : "", "122.25");
    EXPECT_EQ(b.count("GPS:GPSLongitudeRef") ? b.at("GPS:GPSLongitudeRef").front() : "", "\"W\"");
    EXPECT_TRUE(b.count("ExifIFD:UserComment") && b.at("ExifIFD:UserComment").front() == "\"" + document + "\"");
  }
  EXPECT_GE(edited, 13);
}

TEST(ExifCommand, SetCommentStoresAPhotoDocumentExiftoolReadsBack) {
  const std::string document = PhotoDocument();
  for (const char* name : {"Canon.jpg", "landscape_3.jpg", "no_exif.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = CopyOf(name, "setcomment");
    ASSERT_EQ(RunCommand(Cli("--set-comment " + Quote(document) + " " + Quote(path))), 0);
    EXPECT_EQ(Exiftool("-b -ExifIFD:UserComment", path), document);
    // The "ASCII" character code before the text.
    std::string dump;
    RunCommand("exiftool -v3 " + Quote(path) + " | grep -A2 'UserComment ='", &dump);
    EXPECT_NE(dump.find("41 53 43 49 49 00 00 00 3c 47"), std::string::npos) << dump;
    std::string out;
    ASSERT_EQ(RunCommand(Cli("--comment " + Quote(path)), &out), 0);
    EXPECT_EQ(out.rfind("<Glimmerbox>", 0), 0u) << out;
    EXPECT_NE(out.find("<Who>Anna &amp; Jörg</Who>"), std::string::npos) << out;
  }
}

// Each command with one good and one bad file: the good one is done, the bad one gets one line
// on stderr naming it and the reason, and the exit status is 1; a file that is not changed stays
// byte for byte as it was.
TEST(ExifCommand, EachCommandNamesTheFailedFileAndTheReason) {
  const std::string dir = testsupport::MakeTempDir("failures");
  const std::string text = dir + "/notes.txt";
  testsupport::WriteFile(text, "not a photo");
  const std::string missing = dir + "/missing.jpg";
  const std::string folder = dir + "/folder.jpg";
  fs::create_directory(folder);
  const std::string metadata_only = dir + "/variant.jpg";
  fs::copy_file(testsupport::FixturesDir() + "/metadata-only/canon_makernote_variant_1.jpg", metadata_only);
  const std::string metadata_bytes = testsupport::ReadFile(metadata_only);
  struct Case {
    std::string args;
    std::string bad;
    std::string reason;
  };
  const std::string unchanged = "; file left unchanged";
  const Case cases[] = {
      {"", text, "not a JPEG file, or its segments are broken"},
      {"", missing, "cannot be read (No such file or directory)"},
      {"--markup", folder, "is a folder, not a file"},
      {"--get Make", missing, "cannot be read (No such file or directory)"},
      {"--comment", text, "not a JPEG file, or its segments are broken"},
      {"--set-gps 1.5,2.5", text, "not a JPEG file, or its segments are broken" + unchanged},
      {"--set-date '2020:01:02 03:04:05'", metadata_only, "not a JPEG file, or its segments are broken" + unchanged},
      {"--set-windows-text 'Windows Author' Anna", missing, "cannot be read (No such file or directory)"},
      {"--set-comment '<Glimmerbox/>'", folder, "is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string good = CopyOf("Canon.jpg", "good");
    std::string out;
    const std::string err = dir + "/err.txt";
    EXPECT_EQ(RunCommand(Cli(c.args + " " + Quote(good) + " " + Quote(c.bad) + " 2>" + Quote(err)), &out), 1);
    const std::string messages = testsupport::ReadFile(err);
    EXPECT_EQ(messages, "glimmerbox-cli exif: " + c.bad + ": " + c.reason + "\n");
    // The good file was done: changed, or its lines are printed.
    if (c.args.rfind("--set-", 0) == 0) {
      EXPECT_NE(testsupport::ReadFile(good), testsupport::ReadFile(testsupport::FixturesDir() + "/jpeg/Canon.jpg"));
    } else if (c.args == "--markup") {
      EXPECT_NE(out.find("<Make id=\"0x0058010F\""), std::string::npos) << out.substr(0, 200);
    } else if (c.args != "--comment") {  // the camera's comment holds no photo document: nothing to print
      EXPECT_NE(out.find(good), std::string::npos) << "the good file is listed";
    }
  }
  EXPECT_EQ(testsupport::ReadFile(text), "not a photo");
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(testsupport::ReadFile(metadata_only), metadata_bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4) << "no temporary file is left";
}

}  // namespace
