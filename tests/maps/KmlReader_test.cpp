// Reading KML: the geometries a placemark may hold, coordinate texts, times, references to images
// and photos, and what is skipped.
#include "maps/KmlReader.h"

#include <gtest/gtest.h>

#include <string>

#include "devices/posix/DeviceFileStorage.h"
#include "exif/LogWatch.h"
#include "foundation/SubString.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Internal;

class KmlReaderTest : public ::testing::Test {
 protected:
  // Reads `body` placed inside <kml><Document>…</Document></kml>.
  i32 ReadBody(const std::string& body, cOverlayDocument& out, const std::string& name = "t.kml") {
    // Declares the KML 2.2 namespace and the gx prefix, so that gx:Track, gx:coord and
    // gx:MultiTrack in `body` are bound names.
    return ReadText(
        "<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
        "xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Document>" +
            body + "</Document></kml>\n",
        out, name);
  }
  // Does the same write-then-read as ReadBody, but with the whole file text given. It serves files
  // that lack the usual wrapper or are not KML at all.
  i32 ReadText(const std::string& text, cOverlayDocument& out, const std::string& name = "t.kml") {
    const std::string path = dir_ + "/" + name;
    testsupport::WriteFile(path, text);
    return cKmlReader().Read(Internal(path), out);
  }

  cDeviceFileStorage storage_;
  std::string dir_ = testsupport::MakeTempDir("kml_reader");
};

// Returns the first item of `kind`. If there is none, it marks the test failed and returns a
// static default item, so the caller still holds a valid reference.
const sOverlayItem& Only(const cOverlayDocument& document, sOverlayItem::eKind kind) {
  static const sOverlayItem none;
  for (const sOverlayItem& item : document.Items())
    if (item.kind == kind) return item;
  ADD_FAILURE() << "no item of that kind";
  return none;
}

TEST_F(KmlReaderTest, APlacemarkWithATimeTrackAndALineGivesTwoTracks) {
  cOverlayDocument doc;
  ASSERT_EQ(ReadBody("<Placemark><name>Walk</name>"
                     "<gx:Track><when>2024-05-18T09:12:00Z</when><when>2024-05-18T09:14:30.250Z</when>"
                     "<gx:coord>8.5 47.25 300</gx:coord><gx:coord>8.5,47.26,301</gx:coord></gx:Track>"
                     "<LineString><coordinates>8.6,47.3,0 8.7,47.4,0 8.8,47.5,0</coordinates></LineString>"
                     "</Placemark>",
                     doc),
            0);
  // One placemark gives two items. The gx:Track and the LineString each become their own track, in
  // document order.
  ASSERT_EQ(doc.Items().size(), 2u);
  const sOverlayItem& timed = doc.Items()[0];
  EXPECT_EQ(timed.kind, sOverlayItem::eKind::kTrack);
  EXPECT_EQ(timed.name, u"Walk");
  ASSERT_EQ(timed.points.size(), 2u);
  EXPECT_TRUE(timed.points[0].IsNear(47.25, 8.5));
  EXPECT_DOUBLE_EQ(timed.points[0].AltitudeMetres(), 300);
  // "8.5,47.26,301" is read the same way as "8.5 47.25 300", and the latitude comes second in
  // both.
  EXPECT_TRUE(timed.points[1].IsNear(47.26, 8.5));  // commas read as well as spaces
  EXPECT_EQ(UtcWhenText(timed.points[0].Time()), u"2024-05-18T09:12:00Z");
  // 09:14:30.250 comes out as 09:14:30.
  EXPECT_EQ(UtcWhenText(timed.points[1].Time()), u"2024-05-18T09:14:30Z");  // the fraction is accepted
  const sOverlayItem& line = doc.Items()[1];
  EXPECT_EQ(line.kind, sOverlayItem::eKind::kTrack);
  // Only the first track of the placemark takes its name "Walk"; the second one stays unnamed.
  EXPECT_TRUE(line.name.empty());
  ASSERT_EQ(line.points.size(), 3u);
  EXPECT_TRUE(line.points[2].IsNear(47.5, 8.8));
  // LineString coordinates carry no times.
  EXPECT_FALSE(line.points[0].Time().IsValid());
}

