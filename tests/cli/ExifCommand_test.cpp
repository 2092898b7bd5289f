// glimmerbox-cli exif, run as a user runs it; exiftool reads what it wrote.
#include <gtest/gtest.h>

#include <filesystem>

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

// A copy of a shared photo in a fresh folder.
std::string CopyOf(const std::string& name, const std::string& tag) {
  const std::string path = testsupport::MakeTempDir(tag) + "/" + fs::path(name).filename().string();
  fs::copy_file(testsupport::TestDataDir() + "/jpeg/" + name, path);
  return path;
}

std::string Exiftool(const std::string& args, const std::string& path) {
  std::string out;
  RunCommand("exiftool " + args + " " + Quote(path) + " 2>/dev/null", &out);
  return out;
}

TEST(ExifCommand, ListsTheTreeOfEachFile) {
  const std::string canon = CopyOf("exiftool/Canon.jpg", "list");
  std::string out;
  ASSERT_EQ(RunCommand(Cli(Quote(canon)), &out), 0);
  EXPECT_EQ(out.rfind(canon + "\n  IfdLocalGroup = 8\n    Make = Canon\n    Model = Canon EOS DIGITAL REBEL\n", 0), 0u)
      << out.substr(0, 200);
  EXPECT_NE(out.find("\n      IfdLocalGroup = "), std::string::npos) << "the Exif directory one level deeper";
  EXPECT_NE(out.find("\n        DateTimeOriginal = 2003:12:04 06:46:52\n"), std::string::npos);
}

TEST(ExifCommand, GetPrintsOneLinePerFile) {
  const std::string canon = CopyOf("exiftool/Canon.jpg", "get");
  const std::string none = CopyOf("exif-samples/no_exif.jpg", "get2");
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

TEST(ExifCommand, SetGpsDateAndWindowsTextArriveInExiftool) {
  const std::string a = CopyOf("exif-samples/landscape_3.jpg", "set");  // "MM", no GPS
  const std::string b = CopyOf("exiftool/Canon.jpg", "set2");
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
  const std::string a = CopyOf("exiftool/Canon.jpg", "usage");
  for (const char* args : {"--set-gps 95,10", "--set-gps 47.5", "--set-date 2021:02:30", "--set-date '2021:02:30 10:00:00'",
                           "--set-windows-text Title x", "--frobnicate"}) {
    std::string out;
    EXPECT_EQ(RunCommand(Cli(std::string(args) + " " + Quote(a) + " 2>&1"), &out), 2) << args;
    EXPECT_NE(out.find("usage"), std::string::npos) << args;
  }
  EXPECT_EQ(testsupport::ReadFile(a), testsupport::ReadFile(testsupport::TestDataDir() + "/jpeg/exiftool/Canon.jpg"));
}

TEST(ExifCommand, TooMuchExifDataLeavesTheFileUnchanged) {
  const std::string a = CopyOf("exiftool/Canon.jpg", "big");
  const std::string before = testsupport::ReadFile(a);
  const std::string text(33000, 'x');  // 66002 bytes of UTF-16
  std::string out;
  EXPECT_EQ(RunCommand(Cli("--set-windows-text 'Windows Comment' " + text + " " + Quote(a) + " 2>&1"), &out), 1);
  EXPECT_NE(out.find(a + ": EXIF data would exceed 64 KB; file left unchanged"), std::string::npos) << out;
  EXPECT_EQ(testsupport::ReadFile(a), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(a).parent_path()), fs::directory_iterator()), 1);
}

TEST(ExifCommand, CommentAndMarkup) {
  const std::string a = CopyOf("exiftool/Canon.jpg", "comment");
  std::string out;
  ASSERT_EQ(RunCommand(Cli("--comment " + Quote(a)), &out), 0);
  EXPECT_EQ(out, "") << "the camera's comment holds no photo document";
  {
    cExifFile doc;
    std::u16string path;
    ASSERT_TRUE(FromNativePath(a, path));
    ASSERT_EQ(doc.Load(path, 0), 0);
    float share = 0;
    ASSERT_EQ(SetUserCommentText(*doc.FindApp1(), "<Glimmerbox><grid><Place>Bern</Place></grid></Glimmerbox>", share), 0);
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

}  // namespace
