// "Local Map Storage": an area's tiles into the cache, through the map's own loader.
#include "maps/qt/TileService.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "foundation/RetCode.h"
#include "maps/qt/TileLoader.h"

cTileService::cTileService(cTileLoader& loader, QObject* parent) : QObject(parent), loader_(loader) {
  connect(&loader_, &cTileLoader::TileArrived, this,
          [this](const QString& source, int z, int x, int y) { OneDone(source, z, x, y, true); });
  connect(&loader_, &cTileLoader::TileFailed, this,
          [this](const QString& source, int z, int x, int y, bool) { OneDone(source, z, x, y, false); });
}

cTileService::~cTileService() {
  if (running_) loader_.CancelBackground();
  pending_.clear();
}

bool cTileService::NetworkAvailable() const { return loader_.NetworkAvailable(); }

std::vector<cTileService::sTileId> cTileService::TilesOf(double north, double south, double east, double west,
                                                         int fromLevel, int toLevel, std::size_t limit) {
  std::vector<sTileId> tiles;
  fromLevel = std::max(fromLevel, cMapComponent::kMinLevel);
  toLevel = std::min(toLevel, cMapComponent::kMaxLevel);
  if (east < west) east += 360.0;  // across the antimeridian: the eastern part continues the world
  for (int z = fromLevel; z <= toLevel; ++z) {
    const long long count = 1LL << z;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cMapComponent::WorldPixel(north, west, z, x0, y0);
    cMapComponent::WorldPixel(south, east, z, x1, y1);
    const auto first_x = static_cast<long long>(std::floor(x0 / cMapComponent::kTileSize));
    const auto last_x = static_cast<long long>(std::floor(x1 / cMapComponent::kTileSize));
    const long long first_y = std::max(0LL, static_cast<long long>(std::floor(y0 / cMapComponent::kTileSize)));
    const long long last_y = std::min(count - 1, static_cast<long long>(std::floor(y1 / cMapComponent::kTileSize)));
    const long long columns = std::min(count, last_x - first_x + 1);
    for (long long ty = first_y; ty <= last_y; ++ty) {
      for (long long i = 0; i < columns; ++i) {
        if (tiles.size() >= limit) return tiles;
        const long long tx = (((first_x + i) % count) + count) % count;
        tiles.push_back({z, static_cast<int>(tx), static_cast<int>(ty)});
      }
    }
  }
  return tiles;
}

i32 cTileService::StartDownload(const std::u16string& source, double north, double south, double east, double west,
                                int fromLevel, int toLevel, tProgressFn progress, tFinishedFn finished, void* context) {
  message_.clear();
  if (running_) {
    message_ = u"Local Map Storage is already downloading; cancel it or wait until it has finished.";
    return rc::kFail;
  }
  const sTileSource* found = loader_.Sources() ? loader_.Sources()->Find(source) : nullptr;
  if (found == nullptr) {
    message_ = u"Local Map Storage cannot download: the map source \"" + source + u"\" is not configured.";
    return rc::kNotFound;
  }
  if (!found->bulk_download) {
    message_ = cTileSources::BulkRefusalMessage(*found);
    return rc::kNotSupported;
  }
  if (!loader_.MayRequest()) {
    message_ = u"Local Map Storage cannot download: the map works without a network now.";
    return rc::kNotOpen;
  }
  toLevel = std::min(toLevel, found->max_zoom);
  std::vector<sTileId> tiles = TilesOf(north, south, east, west, fromLevel, toLevel, kMaxTiles + 1);
  if (tiles.empty() || tiles.size() > static_cast<std::size_t>(kMaxTiles)) {
    message_ = tiles.empty() ? u"Local Map Storage has nothing to download: no level up to the source's most "
                               u"detailed one is left to fetch."
                             : u"Local Map Storage does not start: the area holds more than 250000 tiles at these "
                               u"levels. Zoom in to a smaller area first.";
    return rc::kInvalid;
  }
  source_ = *found;
  tiles_ = std::move(tiles);
  next_ = 0;
  outstanding_ = 0;
  done_ = 0;
  stored_ = 0;
  progress_ = progress;
  finished_ = finished;
  context_ = context;
  running_ = true;
  pending_.clear();
  // The caller hears of progress only after this returns, even when every tile is cached already.
  QTimer::singleShot(0, this, [this] { Feed(); });
  return rc::kOk;
}

void cTileService::CancelDownload() {
  if (!running_) return;
  running_ = false;
  tiles_.clear();
  pending_.clear();
  loader_.CancelBackground();
}

void cTileService::Feed() {
  const QString name = QString::fromStdU16String(source_.name);
  while (running_ && outstanding_ < kOutstanding && next_ < tiles_.size()) {
    const sTileId t = tiles_[next_++];
    if (loader_.IsFreshOnDisk(name, t.z, t.x, t.y)) {
      ++done_;
      ++stored_;
      if (progress_) progress_(context_, static_cast<int>(tiles_.size()), done_);
      continue;
    }
    if (loader_.Request(source_, t.z, t.x, t.y, true)) {
      pending_.insert(cTileLoader::Key(name, t.z, t.x, t.y));
      ++outstanding_;
    } else {
      ++done_;  // failed a short while ago, or the network went away: not this time
      if (progress_) progress_(context_, static_cast<int>(tiles_.size()), done_);
    }
  }
  if (running_ && next_ >= tiles_.size() && outstanding_ == 0) Finish();
}

void cTileService::OneDone(const QString& source, int z, int x, int y, bool stored) {
  if (!running_ || !pending_.remove(cTileLoader::Key(source, z, x, y))) return;
  --outstanding_;
  ++done_;
  if (stored) ++stored_;
  if (progress_) progress_(context_, static_cast<int>(tiles_.size()), done_);
  Feed();
}

void cTileService::Finish() {
  running_ = false;
  tiles_.clear();
  pending_.clear();
  if (finished_) finished_(context_, stored_);
}
