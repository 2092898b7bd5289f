// The slippy map without a window: the view arithmetic of Web Mercator, the shapes and the pointer.
#include "maps/MapComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kEarthRadius = 6378137.0;  // metres, the sphere Web Mercator projects

double WorldSize(int level) { return static_cast<double>(cMapComponent::kTileSize) * std::ldexp(1.0, level); }

double ClampLatitude(double latitude) {
  return std::clamp(latitude, -cMapComponent::kMaxLatitude, cMapComponent::kMaxLatitude);
}

double WrapLongitude(double longitude) {
  if (longitude >= -180.0 && longitude < 180.0) return longitude;
  double wrapped = std::fmod(longitude + 180.0, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  return wrapped - 180.0;
}

// The world pixel at level 0 scaled to a fraction of the world: WorldPixel without the size, so
// that multiplying by the size later gives the same number.
cMapShapeLine::sPixel WorldFraction(double latitude, double longitude) {
  const double phi = ClampLatitude(latitude) * std::numbers::pi / 180.0;
  return {(WrapLongitude(longitude) + 180.0) / 360.0,
          (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0};
}

double SquaredDistance(const cMapShapeLine::sPixel& a, const cMapShapeLine::sPixel& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

double SquaredDistanceToSegment(const cMapShapeLine::sPixel& p, const cMapShapeLine::sPixel& a,
                                const cMapShapeLine::sPixel& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  if (length <= 0.0) return SquaredDistance(p, a);
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
  return SquaredDistance(p, {a.x + t * dx, a.y + t * dy});
}

// Douglas-Peucker over points[first..last] (both kept): marks in `keep` the points the line
// needs to stay within `tolerance`. Without recursion: a track may wind for 100,000 points.
void MarkNeeded(const std::vector<cMapShapeLine::sPixel>& points, size_t first, size_t last, double tolerance,
                std::vector<char>& keep) {
  const double limit = tolerance * tolerance;
  std::vector<std::pair<size_t, size_t>> pending{{first, last}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    double farthest = -1.0;
    size_t at = from;
    for (size_t i = from + 1; i < to; ++i) {
      const double d = SquaredDistanceToSegment(points[i], points[from], points[to]);
      if (d > farthest) {
        farthest = d;
        at = i;
      }
    }
    if (farthest <= limit) continue;
    keep[at] = 1;
    pending.push_back({from, at});
    pending.push_back({at, to});
  }
}

}  // namespace

// --- shapes ---

void cMapShape::Changed() { map_.NotifyShapesChanged(); }

void cMapShape::SetHint(const std::u16string& hint) {
  hint_ = hint;
  Changed();
}

void cMapShape::SetOpacity(int percent) {
  opacity_ = std::clamp(percent, 0, 100);
  Changed();
}

void cMapShape::SetStacking(int value) {
  stacking_ = value;
  Changed();
}

void cMapShape::SetColour(u32 argb) {
  colour_ = argb;
  Changed();
}

void cMapShape::SetOutlineColour(u32 argb) {
  outline_ = argb;
  Changed();
}

void cMapShape::SetVisible(bool on) {
  visible_ = on;
  Changed();
}

void cMapShapeMarker::SetPosition(double latitude, double longitude) {
  latitude_ = latitude;
  longitude_ = longitude;
  const cMapShapeLine::sPixel world = WorldFraction(latitude, longitude);
  world_x_ = world.x;
  world_y_ = world.y;
  Changed();
}

void cMapShapeMarker::SetImageFile(const std::u16string& path) {
  image_ = path;
  Changed();
}

void cMapShapeMarker::SetSymbolSize(int width, int height) {
  symbol_width_ = std::max(0, width);
  symbol_height_ = std::max(0, height);
  Changed();
}

void cMapShapeMarker::SetBounds(double north, double south, double east, double west) {
  north_ = north;
  south_ = south;
  east_ = east;
  west_ = west;
  has_bounds_ = true;
  Changed();
}

void cMapShapeLine::Add(double latitude, double longitude) {
  points_.push_back({latitude, longitude});
  world_.push_back(WorldFraction(latitude, longitude));
  simplified_level_ = -1;
  Changed();
}

void cMapShapeLine::Clear() {
  points_.clear();
  world_.clear();
  simplified_level_ = -1;
  Changed();
}

// Two passes, each allowed half the tolerance (their errors add up): first the points within half
// a tolerance of the last kept one go (cheap, and most of a dense track at a far zoom), then
// Douglas-Peucker drops those that a straight piece passes near enough. The second pass runs on
// bounded stretches so that a pathological line costs at most kStretch times its length.
const std::vector<cMapShapeLine::sPixel>& cMapShapeLine::Simplified(int level) const {
  if (level == simplified_level_) return simplified_;
  simplified_level_ = level;
  simplified_.clear();
  if (world_.empty()) return simplified_;
  const double size = WorldSize(level);
  const double half = kSimplifyTolerance / 2.0;
  std::vector<sPixel> spaced;
  spaced.push_back({world_.front().x * size, world_.front().y * size});
  for (size_t i = 1; i < world_.size(); ++i) {
    const sPixel p{world_[i].x * size, world_[i].y * size};
    const sPixel& last = spaced.back();
    const bool needed =
        i + 1 == world_.size() ? (p.x != last.x || p.y != last.y) : SquaredDistance(p, last) > half * half;
    if (needed) spaced.push_back(p);
  }
  if (spaced.size() < 3) {
    simplified_ = std::move(spaced);
    return simplified_;
  }
  constexpr size_t kStretch = 2048;
  std::vector<char> keep(spaced.size(), 0);
  for (size_t from = 0; from + 1 < spaced.size(); from += kStretch) {
    const size_t to = std::min(from + kStretch, spaced.size() - 1);
    keep[from] = keep[to] = 1;
    MarkNeeded(spaced, from, to, half, keep);
  }
  for (size_t i = 0; i < spaced.size(); ++i)
    if (keep[i]) simplified_.push_back(spaced[i]);
  return simplified_;
}

void cMapShapeLine::SetWidth(int pixels) {
  width_ = std::max(1, pixels);
  Changed();
}

// --- the component ---

cMapComponent::cMapComponent() = default;

// The shapes go first: their destructors must not find a listener that is already gone.
cMapComponent::~cMapComponent() {
  hovered_ = nullptr;
  for (cMapShape* shape : shapes_) delete shape;
}

void cMapComponent::NotifyChanged() {
  if (listener_) listener_->MapChanged();
}

void cMapComponent::NotifyShapesChanged() {
  ++shapes_revision_;
  NotifyChanged();
}

void cMapComponent::NotifyTileTimedOut(const std::u16string& source) {
  if (listener_) listener_->TileTimedOut(source);
}

void cMapComponent::SetViewSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  NotifyChanged();
}

void cMapComponent::SetCenter(double latitude, double longitude) {
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return;
  center_latitude_ = ClampLatitude(latitude);
  center_longitude_ = WrapLongitude(longitude);
  NotifyChanged();
}

void cMapComponent::SetZoom(int level) {
  level = std::clamp(level, kMinLevel, max_level_);
  if (level == zoom_) return;
  zoom_ = level;
  if (listener_) listener_->ZoomChanged(zoom_);
  NotifyChanged();
}

void cMapComponent::ZoomAt(int steps, double x, double y) {
  const int level = std::clamp(zoom_ + steps, kMinLevel, max_level_);
  if (level == zoom_) return;
  // The pointer's world pixel, scaled to the new level, must land on the same view pixel: the
  // centre moves by the pointer's offset from the middle.
  double cx = 0.0, cy = 0.0;
  WorldPixel(center_latitude_, center_longitude_, zoom_, cx, cy);
  const double dx = x - width_ / 2.0;
  const double dy = y - height_ / 2.0;
  const double factor = std::ldexp(1.0, level - zoom_);
  const double px = (cx + dx) * factor;
  const double py = (cy + dy) * factor;
  double latitude = 0.0, longitude = 0.0;
  WorldPosition(px - dx, py - dy, level, latitude, longitude);
  center_latitude_ = ClampLatitude(latitude);
  center_longitude_ = WrapLongitude(longitude);
  zoom_ = level;
  if (listener_) listener_->ZoomChanged(zoom_);
  NotifyChanged();
}

void cMapComponent::PanByPixels(double dx, double dy) {
  double cx = 0.0, cy = 0.0;
  WorldPixel(center_latitude_, center_longitude_, zoom_, cx, cy);
  double latitude = 0.0, longitude = 0.0;
  WorldPosition(cx - dx, cy - dy, zoom_, latitude, longitude);
  SetCenter(latitude, longitude);
}

void cMapComponent::WorldPixel(double latitude, double longitude, int level, double& x, double& y) {
  const double size = WorldSize(level);
  const double phi = ClampLatitude(latitude) * std::numbers::pi / 180.0;
  x = (longitude + 180.0) / 360.0 * size;
  y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * size;
}

void cMapComponent::WorldPosition(double x, double y, int level, double& latitude, double& longitude) {
  const double size = WorldSize(level);
  longitude = x / size * 360.0 - 180.0;
  latitude = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y / size))) * 180.0 / std::numbers::pi;
}

