/*
 * Tests the map view's markers through the MapView fixture, which supplies `map`, its `component`
 * (whose shape count shows what each marker put on the map) and the pointer helpers ClickPin and
 * HoverPin. Photo markers take their place and time from the photo's EXIF GPS data, and a photo
 * without a usable position still gets a marker that shows nothing. Selection reports through a
 * callback. The context menu enables its items from cControlMapMarkerBase::Current(), the marker
 * under the pointer. A track start owns a line shape that is redrawn as points join or leave it.
 * The last test builds a marker on its own component, without the fixture.
 */
#include "maps/view/MapMarker.h"

#include <gtest/gtest.h>

#include "MapViewFixture.h"
#include "devices/DeviceLocationBase.h"
#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/NativePath.h"
#include "support/TestSupport.h"

namespace {

// Turns a path under the fixtures folder into the internal path form. A failed conversion records
// a non-fatal failure, and the test goes on with the returned string.
std::u16string Fixture(const std::string& relative) {
  std::u16string internal;
  EXPECT_TRUE(FromNativePath(testsupport::FixturesDir() + "/" + relative, internal));
  return internal;
}

// --- photo markers from real photos ---

struct PhotoCase {
  // Path relative to the fixtures folder.
  const char* file;
  // Whether the marker is expected to get a position; the coordinates below are compared only when
  // it is.
  bool has_position;
  double latitude;
  double longitude;
};
// The first two photos carry GPS positions and the last three do not. The test of
// AddPhotoMarkersFromFiles relies on this order, since it expects exactly files[0] and files[1]
// back.
constexpr PhotoCase kPhotos[] = {
    {"jpeg/DSCN0010.jpg", true, 43.4674, 11.8851},
    {"jpeg/DSCN0029.jpg", true, 43.4683, 11.8807},
    {"jpeg/Canon_40D.jpg", false, 0, 0},
    {"jpeg/no_exif.jpg", false, 0, 0},
    {"odd/gps-void.jpg", false, 0, 0},  // GPSStatus V: the receiver had no fix
};

TEST_F(MapView, PhotoMarkersTakeThePhotosGpsPositionAndDate) {
  for (const PhotoCase& c : kPhotos) {
    const std::u16string file = Fixture(c.file);
    // A marker is returned for every photo, with or without GPS; only its position and visibility
    // differ.
    cControlMapMarkerBase& marker = map->AddPhotoMarker(file);
    EXPECT_EQ(marker.ClassId(), cControlMapMarkerPhoto::kClassId);
    EXPECT_EQ(marker.IsPositionSet(), c.has_position) << c.file;
    EXPECT_EQ(marker.PhotoFile(), file);
    if (c.has_position) {
      // Compared within 1e-3 degrees.
      EXPECT_NEAR(marker.Latitude(), c.latitude, 1e-3) << c.file;
      EXPECT_NEAR(marker.Longitude(), c.longitude, 1e-3) << c.file;
      // The position's time comes from the photo as well, so it must be valid whenever a position
      // was read.
      EXPECT_TRUE(marker.Position().Time().IsValid()) << c.file;
    }
    // A marker without a place shows nothing.
    EXPECT_EQ(static_cast<cControlMapMarker&>(marker).Shape().IsVisible(), c.has_position) << c.file;
  }
  cControlMapMarkerBase* found = nullptr;
  // FindByPhotoFile returns 0 on a hit and writes the marker through its pointer argument; the
  // ASSERT keeps `found` from being used after a miss.
  ASSERT_EQ(map->FindByPhotoFile(found, Fixture("jpeg/DSCN0010.jpg")), 0);
  // The group name keeps the extension, while the title is the file name without it.
  EXPECT_EQ(found->GroupName(), u"DSCN0010.jpg");
  EXPECT_EQ(found->Title(), u"DSCN0010");
  // Only the seconds are compared, so any other state of the two date objects does not matter.
  EXPECT_EQ(found->Position().Time().Seconds(), cDateTime(2008, 10, 22, 16, 28, 39).Seconds());
  // Adding markers marks the map as changed.
  EXPECT_TRUE(map->IsModified());
}

TEST_F(MapView, CreatingMarkersForPhotosSkipsThoseWithoutGps) {
  std::vector<std::u16string> files;
  for (const PhotoCase& c : kPhotos) files.push_back(Fixture(c.file));
  // The count returned covers only the markers kept: 2 of the 5 files, since the three without a
  // position are skipped rather than stored unpositioned.
  EXPECT_EQ(map->AddPhotoMarkersFromFiles(files), 2);
  std::vector<std::u16string> collected;
  map->CollectPhotoFiles(collected);
  // The collected photo files come back in the order they were added.
  EXPECT_EQ(collected, (std::vector<std::u16string>{files[0], files[1]}));
  // Both markers go into the one overlay of type MapMarkers, and no other overlay is created.
  EXPECT_EQ(map->MarkerOverlay().MarkerCount(), 2);
  EXPECT_EQ(std::u16string(map->MarkerOverlay().TypeName()), u"MapMarkers");
  EXPECT_EQ(map->OverlayCount(), 1);
}

TEST_F(MapView, PhotoWithGpsOutOfRangeGetsNoPosition) {
  // The photo is copied into a fresh temp folder, so editing its EXIF leaves the shared fixture
  // untouched.
  const std::string copy = testsupport::MakeTempDir("map-gps-range") + "/far-north.jpg";
  testsupport::CopyFixture("jpeg/DSCN0010.jpg", copy);
  std::u16string internal;
  ASSERT_TRUE(FromNativePath(copy, internal));
  {
    // The block ends the EXIF document's life before the map reads the file it saved.
    cExifFile document;
    ASSERT_GE(document.Load(internal, 0), 0);
    // 95 degrees lies outside the valid latitude range of -90 to 90.
    ASSERT_EQ(SetGpsLatitude(*document.FindApp1(), 95.0), 0);
    ASSERT_EQ(document.Save(internal), 0);
  }
  cControlMapMarkerBase& marker = map->AddPhotoMarker(internal);
  // The out-of-range latitude is refused, so the marker exists but has no position.
  EXPECT_FALSE(marker.IsPositionSet());
  // The bulk adder skips the same file, so it reports 0 markers added.
  EXPECT_EQ(map->AddPhotoMarkersFromFiles({internal}), 0);
}

TEST_F(MapView, OverlayIterationFindsAndRemovesByPhotoFile) {
  const std::u16string a = Fixture("jpeg/DSCN0010.jpg");
  const std::u16string b = Fixture("jpeg/DSCN0029.jpg");
  (void)map->AddPhotoMarker(a);
  (void)map->AddPhotoMarker(b);
  // Baseline with both markers on the map, so the removal can be checked as exactly one shape
  // fewer.
  const int shapes = component.ShapeCount();
  // Cleared first, so the removal alone has to set the modified flag again.
  map->SetModified(false);
  EXPECT_EQ(map->RemoveByPhotoFile(a), 0);
  EXPECT_TRUE(map->IsModified());
  EXPECT_EQ(component.ShapeCount(), shapes - 1);  // its shape went with it
  cControlMapMarkerBase* found = nullptr;
  // A miss returns kNotFound and points `found` at the NullMapMarker sentinel, not at nullptr.
  EXPECT_EQ(map->FindByPhotoFile(found, a), rc::kNotFound);
  EXPECT_EQ(found, &NullMapMarker());
  // Removing an absent file a second time is an error (kInvalid), not a no-op.
  EXPECT_EQ(map->RemoveByPhotoFile(a), rc::kInvalid);
  // The other marker is untouched by the removal.
  EXPECT_EQ(map->FindByPhotoFile(found, b), 0);
}

// --- selection ---

struct SelectionRecord {
  // Number of times the callback ran.
  int calls = 0;
  // Marker passed to the most recent call.
  cControlMapMarkerBase* marker = nullptr;
};
// Selection callback: `context` is the SelectionRecord given to SetSelectionCallback. It counts
// the call, keeps the marker and returns 0.
i32 RecordSelection(void* context, cControlMapBase*, cControlMapMarkerBase* marker) {
  auto* record = static_cast<SelectionRecord*>(context);
  ++record->calls;
  record->marker = marker;
  return 0;
}

TEST_F(MapView, ClickingAPhotoMarkerSelectsItAndKeepsItSelectedOnASecondClick) {
  SelectionRecord record;
  map->SetSelectionCallback(&RecordSelection, &record);
  // Zoom 14, with the view centred on the marker below, places the pin inside the view for
  // ClickPin.
  component.SetZoom(14);
  cControlMapMarkerBase& marker = map->AddPhotoMarker(Fixture("jpeg/DSCN0010.jpg"));
  cControlMapMarkerBase& other = map->AddPhotoMarker(Fixture("jpeg/DSCN0029.jpg"));
  component.SetCenter(marker.Latitude(), marker.Longitude());
  const cMapShapeMarker& shape = static_cast<cControlMapMarker&>(marker).Shape();

  // The loop clicks twice. The callback fires on each click (calls equals the click number), and
  // the second click leaves the marker selected instead of toggling it off.
  for (int click = 1; click <= 2; ++click) {
    ClickPin(marker);
    EXPECT_EQ(record.calls, click);
    EXPECT_EQ(record.marker, &marker);
    EXPECT_EQ(&map->SelectedMarker(), &marker);
    EXPECT_TRUE(marker.IsSelected());
    // The selected colour and stacking value 95 must hold on both clicks.
    EXPECT_EQ(shape.Colour(), 0xFFFFFFFFu) << "click " << click;
    EXPECT_EQ(shape.Stacking(), 95);
  }
  // Selecting another gives the first its own colour and stacking back.
  EXPECT_EQ(&map->SelectMarker(other), &marker);
  EXPECT_FALSE(marker.IsSelected());
  // Deselected, the shape goes back to its class colour and its normal stacking of 90.
  EXPECT_EQ(shape.Colour(), cControlMapMarker::kColour);
  EXPECT_EQ(shape.Stacking(), 90);
  // A marker no overlay holds cannot be selected.
  map->ClearSelection();
  EXPECT_EQ(&map->SelectedMarker(), &NullMapMarker());
}

TEST_F(MapView, ReferenceMarkersRefuseSelectionAndStayBlue) {
  SelectionRecord record;
  map->SetSelectionCallback(&RecordSelection, &record);
  // A newly made reference marker starts hidden.
  cControlMapMarkerBase& ref = map->MakeRefMarker();
  EXPECT_FALSE(ref.IsVisible());
  // Shows the location marker at the map's home coordinates; 0 is success.
  ASSERT_EQ(map->ShowLocationMarker(map->HomeLatitude(), map->HomeLongitude()), 0);
  cControlMapMarkerBase& location = map->LocationMarker();
  // IsMarker is false for the null sentinel and for nullptr (checked in the last test), so this
  // confirms a real marker came back.
  ASSERT_TRUE(IsMarker(&location));
  EXPECT_TRUE(location.IsVisible());
  const cMapShapeMarker& shape = static_cast<cControlMapMarker&>(location).Shape();
  // Stacking 100 places the reference marker above selected photo markers (95).
  EXPECT_EQ(shape.Stacking(), 100);
  ClickPin(location);
  // Clicking a reference marker never reaches the selection callback.
  EXPECT_EQ(record.calls, 0);
  EXPECT_FALSE(location.IsSelected());
  // Fill and outline both keep the reference colour after the click.
  EXPECT_EQ(shape.Colour(), cControlMapMarkerRef::kColour);
  EXPECT_EQ(shape.OutlineColour(), cControlMapMarkerRef::kColour);
  ASSERT_EQ(map->HideLocationMarker(), 0);
  // Hiding makes this same shape invisible.
  EXPECT_FALSE(shape.IsVisible());
}

// --- the context menu ---

struct MenuCase {
  const char* name;
  // The selected case gets a real click before the menu is prepared; the other cases only hover.
  int target;  // 0 none, 1 photo marker (selected), 2 photo marker, 3 reference marker
  // Expected enabled state of "Delete marker" and "Edit popup text"; "Add marker" is expected to
  // be the opposite.
  bool delete_offered;
};
// One case for each kind of thing that can lie under the pointer when the menu opens.
constexpr MenuCase kMenus[] = {
    {"no marker", 0, false},
    {"selected photo marker", 1, true},
    {"photo marker", 2, true},
    {"reference marker", 3, false},
};

TEST_F(MapView, ContextMenuOffersDeleteOnlyForEditableMarkersAndClearsTheSelectionFirst) {
  // Added first, so the loop can check that "Set location" stays enabled in every case.
  ASSERT_TRUE(map->AddSetLocationItem());
  cControlPopupMenuBase& menu = map->ContextMenu();
  component.SetZoom(14);
  for (const MenuCase& c : kMenus) {
    // Each case starts from an empty map; otherwise a marker left from the case before would break
    // the count of 0 after deleting.
    map->ClearMap();
    cControlMapMarkerBase* target = nullptr;
    if (c.target == 1 || c.target == 2) target = &map->AddPhotoMarker(Fixture("jpeg/DSCN0010.jpg"));
    if (c.target == 3) {
      (void)map->ShowLocationMarker(43.4674, 11.8851);
      target = &map->LocationMarker();
    }
    if (target) component.SetCenter(target->Latitude(), target->Longitude());
    if (c.target == 1) ClickPin(*target);
    // Hovering makes the target the current marker. With no target, the pointer moves to (5, 5),
    // away from any marker.
    if (target)
      HoverPin(*target);
    else
      component.PointerMove(5, 5);
    // Current() is the marker under the pointer, or the null sentinel when there is none. The
    // ASSERT stops the menu checks from running against the wrong target.
    ASSERT_EQ(&cControlMapMarkerBase::Current(), target ? target : &NullMapMarker()) << c.name;

    // Enables or disables the items from what is under the pointer at this moment.
    map->PrepareContextMenu();
    EXPECT_EQ(menu.FindItem(u"Delete marker")->IsEnabled(), c.delete_offered) << c.name;
    EXPECT_EQ(menu.FindItem(u"Edit popup text")->IsEnabled(), c.delete_offered) << c.name;
    EXPECT_EQ(menu.FindItem(u"Add marker")->IsEnabled(), !c.delete_offered) << c.name;
    // Copy coordinate and Set location work with or without a marker, so they stay enabled in
    // every case.
    EXPECT_TRUE(menu.FindItem(u"Copy coordinate")->IsEnabled());
    EXPECT_TRUE(menu.FindItem(u"Set location")->IsEnabled());

    const int shapes = component.ShapeCount();
    // Chosen runs the delete action even where the item is disabled. It returns 0 only where
    // deleting is offered, and something else otherwise.
    const i32 result = menu.FindItem(u"Delete marker")->Chosen();
    EXPECT_EQ(result == 0, c.delete_offered) << c.name;
    if (c.delete_offered) {
      // Deleting a selected marker clears the selection, so nothing is left pointing at the
      // removed marker.
      EXPECT_EQ(&map->SelectedMarker(), &NullMapMarker()) << c.name;
      EXPECT_EQ(component.ShapeCount(), shapes - 1) << c.name;
      // The current marker is reset to the sentinel as well.
      EXPECT_EQ(&cControlMapMarkerBase::Current(), &NullMapMarker());
      EXPECT_EQ(map->MarkerOverlay().MarkerCount(), 0);
    } else {
      // A refused delete leaves every shape in place.
      EXPECT_EQ(component.ShapeCount(), shapes) << c.name;
    }
  }
}

TEST_F(MapView, OnlyTheFirstMapGetsSetLocation) {
  ASSERT_TRUE(map->AddSetLocationItem());
  // A second map on its own component, made while the fixture's map already holds the Set location
  // item.
  cMapComponent second_component;
  cControlMap second(nullptr, second_component);
  // The second map refuses the item and adds nothing to its menu, while the first map keeps its
  // own.
  EXPECT_FALSE(second.AddSetLocationItem());
  EXPECT_EQ(second.ContextMenu().FindItem(u"Set location"), nullptr);
  EXPECT_NE(map->ContextMenu().FindItem(u"Set location"), nullptr);
}

TEST_F(MapView, CopyCoordinateAndSetLocationUseTheMarkerElseThePointer) {
  // The commands' results are read from these two objects: the clipboard text and the location's
  // position.
  cTestClipboard clipboard;
  cDeviceLocationBase location;
  component.SetZoom(14);
  component.SetCenter(47.25, 8.5);
  // The pointer sits at the centre of the view, so its coordinate equals the centre, 47.25, 8.5.
  component.PointerMove(kWidth / 2.0, kHeight / 2.0);
  ASSERT_EQ(map->CopyCoordinateCommand(), 0);
  // Latitude first, then longitude, each with six decimals, separated by a comma and a space.
  EXPECT_EQ(clipboard.text, u"47.250000, 8.500000");
  ASSERT_EQ(map->SetLocationCommand(), 0);
  EXPECT_NEAR(location.Position().LatitudeDegrees(), 47.25, 1e-9);
  // A location set from the pointer gets an altitude of 150 m.
  EXPECT_DOUBLE_EQ(location.Position().AltitudeMetres(), 150.0);

  cControlMapMarkerBase& marker = map->AddPhotoMarker(Fixture("jpeg/DSCN0010.jpg"));
  component.SetCenter(marker.Latitude(), marker.Longitude());
  // With a marker under the pointer, both commands use the marker's position instead of the
  // pointer's.
  HoverPin(marker);
  ASSERT_EQ(map->CopyCoordinateCommand(), 0);
  std::u16string expected;
  // Formatted the same way as the copy command, with six decimals.
  marker.Position().AppendLatLon(expected, 6);
  EXPECT_EQ(clipboard.text, expected);
  ASSERT_EQ(map->SetLocationCommand(), 0);
  EXPECT_NEAR(location.Position().LatitudeDegrees(), marker.Latitude(), 1e-9);
}

TEST_F(MapView, EditPopupTextAsksWithTheTitleAndKeepsItOnCancel) {
  component.SetZoom(14);
  cControlMapMarkerBase& marker = map->AddPhotoMarker(Fixture("jpeg/DSCN0010.jpg"));
  component.SetCenter(marker.Latitude(), marker.Longitude());
  HoverPin(marker);
  // Queues the text the platform's prompt will return.
  platform->texts = {u"Piazza"};
  EXPECT_EQ(map->EditPopupTextCommand(), dlg::kOk);
  ASSERT_EQ(platform->prompts.size(), 1u);
  // One prompt titled "Popup Text", pre-filled with the marker's current title.
  EXPECT_EQ(platform->prompts[0], u"Popup Text");
  EXPECT_EQ(platform->prefilled[0], u"DSCN0010");
  EXPECT_EQ(marker.Title(), u"Piazza");
  // The new title also becomes the shape's hint.
  EXPECT_EQ(static_cast<cControlMapMarker&>(marker).Shape().Hint(), u"Piazza");
  // With no queued text left, the prompt reports cancel and the title stays as it was.
  EXPECT_EQ(map->EditPopupTextCommand(), dlg::kCancel);
  EXPECT_EQ(marker.Title(), u"Piazza");
}

TEST_F(MapView, AddMarkerPutsAUserMarkerAtThePointer) {
  SelectionRecord record;
  map->SetSelectionCallback(&RecordSelection, &record);
  component.SetZoom(14);
  // The pointer is not over any marker, so the menu offers "Add marker".
  component.PointerMove(100, 100);
  map->PrepareContextMenu();
  ASSERT_EQ(map->ContextMenu().FindItem(u"Add marker")->Chosen(), 0);
  // The added marker is selected, firing the callback once; the record gives the test its only
  // handle on the new marker.
  ASSERT_EQ(record.calls, 1);
  cControlMapMarkerBase& added = *record.marker;
  EXPECT_EQ(added.ClassId(), cControlMapMarkerUser::kClassId);
  EXPECT_EQ(added.Title(), u"Added by user");
  EXPECT_EQ(added.Description(), u"Added by user");
  // The group name starts with the prefix plus an underscore; only the stamp's length is checked,
  // not its digits.
  EXPECT_EQ(added.GroupName().rfind(u"Added by user_", 0), 0u);
  EXPECT_EQ(added.GroupName().size(), std::u16string(u"Added by user_yymmdd_hhmmss").size());
  // Placed exactly at the pointer's coordinate.
  EXPECT_NEAR(added.Latitude(), component.PointerLatitude(), 1e-9);
  EXPECT_TRUE(added.IsSelected());
}

// --- tracks and overlays ---

TEST_F(MapView, TrackStartDrawsItsLineThroughItsPoints) {
  // NewTrackStart and NewTrackPoint only build markers for the overlay; the start is added to the
  // overlay explicitly.
  cMapOverlay& overlay = map->MarkerOverlay();
  cControlMapMarkerBase* start = map->NewTrackStart(&overlay, cCoordinate(47.0, 8.0));
  ASSERT_EQ(overlay.AddMarker(start), 0);
  auto* bound = static_cast<cControlMapMarker*>(start);
  // A bound track start owns a line shape.
  ASSERT_NE(bound->Line(), nullptr);
  EXPECT_EQ(start->GroupName().rfind(u"Track_", 0), 0u);
  cControlMapMarkerBase* a = map->NewTrackPoint(&overlay, cCoordinate(47.1, 8.1));
  cControlMapMarkerBase* b = map->NewTrackPoint(&overlay, cCoordinate(47.2, 8.2));
  ASSERT_EQ(start->AddChild(a), 0);
  ASSERT_EQ(start->AddChild(b), 0);
  // Adding the same child again fails with kFail and adds no second point to the line.
  EXPECT_EQ(start->AddChild(a), rc::kFail);  // already a child
  // Three points: the start's own position plus its two children.
  EXPECT_EQ(bound->Line()->Points().size(), 3u);
  // Track points start hidden.
  EXPECT_FALSE(a->IsVisible());
  // A point takes its track's group name as its title.
  EXPECT_EQ(a->Title(), start->GroupName());
  (void)start->ApplyColour(0xFFFF00FFu);
  // ApplyColour does not change a track start's colour: it stays at the class colour.
  EXPECT_EQ(start->CurrentColour(), cControlMapMarker::kColour);
  map->ShowOverlaysTrackPoints(true);
  EXPECT_TRUE(a->IsVisible());
  // Removing a child takes its point out of the line, leaving the start and b, with b at index 1.
  ASSERT_EQ(start->RemoveChild(a), 0);
  ASSERT_EQ(bound->Line()->Points().size(), 2u);
  EXPECT_DOUBLE_EQ(bound->Line()->Points()[1].latitude, 47.2);
  // Counted after a left the track, so the drop of three below covers only what the start still
  // holds.
  const int shapes = component.ShapeCount();
  ASSERT_EQ(map->RemoveMarker(start), 0);  // with its point and its line
  EXPECT_EQ(component.ShapeCount(), shapes - 3);
}

// A long track: each point is known as the start's child whatever its place, a point is taken only
// once and by one track, and removing a point through the map redraws the line without it.
TEST_F(MapView, TrackPointsJoinOnceAndLeaveTheLineWhenRemoved) {
  cMapOverlay& overlay = map->MarkerOverlay();
  // Baseline before any track exists; clearing the overlay at the end must return to it.
  const int shapes = component.ShapeCount();
  cControlMapMarkerBase* start = map->NewTrackStart(&overlay, cCoordinate(47.0, 8.0));
  ASSERT_EQ(overlay.AddMarker(start), 0);
  // A second track, used to check that a point taken by one track is refused by the other.
  cControlMapMarkerBase* other = map->NewTrackStart(&overlay, cCoordinate(46.0, 7.0));
  ASSERT_EQ(overlay.AddMarker(other), 0);
  std::vector<cControlMapMarkerBase*> points;
  // Each point is offset by i times 1e-4 degrees, so every latitude on the line is distinct and
  // the removed one can be searched for.
  for (int i = 1; i <= 500; ++i) {
    points.push_back(map->NewTrackPoint(&overlay, cCoordinate(47.0 + i * 1e-4, 8.0 + i * 1e-4)));
    ASSERT_EQ(start->AddChild(points.back()), 0);
  }
  // A point added to the overlay itself, not to any track.
  cControlMapMarkerBase* loose = map->NewTrackPoint(&overlay, cCoordinate(46.5, 7.5));
  ASSERT_EQ(overlay.AddMarker(loose), 0);
  // The first, middle and last points, so membership is checked at both ends and in the middle.
  for (cControlMapMarkerBase* point : {points.front(), points[250], points.back()}) {
    EXPECT_TRUE(start->HasChild(point));
    EXPECT_FALSE(other->HasChild(point));
    EXPECT_FALSE(overlay.Root().HasChild(point));  // a track's point, not the overlay's
    EXPECT_EQ(start->AddChild(point), rc::kFail) << "already a child";
    EXPECT_EQ(other->AddChild(point), rc::kFail) << "another track's point";
  }
  EXPECT_FALSE(start->HasChild(loose));
  EXPECT_TRUE(overlay.Root().HasChild(loose));
  EXPECT_TRUE(overlay.Root().HasChild(start));
  // The start is not its own child, and the null sentinel is never a child.
  EXPECT_FALSE(start->HasChild(start));
  EXPECT_FALSE(start->HasChild(&NullMapMarker()));
  EXPECT_EQ(start->ChildCount(), 500);

  const cMapShapeLine* line = static_cast<cControlMapMarker*>(start)->Line();
  // 501 points: the start and its 500 children.
  ASSERT_EQ(line->Points().size(), 501u);
  const double removed_latitude = points[99]->Latitude();
  ASSERT_EQ(map->RemoveMarker(points[99]), 0);
  // Worked count: 2 starts plus 2 lines is 4 shapes, the loose point is 1, and 499 points remain,
  // so shapes + 4 + 1 + 499 = shapes + 504.
  EXPECT_EQ(component.ShapeCount(), shapes + 2 * 2 + 500);  // two starts with their lines, the loose point
  ASSERT_EQ(line->Points().size(), 500u);
  // Line index i + 1 holds points[i]. Removing points[99] at index 100 leaves points[98] at index
  // 99 and moves points[100] down to index 100.
  EXPECT_DOUBLE_EQ(line->Points()[99].latitude, points[98]->Latitude());
  EXPECT_DOUBLE_EQ(line->Points()[100].latitude, points[100]->Latitude());
  for (const cMapShapeLine::sPoint& p : line->Points()) EXPECT_NE(p.latitude, removed_latitude);
  EXPECT_EQ(start->ChildCount(), 499);

  // Clear removes everything the overlay held, tracks included, and returns 0.
  ASSERT_EQ(overlay.Clear(), 0);  // the tracks with their lines and points, and the loose point
  EXPECT_EQ(component.ShapeCount(), shapes);
}

TEST_F(MapView, OverlayMarkerFitsItsImageToTheBox) {
  cMapOverlay& overlay = map->MarkerOverlay();
  cControlMapMarkerBase* marker = map->NewOverlayMarker(&overlay, cCoordinate(47.3, 8.4));
  ASSERT_EQ(overlay.AddMarker(marker), 0);
  cControlMapMarkerBase::sMarkImage record;
  // The record takes an internal path with backslashes; the shape gets the forward-slash form
  // checked below.
  record.overlay_image_file = u"\\tmp\\plan.png";
  record.north = 47.3;
  record.south = 47.2;
  record.east = 8.6;
  record.west = 8.4;
  // Setting the record gives the shape the box's bounds.
  ASSERT_EQ(marker->SetRecord(record), 0);
  const cMapShapeMarker& shape = static_cast<cControlMapMarker*>(marker)->Shape();
  EXPECT_TRUE(shape.HasBounds());
  EXPECT_EQ(shape.ImageFile(), u"/tmp/plan.png");
  EXPECT_DOUBLE_EQ(shape.South(), 47.2);
  // Image overlays get an opacity of 60 and a stacking of 1, below every marker value seen above.
  EXPECT_EQ(shape.Opacity(), 60);
  EXPECT_EQ(shape.Stacking(), 1);
  // Image overlays cannot be edited, and ApplyColour leaves them in the reference colour.
  EXPECT_FALSE(marker->CanEdit());
  (void)marker->ApplyColour(0xFF00FF00u);
  EXPECT_EQ(shape.Colour(), cControlMapMarkerRef::kColour);  // never repainted
}

TEST_F(MapView, ClearMapForgetsOverlaysSelectionAndShapes) {
  const int shapes = component.ShapeCount();
  cControlMapMarkerBase& marker = map->AddPhotoMarker(Fixture("jpeg/DSCN0010.jpg"));
  (void)map->SelectMarker(marker);
  ASSERT_EQ(map->RouteCommand(4), 2);  // recording
  ASSERT_TRUE(map->IsModified());
  // ClearMap returns 0 and also resets the modified flag.
  ASSERT_EQ(map->ClearMap(), 0);
  EXPECT_FALSE(map->IsModified());
  EXPECT_EQ(map->OverlayCount(), 0);
  EXPECT_EQ(&map->SelectedMarker(), &NullMapMarker());
  EXPECT_EQ(component.ShapeCount(), shapes);
  EXPECT_EQ(map->RouteRecord(), nullptr);
  EXPECT_EQ(map->RouteState(), 0);
}

TEST(MapMarker, DefaultTitleFromThePhotoElseTheShortenedDescription) {
  cMapComponent component;
  // A marker on its own component, with a null parent and no map around it.
  cControlMapMarker marker(nullptr, component, cCoordinate(1.0, 2.0));
  (void)marker.SetDescription(u"<![CDATA[<b>Lunch</b> at the old mill-house by the river Aare]]>");
  ASSERT_EQ(marker.MakeDefaultTitle(), 0);
  // Cut at the last space while longer than 25, then at the dash.
  EXPECT_EQ(marker.Title(), u"Lunch at the old mill");
  // The shortened title is also used as the shape's hint.
  EXPECT_EQ(marker.Shape().Hint(), u"Lunch at the old mill");
  (void)marker.SetPhotoFile(u"\\photos\\IMG_0042.jpg");
  // Once a photo file is set, ResetTitle takes the title from the photo's file name without its
  // extension, and no longer from the description.
  ASSERT_EQ(marker.ResetTitle(), 0);
  EXPECT_EQ(marker.Title(), u"IMG_0042");
  // IsMarker is false for the null sentinel and for nullptr, and true for a real marker.
  EXPECT_FALSE(IsMarker(&NullMapMarker()));
  EXPECT_TRUE(IsMarker(&marker));
  EXPECT_FALSE(IsMarker(nullptr));
}

}  // namespace
