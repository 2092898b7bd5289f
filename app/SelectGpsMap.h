#pragma once
// cSelectGpsMap: the location dialog ("Select Location") of the sieve: a map (MapSelectGps) on
// which the user frames the area to search, with "OK", "Cancel" and the note "The GPS selection
// will be the area shown on the map." The answer is the centre of the shown area and a radius in
// miles: half the shorter side of the area, so that the circle the sieve tests stays inside what
// the user saw. At creation the map shows the home position at level 5; before each use it takes
// the main map's tile source, level, centre, tile cache and cache age (FollowMap).
// Owns its map widget (through Qt); owned by its Qt parent. UI thread only.
#include <QDialog>
#include <memory>

#include "markup/Coordinate.h"

class cForm;
class cMapComponent;
class cMapWidget;
class cTileSources;

class cSelectGpsMap : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kStartLevel = 5;

  cSelectGpsMap(QWidget* parent, const cTileSources& sources);
  ~cSelectGpsMap() override;

  cMapWidget& MapWidget() const { return *map_; }
  cMapComponent& Map() const;
  // Takes the main map's tile source, level, centre, tile cache folder and cache age.
  void FollowMap(const cMapComponent& main);
  // Shows the dialog modally (the scripted responder answers in tests): 7 OK, 8 cancel.
  int Run();
  // The centre of the shown area, and the radius in miles.
  cCoordinate Centre() const;
  double RadiusMiles() const;

 private:
  cMapWidget* map_ = nullptr;
  std::unique_ptr<cForm> form_;
};

// Half the shorter side of an area, in miles: the smaller of the distances from the centre to the
// point at the centre's latitude and the west edge, and to the point at the south edge and the
// centre's longitude.
double AreaRadiusMiles(const cCoordinate& centre, double southLatitude, double westLongitude);
