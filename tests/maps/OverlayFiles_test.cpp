// Opening track and overlay files by their kind: every track fixture with the counts xmllint finds
// in it, KMZ archives (also hostile ones), and files that are no overlay at all.
#include "maps/OverlayFiles.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "devices/posix/DeviceFileStorage.h"
#include "devices/posix/DeviceZipFile.h"
#include "exif/LogWatch.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Internal;

i32 Unpack(const std::u16string& archive, const std::u16string& folder) {
  // Handed to ReadOverlayFile to unpack a KMZ: extracts every entry into the folder and returns
  // ExtractAllTo's status.
  cDeviceZipFile zip(archive);
  return zip.ExtractAllTo(folder);
}

int XCount(const std::string& file, const std::string& xpath) {
  std::string out;
  // Runs xmllint's count() and parses the printed number; atoi gives 0 for output that is not a
  // number.
  testsupport::RunCommand("xmllint --xpath 'count(" + xpath + ")' '" + file + "'", &out);
  return std::atoi(out.c_str());
}

// The white-space separated words of the text nodes at `xpath`.
int XWords(const std::string& file, const std::string& xpath) {
  std::string out;
  // A failing query, such as one that matches nothing, counts as zero words; xmllint's error
  // output is discarded.
  if (testsupport::RunCommand("xmllint --xpath '" + xpath + "' '" + file + "' 2>/dev/null", &out) != 0) return 0;
  std::istringstream words(out);
  int n = 0;
  // A coordinate tuple holds no spaces, so each word is one point.
  for (std::string word; words >> word;) ++n;
  return n;
}

// Matches an element by its local name, so the counts hold whether or not the file declares a
// namespace.
#define L(name) "*[local-name()=\"" name "\"]"

struct sCounts {
  int tracks = 0, points = 0, marks = 0, overlays = 0;
  bool operator==(const sCounts& o) const {
    return tracks == o.tracks && points == o.points && marks == o.marks && overlays == o.overlays;
  }
};

std::ostream& operator<<(std::ostream& os, const sCounts& c) {
  return os << c.tracks << " tracks, " << c.points << " points, " << c.marks << " marks, " << c.overlays << " overlays";
}

// What a reader should find, counted by xmllint in the file itself.
sCounts Expected(const std::string& file) {
  sCounts c;
  if (file.ends_with(".gpx")) {
    // Counts segments that hold a point with both lat and lon, so each non-empty segment is one
    // track.
    c.tracks = XCount(file, "/" L("gpx") "/" L("trk") "/" L("trkseg") "[" L("trkpt") "[@lat and @lon]]");
    c.points = XCount(file, "/" L("gpx") "/" L("trk") "/" L("trkseg") "/" L("trkpt") "[@lat and @lon]");
    c.marks = XCount(file, "/" L("gpx") "/" L("wpt") "[@lat and @lon]");
    return c;
  }
  const std::string placemark = "//" L("Placemark");
  // Placemarks with a Track element of coord children, the timed kind.
  const std::string timed = placemark + "//" L("Track");
  const std::string line =
      placemark + "/" L("LineString") " | " + placemark + "/" L("MultiGeometry") "/" L("LineString");
  // Tracks are timed tracks with a non-blank coord, plus line strings, direct or in a
  // MultiGeometry, with non-blank coordinates.
  c.tracks = XCount(file, timed + "[" L("coord") "[normalize-space()]]") +
             XCount(file, "(" + line + ")[" L("coordinates") "[normalize-space()]]");
  // Points are the non-blank coord elements of timed tracks plus the coordinate tuples of line
  // strings.
  c.points = XCount(file, timed + "/" L("coord") "[normalize-space()]") +
             XWords(file, "(" + line + ")/" L("coordinates") "/text()");
  // Marks are placemarks with a Point as a direct child.
  c.marks = XCount(file, placemark + "[" L("Point") "]");
  c.overlays = XCount(file, "//" L("GroundOverlay"));
  return c;
}

