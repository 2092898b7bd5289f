#include "visual/qt/PaintSurface.h"

#include <QPainter>

#include "foundation/Modules.h"

GB_MODULE(PaintSurface)

void cPaintSurface::paintEvent(QPaintEvent*) {
  if (!paint_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paint_(painter);
}