void cMapComponent::FromLatLngToXY(double latitude, double longitude, double& x, double& y) const {
  double cx = 0.0, cy = 0.0, px = 0.0, py = 0.0;
  WorldPixel(center_latitude_, center_longitude_, zoom_, cx, cy);
  WorldPixel(latitude, WrapLongitude(longitude), zoom_, px, py);
  const double size = WorldSize(zoom_);
  double offset = px - cx;
  offset -= size * std::round(offset / size);  // the copy of the world nearest the centre
  x = width_ / 2.0 + offset;
  y = height_ / 2.0 + (py - cy);
}

void cMapComponent::FromXYToLatLng(double x, double y, double& latitude, double& longitude) const {
  double cx = 0.0, cy = 0.0;
  WorldPixel(center_latitude_, center_longitude_, zoom_, cx, cy);
  WorldPosition(cx + x - width_ / 2.0, cy + y - height_ / 2.0, zoom_, latitude, longitude);
  latitude = ClampLatitude(latitude);
  longitude = WrapLongitude(longitude);
}

// The corners keep their longitudes continuous: the view's own offset from its centre.
double cMapComponent::NorthEastLatitude() const {
  double latitude = 0.0, longitude = 0.0;
  FromXYToLatLng(width_, 0.0, latitude, longitude);
  return latitude;
}

