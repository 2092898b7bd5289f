#include "photos/qt/QtBitmap.h"

#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include "foundation/Modules.h"
#include "foundation/NativePath.h"

GB_MODULE(QtBitmap)

namespace {

QString NativeOf(const std::u16string& path) { return QString::fromStdString(ToNativePath(path)); }

}  // namespace

i32 cQtBitmap::LoadScaled(const std::u16string& path, i32 maxWidth, i32 maxHeight) {
  image_ = QImage();
  if (maxWidth <= 0 || maxHeight <= 0) return rc::kFail;
  QImageReader reader(NativeOf(path));
  reader.setAutoTransform(false);
  const QSize stored = reader.size();
  const QSize box(maxWidth, maxHeight);
  bool scaledByReader = false;
  if (stored.isValid() && !stored.isEmpty()) {
    if (stored.width() > maxWidth || stored.height() > maxHeight) {
      // setScaledSize stretches: give it the size that keeps the proportions.
      const QSize fitted = stored.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
      reader.setScaledSize(fitted);
    }
    scaledByReader = true;
  }
  QImage image = reader.read();
  if (image.isNull()) return rc::kFail;
  if (!scaledByReader && (image.width() > maxWidth || image.height() > maxHeight))
    image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  image_ = image;
  return 0;
}

i32 cQtBitmap::LoadFull(const std::u16string& path) {
  QImageReader reader(NativeOf(path));
  reader.setAutoTransform(false);
  image_ = reader.read();
  return image_.isNull() ? rc::kFail : 0;
}

void cQtBitmap::Reset(i32 width, i32 height) {
  image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
  image_.fill(Qt::transparent);
}

i32 cQtBitmap::FlipHorizontal() {
  if (image_.isNull()) return rc::kFail;
  image_ = image_.mirrored(true, false);
  return 0;
}

i32 cQtBitmap::FlipVertical() {
  if (image_.isNull()) return rc::kFail;
  image_ = image_.mirrored(false, true);
  return 0;
}

i32 cQtBitmap::Rotate(i32 degrees) {
  if (image_.isNull() || (degrees != 90 && degrees != 180 && degrees != 270)) return rc::kFail;
  // With y pointing down a positive angle turns clockwise on screen.
  image_ = image_.transformed(QTransform().rotate(degrees));
  return 0;
}

i32 cQtBitmap::SaveJpeg(const std::u16string& path, i32 quality) const {
  if (image_.isNull()) return rc::kFail;
  QImageWriter writer(NativeOf(path), "jpeg");
  writer.setQuality(quality);
  return writer.write(image_) ? 0 : rc::kFail;
}