TEST_F(KmlReaderTest, CoordinateTriplesAreReadStrictly) {
  // Each row gives a coordinate text, whether reading it succeeds, and if so the expected
  // latitude, longitude and altitude. The text puts longitude first, so "8.5 47.25 300" gives lat
  // 47.25 and lon 8.5.
  struct Case {
    const char16_t* text;
    bool ok;
    double lat, lon, alt;
  };
  const Case kCases[] = {
      {u"8.5 47.25 300", true, 47.25, 8.5, 300},
      {u"8.5,47.25,300", true, 47.25, 8.5, 300},
      {u"  -122.08, 37.42 , -12.5", true, 37.42, -122.08, -12.5},
      {u"8.5 47.25", true, 47.25, 8.5, cCoordinate::kUnset},  // no altitude: none is invented
      {u"8.5 x 300", false, 0, 0, 0},
      {u"", false, 0, 0, 0},
      {u"8.5 91 0", false, 0, 0, 0},  // latitude out of range
      {u"181 47 0", false, 0, 0, 0},  // longitude out of range
      {u"nan 47 0", false, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    cCoordinate position;
    cSubString buffer{std::u16string_view(c.text)};
    // Success is any non-negative return, so only the sign is checked here.
    EXPECT_EQ(cKmlReader::ReadCoordinateTriple(position, buffer) >= 0, c.ok) << std::string(c.text, c.text + 0);
    // A failed row leaves no position to compare.
    if (!c.ok) continue;
    EXPECT_TRUE(position.IsNear(c.lat, c.lon));
    EXPECT_DOUBLE_EQ(position.AltitudeMetres(), c.alt);
  }
}

TEST_F(KmlReaderTest, AFailedCoordinateLeavesItsTimeToTheNextOne) {
  cOverlayDocument doc;
  // There are three when elements and four gx:coord elements, and the first gx:coord is empty.
  ASSERT_EQ(ReadBody("<Placemark><gx:Track>"
                     "<when>2024-05-18T09:00:00Z</when><when>2024-05-18T09:01:00Z</when><when>not a date</when>"
                     "<gx:coord/><gx:coord>8.5 47.25 1</gx:coord><gx:coord>8.5 47.26 1</gx:coord>"
                     "<gx:coord>8.5 47.27 1</gx:coord></gx:Track></Placemark>",
                     doc),
            0);
  const sOverlayItem& track = Only(doc, sOverlayItem::eKind::kTrack);
  // The empty gx:coord is skipped without using up a time, so times pair with the coordinates that
  // were read. The first two whens go to 47.25 and 47.26. The unreadable third leaves 47.27 in the
  // track without a time.
  ASSERT_EQ(track.points.size(), 3u);
  EXPECT_EQ(UtcWhenText(track.points[0].Time()), u"2024-05-18T09:00:00Z");
  EXPECT_EQ(UtcWhenText(track.points[1].Time()), u"2024-05-18T09:01:00Z");
  EXPECT_FALSE(track.points[2].Time().IsValid());  // "not a date": the point stays, without time
}

TEST_F(KmlReaderTest, FoldersMultiGeometryAndMultiTracksAreWalked) {
  cOverlayDocument doc;
  // The two LineStrings of a MultiGeometry sit two folders deep, and the gx:MultiTrack holds two
  // gx:Tracks. The Placemark inside <Unknown> is empty. The Point placemark sits inside a Document
  // that is itself in a Folder.
  ASSERT_EQ(ReadBody("<Folder><Folder><Placemark><MultiGeometry>"
                     "<LineString><coordinates>1,2 3,4</coordinates></LineString>"
                     "<LineString><coordinates>5,6,7 8,9,10 11,12,13</coordinates></LineString>"
                     "</MultiGeometry></Placemark></Folder></Folder>"
                     "<Placemark><gx:MultiTrack><gx:Track><gx:coord>1 2 3</gx:coord></gx:Track>"
                     "<gx:Track><gx:coord>4 5 6</gx:coord><gx:coord>7 8 9</gx:coord></gx:Track></gx:MultiTrack>"
                     "</Placemark><Unknown><Placemark/></Unknown>"
                     "<Folder><Document><Placemark><Point><coordinates>1,2</coordinates></Point></Placemark>"
                     "</Document></Folder>",
                     doc),
            0);
  // The four tracks are the two LineStrings and the two gx:Tracks of the MultiTrack.
  ASSERT_EQ(doc.Count(sOverlayItem::eKind::kTrack), 4u);
  // The sum is 2 + 3 + 1 + 2 = 8 points.
  EXPECT_EQ(doc.TrackPointCount(), 2u + 3u + 1u + 2u);
  EXPECT_EQ(doc.Count(sOverlayItem::eKind::kMark), 1u);  // inside a Document inside a Folder
  // "1,2" has no altitude, so the first point keeps kUnset rather than a zero.
  EXPECT_DOUBLE_EQ(doc.Items()[0].points[0].AltitudeMetres(), cCoordinate::kUnset);
}

TEST_F(KmlReaderTest, PointsTakeTheirTitleIconPhotoAndNarrative) {
  // The photo goes under photos/ beside the KML file, matching the img src of the first
  // description. pin.png is also placed beside the KML file, although the icon's href is a web
  // address.
  testsupport::CopyFixture("jpeg/hopper.jpg", dir_ + "/photos/hopper.jpg");
  testsupport::WriteFile(dir_ + "/pin.png", "png");
  cOverlayDocument doc;
  ASSERT_EQ(ReadBody("<Placemark><name>hopper.jpg</name>"
                     "<Style><IconStyle><Icon><href>http://example.org/icons/pin.png</href></Icon></IconStyle></Style>"
                     "<description title=\"Lunch\"><![CDATA[<table style=\"width:480px\"><tr><td>"
                     "<img src=\"photos/hopper.jpg\"/></td></tr><tr><td><narrative><TextHtml><p>Soup &amp; "
                     "<b>fresh</b> bread</p></TextHtml></narrative></td></tr></table>]]></description>"
                     "<Point><coordinates>8.5,47.25,400</coordinates></Point></Placemark>"
                     "<Placemark><name>Plain</name><description>Just &lt;text&gt;</description>"
                     "<Point><coordinates>9,48</coordinates></Point></Placemark>"
                     "<Placemark><description><![CDATA[<img src=\"gone/elsewhere/hopper.jpg\"/>]]></description>"
                     "<Point><coordinates>10,49</coordinates></Point></Placemark>"
                     "<Placemark><name>Nowhere</name><Point><coordinates>200,95</coordinates></Point></Placemark>",
                     doc),
            0);
  // Four placemarks give three items: "Nowhere" at 200,95 is out of range and is dropped.
  ASSERT_EQ(doc.Items().size(), 3u);
  const sOverlayItem& photo = doc.Items()[0];
  // The title comes from the description's title attribute, not from the name "hopper.jpg".
  EXPECT_EQ(photo.title, u"Lunch");
  // The img src "photos/hopper.jpg" is resolved against the KML file's folder.
  EXPECT_EQ(photo.photo_file, Internal(dir_ + "/photos/hopper.jpg"));
  EXPECT_EQ(photo.icon_file, Internal(dir_ + "/pin.png"));  // the file name, in the KML file's folder
  // The HTML in its own order: text around an element stays where it was.
  EXPECT_EQ(photo.description,
            u"<narrative><TextHtml><![CDATA[<p>Soup &amp; <b>fresh</b> bread</p>]]></TextHtml></narrative>");
  EXPECT_TRUE(photo.position.IsNear(47.25, 8.5));

  const sOverlayItem& plain = doc.Items()[1];
  EXPECT_EQ(plain.title, u"Plain");  // no title attribute: the placemark's name
  // Entities are decoded, so "Just &lt;text&gt;" becomes "Just <text>".
  EXPECT_EQ(plain.description, u"Just <text>");
  EXPECT_TRUE(plain.photo_file.empty());

  // The image is not where it says; none of the places searched holds it either.
  EXPECT_TRUE(doc.Items()[2].photo_file.empty());
  // With no photo found, the img markup stays in the description just as written.
  EXPECT_EQ(doc.Items()[2].description, u"<img src=\"gone/elsewhere/hopper.jpg\"/>");
}

// Descriptions hold HTML as people write it, rarely well-formed: reading one must not pop up or
// log markup errors.
TEST_F(KmlReaderTest, SloppyHtmlInADescriptionIsReadQuietly) {
  // cLogWatch collects what is logged from this point on. Saw checks for a text, and Since() is
  // attached to the failure message.
  cLogWatch log;
  cOverlayDocument doc;
  ASSERT_EQ(ReadBody("<Placemark><name>x</name><description><![CDATA[Line one<br>line two <b>bold & more <p>para"
                     "]]></description><Point><coordinates>8,47</coordinates></Point></Placemark>",
                     doc),
            0);
  ASSERT_EQ(doc.Items().size(), 1u);
  // The description is kept verbatim, including the unclosed tags and the bare &.
  EXPECT_EQ(doc.Items()[0].description, u"Line one<br>line two <b>bold & more <p>para");
  EXPECT_FALSE(log.Saw("File syntax")) << log.Since();
}

TEST_F(KmlReaderTest, APhotoMovedBesideTheKmlIsFound) {
  testsupport::CopyFixture("jpeg/hopper.jpg", dir_ + "/hopper.jpg");
  cOverlayDocument doc;
  ASSERT_EQ(ReadBody("<Placemark><description><![CDATA[<img src=\"/no/such/folder/hopper.jpg\"/>]]></description>"
                     "<Point><coordinates>10,49</coordinates></Point></Placemark>",
                     doc),
            0);
  ASSERT_EQ(doc.Items().size(), 1u);
  // The absolute src path does not exist, so the file of the same name beside the KML file is
  // taken instead.
  EXPECT_EQ(doc.Items()[0].photo_file, Internal(dir_ + "/hopper.jpg"));
}

TEST_F(KmlReaderTest, GroundOverlaysNeedACompleteBoxAndAnExistingImage) {
  // The image only has to exist; its bytes are not a real JPEG.
  testsupport::WriteFile(dir_ + "/img/map.jpg", "jpeg");
  cLogWatch log;
  cOverlayDocument doc;
  ASSERT_EQ(ReadBody("<GroundOverlay><name>Old map</name><Icon><href>img/map.jpg</href></Icon>"
                     "<LatLonBox><north>47.5</north><south>47.0</south><east>9.0</east><west>8.0</west>"
                     "<rotation>12.5</rotation></LatLonBox></GroundOverlay>"
                     "<GroundOverlay><Icon><href>img/map.jpg</href></Icon>"
                     "<LatLonBox><north>47.5</north><south>x</south><east>9</east><west>8</west></LatLonBox>"
                     "</GroundOverlay>"
                     "<GroundOverlay><Icon><href>http://example.org/map.jpg</href></Icon>"
                     "<LatLonBox><north>47.5</north><south>47</south><east>9</east><west>8</west></LatLonBox>"
                     "</GroundOverlay>"
                     "<GroundOverlay><Icon><href>img/missing.jpg</href></Icon>"
                     "<LatLonBox><north>47.5</north><south>47</south><east>9</east><west>8</west></LatLonBox>"
                     "</GroundOverlay>",
                     doc),
            0);
  // Of four overlays, one is kept. The second has south "x", the third's href is a web address,
  // and the fourth's file does not exist.
  ASSERT_EQ(doc.Items().size(), 1u);
  const sOverlayItem& image = doc.Items()[0];
  EXPECT_EQ(image.kind, sOverlayItem::eKind::kImage);
  EXPECT_EQ(image.title, u"Old map");
  EXPECT_EQ(image.image_file, Internal(dir_ + "/img/map.jpg"));
  EXPECT_DOUBLE_EQ(image.north, 47.5);
  EXPECT_DOUBLE_EQ(image.south, 47.0);
  EXPECT_DOUBLE_EQ(image.east, 9.0);
  EXPECT_DOUBLE_EQ(image.west, 8.0);
  EXPECT_DOUBLE_EQ(image.rotation, 12.5);
  // The item's position is the box's north-west corner: north 47.5, west 8.0.
  EXPECT_TRUE(image.position.IsNear(47.5, 8.0));
  // The missing file and the web address are both logged. The log is not checked for the overlay
  // with the bad south.
  EXPECT_TRUE(log.Saw("File not found")) << log.Since();
  EXPECT_TRUE(log.Saw("missing.jpg")) << log.Since();
  EXPECT_TRUE(log.Saw("a web address, not a file: http://example.org/map.jpg")) << log.Since();
}

TEST_F(KmlReaderTest, FilesThatAreNotKmlFailWithAReason) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The cases are text that is not markup, XML whose root is gpx, and an empty file.
  const Case kCases[] = {
      {"not-xml.kml", "this is plain text, not markup at all\n"},
      {"other-root.kml", "<?xml version=\"1.0\"?><gpx><trk/></gpx>"},
      {"empty.kml", ""},
  };
  for (const Case& c : kCases) {
    cOverlayDocument doc;
    EXPECT_LT(ReadText(c.text, doc, c.name), 0) << c.name;
    // A failed read leaves the document without items and gives a reason.
    EXPECT_TRUE(doc.Empty()) << c.name;
    EXPECT_FALSE(doc.Problem().empty()) << c.name;
  }
  cOverlayDocument doc;
  // A file that does not exist also fails, and this test expects that exact reason.
  EXPECT_LT(cKmlReader().Read(Internal(dir_ + "/absent.kml"), doc), 0);
  EXPECT_EQ(doc.Problem(), u"the file does not exist");
}

