/*
 * Draws rectangles, ellipses and lines on translucent paint surfaces, using the base shape's
 * stroke colour, fill colour and thickness. cControlShapeOwner creates shape objects by kind
 * through the dynamic-class template and deletes them in its destructor.
 */
#include "visual/qt/ControlShape.h"

#include <QPainter>

#include "foundation/Modules.h"
#include "visual/qt/DynamicClass.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlShape)

cControlShape::cControlShape(cVisibleBase* parent, eShapeKind kind, cPaintSurface* surface)
    : cControlShapeBase(parent, kind, std::make_unique<cQtPlatform>(surface)), surface_(surface) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  surface->setAttribute(Qt::WA_TranslucentBackground);
  surface->SetPainter([this](QPainter& p) { Paint(p); });
}

void cControlShape::Paint(QPainter& painter) {
  if (!surface_) return;
  const i32 t = StrokeThickness();
  QPen pen(QtColorOf(StrokeColor()));
  pen.setWidth(t);
  // A thickness of zero or less draws no outline, only the fill.
  painter.setPen(t > 0 ? pen : QPen(Qt::NoPen));
  painter.setBrush(QtColorOf(FillColor()));
  // Keep the whole stroke inside the widget.
  const QRectF r = QRectF(surface_->rect()).adjusted(t / 2.0, t / 2.0, -t / 2.0, -t / 2.0);
  switch (Kind()) {
    case eShapeKind::kRectangle:
      painter.drawRect(r);
      break;
    case eShapeKind::kEllipse:
      painter.drawEllipse(r);
      break;
    case eShapeKind::kLine:
      // The line runs corner to corner within the inset rect.
      painter.drawLine(r.topLeft(), r.bottomRight());
      break;
  }
}

cControlShapeOwner::cControlShapeOwner(cVisibleBase* parent, QWidget* widget)
    : cControlShapeOwnerBase(parent, std::make_unique<cQtPlatform>(widget)) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  UpdateDebugName();
}

cControlShapeOwner::~cControlShapeOwner() {
  // The shapes' surfaces are children of our widget: remove them while it still exists.
  DeleteShapes();
}

cControlShapeBase* cControlShapeOwner::CreateShape(eShapeKind kind) {
  switch (kind) {
    case eShapeKind::kEllipse:
      return new lcCreateDynamicClass<cControlEllipse, cVisibleBase, cPaintSurface>(this);
    case eShapeKind::kLine:
      return new lcCreateDynamicClass<cControlLine, cVisibleBase, cPaintSurface>(this);
    case eShapeKind::kRectangle:
      break;
  }
  // kRectangle, and any value not listed above, gives a rectangle.
  return new lcCreateDynamicClass<cControlRectangle, cVisibleBase, cPaintSurface>(this);
}
