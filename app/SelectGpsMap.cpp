#include "app/SelectGpsMap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/Modules.h"
#include "maps/MapComponent.h"
#include "maps/qt/MapWidget.h"
#include "maps/view/ControlMapBase.h"
#include "visual/qt/Form.h"

GB_MODULE(SelectGpsMap)

cSelectGpsMap::cSelectGpsMap(QWidget* parent, const cTileSources& sources) : QDialog(parent) {
  setObjectName(QStringLiteral("TSelectGpsMap"));
  setWindowTitle(QStringLiteral("Select Location"));
  auto* layout = new QVBoxLayout(this);
  map_ = new cMapWidget;
  map_->setObjectName(QStringLiteral("MapSelectGps"));
  map_->setMinimumSize(480, 360);
  map_->SetSources(sources);
  layout->addWidget(map_, 1);
  auto* note = new QLabel(QStringLiteral("The GPS selection will be the area shown on the map."));
  note->setObjectName(QStringLiteral("LabelSelectGps"));
  layout->addWidget(note);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("BtnOK"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("BtnCancel"));
  // The map takes the keys (+, -, arrows): Return must not close the dialog on a half-framed area.
  for (QPushButton* button : {ok, cancel}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  cMapComponent& map = Map();
  map.SetCenter(cControlMapBase::HomeLatitude(), cControlMapBase::HomeLongitude());
  map.SetZoom(kStartLevel);
  form_ = std::make_unique<cForm>(nullptr, this);
}

cSelectGpsMap::~cSelectGpsMap() = default;

cMapComponent& cSelectGpsMap::Map() const { return map_->Map(); }

void cSelectGpsMap::FollowMap(const cMapComponent& main) {
  cMapComponent& map = Map();
  map.SetCacheFolder(main.CacheFolder());
  map.SetDaysInCache(main.DaysInCache());
  map.SetOnlyLocal(main.OnlyLocal());
  map.SetTileSource(main.TileSource());
  map.SetMaxLevel(main.MaxLevel());
  map.SetZoom(main.Zoom());
  map.SetCenter(main.CenterLatitude(), main.CenterLongitude());
}

int cSelectGpsMap::Run() { return form_->ShowModal(); }

cCoordinate cSelectGpsMap::Centre() const {
  const cMapComponent& map = Map();
  return cCoordinate(map.CenterLatitude(), map.CenterLongitude());
}

double cSelectGpsMap::RadiusMiles() const {
  const cMapComponent& map = Map();
  return AreaRadiusMiles(Centre(), map.SouthWestLatitude(), map.SouthWestLongitude());
}

double AreaRadiusMiles(const cCoordinate& centre, double southLatitude, double westLongitude) {
  const cCoordinate west(centre.LatitudeDegrees(), westLongitude);
  const cCoordinate south(southLatitude, centre.LongitudeDegrees());
  return std::min(centre.DistanceMiles(west), centre.DistanceMiles(south));
}
