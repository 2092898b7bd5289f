// Writing KML: the layout other programs read (checked with xmllint and gpsbabel), what is left
// out, and the round trip through our own readers.
#include "maps/KmlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "devices/posix/DeviceFileStorage.h"
#include "foundation/TextConvert.h"
#include "maps/GpxReader.h"
#include "maps/KmlReader.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Internal;

class KmlWriterTest : public ::testing::Test {
 protected:
  // The values xmllint finds at `xpath` (namespaces ignored through local-name()), one per line.
  static std::vector<std::string> XPath(const std::string& file, const std::string& xpath) {
    std::string out;
    const int status = testsupport::RunCommand("xmllint --xpath '" + xpath + "' '" + file + "' 2>/dev/null", &out);
    std::vector<std::string> values;
    if (status != 0) return values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) values.push_back(line);
    return values;
  }
  // Unlike XPath, this ignores the exit status and returns the raw printed count with trailing
  // newlines removed. The result is an empty string if nothing was printed.
  static std::string Count(const std::string& file, const std::string& xpath) {
    std::string out;
    testsupport::RunCommand("xmllint --xpath 'count(" + xpath + ")' '" + file + "'", &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Builds a coordinate with its time set from `utc`. The EXPECT fails the test if the time cannot
  // be set.
  static cCoordinate At(double lat, double lon, double alt, i64 utc) {
    cCoordinate c(lat, lon, alt);
    cDateTime t;
    EXPECT_EQ(t.SetFromSystemTime(utc, 0), 0);
    c.SetTime(t);
    return c;
  }

  cDeviceFileStorage storage_;
  std::string dir_ = testsupport::MakeTempDir("kml_writer");
};

// xmllint prints a text node per line for "//x/text()" queries.
#define L(name) "*[local-name()=\"" name "\"]"

TEST_F(KmlWriterTest, TheLayoutIsKml22WithATimeTrackPointsAndAnOverlay) {
  cOverlayDocument doc;
  sOverlayItem track = sOverlayItem::Track(u"Morning walk");
  // The second point differs from the first in latitude only at the tenth decimal, and writing
  // must keep that. The third point has no altitude.
  track.points = {At(47.25, 8.5, 400.25, 1716023520), At(47.2500000001, 8.51, 401, 1716023550),
                  At(47.26, 8.52, cCoordinate::kUnset, 1716023580)};
  doc.Add(track);
  testsupport::CopyFixture("jpeg/hopper.jpg", dir_ + "/photos/hopper.jpg");
  sOverlayItem mark = sOverlayItem::Mark(cCoordinate(47.3, 8.6, 12));
  mark.title = u"Lunch";
  mark.group_name = u"hopper.jpg";
  mark.photo_file = Internal(dir_ + "/photos/hopper.jpg");
  mark.description = u"<narrative>Soup <![CDATA[&]]> bread</narrative>";
  doc.Add(mark);
  sOverlayItem note = sOverlayItem::Mark(cCoordinate(-33.9, 151.2));
  note.description = u"Harbour";
  doc.Add(note);
  sOverlayItem image = sOverlayItem::Image(47.5, 47.0, 9.0, 8.0, Internal(dir_ + "/img/map.jpg"));
  image.rotation = 12.5;
  doc.Add(image);
  doc.Add(sOverlayItem::Mark(cCoordinate(1, 2)));  // neither photo nor description: not written

  const std::string file = dir_ + "/walk.gpx";  // written as walk.kml
  // Write replaces the extension: asked for walk.gpx, it writes walk.kml and creates no .gpx file.
  ASSERT_EQ(cKmlWriter().Write(doc, Internal(file)), 0);
  const std::string kml = dir_ + "/walk.kml";
  ASSERT_TRUE(testsupport::FileExists(kml));
  EXPECT_FALSE(testsupport::FileExists(file));
  // --noout only parses, so exit 0 means the file is well-formed. The file's text is shown if it
  // is not.
  ASSERT_EQ(testsupport::RunCommand("xmllint --noout '" + kml + "'"), 0) << testsupport::ReadFile(kml);

  EXPECT_EQ(XPath(kml, "namespace-uri(/*)"), std::vector<std::string>{"http://www.opengis.net/kml/2.2"});
  // The Document's name is the file name without its extension.
  EXPECT_EQ(XPath(kml, "string(/" L("kml") "/" L("Document") "/" L("name") ")"), std::vector<std::string>{"walk"});
  EXPECT_EQ(XPath(kml, "string(//" L("Document") "/" L("description") ")"), std::vector<std::string>{"GPS track"});
  EXPECT_EQ(XPath(kml, "//" L("Track") "/" L("when") "/text()"),
            (std::vector<std::string>{"2024-05-18T09:12:00Z", "2024-05-18T09:12:30Z", "2024-05-18T09:13:00Z"}));
  // Coordinates are written longitude first. 47.2500000001 keeps all its digits, and the unset
  // altitude is left out rather than written as a number.
  EXPECT_EQ(XPath(kml, "//" L("Track") "/" L("coord") "/text()"),
            (std::vector<std::string>{"8.5 47.25 400.25", "8.51 47.2500000001 401", "8.52 47.26"}));
  // The track's placemark, with the track's name, sits in a Folder.
  EXPECT_EQ(XPath(kml, "string(//" L("Folder") "/" L("Placemark") "/" L("name") ")"),
            std::vector<std::string>{"Morning walk"});
  EXPECT_EQ(XPath(kml, "string(//" L("Folder") "/" L("visibility") ")"), std::vector<std::string>{"1"});
  // Two placemarks sit directly under Document: the photo mark and the note. The track's placemark
  // is inside the Folder, and the empty mark is not written.
  EXPECT_EQ(Count(kml, "/" L("kml") "/" L("Document") "/" L("Placemark")), "2");
  EXPECT_EQ(XPath(kml, "string(//" L("GroundOverlay") "/" L("Icon") "/" L("href") ")"),
            std::vector<std::string>{"img/map.jpg"});  // relative to the file's folder
  EXPECT_EQ(XPath(kml, "string(//" L("LatLonBox") "/" L("rotation") ")"), std::vector<std::string>{"12.5"});
  EXPECT_EQ(XPath(kml, "string(//" L("GroundOverlay") "/" L("color") ")"), std::vector<std::string>{"96ffffff"});
  const std::string text = testsupport::ReadFile(kml);
  // The photo mark's point is written as lon,lat,alt with no spaces.
  EXPECT_NE(text.find("<coordinates>8.6,47.3,12</coordinates>"), std::string::npos) << text;
  // The description is rebuilt as a table holding the image path relative to the file and the
  // narrative. The mark's inner CDATA section is unwrapped into plain text inside the single outer
  // CDATA.
  EXPECT_NE(text.find("<![CDATA[<table style=\"width:480px\"><tr><td><img src=\"photos/hopper.jpg\"/></td></tr>"
                      "<tr><td><narrative>Soup & bread</narrative></td></tr></table>]]>"),
            std::string::npos)
      << text;

  // Read back: the same track, the photo mark with its title and narrative, the note, the overlay
  // (its image does not exist, so the reader leaves it out and says so).
  cOverlayDocument back;
  ASSERT_EQ(cKmlReader().Read(Internal(kml), back), 0);
  // Three items come back, because the overlay's img/map.jpg was never created.
  ASSERT_EQ(back.Items().size(), 3u);
  const sOverlayItem& t = back.Items()[0];
  ASSERT_EQ(t.points.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(t.points[i].IsNear(track.points[i].LatitudeDegrees(), track.points[i].LongitudeDegrees()));
    // Altitudes are compared exactly, including kUnset for the third point, and times to the whole
    // second.
    EXPECT_EQ(t.points[i].AltitudeMetres(), track.points[i].AltitudeMetres());
    EXPECT_EQ(t.points[i].Time().Seconds(), track.points[i].Time().Seconds());
  }
  // The photo path read back resolves to the same file that was given.
  EXPECT_EQ(back.Items()[1].photo_file, mark.photo_file);
  EXPECT_EQ(back.Items()[1].title, u"Lunch");
  EXPECT_EQ(back.Items()[2].description, u"Harbour");
}

TEST_F(KmlWriterTest, TracksThatCannotBeTimeTracksAreLeftOut) {
  struct Case {
    const char* what;
    std::vector<cCoordinate> points;
    bool written;
  };
  cCoordinate untimed(47, 8);
  // One timed point alone, or an untimed point in either position of a pair, keeps gx:Track out of
  // the text. Two timed points are written.
  const Case kCases[] = {
      {"a start alone", {At(47, 8, 1, 1716023520)}, false},
      {"an untimed first point after the start", {At(47, 8, 1, 1716023520), untimed}, false},
      {"an untimed start", {untimed, At(47, 8, 1, 1716023520)}, false},
      {"timed", {At(47, 8, 1, 1716023520), At(47.1, 8, 1, 1716023521)}, true},
  };
  for (const Case& c : kCases) {
    cOverlayDocument doc;
    sOverlayItem track = sOverlayItem::Track(u"t");
    track.points = c.points;
    doc.Add(track);
    std::u16string text;
    ASSERT_EQ(cKmlWriter().WriteToString(doc, Internal(dir_ + "/x.kml"), text), 0);
    // The written text is searched for gx:Track, and each case's `written` gives the expected
    // result.
    EXPECT_EQ(text.find(u"gx:Track") != std::u16string::npos, c.written) << c.what;
  }
}

// A GPX written by hand with times, elevations and a point without either.
std::string SampleGpx(int points) {
  // The root carries no namespace.
  std::string text = "<?xml version=\"1.0\"?><gpx><trk><trkseg>";
  for (int i = 0; i < points; ++i) {
    char point[256];
    // For point i, latitude rises 1e-5 and longitude falls 2e-5, and the elevation rises 0.25 m.
    // The time is i seconds after 09:00:00, so i = 61 gives 09:01:01. Nine decimals test the
    // precision.
    std::snprintf(point, sizeof point,
                  "<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%.2f</ele><time>2024-05-18T%02d:%02d:%02dZ</time></trkpt>",
                  47.123456789 + i * 1e-5, -8.987654321 - i * 2e-5, 400 + i * 0.25, 9 + i / 3600, (i / 60) % 60,
                  i % 60);
    text += point;
  }
  text += "</trkseg></trk></gpx>";
  return text;
}

TEST_F(KmlWriterTest, GpxToKmlAndBackKeepsEveryPointAndTime) {
  const std::string gpx = dir_ + "/in.gpx";
  // 500 points, with the last at 09:08:19.
  testsupport::WriteFile(gpx, SampleGpx(500));
  cOverlayDocument first;
  ASSERT_EQ(cGpxReader().Read(Internal(gpx), first), 0);
  // The KML is written to in.kml, beside in.gpx.
  ASSERT_EQ(cKmlWriter().Write(first, Internal(dir_ + "/in.gpx")), 0);
  cOverlayDocument second;
  ASSERT_EQ(cKmlReader().Read(Internal(dir_ + "/in.kml"), second), 0);
  ASSERT_EQ(second.Items().size(), 1u);
  const std::vector<cCoordinate>& a = first.Items()[0].points;
  const std::vector<cCoordinate>& b = second.Items()[0].points;
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Coordinates must agree within 1e-12 degrees, which is far below the nine decimals the GPX
    // holds.
    EXPECT_NEAR(a[i].LatitudeDegrees(), b[i].LatitudeDegrees(), 1e-12) << i;
    EXPECT_NEAR(a[i].LongitudeDegrees(), b[i].LongitudeDegrees(), 1e-12) << i;
    EXPECT_NEAR(a[i].AltitudeMetres(), b[i].AltitudeMetres(), 1e-9) << i;
    // Times are compared as UTC text, so they must agree to the second.
    EXPECT_EQ(UtcWhenText(a[i].Time()), UtcWhenText(b[i].Time())) << i;
  }
}

