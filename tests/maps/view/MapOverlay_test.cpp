// The map's overlays and their files: reading KML, GPX and KMZ into markers, saving markers as KML
// and reading them back, the album's map part, route recording, and the file choosers.
#include "maps/view/MapOverlay.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "MapViewFixture.h"
#include "devices/posix/DeviceFileStorage.h"
#include "foundation/DateTime.h"
#include "foundation/NativePath.h"
#include "maps/view/MapMarker.h"
#include "maps/view/OverlayMarkers.h"
#include "markup/MarkupTag.h"
#include "support/TestSupport.h"

namespace {

// The real file storage, with the file choosers answering what the test queued.
class cChoosingStorage : public cDeviceFileStorage {
 public:
  // Built with the override rank. The chooser tests rely on the map's file dialogs reaching this
  // instance while it lives.
  cChoosingStorage() : cDeviceFileStorage(eRank::kOverride) {}
  // The open and save dialogs both go through Answer, so their calls land in the same record
  // vectors.
  i32 ChooseOpenFile(std::u16string_view title, std::u16string_view filter, std::u16string& path) override {
    return Answer(title, filter, path);
  }
  i32 ChooseSaveFile(std::u16string_view title, std::u16string_view filter, std::u16string& path) override {
    return Answer(title, filter, path);
  }
  std::u16string answer;  // empty: the dialog was cancelled
  // One entry per dialog call, in call order. `starts` keeps the path passed in, where the dialog
  // would open.
  std::vector<std::u16string> titles, filters, starts;

 private:
  // Records the call, then replaces `path` with the queued answer. An empty answer stands for
  // cancel and returns kFail; anything else returns 0.
  i32 Answer(std::u16string_view title, std::u16string_view filter, std::u16string& path) {
    titles.emplace_back(title);
    filters.emplace_back(filter);
    starts.push_back(path);
    path = answer;
    return answer.empty() ? rc::kFail : 0;
  }
};

// One timed track of three points with altitudes, a photo placemark whose description's title
// attribute gives the marker title, and a rotated ground overlay. Coordinates are written
// longitude first.
constexpr const char* kKml = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Document><name>walk</name>
<Folder><Placemark><name>Walk</name><gx:Track>
<when>2024-05-01T10:00:00Z</when><when>2024-05-01T10:01:00Z</when><when>2024-05-01T10:02:30Z</when>
<gx:coord>7.45 46.95 300</gx:coord><gx:coord>7.451 46.951 301</gx:coord><gx:coord>7.452 46.952 302</gx:coord>
</gx:Track></Placemark></Folder>
<Placemark><name>DSCN0010.jpg</name><description title="Market"><![CDATA[<table style="width:480px"><tr><td><img src="DSCN0010.jpg"/></td></tr></table>]]></description>
<Point><coordinates>11.8851,43.4674,0</coordinates></Point></Placemark>
<GroundOverlay><name>Old map</name><Icon><href>overlay.png</href></Icon>
<LatLonBox><north>47.3</north><south>47.2</south><east>8.6</east><west>8.4</west><rotation>5</rotation></LatLonBox>
</GroundOverlay>
</Document></kml>
)";

// One track segment of three timed points with elevations, and one named waypoint.
constexpr const char* kGpx = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<trk><trkseg>
<trkpt lat="47.1" lon="8.1"><ele>400</ele><time>2024-05-01T08:00:00Z</time></trkpt>
<trkpt lat="47.2" lon="8.2"><ele>410</ele><time>2024-05-01T08:05:00Z</time></trkpt>
<trkpt lat="47.3" lon="8.3"><ele>420</ele><time>2024-05-01T08:10:00Z</time></trkpt>
</trkseg></trk>
<wpt lat="47.15" lon="8.15"><name>Hut</name></wpt>
</gpx>
)";