double cMapComponent::NorthEastLongitude() const {
  return center_longitude_ + (width_ / 2.0) / WorldSize(zoom_) * 360.0;
}

double cMapComponent::SouthWestLatitude() const {
  double latitude = 0.0, longitude = 0.0;
  FromXYToLatLng(0.0, height_, latitude, longitude);
  return latitude;
}

double cMapComponent::SouthWestLongitude() const {
  return center_longitude_ - (width_ / 2.0) / WorldSize(zoom_) * 360.0;
}

// --- tiles ---

void cMapComponent::SetTileSource(const std::u16string& name) {
  if (name == source_) return;
  source_ = name;
  NotifyChanged();
}

void cMapComponent::SetMaxLevel(int level) {
  max_level_ = std::clamp(level, kMinLevel, kMaxLevel);
  if (zoom_ > max_level_) {
    SetZoom(max_level_);
    return;
  }
  NotifyChanged();
}

void cMapComponent::SetOnlyLocal(bool on) {
  if (on == only_local_) return;
  only_local_ = on;
  NotifyChanged();
}

std::vector<cMapComponent::sTile> cMapComponent::VisibleTiles() const {
  std::vector<sTile> tiles;
  if (width_ <= 0 || height_ <= 0) return tiles;
  double cx = 0.0, cy = 0.0;
  WorldPixel(center_latitude_, center_longitude_, zoom_, cx, cy);
  const double left = cx - width_ / 2.0;
  const double top = cy - height_ / 2.0;
  const long long count = 1LL << zoom_;
  const long long firstX = static_cast<long long>(std::floor(left / kTileSize));
  const long long lastX = static_cast<long long>(std::floor((left + width_ - 1e-9) / kTileSize));
  const long long firstY = std::max(0LL, static_cast<long long>(std::floor(top / kTileSize)));
  const long long lastY = std::min(count - 1, static_cast<long long>(std::floor((top + height_ - 1e-9) / kTileSize)));
  for (long long ty = firstY; ty <= lastY; ++ty) {
    for (long long tx = firstX; tx <= lastX; ++tx) {
      const long long wrapped = ((tx % count) + count) % count;
      tiles.push_back({zoom_, static_cast<int>(wrapped), static_cast<int>(ty), tx * double(kTileSize) - left,
                       ty * double(kTileSize) - top});
    }
  }
  // Nearest the centre first: those are the ones the user looks at while the rest arrive.
  const double middleX = width_ / 2.0 - kTileSize / 2.0;
  const double middleY = height_ / 2.0 - kTileSize / 2.0;
  auto distance = [&](const sTile& t) {
    return (t.left - middleX) * (t.left - middleX) + (t.top - middleY) * (t.top - middleY);
  };
  std::stable_sort(tiles.begin(), tiles.end(),
                   [&](const sTile& a, const sTile& b) { return distance(a) < distance(b); });
  return tiles;
}

