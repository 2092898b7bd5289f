// The map's commands of the main window: the Maps menu (the map kinds, "Clear Map", "Local Map
// Storage", "Load GPS Tracks", "Show Track Points", "Create Route"/"End Route", "Save As"), "Create Map Markers" of the
// Select and Tags menus, and the location dialog that the Sieve dialog's "GPS Position" opens. The map itself is the
// controller's (app/AppViews).
#include <QAction>
#include <QMenu>

#include "app/AppViews.h"
#include "app/SearchDialog.h"
#include "app/SelectGpsMap.h"
#include "app/TopForm.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"
#include "maps/qt/MapWidget.h"
#include "maps/view/WorldMap.h"
#include "visual/DialogResult.h"

GB_MODULE(TopFormMaps)

namespace {

// The menu items of the map kinds, with the kind each shows.
constexpr struct {
  const char* item;
  int kind;
} kKindItems[] = {
    {"MenuMapTopo", 4},
    {"MenuMapStreet", 5},
    {"MenuMapImagery", 3},
    {"MenuMapOSM", 2},
};

}  // namespace

void cTopForm::WireMapCommands() {
  if (!views_) return;
  auto wire = [this](const char* name, auto&& fn) {
    auto* action = findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) return;
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, std::forward<decltype(fn)>(fn));
  };
  for (const auto& item : kKindItems) {
    const int kind = item.kind;
    wire(item.item, [this, kind] {
      (void)views_->MapShowKind(kind);
      // The location dialog shows what the main map shows.
      if (location_dialog_ != nullptr) location_dialog_->FollowMap(views_->ActiveImageOwner().MapWidget().Map());
    });
  }
  // The route item reads as what it will do next; "Clear Map" forgets the route.
  auto* route = findChild<QAction*>(QStringLiteral("MenuMapCreateRoute"));
  auto nameRoute = [this, route] {
    if (route != nullptr)
      route->setText(views_->MapRecordingRoute() ? QStringLiteral("End Route") : QStringLiteral("Create Route"));
  };
  wire("MenuMapCreateRoute", [this, nameRoute] {
    (void)views_->MapToggleRoute();
    nameRoute();
  });
  wire("MenuMapClear", [this, nameRoute] {
    (void)views_->MapClearAll();
    nameRoute();
  });
  wire("MenuMapsLoad", [this] {
    if (!BeginLongWork()) return;
    const i32 added = views_->MapLoadTracks();
    if (added > 0) {
      // As after "Load Pictures": the grid's rows and the thumbnails' size follow the new photos.
      SyncTagRows();
      ResetSizeBars();
    }
    EndLongWork();
  });
  if (auto* points = findChild<QAction*>(QStringLiteral("MenuMapShowTrackPoints"))) {
    points->setCheckable(true);
    wire("MenuMapShowTrackPoints", [this, points] { (void)views_->MapShowTrackPoints(points->isChecked()); });
  }
  wire("MenuMapSaveAs", [this] { (void)views_->MapSaveAs(); });
  // The item reads as what it will do next: after a start, and when the menu opens (a download
  // that ended by itself restores it).
  auto* storage = findChild<QAction*>(QStringLiteral("MenuMapLocalStorage"));
  auto nameStorage = [this, storage] {
    if (storage != nullptr)
      storage->setText(views_->MapDownloading() ? QStringLiteral("Cancel Local Map Storage")
                                                : QStringLiteral("Local Map Storage"));
  };
  wire("MenuMapLocalStorage", [this, nameStorage] {
    (void)views_->MapLocalStorage();
    nameStorage();
  });
  connect(menu_maps_, &QMenu::aboutToShow, this, nameStorage);
  connect(menu_maps_, &QMenu::aboutToShow, this, nameRoute);
  for (const char* name : {"CreateMapMarkersSelect", "CreateMapMarkers"}) {
    wire(name, [this] {
      const i32 made = views_->MapMarkersForSelection();
      (void)views_->Selection().StatusText(made == 1 ? std::u16string(u"1 map marker made")
                                                     : DecimalText(made < 0 ? 0 : made) + u" map markers made");
    });
  }
  if (search_dialog_ != nullptr)
    search_dialog_->SetLocationChooser(
        [this](cCoordinate& centre, double& radius) { return ChooseSieveLocation(centre, radius); });
}

bool cTopForm::ChooseSieveLocation(cCoordinate& centre, double& radiusMiles) {
  if (!views_) return false;
  cAppViewActiveImageOwner& owner = views_->ActiveImageOwner();
  if (location_dialog_ == nullptr) location_dialog_ = new cSelectGpsMap(this, owner.Sources());
  location_dialog_->FollowMap(owner.MapWidget().Map());
  if (location_dialog_->Run() != dlg::kOk) return false;
  centre = location_dialog_->Centre();
  radiusMiles = location_dialog_->RadiusMiles();
  return true;
}
