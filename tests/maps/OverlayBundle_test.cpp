// Packing an album's overlays into a bundle: what goes in under which name, how the files are
// rewritten to refer to it, and that the user's own files stay as they were.
#include "maps/OverlayBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "devices/posix/DeviceFileStorage.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "maps/KmlReader.h"
#include "markup/MarkupTag.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Internal;

// Keeps what each added file held at the moment it was added (temporary files go right after).
class cMemoryBundle : public cOverlayBundleWriter {
 public:
  // Keys are the bundle names narrowed to UTF-8. Every file is accepted with 0, so a failure in
  // these tests comes from ImportOverlays itself.
  i32 AddFile(const std::u16string& source, const std::u16string& name) override {
    files[Utf16ToUtf8(name)] = testsupport::ReadFile(ToNativePath(source));
    // The source path is kept, so a test can later check whether a rewritten temporary copy was
    // deleted.
    sources[Utf16ToUtf8(name)] = ToNativePath(source);
    return 0;
  }
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> sources;
};

TEST(OverlayBundle, OverlaysAndTheirImagesGoInUnderNamesInsideTheBundle) {
  cDeviceFileStorage storage;
  // tracks/ holds the KML and GPX, with images in img/ and icons/; the photo sits in photos/,
  // reached from the KML by "../"; the OKM and its image sit at the top.
  const std::string dir = testsupport::MakeTempDir("overlay_bundle");
  testsupport::WriteFile(dir + "/tracks/img/over.jpg", "overlay image");
  testsupport::WriteFile(dir + "/tracks/icons/pin.png", "icon");
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/photos/hopper.jpg");
  // The KML refers to a ground-overlay image, an icon that exists, one that doesn't, and a photo
  // inside a CDATA description.
  const std::string kml =
      "<?xml version=\"1.0\"?><kml><Document><Folder>"
      "<GroundOverlay><Icon><href>img/over.jpg</href></Icon><LatLonBox><north>1</north><south>0</south>"
      "<east>1</east><west>0</west></LatLonBox></GroundOverlay></Folder>"
      "<Placemark><Style><IconStyle><Icon><href>icons/pin.png</href></Icon></IconStyle></Style>"
      "<description title=\"Lunch\"><![CDATA[<table><tr><td><img src=\"../photos/hopper.jpg\"/></td></tr>"
      "<tr><td><narrative><TextHtml><p>Soup &amp; <b>fresh</b> bread</p></TextHtml></narrative></td></tr>"
      "</table>]]></description><Point><coordinates>8.5,47.25,0</coordinates></Point>"
      "</Placemark>"
      "<Placemark><Style><IconStyle><Icon><href>icons/missing.png</href></Icon></IconStyle></Style>"
      "<Point><coordinates>8,47</coordinates></Point></Placemark></Document></kml>\n";
  testsupport::WriteFile(dir + "/tracks/walk.kml", kml);
  const std::string gpx = "<?xml version=\"1.0\"?>\n<gpx>  <wpt lat=\"1\" lon=\"2\"/>\n</gpx>\n";
  testsupport::WriteFile(dir + "/tracks/day.gpx", gpx);
  testsupport::WriteFile(dir + "/scan.png", "scan");
  testsupport::WriteFile(dir + "/scan.okm",
                         "<?xml version=\"1.0\"?><map><filename>scan.png</filename><metadata>"
                         "<bounds minlat=\"0\" minlon=\"0\" maxlat=\"1\" maxlon=\"1\"/></metadata></map>");

  cMarkupTag album(u"album");
  cMarkupTag* maps = album.Append(album.NewChild(u"maps"));
  // One overlay element with a filename child per file, in this order.
  for (const std::string& file : {dir + "/tracks/walk.kml", dir + "/tracks/day.gpx", dir + "/scan.okm"}) {
    cMarkupTag* overlay = maps->Append(maps->NewChild(u"overlay"));
    overlay->Append(overlay->NewChild(u"filename"))->SetText(Internal(file));
  }
  cMemoryBundle bundle;
  ASSERT_EQ(ImportOverlays(album, bundle), 0);

  std::string names;
  for (const auto& [name, bytes] : bundle.files) names += name + ";";
  // std::map lists names sorted. Images named by the KML go under TrackOverlays and TrackIcons
  // with a backslash; the photo, overlays and OKM image sit at the top.
  EXPECT_EQ(names, "TrackIcons\\pin.png;TrackOverlays\\over.jpg;day.gpx;hopper.jpg;scan.okm;scan.png;walk.kml;");
  EXPECT_EQ(bundle.files["TrackOverlays\\over.jpg"], "overlay image");
  EXPECT_EQ(bundle.files["day.gpx"], gpx);  // not rewritten: byte for byte
  EXPECT_EQ(bundle.sources["day.gpx"], dir + "/tracks/day.gpx");
  const std::string& packed = bundle.files["walk.kml"];
  // Inside the rewritten KML the same names use forward slashes.
  EXPECT_NE(packed.find("<href>TrackOverlays/over.jpg</href>"), std::string::npos) << packed;
  EXPECT_NE(packed.find("<href>TrackIcons/pin.png</href>"), std::string::npos) << packed;
  EXPECT_NE(packed.find("<href>icons/missing.png</href>"), std::string::npos) << packed;  // left as it was
  EXPECT_NE(packed.find("<img src=\"hopper.jpg\"/>"), std::string::npos) << packed;
  EXPECT_NE(packed.find("<![CDATA["), std::string::npos) << packed;
  // The narrative in the description keeps its text in order around the bold word.
  EXPECT_NE(packed.find("<p>Soup &amp; <b>fresh</b> bread</p>"), std::string::npos) << packed;
  EXPECT_NE(bundle.files["scan.okm"].find("<filename>scan.png</filename>"), std::string::npos);

  // The album names the overlays by their names in the bundle; the user's files are untouched and
  // no temporary file is left anywhere.
  std::u16string first;
  // The first overlay's filename now holds its name in the bundle.
  ASSERT_EQ(maps->Children().At(0)->GetTextAt(first, u"filename"), 0);
  EXPECT_EQ(first, u"walk.kml");
  EXPECT_EQ(testsupport::ReadFile(dir + "/tracks/walk.kml"), kml);
  // The packed KML came from a rewritten temporary copy, gone once the import returns.
  EXPECT_FALSE(fs::exists(bundle.sources["walk.kml"]));
  // Only walk.kml, day.gpx, img and icons remain in tracks.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/tracks"), fs::directory_iterator()), 4);

  // The packed KML, unpacked with its images, reads with the photo and the overlay image found.
  const std::string unpacked = testsupport::MakeTempDir("overlay_bundle_out");
  for (const auto& [name, bytes] : bundle.files) {
    std::string path = name;
    // Backslashes in bundle names become folders when unpacking.
    for (char& c : path)
      if (c == '\\') c = '/';
    testsupport::WriteFile(unpacked + "/" + path, bytes);
  }
  cOverlayDocument doc;
  ASSERT_EQ(cKmlReader().Read(Internal(unpacked + "/walk.kml"), doc), 0);
  // Items()[0] is the ground overlay and Items()[1] the Lunch placemark.
  ASSERT_EQ(doc.Count(sOverlayItem::eKind::kImage), 1u);
  EXPECT_EQ(doc.Items()[0].image_file, Internal(unpacked + "/TrackOverlays/over.jpg"));
  EXPECT_EQ(doc.Items()[1].photo_file, Internal(unpacked + "/hopper.jpg"));
  // The reader wraps the narrative's inner HTML in CDATA.
  EXPECT_EQ(doc.Items()[1].description,
            u"<narrative><TextHtml><![CDATA[<p>Soup &amp; <b>fresh</b> bread</p>]]></TextHtml></narrative>");
}

TEST(OverlayBundle, AMissingOverlayFailsAndTheOthersAreStillPacked) {
  cDeviceFileStorage storage;
  const std::string dir = testsupport::MakeTempDir("overlay_bundle_missing");
  testsupport::WriteFile(dir + "/b.gpx", "<gpx/>");
  cMarkupTag album(u"album");
  cMarkupTag* maps = album.Append(album.NewChild(u"maps"));
  for (const std::string& file : {dir + "/a.kml", dir + "/b.gpx"}) {
    cMarkupTag* overlay = maps->Append(maps->NewChild(u"overlay"));
    overlay->Append(overlay->NewChild(u"filename"))->SetText(Internal(file));
  }
  cMemoryBundle bundle;
  // a.kml does not exist, so the import returns a negative value, yet b.gpx is still added.
  EXPECT_LT(ImportOverlays(album, bundle), 0);
  EXPECT_EQ(bundle.files.size(), 1u);
  EXPECT_EQ(bundle.files.count("b.gpx"), 1u);
}

}  // namespace
