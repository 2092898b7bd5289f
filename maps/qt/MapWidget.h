#pragma once
// cMapWidget: the map component drawn by Qt Widgets. It owns the component, its tile loader and
// its tile service, draws the tiles (a missing tile shows the enlarged tile of a lower level while
// one is at hand, else stays blank), the lines, the markers (the pin in the marker's colour with
// its outline, or its image), ground-overlay images fitted to their box, the source's attribution
// and a metric scale bar, and feeds the component the user's input: a drag pans, the wheel zooms at
// the pointer, +/- and PageUp/PageDown zoom, the arrows pan by a quarter of the view, pointer moves
// and left clicks go to the component; a right click is signalled (the map control opens its menu).
// The widget is the component's listener until another takes that place; whoever does must pass
// MapChanged on to the widget (the map control forwards every event). UI thread only.
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include "maps/MapComponent.h"
#include "maps/TileSources.h"
#include "maps/qt/TileLoader.h"
#include "maps/qt/TileService.h"

class QPainter;

class cMapWidget : public QWidget, public cMapListener {
  Q_OBJECT
 public:
  // A drag starts when the pointer has moved this far with the button held; less is a click.
  static constexpr int kDragThreshold = 4;
  // The lower levels tried for a tile that is not at hand.
  static constexpr int kFallbackLevels = 6;
  // At most this many levels are enlarged (a 256-pixel tile's part is then one pixel).
  static constexpr int kMaxDepth = 8;
  // The longest side an image symbol is drawn with.
  static constexpr int kMaxSymbolSide = 48;

  explicit cMapWidget(QWidget* parent = nullptr);
  ~cMapWidget() override;

  cMapComponent& Map() { return map_; }
  cTileLoader& Loader() { return loader_; }
  cTileService& Service() { return service_; }
  // The tile sources the component's source name is looked up in (copied).
  void SetSources(const cTileSources& sources);
  const cTileSources& Sources() const { return sources_; }

  // Draws the whole map as the widget shows it (also into an image, for tests and benchmarks).
  void Render(QPainter& painter);

  void MapChanged() override;

 signals:
  // A right click at the widget position, with the map position there.
  void RightClicked(QPoint position, double latitude, double longitude);
  // Once: the tile cache folder cannot be written (the text says why).
  void CacheNotWritable(const QString& message);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void DrawTiles(QPainter& painter, const sTileSource& source);
  void DrawLine(QPainter& painter, const cMapShapeLine& line);
  void DrawOverlay(QPainter& painter, const cMapShapeMarker& marker);
  void DrawAttribution(QPainter& painter, const QString& text);
  void DrawScaleBar(QPainter& painter);
  // The note in the top left corner while no tile may be fetched.
  void DrawOfflineNote(QPainter& painter);
  // Tells the component the drawn size of each image symbol, so that hit testing matches.
  void SizeImageSymbols();
  const QPixmap& Pin(u32 colour, u32 outline);
  // The image file as loaded (a null image when it cannot be read), kept by path.
  const QImage& ImageOf(const std::u16string& path);

  cMapComponent map_;
  cTileLoader loader_;
  cTileService service_;
  cTileSources sources_;
  QHash<quint64, QPixmap> pins_;
  QHash<QString, QImage> images_;
  // The shapes' revision the image symbols were last sized at.
  u64 sized_revision_ = ~u64{0};
  QPoint press_at_;
  QPoint last_at_;
  bool left_down_ = false;
  bool dragging_ = false;
  int wheel_rest_ = 0;
};
