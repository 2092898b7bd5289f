#include "markup/MarkupFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/DataFolder.h"
#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "markup/MarkupTestHelpers.h"
#include "support/FileSystemFault.h"
#include "support/TestSupport.h"

using markuptest::N;
using markuptest::ReportCounter;
using markuptest::TreeDifference;
using markuptest::U;
namespace fs = std::filesystem;

namespace {

using testsupport::Internal;

std::vector<std::string> TrackFiles(const std::string& extension) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(testsupport::FixturesDir() + "/tracks"))
    if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Loads, checks that no syntax error was reported, saves, loads again and compares the trees.
void ExpectCleanRoundTrip(const std::string& native, const std::string& scratch) {
  SCOPED_TRACE(native);
  cMarkupFile doc;
  ReportCounter reports;
  ASSERT_EQ(doc.Load(Internal(native)), 0);
  EXPECT_EQ(doc.SyntaxErrorCount(), 0);
  EXPECT_EQ(reports.Count(), 0u);
  ASSERT_GT(doc.ChildCount(), 0);
  const std::string copy = scratch + "/" + fs::path(native).filename().string();
  ASSERT_EQ(doc.Save(Internal(copy)), 0);
  cMarkupFile back;
  ASSERT_EQ(back.Load(Internal(copy)), 0);
  EXPECT_EQ(back.SyntaxErrorCount(), 0);
  EXPECT_EQ(TreeDifference(doc, back), "");
}

int CountDeep(cMarkupTag* tag, std::u16string_view name) {
  int n = tag->Name() == name ? 1 : 0;
  for (cMarkupTag* c : tag->Children()) n += CountDeep(c, name);
  return n;
}

}  // namespace