class MapOverlays : public MapView {
 protected:
  void SetUp() override {
    MapView::SetUp();
    // `dir` is the native temp folder, and `folder` is the same folder in internal form with a
    // trailing backslash, so file names can be appended to it directly.
    dir = testsupport::MakeTempDir("overlay");
    folder = testsupport::Internal(dir) + u"\\";
    // Saved so TearDown can restore it after tests that change the current folder.
    entry_folder = FileStorage().CurrentFolder();
  }
  void TearDown() override {
    (void)FileStorage().SetCurrentFolder(entry_folder);
    SetClock(nullptr);
  }

  // The KML above with its photo and image beside it.
  std::u16string WriteKmlFixture() {
    testsupport::CopyFixture("jpeg/DSCN0010.jpg", dir + "/DSCN0010.jpg");
    // The image content is never read; only the file's presence is needed.
    testsupport::WriteFile(dir + "/overlay.png", "not looked at");
    testsupport::WriteFile(dir + "/walk.kml", kKml);
    return folder + u"walk.kml";
  }

  // The marker's time as UTC text, so times can be compared as strings.
  static std::u16string When(const cControlMapMarkerBase& marker) { return UtcWhenText(marker.Position().Time()); }

  std::string dir;
  std::u16string folder;
  std::u16string entry_folder;
};

TEST_F(MapOverlays, KmlBecomesTrackPhotoAndImageMarkers) {
  // The type name passed selects the KML reader.
  ASSERT_EQ(map->OpenOverlayFile(WriteKmlFixture(), u"KmlFile"), 0);
  ASSERT_EQ(map->OverlayCount(), 1);
  cMapOverlay& overlay = *map->Overlay(0);
  EXPECT_EQ(overlay.ClassId(), cKmlFile::kClassId);
  EXPECT_EQ(overlay.FileName(), folder + u"walk.kml");
  // Three markers: the track start, the photo and the ground image.
  ASSERT_EQ(overlay.MarkerCount(), 3);

  const cControlMapMarkerBase& start = *overlay.Marker(0);
  EXPECT_EQ(start.ClassId(), cControlMapMarkerTrackStart::kClassId);
  EXPECT_EQ(start.GroupName(), u"Walk");
  EXPECT_EQ(start.Title(), u"Walk");
  EXPECT_EQ(When(start), u"2024-05-01T10:00:00Z");
  EXPECT_DOUBLE_EQ(start.Position().AltitudeMetres(), 300.0);
  // Three track coordinates give the start plus two children.
  ASSERT_EQ(start.ChildCount(), 2);
  const cControlMapMarkerBase& last = *start.Child(1);
  EXPECT_EQ(last.ClassId(), cControlMapMarkerTrack::kClassId);
  EXPECT_EQ(last.Title(), u"Walk");
  EXPECT_NEAR(last.Latitude(), 46.952, 1e-12);
  EXPECT_NEAR(last.Longitude(), 7.452, 1e-12);
  EXPECT_EQ(When(last), u"2024-05-01T10:02:30Z");
  // The track's first marker is shown and the map centred on it (away from the home position).
  EXPECT_TRUE(start.IsVisible());
  // The map is centred on the start's position.
  EXPECT_NEAR(component.CenterLatitude(), 46.95, 1e-9);
  EXPECT_NEAR(component.CenterLongitude(), 7.45, 1e-9);

  const cControlMapMarkerBase& photo = *overlay.Marker(1);
  EXPECT_EQ(photo.ClassId(), cControlMapMarkerPhoto::kClassId);
  // The photo's relative name resolves against the KML file's folder.
  EXPECT_EQ(photo.PhotoFile(), folder + u"DSCN0010.jpg");
  // The title comes from the description's title attribute, not from the placemark name.
  EXPECT_EQ(photo.Title(), u"Market");
  EXPECT_NEAR(photo.Latitude(), 43.4674, 1e-3);  // the photo's own EXIF position

  const cControlMapMarkerBase& image = *overlay.Marker(2);
  EXPECT_EQ(image.ClassId(), cControlMapMarkerOverlay::kClassId);
  // The image link resolves against the KML file's folder as well.
  EXPECT_EQ(image.Record().overlay_image_file, folder + u"overlay.png");
  EXPECT_DOUBLE_EQ(image.Record().north, 47.3);
  EXPECT_DOUBLE_EQ(image.Record().south, 47.2);
  EXPECT_DOUBLE_EQ(image.Record().east, 8.6);
  EXPECT_DOUBLE_EQ(image.Record().west, 8.4);
  EXPECT_DOUBLE_EQ(image.Rotation(), 5.0);
  // The image marker sits at the box's north-west corner.
  EXPECT_NEAR(image.Latitude(), 47.3, 1e-12);
  EXPECT_NEAR(image.Longitude(), 8.4, 1e-12);

  std::vector<std::u16string> photos;
  map->CollectPhotoFiles(photos);
  EXPECT_EQ(photos, std::vector<std::u16string>{folder + u"DSCN0010.jpg"});
}

