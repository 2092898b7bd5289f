#include "visual/qt/PaintSurface.h"

#include <QPainter>

#include "visual/VisualModule.h"

GB_VISUAL_MODULE(PaintSurface)

void cPaintSurface::paintEvent(QPaintEvent*) {
  if (!paint_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paint_(painter);
}