TEST_F(KmlWriterTest, GpsbabelReadsTheSameCoordinatesAndTimes) {
  const std::string gpx = dir_ + "/in.gpx";
  testsupport::WriteFile(gpx, SampleGpx(200));
  cOverlayDocument doc;
  ASSERT_EQ(cGpxReader().Read(Internal(gpx), doc), 0);
  ASSERT_EQ(cKmlWriter().Write(doc, Internal(dir_ + "/ours.kml")), 0);
  const std::string out = dir_ + "/babel.gpx";
  // gpsbabel converts our KML back to GPX, and its output is the reference. The test needs
  // gpsbabel installed.
  ASSERT_EQ(testsupport::RunCommand("gpsbabel -i kml -f '" + dir_ + "/ours.kml' -o gpx -F '" + out + "'"), 0)
      << "gpsbabel (Debian package gpsbabel) is the oracle of this test";
  const std::vector<std::string> lats = XPath(out, "//" L("trkpt") "/@lat");
  const std::vector<std::string> lons = XPath(out, "//" L("trkpt") "/@lon");
  const std::vector<std::string> times = XPath(out, "//" L("trkpt") "/" L("time") "/text()");
  const std::vector<cCoordinate>& points = doc.Items()[0].points;
  ASSERT_EQ(lats.size(), points.size());
  ASSERT_EQ(lons.size(), points.size());
  ASSERT_EQ(times.size(), points.size());
  // xmllint prints an attribute as lat="…". The number starts after the first quote, and strtod
  // stops at the closing one.
  const auto value = [](const std::string& attribute) {
    const size_t quote = attribute.find('"');
    return std::strtod(attribute.c_str() + quote + 1, nullptr);
  };
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(value(lats[i]), points[i].LatitudeDegrees(), 1e-9) << i;
    EXPECT_NEAR(value(lons[i]), points[i].LongitudeDegrees(), 1e-9) << i;
    // Each time from gpsbabel must equal ours written as UTC text, converted to UTF-8 for the
    // comparison.
    EXPECT_EQ(times[i], Utf16ToUtf8(UtcWhenText(points[i].Time()))) << i;
  }
}

}  // namespace