TEST_F(MapOverlays, OkmImageIsShownAndTheMapGoesThere) {
  testsupport::WriteFile(dir + "/scan.png", "not looked at");
  testsupport::WriteFile(dir + "/scan.okm",
                         "<?xml version=\"1.0\"?><map><filename>scan.png</filename><metadata>"
                         "<bounds minlat=\"45.1\" minlon=\"6.1\" maxlat=\"45.4\" maxlon=\"6.6\"/></metadata></map>");
  // Zoom before opening, to show the opening changed it.
  const int level = component.Zoom();
  ASSERT_EQ(map->OpenOverlayFile(folder + u"scan.okm"), 0);
  ASSERT_EQ(map->OverlayCount(), 1);
  const cMapOverlay& okm = *map->Overlay(0);
  EXPECT_EQ(okm.ClassId(), cOkmFile::kClassId);
  EXPECT_EQ(std::u16string(okm.TypeName()), u"OkmFile");
  ASSERT_EQ(okm.MarkerCount(), 1);
  const cControlMapMarkerBase& image = *okm.Marker(0);
  EXPECT_EQ(image.ClassId(), cControlMapMarkerOverlay::kClassId);
  EXPECT_TRUE(image.IsVisible());
  // The image named inside the OKM file resolves against that file's folder.
  EXPECT_EQ(image.Record().overlay_image_file, folder + u"scan.png");
  EXPECT_DOUBLE_EQ(image.Record().north, 45.4);
  // North is maxlat and west is minlon.
  EXPECT_DOUBLE_EQ(image.Record().west, 6.1);
  // The map shows the image's corner: centred there, and zoomed in (level 9) with the network up.
  EXPECT_NEAR(component.CenterLatitude(), 45.4, 1e-9);
  EXPECT_NEAR(component.CenterLongitude(), 6.1, 1e-9);
  EXPECT_LT(level, 9);
  EXPECT_EQ(component.Zoom(), 9);
}

TEST_F(MapOverlays, SavedKmlReadsBackToTheSameMarkers) {
  ASSERT_EQ(map->OpenOverlayFile(WriteKmlFixture()), 0);
  cMapOverlay& first = *map->Overlay(0);
  // Saving under a .gpx name still writes KML: Save replaces the extension with .kml.
  first.SetFileName(folder + u"copy.gpx");
  ASSERT_EQ(first.Save(), 0);
  EXPECT_EQ(first.FileName(), folder + u"copy.kml");
  // Opened again as a second overlay, so both can be compared marker by marker.
  ASSERT_EQ(map->OpenOverlayFile(folder + u"copy.kml"), 0);
  ASSERT_EQ(map->OverlayCount(), 2);
  const cMapOverlay& second = *map->Overlay(1);
  ASSERT_EQ(second.MarkerCount(), first.MarkerCount());
  for (int i = 0; i < first.MarkerCount(); ++i) {
    const cControlMapMarkerBase& a = *first.Marker(i);
    const cControlMapMarkerBase& b = *second.Marker(i);
    // Tags every failure in the loop with the marker index.
    SCOPED_TRACE(i);
    EXPECT_EQ(a.ClassId(), b.ClassId());
    EXPECT_NEAR(a.Latitude(), b.Latitude(), 1e-9);
    EXPECT_NEAR(a.Longitude(), b.Longitude(), 1e-9);
    EXPECT_EQ(a.PhotoFile(), b.PhotoFile());
    EXPECT_EQ(a.Record().overlay_image_file, b.Record().overlay_image_file);
    EXPECT_DOUBLE_EQ(a.Rotation(), b.Rotation());
    ASSERT_EQ(a.ChildCount(), b.ChildCount());
    for (int c = 0; c < a.ChildCount(); ++c) {
      EXPECT_NEAR(a.Child(c)->Latitude(), b.Child(c)->Latitude(), 1e-9);
      EXPECT_NEAR(a.Child(c)->Position().AltitudeMetres(), b.Child(c)->Position().AltitudeMetres(), 1e-9);
      EXPECT_EQ(When(*a.Child(c)), When(*b.Child(c)));
    }
  }
  EXPECT_EQ(second.Marker(0)->GroupName(), u"Walk");
  // The photo's title survives the round trip.
  EXPECT_EQ(second.Marker(1)->Title(), u"Market");
}