TEST(MarkupFile, DocumentWithTopElementWritesDocTypeAndIndentation) {
  const std::string dir = testsupport::MakeTempDir("markup-trip");
  cMarkupFile doc(Internal(dir + "/trip.xml"), u"Trip");
  EXPECT_EQ(doc.TopElement()->Name(), u"Trip");
  doc.TopElement()->FindOrCreate(u"day")->SetText(u"1");
  ASSERT_EQ(doc.Save(), 0);
  EXPECT_EQ(testsupport::ReadFile(dir + "/trip.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<!DOCTYPE  Trip=\"\">\n"
            "    <Trip>\n"
            "        <day>1</day>\n"
            "    </Trip>\n"
            "\n");
  cMarkupFile back;
  ASSERT_EQ(back.Load(Internal(dir + "/trip.xml")), 0);
  EXPECT_TRUE(back.HasDocType());
  ASSERT_EQ(back.DocType().Attributes().size(), 1u);
  EXPECT_EQ(back.DocType().Attributes()[0].key, u"Trip");
  EXPECT_EQ(TreeDifference(doc, back), "");
}

TEST(MarkupFile, Utf16FilesKeepTheirEncoding) {
  const std::string dir = testsupport::MakeTempDir("markup-utf16");
  const std::string path = dir + "/wide.xml";
  cMarkupFile doc(Internal(path), u"Trip");
  doc.TopElement()->SetText(U("Zürich \xE2\x82\xAC \xF0\x9F\x98\x80"));
  doc.SetUtf8(false);
  ASSERT_EQ(doc.Save(), 0);
  const std::string bytes = testsupport::ReadFile(path);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  EXPECT_NE(bytes.find(std::string("U\0T\0F\0-\0"
                                   "1\0"
                                   "6\0",
                                   12)),
            std::string::npos);

  cMarkupFile back;
  ASSERT_EQ(back.Load(Internal(path)), 0);
  EXPECT_FALSE(back.IsUtf8());
  EXPECT_EQ(TreeDifference(doc, back), "");
  ASSERT_EQ(back.Save(), 0);
  EXPECT_EQ(testsupport::ReadFile(path), bytes);
}

TEST(MarkupFile, AFileSystemThatFailsIsAnsweredNotSwallowed) {
  const std::string dir = testsupport::MakeTempDir("markup-fault");
  const std::string path = dir + "/album.xml";
  cMarkupFile doc(Internal(path), u"Album");
  doc.TopElement()->SetText(u"first");
  ASSERT_EQ(doc.Save(), 0);
  const std::string saved = testsupport::ReadFile(path);

  cFileSystemFault files;
  doc.SetFileSystem(&files);
  doc.TopElement()->SetText(u"second");
  files.FailOn(cFileSystemFault::kWrite);
  EXPECT_EQ(doc.Save(), rc::kWriteFailed);
  EXPECT_EQ(files.Injected(), 1);
  EXPECT_EQ(testsupport::ReadFile(path), saved) << "a failed save leaves the file as it was";

  cMarkupFile back;
  back.SetFileSystem(&files);
  files.FailOn(cFileSystemFault::kRead);
  EXPECT_EQ(back.Load(Internal(path)), rc::kFail);
  EXPECT_EQ(files.Injected(), 2);
  files.FailOn(0);
  ASSERT_EQ(back.Load(Internal(path)), 0) << "the same file reads once the file system answers";
  EXPECT_EQ(back.TopElement()->Text(), u"first");
}

TEST(MarkupFile, Utf8SaveHasNoByteOrderMark) {
  const std::string dir = testsupport::MakeTempDir("markup-utf8");
  cMarkupFile doc(Internal(dir + "/a.xml"), u"a");
  ASSERT_EQ(doc.Save(), 0);
  EXPECT_EQ(testsupport::ReadFile(dir + "/a.xml").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
}

TEST(MarkupFile, AttributeValuesSurviveSaveAndLoad) {
  // The configuration, albums and tracks keep their settings in attributes: whatever a value
  // holds must come back from the file unchanged, however often it is saved.
  const std::u16string values[] = {
      u"Rome",
      u"say \"hi\"",
      u"it's",
      u"a\"b'c",
      u"\"'\"'",
      u"Tom & Jerry",
      u"&amp;",
      u"&lt;b&gt; &#65; &#x42; &foo; &",
      u"a<b>c",
      u"both \"x\" & 'y' <z>",
      u"one\ntwo\r\nthree\tfour",
      u"  padded  ",
      u"",
      U("Z\xC3\xBCrich \xF0\x9F\x98\x80"),
  };
  const std::string dir = testsupport::MakeTempDir("markup-attributes");
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "UTF-16");
    const std::string path = dir + (utf8 ? "/utf8.xml" : "/utf16.xml");
    cMarkupFile doc(Internal(path), u"Settings");
    doc.SetUtf8(utf8);
    for (const std::u16string& value : values)
      doc.TopElement()->Append(new cMarkupTag(u"v"))->SetAttribute(u"v", value);
    ASSERT_EQ(doc.Save(), 0);
    const std::string saved = testsupport::ReadFile(path);

    cMarkupFile back;
    ReportCounter reports;
    ASSERT_EQ(back.Load(Internal(path)), 0);
    EXPECT_EQ(reports.Count(), 0u);
    ASSERT_EQ(back.TopElement()->ChildCount(), static_cast<int>(std::size(values)));
    for (size_t i = 0; i < std::size(values); ++i) {
      std::u16string value;
      EXPECT_EQ(back.TopElement()->Children().At(static_cast<int>(i))->GetAttribute(u"v", value), 0);
      EXPECT_EQ(N(value), N(values[i])) << i;
    }
    ASSERT_EQ(back.Save(), 0);
    EXPECT_EQ(testsupport::ReadFile(path), saved);
  }
}

struct LoadCase {
  const char* what;
  std::string content;
  const char* top;
  bool hasDocType;
  const char* savedStart;
};

