// The slippy map without a window: the view arithmetic of Web Mercator, the shapes and the pointer.
#include "maps/MapComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
  Changed();
}

void cMapShapeLine::Clear() {
  points_.clear();
  Changed();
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
  shapes_.DeleteAll();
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
  shapes_.Append(marker);
  marker->SetPosition(latitude, longitude);
  if (!imageFile.empty()) marker->SetImageFile(imageFile);
  return marker;
}

cMapShapeLine* cMapComponent::AddLine() {
  auto* line = new cMapShapeLine(*this);
  shapes_.Append(line);
  NotifyShapesChanged();
  return line;
}

bool cMapComponent::Remove(cMapShape* shape) {
  if (shape == nullptr || shapes_.Contains(shape) == nullptr) return false;
  // The pointer may rest on it: it is gone, so nothing can be left any more.
  if (shape == hovered_) hovered_ = nullptr;
  if (shapes_.Delete(shape) != rc::kOk) return false;
  NotifyShapesChanged();
  return true;
}

void cMapComponent::ClearShapes() {
  hovered_ = nullptr;
  shapes_.DeleteAll();
  NotifyShapesChanged();
}

std::vector<const cMapShape*> cMapComponent::DrawingOrder() const {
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
  keys.reserve(shapes_.Count());
  int age = 0;
  for (const cMapShape* shape : shapes_) {
    if (shape->IsVisible()) keys.push_back({shape->AsMarker() != nullptr ? 1 : 0, shape->Stacking(), age, shape});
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

// One pass without sorting: the pointer moves often and the map may hold many thousands of markers.
cMapShapeMarker* cMapComponent::MarkerAt(double x, double y) const {
  cMapShapeMarker* best = nullptr;
  for (cMapShape* shape : shapes_) {
    cMapShapeMarker* marker = shape->AsMarker();
    if (marker == nullptr || !marker->IsVisible()) continue;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    if (!SymbolBox(*marker, left, top, right, bottom)) continue;
    if (x < left || x > right || y < top || y > bottom) continue;
    // Later in the list is younger: with equal stacking it is drawn on top.
    if (best == nullptr || marker->Stacking() >= best->Stacking()) best = marker;
  }
  return best;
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
