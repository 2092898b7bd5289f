// The slippy map on screen: tiles, shapes, attribution, scale bar and the user's input.
#include "maps/qt/MapWidget.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "foundation/NativePath.h"

namespace {

constexpr QColor kBackground(0xE4, 0xE2, 0xDE);

QColor Argb(u32 argb) { return QColor::fromRgba(argb); }

// The component's conversion with the centre worked out once per frame: the map may hold many
// thousands of markers, each placed every frame.
struct sProjection {
  double cx = 0, cy = 0, world = 0, half_w = 0, half_h = 0;
  int level = 0;
  explicit sProjection(const cMapComponent& map) {
    level = map.Zoom();
    world = cMapComponent::kTileSize * std::ldexp(1.0, level);
    cMapComponent::WorldPixel(map.CenterLatitude(), map.CenterLongitude(), level, cx, cy);
    half_w = map.ViewWidth() / 2.0;
    half_h = map.ViewHeight() / 2.0;
  }
  QPointF At(double latitude, double longitude) const {
    double px = 0, py = 0;
    cMapComponent::WorldPixel(latitude, longitude, level, px, py);
    return AtWorldPixel(px, py);
  }
  QPointF AtWorldPixel(double px, double py) const {
    double dx = px - cx;
    dx -= world * std::round(dx / world);  // the copy of the world nearest the centre
    return {half_w + dx, half_h + (py - cy)};
  }
  // A marker's place from its world fraction: no logarithm per marker and frame.
  QPointF At(const cMapShapeMarker& marker) const {
    return AtWorldPixel(marker.WorldX() * world, marker.WorldY() * world);
  }
};

}  // namespace

cMapWidget::cMapWidget(QWidget* parent) : QWidget(parent), service_(loader_) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  map_.SetListener(this);
  map_.SetTileService(&service_);
  map_.SetViewSize(width(), height());
  loader_.SetSources(&sources_);
  if (const sTileSource* initial = sources_.SourceOfKind(cTileSources::kInitialKind)) map_.SetTileSource(initial->name);
  connect(&loader_, &cTileLoader::TileArrived, this, [this] { update(); });
  connect(&loader_, &cTileLoader::TileTimedOut, this,
          [this](const QString& source) { map_.NotifyTileTimedOut(source.toStdU16String()); });
  connect(&loader_, &cTileLoader::CacheNotWritable, this, &cMapWidget::CacheNotWritable);
}

cMapWidget::~cMapWidget() {
  map_.SetListener(nullptr);
  map_.SetTileService(nullptr);
}

void cMapWidget::SetSources(const cTileSources& sources) {
  sources_ = sources;
  loader_.SetSources(&sources_);
  update();
}

void cMapWidget::MapChanged() { update(); }

// --- painting ---

void cMapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Render(painter);
}

void cMapWidget::Render(QPainter& painter) {
  loader_.SetCacheFolder(map_.CacheFolder());
  loader_.SetDaysInCache(map_.DaysInCache());
  loader_.SetOnlyLocal(map_.OnlyLocal());
  SizeImageSymbols();
  const QRect view(0, 0, map_.ViewWidth(), map_.ViewHeight());
  painter.fillRect(view, kBackground);
  const sTileSource* source = sources_.Find(map_.TileSource());
  if (source != nullptr) {
    DrawTiles(painter, *source);
  } else {
    painter.setPen(Qt::black);
    painter.drawText(view.adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("No map source \"%1\" is configured, so the map shows no tiles.")
                         .arg(QString::fromStdU16String(map_.TileSource())));
  }

  const sProjection projection(map_);
  // The symbols that can show: a pin or image box reaches this far from its point.
  const QRectF reach = QRectF(view).adjusted(-kMaxSymbolSide, -kMaxSymbolSide, kMaxSymbolSide, kMaxSymbolSide);
  for (const cMapShape* shape : map_.DrawingOrder()) {
    if (const cMapShapeLine* line = shape->AsLine()) {
      DrawLine(painter, *line);
      continue;
    }
    const cMapShapeMarker* marker = shape->AsMarker();
    if (marker == nullptr) continue;
    if (marker->HasBounds()) {
      DrawOverlay(painter, *marker);
      continue;
    }
    const QPointF at = projection.At(*marker);
    if (!reach.contains(at)) continue;
    if (marker->Opacity() < 100) painter.setOpacity(marker->Opacity() / 100.0);
    const QImage* image = marker->ImageFile().empty() ? nullptr : &ImageOf(marker->ImageFile());
    if (image != nullptr && !image->isNull() && marker->SymbolWidth() > 0) {
      const QRectF box(at.x() - marker->SymbolWidth() / 2.0, at.y() - marker->SymbolHeight() / 2.0,
                       marker->SymbolWidth(), marker->SymbolHeight());
      painter.drawImage(box, *image);
    } else {
      painter.drawPixmap(
          QPointF(std::round(at.x() - cMapComponent::kPinWidth / 2.0), std::round(at.y() - cMapComponent::kPinHeight)),
          Pin(marker->Colour(), marker->OutlineColour()));
    }
    if (marker->Opacity() < 100) painter.setOpacity(1.0);
  }

  if (source != nullptr) DrawAttribution(painter, QString::fromStdU16String(source->attribution));
  DrawScaleBar(painter);
  // Without the network an empty map would look broken: say why tiles may be missing.
  if (source != nullptr && !loader_.MayRequest()) DrawOfflineNote(painter);
}