// --- the scale bar ---

void cMapComponent::ScaleBar(int maxWidth, std::u16string& text, int& width) const {
  text.clear();
  width = 0;
  if (maxWidth <= 0) return;
  const double metresPerPixel =
      std::cos(center_latitude_ * std::numbers::pi / 180.0) * 2.0 * std::numbers::pi * kEarthRadius / WorldSize(zoom_);
  const double longest = maxWidth * metresPerPixel;
  if (!(longest >= 1.0)) return;
  double power = std::pow(10.0, std::floor(std::log10(longest)));
  double length = power;
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= longest) {
      length = step * power;
      break;
    }
  }
  width = static_cast<int>(std::lround(length / metresPerPixel));
  const long long whole = std::llround(length);
  std::string number = whole >= 1000 ? std::to_string(whole / 1000) + " km" : std::to_string(whole) + " m";
  text.assign(number.begin(), number.end());
}

// --- shapes ---

cMapShapeMarker* cMapComponent::AddMarker(double latitude, double longitude, const std::u16string& imageFile) {
  auto* marker = new cMapShapeMarker(*this);
  index_.emplace(marker, shapes_.size());
  shapes_.push_back(marker);
  marker->SetPosition(latitude, longitude);
  if (!imageFile.empty()) marker->SetImageFile(imageFile);
  return marker;
}

cMapShapeLine* cMapComponent::AddLine() {
  auto* line = new cMapShapeLine(*this);
  index_.emplace(line, shapes_.size());
  shapes_.push_back(line);
  NotifyShapesChanged();
  return line;
}

bool cMapComponent::Remove(cMapShape* shape) {
  const auto found = index_.find(shape);
  if (found == index_.end()) return false;
  // The pointer may rest on it: it is gone, so nothing can be left any more.
  if (shape == hovered_) hovered_ = nullptr;
  shapes_[found->second] = nullptr;
  index_.erase(found);
  ++holes_;
  // The youngest go first when a list is deleted from its end: no hole stays behind.
  while (!shapes_.empty() && shapes_.back() == nullptr) {
    shapes_.pop_back();
    --holes_;
  }
  if (holes_ > 64 && holes_ >= index_.size()) Compact();
  delete shape;
  NotifyShapesChanged();
  return true;
}

void cMapComponent::Compact() const {
  if (holes_ == 0) return;
  size_t to = 0;
  for (cMapShape* shape : shapes_) {
    if (shape == nullptr) continue;
    index_[shape] = to;
    shapes_[to++] = shape;
  }
  shapes_.resize(to);
  holes_ = 0;
}

const std::vector<cMapShape*>& cMapComponent::Shapes() const {
  Compact();
  return shapes_;
}

void cMapComponent::ClearShapes() {
  hovered_ = nullptr;
  std::vector<cMapShape*> gone;
  gone.swap(shapes_);
  index_.clear();
  holes_ = 0;
  for (cMapShape* shape : gone) delete shape;
  NotifyShapesChanged();
}

const std::vector<const cMapShape*>& cMapComponent::DrawingOrder() const {
  if (order_revision_ == shapes_revision_) return order_;
  // The shape drawn later wins: markers over lines, then the higher stacking, then the younger
  // (later in the list). The keys are taken once: every frame sorts every shape.
  struct sKey {
    int marker;
    int stacking;
    int age;
    const cMapShape* shape;
  };
  std::vector<sKey> keys;
  int age = 0;
  keys.reserve(index_.size());
  for (const cMapShape* shape : shapes_) {
    if (shape != nullptr && shape->IsVisible())
      keys.push_back({shape->AsMarker() != nullptr ? 1 : 0, shape->Stacking(), age, shape});
    ++age;
  }
  std::sort(keys.begin(), keys.end(), [](const sKey& a, const sKey& b) {
    if (a.marker != b.marker) return a.marker < b.marker;
    if (a.stacking != b.stacking) return a.stacking < b.stacking;
    return a.age < b.age;
  });
  order_.clear();
  order_.reserve(keys.size());
  for (const sKey& k : keys) order_.push_back(k.shape);
  order_revision_ = shapes_revision_;
  return order_;
}