TEST_F(KmlReaderTest, ABareFeatureWithoutTheKmlElementIsRead) {
  testsupport::WriteFile(dir_ + "/a.png", "png");
  cOverlayDocument doc;
  // The root is the GroundOverlay itself, in an older KML namespace, and it still gives an image.
  ASSERT_EQ(ReadText("<?xml version=\"1.0\"?><GroundOverlay xmlns=\"http://earth.google.com/kml/2.1\">"
                     "<Icon><href>a.png</href></Icon><LatLonBox><north>1</north><south>0</south><east>1</east>"
                     "<west>0</west></LatLonBox></GroundOverlay>",
                     doc),
            0);
  EXPECT_EQ(doc.Count(sOverlayItem::eKind::kImage), 1u);
}

TEST_F(KmlReaderTest, Utf16FilesWithAByteOrderMarkAreRead) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><kml><Placemark><name>\xC3\xA9t\xC3\xA9</name>"
      "<description>d</description><Point><coordinates>8.5,47.25</coordinates></Point></Placemark></kml>";
  // UTF-8 → UTF-16 little-endian by hand: the text above is all two-byte or ASCII.
  std::u16string wide;
  // A byte below 0x80 is ASCII and becomes one unit. Any other byte is taken as the lead of a
  // two-byte sequence: its low five bits and the next byte's low six form the code point, and i
  // skips the continuation byte. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      wide += static_cast<char16_t>(c);
    } else {
      wide += static_cast<char16_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      ++i;
    }
  }
  // The FF FE byte order mark marks the file as little-endian, and each unit is then written low
  // byte first.
  std::string bytes("\xFF\xFE", 2);
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  cOverlayDocument doc;
  ASSERT_EQ(ReadText(bytes, doc, "wide.kml"), 0);
  ASSERT_EQ(doc.Items().size(), 1u);
  // The two-byte characters of the name survive as the title, because there is no title attribute.
  EXPECT_EQ(doc.Items()[0].title, u"\u00e9t\u00e9");
}

}  // namespace