void cMapWidget::DrawOfflineNote(QPainter& painter) {
  static const QString kText = QStringLiteral("Offline: only map tiles kept from earlier are shown");
  QFont font = painter.font();
  font.setPointSizeF(8);
  painter.setFont(font);
  const QRect area = QFontMetrics(font).boundingRect(kText).adjusted(-6, -3, 6, 3);
  const QRect box(8, 8, area.width(), area.height());
  painter.fillRect(box, QColor(255, 250, 205));
  painter.setPen(QColor(0x55, 0x44, 0x00));
  painter.drawText(box, Qt::AlignCenter, kText);
}

void cMapWidget::DrawTiles(QPainter& painter, const sTileSource& source) {
  QSet<QString> keep;
  const QString name = QString::fromStdU16String(source.name);
  for (const cMapComponent::sTile& t : map_.VisibleTiles()) {
    // Beyond the source's most detailed level its last level is enlarged.
    const int over = std::max(0, t.level - source.max_zoom);
    if (over > kMaxDepth) continue;  // a part of under a pixel: nothing left to enlarge
    int depth = over;
    keep.insert(cTileLoader::Key(name, t.level - over, t.x >> over, t.y >> over));
    QImage image = loader_.Tile(source, t.level - over, t.x >> over, t.y >> over, true);
    // While it comes, a lower level's tile stands in when one is at hand.
    for (int d = over + 1; image.isNull() && d <= std::min(over + kFallbackLevels, kMaxDepth) && t.level - d >= 0;
         ++d) {
      image = loader_.Tile(source, t.level - d, t.x >> d, t.y >> d, false);
      depth = d;
    }
    if (image.isNull()) continue;
    const QPointF at(std::floor(t.left), std::floor(t.top));
    if (depth == 0) {
      painter.drawImage(at, image);
      continue;
    }
    const int part = cMapComponent::kTileSize >> depth;
    const int mask = (1 << depth) - 1;
    const QRectF from((t.x & mask) * part, (t.y & mask) * part, part, part);
    painter.drawImage(QRectF(at, QSizeF(cMapComponent::kTileSize, cMapComponent::kTileSize)), image, from);
  }
  loader_.KeepOnly(keep);
}

