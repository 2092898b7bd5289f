/*
 * Binds the image control to a paint surface. LoadBitmap decodes a file and hands it to SetBitmap,
 * and ClearBitmap empties image_; each change is followed by Invalidate. The painter lambda set in
 * the constructor calls Paint, which draws image_ scaled to fit the surface and centred in it.
 */
#include "visual/qt/ControlImage.h"

#include <QImageReader>
#include <QPainter>

#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlImage)

cControlImage::cControlImage(cVisibleBase* parent, cPaintSurface* surface)
    : cControlImageBase(parent, std::make_unique<cQtPlatform>(surface)), surface_(surface) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  surface->SetPainter([this](QPainter& p) { Paint(p); });
  UpdateDebugName();
}

i32 cControlImage::LoadBitmap(const std::u16string& path) {
  QImageReader reader(QString::fromStdString(ToNativePath(path)));
  // Auto-transform is off, so pixels stay in stored orientation; if read() gives a null image (a
  // missing or undecodable file), kFail is returned and the current bitmap stays as it was.
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull()) return SetCode(rc::kFail);
  return SetBitmap(image);
}

i32 cControlImage::SetBitmap(const QImage& image) {
  image_ = image;
  Invalidate();
  return 0;
}

i32 cControlImage::ClearBitmap() {
  image_ = QImage();
  Invalidate();
  return 0;
}

void cControlImage::Paint(QPainter& painter) {
  // Nothing is drawn when there is no bitmap or when the QPointer to the surface has gone null.
  if (image_.isNull() || !surface_) return;
  // Example: a 400x200 image on a 100x100 surface scales to 100x50, so rect becomes (0, 25, 100,
  // 50).
  const QSize target = image_.size().scaled(surface_->size(), Qt::KeepAspectRatio);
  const QRect rect((surface_->width() - target.width()) / 2, (surface_->height() - target.height()) / 2, target.width(),
                   target.height());
  painter.drawImage(rect, image_);
}