sCounts Found(const cOverlayDocument& doc) {
  // The same four figures the reader gives: tracks, track points, marks and image overlays.
  return {static_cast<int>(doc.Count(sOverlayItem::eKind::kTrack)), static_cast<int>(doc.TrackPointCount()),
          static_cast<int>(doc.Count(sOverlayItem::eKind::kMark)),
          static_cast<int>(doc.Count(sOverlayItem::eKind::kImage))};
}

class OverlayFilesTest : public ::testing::Test {
 protected:
  cDeviceFileStorage storage_;
  // Each test gets its own temporary folder.
  std::string dir_ = testsupport::MakeTempDir("overlay_files");
};

TEST_F(OverlayFilesTest, EveryTrackFixtureOpensWithTheCountsXmllintFinds) {
  const std::string tracks = testsupport::FixturesDir() + "/tracks";
  int files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(tracks)) {
    const std::string name = e.path().filename().string();
    std::string counted = e.path().string();
    // For a KMZ the doc.kml inside is extracted with unzip to count it, while the reader still
    // gets the archive.
    if (name.ends_with(".kmz")) {
      counted = dir_ + "/" + name + ".kml";
      ASSERT_EQ(testsupport::RunCommand("unzip -p '" + e.path().string() + "' doc.kml > '" + counted + "'"), 0);
    } else if (!name.ends_with(".kml") && !name.ends_with(".gpx")) {
      continue;
    }
    ++files;
    const sCounts expected = Expected(counted);
    cOverlayDocument doc;
    ASSERT_EQ(ReadOverlayFile(Internal(e.path().string()), doc, &Unpack), 0) << name;
    EXPECT_EQ(Found(doc), expected) << name;
    EXPECT_GT(doc.Items().size(), 0u) << name;
  }
  // At least 10 fixtures must have been read, so an empty or misplaced folder cannot pass.
  EXPECT_GE(files, 10);
}

TEST_F(OverlayFilesTest, AKmzIsUnpackedIntoTheDataFolderAndItsKmlRead) {
  const std::string kmz = testsupport::CopyFixture("tracks/ground-overlay.kmz", dir_ + "/My Overlay.kmz");
  cOverlayDocument doc;
  std::u16string kml;
  ASSERT_EQ(ReadOverlayFile(Internal(kmz), doc, &Unpack, &kml), 0)
      << std::string(doc.Problem().begin(), doc.Problem().end());
  // The folder is named after the archive without its extension, under GpsTracks in the data
  // folder, with backslash separators.
  const std::u16string folder = storage_.DataFolderPath() + u"GpsTracks\\My Overlay\\";
  EXPECT_EQ(KmzUnpackFolder(Internal(kmz)), folder);
  EXPECT_EQ(kml, folder + u"doc.kml");
  ASSERT_EQ(doc.Count(sOverlayItem::eKind::kImage), 1u);
  // The KML's image path is resolved inside the unpack folder.
  EXPECT_EQ(doc.Items()[0].image_file, folder + u"img\\overlay.jpg");
}

void WriteArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, bytes] : entries) {
    // With freep 0, libzip does not free the buffer, which it reads at zip_close; the entries
    // outlive that call.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  ASSERT_EQ(zip_close(archive), 0);
}

const char kTrackKml[] =
    "<kml><Placemark><LineString><coordinates>8.5,47.25 8.6,47.3</coordinates></LineString></Placemark></kml>";