TEST_F(MapOverlays, MarkersAndDocumentConvertBothWays) {
  cOverlayDocument document;
  sOverlayItem track;
  track.kind = sOverlayItem::eKind::kTrack;
  track.name = u"Ride";
  track.points = {cCoordinate(47.0, 8.0, 500), cCoordinate(47.1, 8.1, 510)};
  document.Items().push_back(track);
  sOverlayItem lone;  // a start alone: a marker, but nothing to write
  lone.kind = sOverlayItem::eKind::kTrack;
  lone.points = {cCoordinate(46.0, 7.0)};
  document.Items().push_back(lone);
  sOverlayItem note;
  note.kind = sOverlayItem::eKind::kMark;
  note.position = cCoordinate(46.5, 7.5);
  note.title = u"Bridge";
  note.description = u"Old stone bridge";
  note.group_name = u"Bridges";
  document.Items().push_back(note);
  sOverlayItem plain;  // a mark without text: a marker, but nothing to write
  plain.kind = sOverlayItem::eKind::kMark;
  plain.position = cCoordinate(46.6, 7.6);
  document.Items().push_back(plain);

  cMapOverlay& overlay = map->MarkerOverlay();
  // All four items become markers, including the two that will have nothing to write.
  EXPECT_EQ(AddDocumentMarkers(overlay, document), 4);
  ASSERT_EQ(overlay.MarkerCount(), 4);
  // A mark with text becomes a user marker.
  EXPECT_EQ(overlay.Marker(2)->ClassId(), cControlMapMarkerUser::kClassId);
  EXPECT_EQ(overlay.Marker(2)->Description(), u"Old stone bridge");
  EXPECT_EQ(overlay.Marker(2)->GroupName(), u"Bridges");  // not the stamped name of a user marker
  // A mark without text becomes a plain marker.
  EXPECT_EQ(overlay.Marker(3)->ClassId(), cControlMapMarker::kClassId);

  cOverlayDocument back;
  CollectOverlayDocument(overlay, back);
  // Only two items come back: the lone start and the empty mark are dropped.
  ASSERT_EQ(back.Items().size(), 2u);
  EXPECT_EQ(back.Items()[0].kind, sOverlayItem::eKind::kTrack);
  EXPECT_EQ(back.Items()[0].name, u"Ride");
  ASSERT_EQ(back.Items()[0].points.size(), 2u);
  EXPECT_NEAR(back.Items()[0].points[1].LatitudeDegrees(), 47.1, 1e-12);
  EXPECT_EQ(back.Items()[1].kind, sOverlayItem::eKind::kMark);
  EXPECT_EQ(back.Items()[1].title, u"Bridge");
  EXPECT_EQ(back.Items()[1].description, u"Old stone bridge");
  EXPECT_EQ(back.Items()[1].group_name, u"Bridges");

  // Waypoints of a GPX file are plain markers that carry their text.
  cOverlayDocument marks;
  marks.Items().push_back(note);
  cMapOverlay& other = map->MarkerOverlay();
  // Index where the next marker will land in this overlay.
  const int before = other.MarkerCount();
  // With eMarkKind::kPlain a mark becomes a plain marker even when it has text, and keeps its
  // description.
  EXPECT_EQ(AddDocumentMarkers(other, marks, eMarkKind::kPlain), 1);
  EXPECT_EQ(other.Marker(before)->ClassId(), cControlMapMarker::kClassId);
  EXPECT_EQ(other.Marker(before)->Description(), u"Old stone bridge");
}

