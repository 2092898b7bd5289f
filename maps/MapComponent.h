#pragma once
// cMapComponent: the slippy map itself, without a window: the view (its size in pixels, the
// centre, the zoom level, the tile source), the shapes drawn over the tiles (markers, lines,
// ground-overlay images) and the conversion between degrees and the view's pixels in the Web
// Mercator projection of 256-pixel XYZ tiles. A window binding (maps/qt) draws it, fetches its
// tiles and feeds it the pointer; the map control (maps/view) drives it. Everything the binding
// does to it (pan, zoom at the pointer, clicks, pointer movement) is an operation here, so every
// rule of the map can be tested without a window.
// The component owns its shapes; a shape lives until Remove or Clear. The listener, the tile
// service and the clock are not owned. UI thread only.
// A loaded GPS track brings a line of 100,000 points and as many hidden point markers: adding and
// removing a shape costs the same however many there are, hidden shapes cost nothing per frame or
// pointer move, and a line gives the binding a copy simplified for the zoom level it draws.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/BaseDefs.h"

class cMapComponent;
class cMapShapeMarker;
class cMapShapeLine;

// Where a shape is drawn and how (ARGB colours; opacity 0..100; higher stacking draws on top).
class cMapShape {
 public:
  virtual ~cMapShape() = default;
  cMapComponent& Map() const { return map_; }

  const std::u16string& Hint() const { return hint_; }
  void SetHint(const std::u16string& hint);
  int Opacity() const { return opacity_; }
  void SetOpacity(int percent);
  int Stacking() const { return stacking_; }
  void SetStacking(int value);
  u32 Colour() const { return colour_; }
  void SetColour(u32 argb);
  u32 OutlineColour() const { return outline_; }
  void SetOutlineColour(u32 argb);
  bool IsVisible() const { return visible_; }
  void SetVisible(bool on);
  // The shape as what it is, or nullptr: cheaper than a cast where every frame asks of every shape.
  virtual cMapShapeMarker* AsMarker() { return nullptr; }
  virtual const cMapShapeMarker* AsMarker() const { return nullptr; }
  virtual const cMapShapeLine* AsLine() const { return nullptr; }

 protected:
  explicit cMapShape(cMapComponent& map) : map_(map) {}
  // Every setter ends here: the map repaints.
  void Changed();

 private:
  cMapComponent& map_;
  std::u16string hint_;
  int opacity_ = 100;
  int stacking_ = 90;
  u32 colour_ = 0xFF008000u;
  u32 outline_ = 0xFFFFFFFFu;
  bool visible_ = true;
};

// A marker: a symbol at a position (the image file when one is set, else a pin in the marker's
// colour with its outline), or, with bounds, a ground-overlay image stretched over them.
class cMapShapeMarker : public cMapShape {
 public:
  explicit cMapShapeMarker(cMapComponent& map) : cMapShape(map) {}
  cMapShapeMarker* AsMarker() override { return this; }
  const cMapShapeMarker* AsMarker() const override { return this; }
  double Latitude() const { return latitude_; }
  double Longitude() const { return longitude_; }
  void SetPosition(double latitude, double longitude);
  // The position as a fraction (0..1) of the world's width and height in Web Mercator: a view
  // places a marker with a multiplication instead of a logarithm.
  double WorldX() const { return world_x_; }
  double WorldY() const { return world_y_; }
  // The symbol's image file (native path); empty: the pin.
  const std::u16string& ImageFile() const { return image_; }
  void SetImageFile(const std::u16string& path);
  // The size in pixels the binding draws the image symbol at, so that hit testing covers what is
  // drawn; 0 × 0 (the default, and always for the pin): the pin's box.
  void SetSymbolSize(int width, int height);
  int SymbolWidth() const { return symbol_width_; }
  int SymbolHeight() const { return symbol_height_; }
  // A ground overlay: the image is fitted to the box (degrees) instead of standing at the position.
  void SetBounds(double north, double south, double east, double west);
  bool HasBounds() const { return has_bounds_; }
  double North() const { return north_; }
  double South() const { return south_; }
  double East() const { return east_; }
  double West() const { return west_; }

 private:
  double latitude_ = 0.0;
  double longitude_ = 0.0;
  double world_x_ = 0.5;
  double world_y_ = 0.5;
  std::u16string image_;
  int symbol_width_ = 0;
  int symbol_height_ = 0;
  bool has_bounds_ = false;
  double north_ = 0.0, south_ = 0.0, east_ = 0.0, west_ = 0.0;
};

// A polyline through points (degrees), in the shape's colour.
class cMapShapeLine : public cMapShape {
 public:
  struct sPoint {
    double latitude;
    double longitude;
  };
  // A world pixel at one zoom level (0 .. 256·2^level, not wrapped).
  struct sPixel {
    double x;
    double y;
  };
  // How far, in pixels, the simplified line may stray from the full one.
  static constexpr double kSimplifyTolerance = 1.0;