// The line as simplified for the zoom level (kept by the line between frames), placed by a
// subtraction per point; only the stretches whose segments reach into the view are stroked, so a
// pan over a track of 100,000 points strokes what shows.
void cMapWidget::DrawLine(QPainter& painter, const cMapShapeLine& line) {
  const sProjection projection(map_);
  const std::vector<cMapShapeLine::sPixel>& points = line.Simplified(projection.level);
  if (points.size() < 2) return;
  const double margin = line.Width() + 1.0;
  const QRectF view = QRectF(rect()).adjusted(-margin, -margin, margin, margin);
  // A segment is kept when its box meets the view: one crossing the view with both ends outside
  // still shows.
  auto meets = [&view](const QPointF& a, const QPointF& b) {
    return std::max(a.x(), b.x()) >= view.left() && std::min(a.x(), b.x()) <= view.right() &&
           std::max(a.y(), b.y()) >= view.top() && std::min(a.y(), b.y()) <= view.bottom();
  };
  std::vector<QPolygonF> stretches;
  QPolygonF stretch;
  QPointF previous = projection.AtWorldPixel(points.front().x, points.front().y);
  for (size_t i = 1; i < points.size(); ++i) {
    const QPointF at = projection.AtWorldPixel(points[i].x, points[i].y);
    if (meets(previous, at)) {
      if (stretch.isEmpty()) stretch.append(previous);
      stretch.append(at);
    } else if (!stretch.isEmpty()) {
      stretches.push_back(std::move(stretch));
      stretch = QPolygonF();
    }
    previous = at;
  }
  if (!stretch.isEmpty()) stretches.push_back(std::move(stretch));
  if (stretches.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(line.Opacity() / 100.0);
  QPen pen(Argb(line.Colour()), line.Width());
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  if (line.Opacity() < 100) {
    // A see-through line is stroked as one path: pieces would overlap, darker, where they meet.
    // The stretches meet only outside the view.
    QPainterPath path;
    for (const QPolygonF& piece : stretches) path.addPolygon(piece);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  } else {
    // Stroked in short pieces: one outline of a long track that crosses itself costs the stroker
    // far more than its parts.
    constexpr qsizetype kPiece = 16;
    for (const QPolygonF& piece : stretches) {
      for (qsizetype from = 0; from + 1 < piece.size(); from += kPiece)
        painter.drawPolyline(piece.constData() + from, static_cast<int>(std::min(kPiece + 1, piece.size() - from)));
    }
  }
  painter.restore();
}

void cMapWidget::DrawOverlay(QPainter& painter, const cMapShapeMarker& marker) {
  const sProjection projection(map_);
  const QPointF north_west = projection.At(marker.North(), marker.West());
  QPointF south_east = projection.At(marker.South(), marker.East());
  if (south_east.x() < north_west.x()) south_east.rx() += projection.world;  // across the antimeridian
  const QRectF box(north_west, south_east);
  if (!box.intersects(rect())) return;
  painter.save();
  painter.setOpacity(marker.Opacity() / 100.0);
  const QImage& image = ImageOf(marker.ImageFile());
  if (image.isNull()) {
    painter.setPen(QPen(Argb(marker.Colour()), 2));
    painter.drawRect(box);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, image);
  }
  painter.restore();
}

void cMapWidget::DrawAttribution(QPainter& painter, const QString& text) {
  if (text.isEmpty()) return;
  QFont font = painter.font();
  font.setPointSizeF(8);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const QRect area = metrics.boundingRect(text).adjusted(-4, -2, 4, 2);
  const QRect box(width() - area.width(), height() - area.height(), area.width(), area.height());
  painter.fillRect(box, QColor(255, 255, 255, 200));
  painter.setPen(QColor(0x33, 0x33, 0x33));
  painter.drawText(box, Qt::AlignCenter, text);
}

void cMapWidget::DrawScaleBar(QPainter& painter) {
  std::u16string text;
  int length = 0;
  map_.ScaleBar(100, text, length);
  if (length <= 0) return;
  // Above the attribution line, which a narrow map fills from one side to the other.
  const int left = 10, bottom = height() - 24;
  QFont font = painter.font();
  font.setPointSizeF(8);
  painter.setFont(font);
  const QString label = QString::fromStdU16String(text);
  painter.fillRect(
      QRect(left - 4, bottom - 22, std::max(length, painter.fontMetrics().horizontalAdvance(label)) + 8, 26),
      QColor(255, 255, 255, 170));
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(left, bottom, left + length, bottom);
  painter.drawLine(left, bottom, left, bottom - 6);
  painter.drawLine(left + length, bottom, left + length, bottom - 6);
  painter.drawText(QPoint(left + 2, bottom - 8), label);
}

const QPixmap& cMapWidget::Pin(u32 colour, u32 outline) {
  const quint64 key = (static_cast<quint64>(colour) << 32) | outline;
  auto it = pins_.find(key);
  if (it != pins_.end()) return *it;
  QPixmap pin(cMapComponent::kPinWidth, cMapComponent::kPinHeight);
  pin.fill(Qt::transparent);
  QPainter p(&pin);
  p.setRenderHint(QPainter::Antialiasing);
  // A round head on a point: the point's tip is the marker's position (bottom centre).
  const double w = cMapComponent::kPinWidth, h = cMapComponent::kPinHeight;
  const double r = w / 2.0 - 1.5;
  QPainterPath path;
  path.moveTo(w / 2.0, h - 0.5);
  path.lineTo(w / 2.0 - r * 0.75, r * 1.6);
  path.arcTo(QRectF(1.5, 1.5, 2 * r, 2 * r), 215, -250);
  path.closeSubpath();
  p.setPen(QPen(Argb(outline), 1.5));
  p.setBrush(Argb(colour));
  p.drawPath(path);
  p.setBrush(Argb(outline));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(w / 2.0, 1.5 + r), r * 0.35, r * 0.35);
  p.end();
  return *pins_.insert(key, pin);
}