TEST_F(MapOverlays, AlbumNamesTheKmlSavedBesideAChangedGpx) {
  testsupport::WriteFile(dir + "/ride.gpx", kGpx);
  ASSERT_EQ(map->OpenOverlayFile(folder + u"ride.gpx"), 0);
  ASSERT_EQ(map->OverlayCount(), 1);
  cMapOverlay& gpx = *map->Overlay(0);
  EXPECT_EQ(gpx.ClassId(), cGpxFile::kClassId);
  // Two markers: the track start and the waypoint.
  ASSERT_EQ(gpx.MarkerCount(), 2);
  // The two points after the first become the start's children.
  EXPECT_EQ(gpx.Marker(0)->ChildCount(), 2);
  EXPECT_EQ(gpx.Marker(1)->ClassId(), cControlMapMarker::kClassId);
  EXPECT_EQ(gpx.Marker(1)->Title(), u"Hut");
  // Reading the file marks the map modified, while the overlay itself has nothing to save yet.
  EXPECT_TRUE(map->IsModified());
  EXPECT_FALSE(gpx.HasChanges());  // as read: nothing to save yet
  ASSERT_EQ(gpx.Marker(1)->SetTitle(u"Hut, closed in winter"), 0);
  // Editing one marker's title is a change to the overlay.
  EXPECT_TRUE(gpx.HasChanges());

  // The album lives in the folder: names inside it are written relative to it.
  ASSERT_EQ(FileStorage().SetCurrentFolder(folder), 0);
  cMarkupTag album(u"album");
  // The changed GPX is written as ride.kml beside it, the GPX itself is left untouched, and the
  // map is no longer modified.
  ASSERT_EQ(map->WriteAlbumMaps(album), 0);
  EXPECT_FALSE(map->IsModified());
  EXPECT_TRUE(testsupport::FileExists(dir + "/ride.kml"));
  EXPECT_EQ(testsupport::ReadFile(dir + "/ride.gpx"), kGpx);
  cMarkupTag* entry = nullptr;
  // Finds the overlay entry under the maps tag.
  ASSERT_EQ(album.FindPath(u"maps<overlay", entry), 0);
  std::u16string type, name;
  EXPECT_EQ(entry->GetAttribute(u"type", type), 0);
  // The entry keeps the GPX type name while its file name points at the written KML.
  EXPECT_EQ(type, u"GpxFile");
  EXPECT_EQ(entry->GetTextAt(name, u"filename"), 0);
  EXPECT_EQ(name, u"ride.kml");

  // Read again from elsewhere: the names resolve against the folder current on entry.
  ASSERT_EQ(map->ClearMap(), 0);
  // Reading back sets the current folder to the album's folder, and the overlay is read from the
  // KML.
  ASSERT_EQ(map->ReadAlbumMaps(album), 0);
  EXPECT_EQ(FileStorage().CurrentFolder(), folder);
  ASSERT_EQ(map->OverlayCount(), 1);
  const cMapOverlay& kml = *map->Overlay(0);
  EXPECT_EQ(kml.ClassId(), cKmlFile::kClassId);
  EXPECT_EQ(kml.FileName(), folder + u"ride.kml");
  ASSERT_EQ(kml.MarkerCount(), 2);
  ASSERT_EQ(kml.Marker(0)->ChildCount(), 2);
  // The last point's time and altitude survive the GPX-to-KML conversion.
  EXPECT_EQ(When(*kml.Marker(0)->Child(1)), u"2024-05-01T08:10:00Z");
  EXPECT_DOUBLE_EQ(kml.Marker(0)->Child(1)->Position().AltitudeMetres(), 420.0);
  // The waypoint's name becomes the description of the read-back marker.
  EXPECT_EQ(kml.Marker(1)->Description(), u"Hut");
}