TEST_F(OverlayFilesTest, HostileKmzEntriesAreRefusedAndTheTrackStillOpens) {
  const std::string kmz = dir_ + "/hostile.kmz";
  // 12u << 20 is 12 MiB of zeros.
  const std::string zeros(12u << 20, '\0');  // inflates more than 1000 times its packed size
  // A parent-relative name, an absolute path, a highly compressible entry and the real doc.kml.
  WriteArchive(kmz, {{"../escaped.txt", "climb"},
                     {"/tmp/glimmerbox-absolute.txt", "root"},
                     {"bomb.bin", zeros},
                     {"doc.kml", kTrackKml}});
  cLogWatch log;
  cOverlayDocument doc;
  // The refused entries are logged, not fatal; the track in doc.kml still reads with both points.
  ASSERT_EQ(ReadOverlayFile(Internal(kmz), doc, &Unpack), 0);
  EXPECT_EQ(doc.TrackPointCount(), 2u);
  // The home folder taken from the environment is searched so the escaping entry is found nowhere
  // under it.
  const fs::path gps = fs::path(std::string(std::getenv("GLIMMERBOX_HOME")));
  EXPECT_FALSE(fs::exists("/tmp/glimmerbox-absolute.txt"));
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(gps))
    EXPECT_NE(e.path().filename(), "escaped.txt") << e.path();
  EXPECT_TRUE(log.Saw("\"../escaped.txt\" not extracted")) << log.Since();
  EXPECT_TRUE(log.Saw("\"bomb.bin\" not extracted")) << log.Since();
  EXPECT_TRUE(log.Saw("not every entry of the archive was unpacked")) << log.Since();
}

TEST_F(OverlayFilesTest, FilesThatHoldNoOverlayFailWithAReason) {
  WriteArchive(dir_ + "/empty.kmz", {{"readme.txt", "no kml here"}});
  testsupport::WriteFile(dir_ + "/notes.txt", "<kml/>");
  testsupport::WriteFile(dir_ + "/broken.okm", "<map><filename>x.png</filename></map>");
  struct Case {
    std::string file;
    std::u16string problem;
  };
  // Each failure leaves its own reason in Problem().
  const Case kCases[] = {
      {dir_ + "/empty.kmz", u"the KMZ archive holds no KML file"},
      {dir_ + "/notes.txt", u"it is not a track or map overlay (kml, kmz, gpx or okm)"},
      {dir_ + "/absent.gpx", u"the file does not exist"},
      {dir_ + "/broken.okm",
       u"it is not an OKM map overlay (a \"map\" with a \"filename\" and numeric \"metadata/bounds\")"},
  };
  for (const Case& c : kCases) {
    cOverlayDocument doc;
    EXPECT_LT(ReadOverlayFile(Internal(c.file), doc, &Unpack), 0) << c.file;
    // A failed read leaves the document empty.
    EXPECT_TRUE(doc.Empty()) << c.file;
    EXPECT_EQ(doc.Problem(), c.problem) << c.file;
  }
}

TEST_F(OverlayFilesTest, AnOkmFileIsAnImageOverItsBounds) {
  testsupport::WriteFile(dir_ + "/maps/scan.png", "png");
  testsupport::WriteFile(dir_ + "/maps/scan.okm",
                         "<?xml version=\"1.0\"?><map><filename>scan.png</filename><metadata>"
                         "<bounds minlat=\"47.1\" minlon=\"8.1\" maxlat=\"47.4\" maxlon=\"8.6\"/></metadata></map>");
  cOverlayDocument doc;
  ASSERT_EQ(ReadOverlayFile(Internal(dir_ + "/maps/scan.okm"), doc, &Unpack), 0);
  ASSERT_EQ(doc.Items().size(), 1u);
  const sOverlayItem& image = doc.Items()[0];
  // The image's filename is resolved against the OKM file's own folder.
  EXPECT_EQ(image.image_file, Internal(dir_ + "/maps/scan.png"));
  EXPECT_DOUBLE_EQ(image.north, 47.4);
  EXPECT_DOUBLE_EQ(image.south, 47.1);
  EXPECT_DOUBLE_EQ(image.east, 8.6);
  EXPECT_DOUBLE_EQ(image.west, 8.1);
  // The item's position is the overlay's northwest corner, maxlat and minlon.
  EXPECT_TRUE(image.position.IsNear(47.4, 8.1));
}

}  // namespace
