#pragma once
// cControlImage: cControlImageBase on a paint surface that shows the bitmap scaled to fit with its
// aspect kept and centred. The bitmap is decoded as stored (no automatic EXIF rotation: the photo
// classes apply the orientation themselves). The surface is owned by its Qt parent. UI thread only.
#include <QImage>
#include <QPointer>

#include "visual/ControlImageBase.h"
#include "visual/qt/PaintSurface.h"

class cControlImage : public cControlImageBase {
 public:
  cControlImage(cVisibleBase* parent, cPaintSurface* surface);
  const char16_t* ClassName() const override { return u"ControlImage"; }

  i32 LoadBitmap(const std::u16string& path) override;
  i32 ClearBitmap() override;
  bool HasBitmap() const override { return !image_.isNull(); }
  sPoint BitmapSize() const override { return {image_.width(), image_.height()}; }
  // For the bindings of photo classes: the bitmap itself.
  const QImage& Bitmap() const { return image_; }
  i32 SetBitmap(const QImage& image);

 private:
  void Paint(QPainter& painter);

  QPointer<cPaintSurface> surface_;
  QImage image_;
};