// Saving an album must not rewrite a track file the user did not change: the writer keeps only what
// the map shows, so styles and everything else of the user's file would be lost.
TEST_F(MapOverlays, AlbumLeavesUnchangedTrackFilesAsTheyAre) {
  // Opens the KML fixture and the GPX unchanged, then writes the album.
  const std::u16string kml = WriteKmlFixture();
  testsupport::WriteFile(dir + "/ride.gpx", kGpx);
  ASSERT_EQ(map->OpenOverlayFile(kml), 0);
  ASSERT_EQ(map->OpenOverlayFile(folder + u"ride.gpx"), 0);
  ASSERT_EQ(FileStorage().SetCurrentFolder(folder), 0);
  cMarkupTag album(u"album");
  ASSERT_EQ(map->WriteAlbumMaps(album), 0);
  // The untouched KML stays byte for byte the same, and no KML is made for the untouched GPX.
  EXPECT_EQ(testsupport::ReadFile(dir + "/walk.kml"), kKml);
  EXPECT_FALSE(testsupport::FileExists(dir + "/ride.kml"));
  std::u16string names;
  cMarkupTag* maps = nullptr;
  ASSERT_EQ(album.FindPath(u"maps", maps), 0);
  for (cMarkupTag* overlay : maps->Children()) {
    std::u16string name;
    (void)overlay->GetTextAt(name, u"filename");
    names += name + u";";
  }
  // Each overlay keeps its own file name, in the order the overlays were opened.
  EXPECT_EQ(names, u"walk.kml;ride.gpx;");

  // A marker removed by the user is a change: now the file is written.
  cMapOverlay& walk = *map->Overlay(0);
  // Removes the image marker, the last one.
  ASSERT_EQ(walk.RemoveMarker(walk.Marker(walk.MarkerCount() - 1)), 0);
  ASSERT_EQ(map->WriteAlbumMaps(album), 0);
  EXPECT_NE(testsupport::ReadFile(dir + "/walk.kml"), kKml);
}

// Every case returns a negative result; only the unreadable KML leaves an empty overlay behind.
TEST_F(MapOverlays, FilesThatAreNoOverlayMakeNone) {
  testsupport::WriteFile(dir + "/notes.txt", "<kml></kml>");
  testsupport::WriteFile(dir + "/broken.kml", "this is not markup at all");
  struct Case {
    const char16_t* file;
    bool overlay_made;
  } const cases[] = {{u"notes.txt", false}, {u"missing.kml", false}, {u"broken.kml", true}};
  for (const Case& c : cases) {
    // Narrows each ASCII character for the trace message.
    SCOPED_TRACE(std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file)));
    const int before = map->OverlayCount();
    const i32 result = map->OpenOverlayFile(folder + c.file);
    EXPECT_LT(result, 0);
    if (!c.overlay_made) {
      // The two files that make no overlay fail with kFail; the broken file only needs to give
      // some negative result.
      EXPECT_EQ(result, rc::kFail);
    }
    // A file that cannot be read leaves its overlay, empty.
    EXPECT_EQ(map->OverlayCount(), before + (c.overlay_made ? 1 : 0));
    if (c.overlay_made) {
      EXPECT_EQ(map->Overlay(before)->MarkerCount(), 0);
    }
  }
}