const QImage& cMapWidget::ImageOf(const std::u16string& path) {
  const QString key = QString::fromStdU16String(path);
  auto it = images_.find(key);
  if (it != images_.end()) return *it;
  QImage image(QString::fromStdString(ToNativePath(path)));
  if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return *images_.insert(key, image);
}

// Image sizes change only with the shapes (the images are kept once loaded): a frame over a track's
// 100,000 point markers does not look at each of them again.
void cMapWidget::SizeImageSymbols() {
  if (sized_revision_ == map_.ShapesRevision()) return;
  for (cMapShape* shape : map_.Shapes()) {
    cMapShapeMarker* marker = shape->AsMarker();
    if (marker == nullptr || marker->HasBounds() || marker->ImageFile().empty()) continue;
    const QImage& image = ImageOf(marker->ImageFile());
    QSize size = image.isNull() ? QSize(0, 0) : image.size();
    if (size.width() > kMaxSymbolSide || size.height() > kMaxSymbolSide)
      size.scale(kMaxSymbolSide, kMaxSymbolSide, Qt::KeepAspectRatio);
    // Only a change is set: every setter asks for another frame.
    if (marker->SymbolWidth() != size.width() || marker->SymbolHeight() != size.height())
      marker->SetSymbolSize(size.width(), size.height());
  }
  sized_revision_ = map_.ShapesRevision();
}

// --- input ---

void cMapWidget::resizeEvent(QResizeEvent*) { map_.SetViewSize(width(), height()); }

void cMapWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    left_down_ = true;
    dragging_ = false;
    press_at_ = last_at_ = at;
  } else if (event->button() == Qt::RightButton) {
    // The pointer's place and the marker under it are what the context menu acts on.
    map_.PointerMove(at.x(), at.y());
    double latitude = 0, longitude = 0;
    map_.FromXYToLatLng(at.x(), at.y(), latitude, longitude);
    emit RightClicked(at, latitude, longitude);
  }
}

void cMapWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (left_down_ && (event->buttons() & Qt::LeftButton)) {
    if (!dragging_ && (at - press_at_).manhattanLength() >= kDragThreshold) dragging_ = true;
    if (dragging_) {
      map_.PanByPixels(at.x() - last_at_.x(), at.y() - last_at_.y());
      last_at_ = at;
      return;
    }
  }
  map_.PointerMove(at.x(), at.y());
}

void cMapWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !left_down_) return;
  left_down_ = false;
  const QPoint at = event->position().toPoint();
  if (!dragging_) map_.LeftClick(at.x(), at.y());
  dragging_ = false;
}

void cMapWidget::wheelEvent(QWheelEvent* event) {
  // Touchpads send small steps: whole notches of 120 zoom one level each.
  wheel_rest_ += event->angleDelta().y();
  const int steps = wheel_rest_ / 120;
  wheel_rest_ -= steps * 120;
  if (steps != 0) map_.ZoomAt(steps, event->position().x(), event->position().y());
  event->accept();
}

void cMapWidget::keyPressEvent(QKeyEvent* event) {
  const double quarter_w = map_.ViewWidth() / 4.0, quarter_h = map_.ViewHeight() / 4.0;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_PageUp:
      map_.SetZoom(map_.Zoom() + 1);
      break;
    case Qt::Key_Minus:
    case Qt::Key_PageDown:
      map_.SetZoom(map_.Zoom() - 1);
      break;
    case Qt::Key_Left:
      map_.PanByPixels(quarter_w, 0);
      break;
    case Qt::Key_Right:
      map_.PanByPixels(-quarter_w, 0);
      break;
    case Qt::Key_Up:
      map_.PanByPixels(0, quarter_h);
      break;
    case Qt::Key_Down:
      map_.PanByPixels(0, -quarter_h);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void cMapWidget::leaveEvent(QEvent*) { map_.PointerLeave(); }

bool cMapWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const cMapShapeMarker* marker = map_.MarkerAt(help->pos().x(), help->pos().y());
    if (marker != nullptr && !marker->Hint().empty())
      QToolTip::showText(help->globalPos(), QString::fromStdU16String(marker->Hint()), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}