  explicit cMapShapeLine(cMapComponent& map) : cMapShape(map) {}
  const cMapShapeLine* AsLine() const override { return this; }
  void Add(double latitude, double longitude);
  void Clear();
  const std::vector<sPoint>& Points() const { return points_; }
  int Width() const { return width_; }
  void SetWidth(int pixels);
  // The line in world pixels at `level`, without the points that no one could see at that level:
  // within kSimplifyTolerance of the full line everywhere, its first and last points kept (a line
  // whose points all coincide gives one point). Kept until the points or the level change.
  const std::vector<sPixel>& Simplified(int level) const;

 private:
  std::vector<sPoint> points_;
  // The points as fractions of the world (see cMapShapeMarker::WorldX), worked out once each.
  std::vector<sPixel> world_;
  int width_ = 3;
  mutable int simplified_level_ = -1;
  mutable std::vector<sPixel> simplified_;
};

// What the component tells whoever shows or drives it. All default to nothing.
class cMapListener {
 public:
  virtual ~cMapListener() = default;
  // The view, a shape or the tile source changed: draw again.
  virtual void MapChanged() {}
  // A left click on the map where no shape is, at that point's position.
  virtual void MapClicked(double /*latitude*/, double /*longitude*/) {}
  // A left click on a visible marker (the topmost under the pointer).
  virtual void ShapeClicked(cMapShapeMarker& /*marker*/) {}
  // The pointer came over a visible marker, or left the one it was over.
  virtual void ShapeEntered(cMapShapeMarker& /*marker*/) {}
  virtual void ShapeLeft(cMapShapeMarker& /*marker*/) {}
  // The pointer moved over the map (its position in degrees).
  virtual void PointerMoved(double /*latitude*/, double /*longitude*/) {}
  virtual void ZoomChanged(int /*level*/) {}
  // A tile of `source` did not arrive in time.
  virtual void TileTimedOut(const std::u16string& /*source*/) {}
};

// What the component needs of the machine around it: the binding answers with the network and its
// tile downloader; tests answer with a double.
class cMapTileService {
 public:
  virtual ~cMapTileService() = default;
  // Whether the tile servers can be reached now.
  virtual bool NetworkAvailable() const = 0;
  // Downloads, in the background, every tile of `source` that covers the box (degrees) at the zoom
  // levels fromLevel..toLevel into the cache. progress(total, done) and finished(count) arrive on
  // the UI thread; answers 0, or a failure when it cannot start (another download runs).
  using tProgressFn = void (*)(void* context, int total, int done);
  using tFinishedFn = void (*)(void* context, int count);
  virtual i32 StartDownload(const std::u16string& source, double north, double south, double east, double west,
                            int fromLevel, int toLevel, tProgressFn progress, tFinishedFn finished, void* context) = 0;
  virtual void CancelDownload() = 0;
};

class cMapComponent {
 public:
  // Web Mercator stops at about ±85.0511 degrees of latitude.
  static constexpr double kMaxLatitude = 85.0511287798066;
  static constexpr int kTileSize = 256;
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 19;
  static constexpr int kDefaultDaysInCache = 30;
  // The pin stands on its point: a box kPinWidth wide and kPinHeight high whose bottom centre is
  // the marker's position. An image symbol of a set size is centred on its position instead.
  static constexpr int kPinWidth = 20;
  static constexpr int kPinHeight = 30;

  cMapComponent();
  ~cMapComponent();
  cMapComponent(const cMapComponent&) = delete;
  cMapComponent& operator=(const cMapComponent&) = delete;

  void SetListener(cMapListener* listener) { listener_ = listener; }
  void SetTileService(cMapTileService* service) { service_ = service; }
  cMapTileService* TileService() const { return service_; }

  // --- the view ---
  // The size of the view in pixels (the binding sets it when its window resizes).
  void SetViewSize(int width, int height);
  int ViewWidth() const { return width_; }
  int ViewHeight() const { return height_; }
  double CenterLatitude() const { return center_latitude_; }
  double CenterLongitude() const { return center_longitude_; }
  // Latitude clamped to the projection, longitude wrapped into -180..180.
  void SetCenter(double latitude, double longitude);
  int Zoom() const { return zoom_; }
  // Clamped to kMinLevel..the source's maximum; ZoomChanged when the level changes.
  void SetZoom(int level);
  // Zooms by `steps` levels keeping the position under the view pixel (x, y) where it is (the
  // wheel).
  void ZoomAt(int steps, double x, double y);
  // Moves the view by pixels (a drag moves the map with the pointer: dx > 0 shows more of the west).
  void PanByPixels(double dx, double dy);

  // --- conversions (view pixels, origin at the top left) ---
  // A position is placed on the copy of the world nearest the view's centre, so a marker near the
  // antimeridian shows on the side that is in view; pixels give latitudes within the projection
  // and longitudes wrapped into -180..180.
  void FromLatLngToXY(double latitude, double longitude, double& x, double& y) const;
  void FromXYToLatLng(double x, double y, double& latitude, double& longitude) const;
  // The corners of the view. The longitudes run on across the antimeridian (east may pass 180,
  // west -180) so that west < east always holds; the latitudes stop at the projection's limit.
  double NorthEastLatitude() const;
  double NorthEastLongitude() const;
  double SouthWestLatitude() const;
  double SouthWestLongitude() const;
  // The world pixel (0 .. 256·2^level) of a position, and back.
  static void WorldPixel(double latitude, double longitude, int level, double& x, double& y);
  static void WorldPosition(double x, double y, int level, double& latitude, double& longitude);