TEST_F(MapOverlays, KmzOpensTheFirstKmlItHolds) {
  testsupport::WriteFile(dir + "/trip.kmz", "archive");
  // Without an unpacker nothing is opened.
  EXPECT_EQ(map->OpenOverlayFile(folder + u"trip.kmz"), rc::kFail);
  std::u16string unpacked_to;
  bool with_kml = true;
  map->SetUnpackArchive([&](const std::u16string&, const std::u16string& into) {
    unpacked_to = into;
    const std::string native = ToNativePath(into);
    std::filesystem::create_directories(native);
    if (with_kml) testsupport::WriteFile(native + "/doc.kml", kKml);
    return 0;
  });
  ASSERT_EQ(map->OpenOverlayFile(folder + u"trip.kmz"), 0);
  // The archive is unpacked into the folder KmzUnpackFolder derives from its path.
  EXPECT_EQ(unpacked_to, KmzUnpackFolder(folder + u"trip.kmz"));
  ASSERT_EQ(map->OverlayCount(), 1);
  // The overlay names the KML found inside. The plain concatenation shows that the unpack folder
  // ends with a separator.
  EXPECT_EQ(map->Overlay(0)->FileName(), unpacked_to + u"doc.kml");
  EXPECT_EQ(map->Overlay(0)->Marker(0)->GroupName(), u"Walk");

  with_kml = false;
  testsupport::WriteFile(dir + "/empty.kmz", "archive");
  // Unpacking succeeds but no KML is inside, so opening fails and no overlay is added.
  EXPECT_EQ(map->OpenOverlayFile(folder + u"empty.kmz"), rc::kFail);
  EXPECT_EQ(map->OverlayCount(), 1);
}

TEST_F(MapOverlays, ChoosingATrackOpensItAndRemembersItsFolder) {
  cChoosingStorage storage;
  testsupport::WriteFile(dir + "/ride.gpx", kGpx);
  // Folder the first dialog should start in.
  const std::u16string start = map->DefaultFolder();
  // The empty answer is a cancel, recorded as the first dialog call.
  EXPECT_EQ(map->ChooseOverlayFile(), rc::kFail);  // cancelled
  EXPECT_EQ(map->OverlayCount(), 0);
  storage.answer = folder + u"ride.gpx";
  ASSERT_EQ(map->ChooseOverlayFile(), 0);
  EXPECT_EQ(map->OverlayCount(), 1);
  // The chosen file's folder becomes the new default.
  EXPECT_EQ(map->DefaultFolder(), folder);
  ASSERT_EQ(storage.titles.size(), 2u);
  EXPECT_EQ(storage.titles[1], u"Choose a track or map overlay");
  EXPECT_EQ(storage.filters[1], u"All Tracks|*.kml;*.kmz;*.gpx;*.okm");
  // The second dialog started where the default pointed before the choice.
  EXPECT_EQ(storage.starts[1], start);
}

TEST_F(MapOverlays, SaveAsAsksForTheKmlName) {
  cChoosingStorage storage;
  ASSERT_EQ(map->AddUserMarkerAt(cCoordinate(47.5, 8.7)), 0);
  cMapOverlay& markers = map->MarkerOverlay();
  // With no file name, SaveAs has to ask for one.
  markers.SetFileName(u"");
  EXPECT_EQ(markers.SaveAs(), rc::kFail);  // cancelled, no name
  // An answer without an extension; SaveAs appends .kml.
  storage.answer = folder + u"places";
  ASSERT_EQ(markers.SaveAs(), 0);
  EXPECT_EQ(storage.titles.back(), u"Save Map As");
  EXPECT_EQ(storage.filters.back(), u"markup|*.kml");
  EXPECT_EQ(markers.FileName(), folder + u"places.kml");
  const std::string written = testsupport::ReadFile(dir + "/places.kml");
  EXPECT_NE(written.find("Added by user"), std::string::npos);
  // Written longitude first, comma-separated.
  EXPECT_NE(written.find("8.7,47.5"), std::string::npos);
}

// Fixed seconds since the epoch, so the record's file name and point times are predictable.
constexpr i64 kFixedNow = 1797036300;  // 2026-12-12T00:45:00Z
i64 FixedClock() { return kFixedNow; }

