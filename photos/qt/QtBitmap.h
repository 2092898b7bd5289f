#pragma once
// cQtBitmap: the photo platform's bitmap on a QImage. Decoding goes through QImageReader without
// automatic EXIF rotation (the photo classes turn pictures themselves, once); scaled decoding asks
// the reader for the aspect-preserving size computed from the stored size, so JPEG files are
// decoded at 1/2, 1/4 or 1/8 by libjpeg itself. UI thread only (any thread for a private object).
#include <QImage>

#include "photos/PhotoPlatform.h"

class cQtBitmap : public cBitmapBase {
 public:
  i32 LoadScaled(const std::u16string& path, i32 maxWidth, i32 maxHeight) override;
  i32 LoadFull(const std::u16string& path) override;
  i32 Width() const override { return image_.width(); }
  i32 Height() const override { return image_.height(); }
  void Reset(i32 width, i32 height) override;
  i32 FlipHorizontal() override;
  i32 FlipVertical() override;
  i32 Rotate(i32 degrees) override;
  i32 SaveJpeg(const std::u16string& path, i32 quality) const override;

  const QImage& Image() const { return image_; }
  void SetImage(const QImage& image) { image_ = image; }

 private:
  QImage image_;
};