TEST(MarkupFile, LoadsDeclarationsDocTypesAndComments) {
  const LoadCase cases[] = {
      {"no document type", "<?xml version=\"1.0\"?>\n<gpx><a/></gpx>\n", "gpx", false,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n    <gpx>"},
      {"UTF-16 declared without a byte-order mark is UTF-8",
       "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<t>Z\xC3\xBCrich</t>\n", "t", false,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n    <t>Z\xC3\xBCrich</t>"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<t>x</t>", "t", false,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n    <t>x</t>"},
      {"one-line comment between elements", "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<t>x</t>\n", "t", false,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n    <t>x</t>"},
      {"public document type",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html/>\n",
       "html", true,
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!DOCTYPE  html=\"\" PUBLIC "
       "\"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n    <html/>"},
  };
  const std::string dir = testsupport::MakeTempDir("markup-load");
  for (const LoadCase& c : cases) {
    const std::string path = dir + "/case.xml";
    testsupport::WriteFile(path, c.content);
    cMarkupFile doc;
    ReportCounter reports;
    ASSERT_EQ(doc.Load(Internal(path)), 0) << c.what;
    EXPECT_EQ(reports.Count(), 0u) << c.what;
    EXPECT_TRUE(doc.IsUtf8()) << c.what;
    EXPECT_EQ(N(doc.TopElement()->Name()), c.top) << c.what;
    EXPECT_EQ(doc.HasDocType(), c.hasDocType) << c.what;
    ASSERT_EQ(doc.Save(), 0) << c.what;
    EXPECT_EQ(testsupport::ReadFile(path).rfind(c.savedStart, 0), 0u) << c.what << "\n" << testsupport::ReadFile(path);
  }
}

TEST(MarkupFile, FailuresAnswerTheirCodes) {
  const std::string dir = testsupport::MakeTempDir("markup-fail");
  cMarkupFile doc;
  EXPECT_EQ(doc.Save(), rc::kFail);
  EXPECT_EQ(doc.Load(u""), rc::kFail);
  EXPECT_EQ(doc.Load(Internal(dir + "/missing.xml")), rc::kFail);
  EXPECT_EQ(doc.ChildCount(), 0);
  EXPECT_EQ(doc.Save(Internal(dir + "/no/such/folder/x.xml")), rc::kWriteFailed);
  // A save that cannot replace its target (here a folder of that name) leaves no temporary file.
  fs::create_directories(dir + "/target.xml");
  EXPECT_EQ(doc.Save(Internal(dir + "/target.xml")), rc::kWriteFailed);
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename() != "target.xml" ? 1 : 0;
  EXPECT_EQ(entries, 0);
}

TEST(MarkupFile, ReloadReadsTheFileAgain) {
  const std::string dir = testsupport::MakeTempDir("markup-reload");
  const std::string path = dir + "/r.xml";
  testsupport::WriteFile(path, "<a>1</a>");
  cMarkupFile doc;
  ASSERT_EQ(doc.Load(Internal(path)), 0);
  testsupport::WriteFile(path, "<b>2</b>");
  ASSERT_EQ(doc.Reload(), 0);
  EXPECT_EQ(doc.ChildCount(), 1);
  EXPECT_EQ(doc.TopElement()->Name(), u"b");
  cMarkupTag other;
  ASSERT_EQ(doc.Reload(&other), 0);
  EXPECT_EQ(other.Children().At(0)->Text(), u"2");
  EXPECT_EQ(doc.ChildCount(), 0);
}

TEST(MarkupFile, ReadElementReadsOneElementAtATime) {
  std::istringstream in("<?xml version=\"1.0\"?>\n<a>\n  <b>1</b>\n</a>\n<c\n  x=\"2\"/>\n<d>\n<e>");
  cMarkupFile doc;
  cMarkupTag into;
  EXPECT_EQ(doc.ReadElement(in, &into), 0);  // the declaration line
  EXPECT_EQ(into.ChildCount(), 0);
  EXPECT_EQ(doc.ReadElement(in, &into), 0);
  ASSERT_EQ(into.ChildCount(), 1);
  EXPECT_EQ(into.Children().At(0)->Children().At(0)->Text(), u"1");
  EXPECT_EQ(doc.ReadElement(in, &into), 0);
  ASSERT_EQ(into.ChildCount(), 2);
  std::u16string x;
  EXPECT_EQ(into.Children().At(1)->GetAttribute(u"x", x), 0);
  EXPECT_EQ(x, u"2");
  ReportCounter reports;
  EXPECT_LT(doc.ReadElement(in, &into), 0);  // d is never closed
  EXPECT_EQ(reports.Count(), 1u);
  EXPECT_EQ(doc.ReadElement(in, &into), rc::kEndOfInput);
}

TEST(MarkupFile, RealTrackFilesLoadCleanlyAndRoundTrip) {
  const std::string scratch = testsupport::MakeTempDir("markup-tracks");
  std::vector<std::string> files = TrackFiles(".gpx");
  for (const std::string& f : TrackFiles(".kml")) files.push_back(f);
  ASSERT_GE(files.size(), 8u);
  for (const std::string& f : files) ExpectCleanRoundTrip(f, scratch);

  const std::vector<std::string> kmz = TrackFiles(".kmz");
  ASSERT_GE(kmz.size(), 2u);
  for (const std::string& archive : kmz) {
    const std::string out = testsupport::MakeTempDir("markup-kmz");
    ASSERT_EQ(testsupport::RunCommand("unzip -qq -o '" + archive + "' -d '" + out + "'"), 0) << archive;
    int found = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
      if (e.path().extension() != ".kml") continue;
      ++found;
      ExpectCleanRoundTrip(e.path().string(), scratch);
    }
    EXPECT_GE(found, 1) << archive;
  }
}

TEST(MarkupFile, RealContentIsReadCompletely) {
  const std::string base = testsupport::FixturesDir() + "/tracks/";
  cMarkupFile gpx;
  ASSERT_EQ(gpx.Load(Internal(base + "cerknicko-jezero.gpx")), 0);
  const std::string raw = testsupport::ReadFile(base + "cerknicko-jezero.gpx");
  int expected = 0;
  for (size_t at = raw.find("<trkpt"); at != std::string::npos; at = raw.find("<trkpt", at + 1)) ++expected;
  EXPECT_GT(expected, 0);
  EXPECT_EQ(CountDeep(&gpx, u"trkpt"), expected);
  cMarkupTag* gpxTag = gpx.TopElement();
  std::u16string creator;
  EXPECT_EQ(gpxTag->GetAttribute(u"creator", creator), 0);
  EXPECT_EQ(creator, u"GPSBabel - http://www.gpsbabel.org");

  cMarkupFile bom;
  ReportCounter reports;
  ASSERT_EQ(bom.Load(Internal(base + "unicode_with_bom.gpx")), 0);
  EXPECT_EQ(reports.Count(), 0u);
  EXPECT_TRUE(bom.IsUtf8());
  cMarkupTag* name = nullptr;
  ASSERT_EQ(bom.FindPath(u"gpx<wpt<name", name), 0);
  EXPECT_EQ(name->Text(), u"test");

  cMarkupFile kml;
  ASSERT_EQ(kml.Load(Internal(base + "balloon-styles.kml")), 0);
  cMarkupTag* text = nullptr;
  ASSERT_EQ(kml.FindPathDeep(u"BalloonStyle<text", text), 0);
  EXPECT_EQ(text->TextKind(), cMarkupTag::kTextCData);
  EXPECT_NE(text->Text().find(u"<b>$[name]</b>"), std::u16string::npos);
}

TEST(MarkupFile, OneLineGpxOfTwentyMegabytesLoadsCompletely) {
  const std::string dir = testsupport::MakeTempDir("markup-big");
  const std::string path = dir + "/oneline.gpx";
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><gpx version=\"1.1\" creator=\"t\"><trk><name>Gr\xC3\xBC"
      "n &amp; Blau</name><trkseg>";
  int points = 0;
  char buf[200];
  while (text.size() < 20u * 1024 * 1024) {
    std::snprintf(buf, sizeof buf,
                  "<trkpt lat=\"47.%06d\" lon=\"8.%06d\"><ele>%d.5</ele><time>2020-01-01T00:00:00Z</time>"
                  "<name>P\xC3\xA9%d</name></trkpt>",
                  points % 1000000, (points * 7) % 1000000, points % 4000, points);
    text += buf;
    ++points;
  }
  text += "</trkseg></trk></gpx>";
  testsupport::WriteFile(path, text);
  ASSERT_EQ(text.find('\n'), std::string::npos);

  cMarkupFile doc;
  ReportCounter reports;
  ASSERT_EQ(doc.Load(Internal(path)), 0);
  EXPECT_EQ(reports.Count(), 0u);
  cMarkupTag* seg = nullptr;
  ASSERT_EQ(doc.FindPath(u"gpx<trk<trkseg", seg), 0);
  ASSERT_EQ(seg->ChildCount(), points);
  cMarkupTag* last = seg->Children().At(points - 1);
  std::u16string lat;
  last->GetAttribute(u"lat", lat);
  std::snprintf(buf, sizeof buf, "47.%06d", (points - 1) % 1000000);
  EXPECT_EQ(N(lat), buf);
  cMarkupTag* name = nullptr;
  ASSERT_EQ(last->FindPath(u"name", name), 0);
  EXPECT_EQ(N(name->Text()), "P\xC3\xA9" + std::to_string(points - 1));
  ASSERT_EQ(doc.FindPath(u"gpx<trk<name", name), 0);
  EXPECT_EQ(N(name->Text()), "Gr\xC3\xBCn & Blau");
  fs::remove(path);
}