TEST_F(MapOverlays, RouteRecordingFollowsTheLocationAndWritesItsFile) {
  SetClock(&FixedClock);
  EXPECT_EQ(map->RouteState(), 0);
  // Before any recording, adding a route photo returns kNotFound.
  EXPECT_EQ(map->AddRoutePhoto(cCoordinate(47.0, 8.0), u"x.jpg"), rc::kNotFound);

  EXPECT_EQ(map->RouteCommand(cTrackRecord::kToggle), cTrackRecord::kRecording);
  cTrackRecord* record = map->RouteRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->TypeName(), std::u16string(u"TrackRecord"));
  char expected[64];
  const std::time_t now = kFixedNow;
  // The expected name uses the fixed instant in local time, inside the album folder.
  std::strftime(expected, sizeof expected, "track__%y_%m_%d_%H_%M_%S.kml", std::localtime(&now));
  EXPECT_EQ(record->FileName(), FileStorage().AlbumFolder() + std::u16string(expected, expected + strlen(expected)));

  // Three location updates: the first becomes the track start and the next two its children.
  for (double step : {0.0, 0.001, 0.002}) ASSERT_EQ(map->ShowLocationMarker(47.0 + step, 8.0 + step), 0);
  ASSERT_EQ(record->MarkerCount(), 1);
  EXPECT_EQ(record->Marker(0)->ChildCount(), 2);
  EXPECT_EQ(When(*record->Marker(0)->Child(1)), u"2026-12-12T00:45:00Z");

  // Stopping writes the record's file.
  EXPECT_EQ(map->RouteCommand(cTrackRecord::kToggle), cTrackRecord::kStopped);
  const std::string written = testsupport::ReadFile(ToNativePath(record->FileName()));
  EXPECT_NE(written.find("2026-12-12T00:45:00Z"), std::string::npos);
  EXPECT_NE(written.find("8.002 47.002"), std::string::npos);
  // Stopped: the location moves, the record does not.
  ASSERT_EQ(map->ShowLocationMarker(48.0, 9.0), 0);
  // While stopped, location updates are not recorded.
  EXPECT_EQ(record->Marker(0)->ChildCount(), 2);

  // A new start begins a new track in the same record; a photo joins it.
  EXPECT_EQ(map->RouteCommand(cTrackRecord::kToggle), cTrackRecord::kRecording);
  // The first update after restarting begins a second track.
  ASSERT_EQ(map->ShowLocationMarker(48.0, 9.0), 0);
  const std::u16string photo = testsupport::Internal(testsupport::FixturesDir() + "/jpeg/DSCN0010.jpg");
  EXPECT_EQ(map->AddRoutePhoto(cCoordinate(48.001, 9.001), photo), 0);
  ASSERT_EQ(record->MarkerCount(), 2);
  // The photo joins the new track as its only child.
  EXPECT_EQ(record->Marker(1)->ChildCount(), 1);
  EXPECT_EQ(record->Marker(1)->Child(0)->PhotoFile(), photo);

  EXPECT_EQ(map->RouteCommand(cTrackRecord::kSave), cTrackRecord::kSaved);
  // An unknown command returns kNotFound and leaves the state at saved.
  EXPECT_EQ(map->RouteCommand(99), rc::kNotFound);
  EXPECT_EQ(map->RouteState(), cTrackRecord::kSaved);
  EXPECT_EQ(map->RouteCommand(cTrackRecord::kReset), cTrackRecord::kIdle);
  // After a reset, adding a route photo fails with kFail rather than kNotFound.
  EXPECT_EQ(map->AddRoutePhoto(cCoordinate(48.0, 9.0), photo), rc::kFail);  // not recording

  // The written file reads back as two tracks.
  ASSERT_EQ(map->OpenOverlayFile(record->FileName()), 0);
  const cMapOverlay& back = *map->Overlay(map->OverlayCount() - 1);
  ASSERT_EQ(back.MarkerCount(), 2);
  EXPECT_EQ(back.Marker(0)->ChildCount(), 2);
  EXPECT_EQ(back.Marker(1)->ChildCount(), 1);

  // "Clear Map" forgets the record.
  ASSERT_EQ(map->ClearMap(), 0);
  // ClearMap drops the route record and returns the state to 0.
  EXPECT_EQ(map->RouteRecord(), nullptr);
  EXPECT_EQ(map->RouteState(), 0);
}

}  // namespace
