// Reading GPX: segments become tracks, waypoints marks; what lacks a position is skipped.
#include "maps/GpxReader.h"

#include <gtest/gtest.h>

#include <string>

#include "devices/posix/DeviceFileStorage.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Internal;

class GpxReaderTest : public ::testing::Test {
 protected:
  // Writes `text` under `name` in the test's temporary folder, then reads that file with a fresh
  // reader. Every call therefore sees only what is on disk. The return is the reader's status: 0
  // on success, negative on failure.
  i32 Read(const std::string& text, cOverlayDocument& out, const std::string& name = "t.gpx") {
    const std::string path = dir_ + "/" + name;
    testsupport::WriteFile(path, text);
    return cGpxReader().Read(Internal(path), out);
  }
  // Puts `body` inside a GPX 1.1 root after an XML declaration. The only newlines are the one
  // after the declaration and the one at the very end, which the five-megabyte test depends on.
  static std::string Gpx(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">" + body +
           "</gpx>\n";
  }

  cDeviceFileStorage storage_;
  std::string dir_ = testsupport::MakeTempDir("gpx_reader");
};

TEST_F(GpxReaderTest, SegmentsBecomeTracksAndBadPointsAreSkipped) {
  cOverlayDocument doc;
  ASSERT_EQ(
      Read(Gpx("<trk><name>ignored</name>"
               "<trkseg>"
               "<trkpt lat=\"47.25\" lon=\"8.5\"><ele>412.5</ele><time>2024-05-18T09:12:00Z</time></trkpt>"
               "<trkpt lat=\"47.26\" lon=\"8.51\"></trkpt>"                      // no ele, no time
               "<trkpt lon=\"8.52\"><ele>1</ele></trkpt>"                        // no latitude
               "<trkpt lat=\"91\" lon=\"8.5\"/><trkpt lat=\"47\" lon=\"181\"/>"  // out of range
               "<trkpt lat=\"47.3x\" lon=\"8.5\"/>"                              // not a number
               "<trkpt lat=\"47.27\" lon=\"8.53\"><time>yesterday</time></trkpt>"
               "</trkseg><trkseg/>"
               "<trkseg><trkpt lat=\"-33.9\" lon=\"151.2\"><time>2024-05-18T09:12:00.750Z</time></trkpt></trkseg>"
               "</trk>"
               "<wpt lat=\"47.1\" lon=\"8.1\"><name>Hut</name><cmt>Closed in winter</cmt><type>Shelter</type></wpt>"
               "<wpt lat=\"47.2\" lon=\"8.2\"><name>Spring</name></wpt>"
               "<wpt lat=\"x\" lon=\"8.2\"><name>Broken</name></wpt>"),
           doc),
      0);
  // There are two tracks, one for each segment that has points; the empty trkseg gives none. There
  // are two marks; the waypoint with lat "x" is dropped.
  ASSERT_EQ(doc.Items().size(), 4u);
  const sOverlayItem& first = doc.Items()[0];
  EXPECT_EQ(first.kind, sOverlayItem::eKind::kTrack);
  EXPECT_TRUE(first.name.empty());  // track names are not read
  // Of the seven points in the first segment, three are kept. The one without latitude, the two
  // out of range (lat 91, lon 181) and "47.3x" are skipped. A bad time such as "yesterday" only
  // costs the point its time.
  ASSERT_EQ(first.points.size(), 3u);
  EXPECT_DOUBLE_EQ(first.points[0].AltitudeMetres(), 412.5);
  EXPECT_EQ(UtcWhenText(first.points[0].Time()), u"2024-05-18T09:12:00Z");
  EXPECT_DOUBLE_EQ(first.points[1].AltitudeMetres(), cCoordinate::kUnset);
  EXPECT_FALSE(first.points[1].Time().IsValid());
  EXPECT_TRUE(first.points[2].IsNear(47.27, 8.53));
  EXPECT_FALSE(first.points[2].Time().IsValid());

  const sOverlayItem& south = doc.Items()[1];
  ASSERT_EQ(south.points.size(), 1u);
  EXPECT_TRUE(south.points[0].IsNear(-33.9, 151.2));
  // The 0.750 s fraction is cut off rather than rounded up to the next second.
  EXPECT_EQ(UtcWhenText(south.points[0].Time()), u"2024-05-18T09:12:00Z");

  EXPECT_EQ(doc.Items()[2].kind, sOverlayItem::eKind::kMark);
  // With both cmt and type present, title and description are the two joined by ", ". The name
  // "Hut" appears in neither.
  EXPECT_EQ(doc.Items()[2].title, u"Closed in winter, Shelter");
  EXPECT_EQ(doc.Items()[2].description, u"Closed in winter, Shelter");
  // Spring has only a name, so its title falls back to that name.
  EXPECT_EQ(doc.Items()[3].title, u"Spring");
  EXPECT_TRUE(doc.Items()[3].position.IsNear(47.2, 8.2));
}

TEST_F(GpxReaderTest, AFileOfFiveMegabytesOnOneLineIsRead) {
  std::string body = "<trk><trkseg>";
  int n = 0;
  // 5u << 20 is 5,242,880 bytes. Each point adds about a hundred bytes, so the loop runs some
  // fifty thousand times, all on one line.
  while (body.size() < (5u << 20)) {
    body += "<trkpt lat=\"47." + std::to_string(n % 1000) +
            "\" lon=\"8.5\"><ele>400</ele>"
            "<time>2024-05-18T09:12:00Z</time></trkpt>";
    ++n;
  }
  body += "</trkseg></trk>";
  const std::string text = Gpx(body);
  // find returns the newline after the declaration, and rfind starting at size() - 2 passes over
  // the final newline. If the two are equal, no other newline lies between them.
  ASSERT_EQ(text.find('\n'), text.rfind('\n', text.size() - 2));  // one line after the declaration
  cOverlayDocument doc;
  ASSERT_EQ(Read(text, doc), 0);
  ASSERT_EQ(doc.Items().size(), 1u);
  // n counts every appended point, so every one of them must reach the single track.
  EXPECT_EQ(doc.Items()[0].points.size(), static_cast<size_t>(n));
}

TEST_F(GpxReaderTest, AByteOrderMarkIsNoObstacle) {
  cOverlayDocument doc;
  // The UTF-8 byte order mark comes before the XML declaration.
  ASSERT_EQ(Read("\xEF\xBB\xBF" + Gpx("<wpt lat=\"1\" lon=\"2\"><name>x</name></wpt>"), doc), 0);
  EXPECT_EQ(doc.Count(sOverlayItem::eKind::kMark), 1u);
}

TEST_F(GpxReaderTest, OtherFilesFail) {
  for (const std::string& text : {std::string("plain text"), std::string("<?xml version=\"1.0\"?><kml/>")}) {
    cOverlayDocument doc;
    // Both a text that is not XML and XML with another root must fail with a negative status and
    // leave a reason in Problem().
    EXPECT_LT(Read(text, doc), 0) << text;
    EXPECT_FALSE(doc.Problem().empty());
  }
}

}  // namespace