bool cMapComponent::SymbolBox(const cMapShapeMarker& marker, double& left, double& top, double& right,
                              double& bottom) const {
  if (marker.HasBounds()) return false;
  double x = 0.0, y = 0.0;
  FromLatLngToXY(marker.Latitude(), marker.Longitude(), x, y);
  if (marker.SymbolWidth() > 0 && marker.SymbolHeight() > 0) {
    left = x - marker.SymbolWidth() / 2.0;
    right = left + marker.SymbolWidth();
    top = y - marker.SymbolHeight() / 2.0;
    bottom = top + marker.SymbolHeight();
    return true;
  }
  left = x - kPinWidth / 2.0;
  right = x + kPinWidth / 2.0;
  top = y - kPinHeight;
  bottom = y;
  return true;
}

// The drawing order holds only the visible shapes and is kept between pointer moves: the topmost
// marker is the last one drawn that covers the pixel, and the thousands of hidden points of a track
// are never looked at. Each marker is placed from its world fraction, without a logarithm.
cMapShapeMarker* cMapComponent::MarkerAt(double x, double y) const {
  const std::vector<const cMapShape*>& order = DrawingOrder();
  const double size = WorldSize(zoom_);
  double cx = 0.0, cy = 0.0;
  WorldPixel(center_latitude_, center_longitude_, zoom_, cx, cy);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const cMapShapeMarker* marker = (*it)->AsMarker();
    if (marker == nullptr) break;  // the lines come first: no marker is left
    if (marker->HasBounds()) continue;
    const bool image = marker->SymbolWidth() > 0 && marker->SymbolHeight() > 0;
    // The rows first: they need no wrapping, and most markers end there.
    const double my = height_ / 2.0 + (marker->WorldY() * size - cy);
    const double top = image ? my - marker->SymbolHeight() / 2.0 : my - kPinHeight;
    const double bottom = image ? top + marker->SymbolHeight() : my;
    if (y < top || y > bottom) continue;
    double offset = marker->WorldX() * size - cx;
    offset -= size * std::round(offset / size);  // the copy of the world nearest the centre
    const double mx = width_ / 2.0 + offset;
    const double left = image ? mx - marker->SymbolWidth() / 2.0 : mx - kPinWidth / 2.0;
    const double right = image ? left + marker->SymbolWidth() : mx + kPinWidth / 2.0;
    if (x < left || x > right) continue;
    return const_cast<cMapShapeMarker*>(marker);
  }
  return nullptr;
}

// --- the pointer ---

void cMapComponent::PointerMove(double x, double y) {
  FromXYToLatLng(x, y, pointer_latitude_, pointer_longitude_);
  pointer_known_ = true;
  if (listener_) listener_->PointerMoved(pointer_latitude_, pointer_longitude_);
  cMapShapeMarker* over = MarkerAt(x, y);
  if (over == hovered_) return;
  cMapShapeMarker* left = hovered_;
  hovered_ = over;
  if (!listener_) return;
  if (left) listener_->ShapeLeft(*left);
  // The listener may have removed the marker it was told about; enter only one that still lives.
  if (over && over == hovered_) listener_->ShapeEntered(*over);
}

void cMapComponent::PointerLeave() {
  cMapShapeMarker* left = hovered_;
  hovered_ = nullptr;
  if (left && listener_) listener_->ShapeLeft(*left);
}

void cMapComponent::LeftClick(double x, double y) {
  FromXYToLatLng(x, y, pointer_latitude_, pointer_longitude_);
  cMapShapeMarker* marker = MarkerAt(x, y);
  if (!listener_) return;
  if (marker)
    listener_->ShapeClicked(*marker);
  else
    listener_->MapClicked(pointer_latitude_, pointer_longitude_);
}