  // --- tiles ---
  // The tile source by name (maps/TileSources); the view keeps its place.
  void SetTileSource(const std::u16string& name);
  const std::u16string& TileSource() const { return source_; }
  // The most detailed level of the current source (kMaxLevel when unknown).
  void SetMaxLevel(int level);
  int MaxLevel() const { return max_level_; }
  struct sTile {
    int level, x, y;   // x wrapped into 0 .. 2^level - 1
    double left, top;  // where it is drawn, in view pixels
  };
  // The tiles that cover the view, nearest to the centre first.
  std::vector<sTile> VisibleTiles() const;
  // The tile cache folder (the data folder's "MapCache"), in the program's form or the system's.
  const std::u16string& CacheFolder() const { return cache_folder_; }
  void SetCacheFolder(const std::u16string& folder) { cache_folder_ = folder; }
  int DaysInCache() const { return days_in_cache_; }
  void SetDaysInCache(int days) { days_in_cache_ = days; }
  // Tiles only from the cache, never from the network.
  bool OnlyLocal() const { return only_local_; }
  void SetOnlyLocal(bool on);

  // --- the scale bar (metric) ---
  // The longest round length (1, 2 or 5 × 10^n metres) whose bar fits in `maxWidth` pixels at the
  // centre's latitude: its text ("500 m", "2 km") and width in pixels.
  void ScaleBar(int maxWidth, std::u16string& text, int& width) const;

  // --- shapes ---
  cMapShapeMarker* AddMarker(double latitude, double longitude, const std::u16string& imageFile);
  cMapShapeLine* AddLine();
  // Deletes the shape; false when it is not this map's.
  bool Remove(cMapShape* shape);
  void ClearShapes();
  int ShapeCount() const { return static_cast<int>(index_.size()); }
  // Every shape, oldest first. Held only until the next Remove or add.
  const std::vector<cMapShape*>& Shapes() const;
  // The visible shapes in drawing order: lines, then markers, each by stacking, then by age. Kept
  // while no shape changes.
  const std::vector<const cMapShape*>& DrawingOrder() const;
  // Counts every change of a shape (added, removed or set): a binding that derives something from
  // the shapes works it out again only when this moved.
  u64 ShapesRevision() const { return shapes_revision_; }
  // The box of view pixels a marker's symbol covers (the pin's, or its image's when a symbol size
  // is set); false for a ground overlay, which covers its bounds and is never hit.
  bool SymbolBox(const cMapShapeMarker& marker, double& left, double& top, double& right, double& bottom) const;
  // The topmost visible marker whose symbol covers the view pixel, or nullptr.
  cMapShapeMarker* MarkerAt(double x, double y) const;

  // --- the pointer (the binding feeds these) ---
  void PointerMove(double x, double y);
  void PointerLeave();
  void LeftClick(double x, double y);
  double PointerLatitude() const { return pointer_latitude_; }
  // Whether the pointer has been over the map yet (until then its position means nothing).
  bool PointerKnown() const { return pointer_known_; }
  double PointerLongitude() const { return pointer_longitude_; }

  // --- for the shapes and the binding ---
  void NotifyChanged();
  // A shape was added, removed or changed: the drawing order is worked out again, then MapChanged.
  void NotifyShapesChanged();
  void NotifyTileTimedOut(const std::u16string& source);

 private:
  cMapListener* listener_ = nullptr;
  cMapTileService* service_ = nullptr;
  int width_ = 256;
  int height_ = 256;
  double center_latitude_ = 0.0;
  double center_longitude_ = 0.0;
  int zoom_ = 5;
  int max_level_ = kMaxLevel;
  std::u16string source_;
  std::u16string cache_folder_;
  int days_in_cache_ = kDefaultDaysInCache;
  bool only_local_ = false;
  // Removal leaves a hole (nullptr) instead of moving every younger shape down; the holes are
  // squeezed out once they are as many as the shapes, so a track of 100,000 points deleted one by
  // one costs linear time. index_ knows each live shape's slot.
  void Compact() const;
  mutable std::vector<cMapShape*> shapes_;
  mutable std::unordered_map<const cMapShape*, size_t> index_;
  mutable size_t holes_ = 0;
  cMapShapeMarker* hovered_ = nullptr;
  // The drawing order is kept between frames while no shape changes (a pan re-sorts nothing).
  u64 shapes_revision_ = 0;
  mutable u64 order_revision_ = ~u64{0};
  mutable std::vector<const cMapShape*> order_;
  bool pointer_known_ = false;
  double pointer_latitude_ = 0.0;
  double pointer_longitude_ = 0.0;
};
