#pragma once
// What a photo needs from the graphics framework, behind toolkit-neutral interfaces: cBitmapBase is
// one decoded picture (scaled decoding, flips and quarter turns, JPEG writing) and
// cPhotoPlatformBase makes bitmaps, tells which file types can be decoded and lets pending window
// events run during long loads. The controls that show photos come from cPhotoViewPartsBase
// (photos/PhotoViewParts.h), which a photo does not need.
// Reaching it: PhotoPlatform() answers the most recently constructed platform object that still
// exists; the framework binding (photos/qt) installs one at static initialisation. Without one a
// fallback answers: its bitmaps decode nothing and it knows the JPEG extensions. Tests install
// doubles by constructing a derived object.
// UI thread only.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/RetCode.h"

class cBitmapBase {
 public:
  virtual ~cBitmapBase() = default;

  // Decodes the file fitted into maxWidth × maxHeight with its proportions kept (never enlarged).
  // 0, or 0x80000000 (the bitmap is then empty) for a file that cannot be decoded.
  virtual i32 LoadScaled(const std::u16string& path, i32 maxWidth, i32 maxHeight) = 0;
  // Decodes the file at its own size; 0 or 0x80000000 (empty).
  virtual i32 LoadFull(const std::u16string& path) = 0;
  virtual i32 Width() const = 0;
  virtual i32 Height() const = 0;
  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
  // Replaces the picture by one of width × height pixels (1 × 1 clears the active picture).
  virtual void Reset(i32 width, i32 height) = 0;
  // Mirrors left-right / top-bottom; 0, or 0x80000000 when empty.
  virtual i32 FlipHorizontal() = 0;
  virtual i32 FlipVertical() = 0;
  // Turns clockwise by 90, 180 or 270 degrees; 0x80000000 for other angles or when empty.
  virtual i32 Rotate(i32 degrees) = 0;
  // Writes the picture as a JPEG file of `quality` (0..100); 0 or 0x80000000.
  virtual i32 SaveJpeg(const std::u16string& path, i32 quality) const = 0;
};

class cPhotoPlatformBase {
 public:
  cPhotoPlatformBase();
  virtual ~cPhotoPlatformBase();
  cPhotoPlatformBase(const cPhotoPlatformBase&) = delete;
  cPhotoPlatformBase& operator=(const cPhotoPlatformBase&) = delete;

  virtual std::unique_ptr<cBitmapBase> NewBitmap();
  // Whether a file with this extension (without the dot, any case) can be decoded.
  virtual bool CanLoadExtension(std::u16string_view extension) const;
  // The patterns of every loadable type, "*.jpg;*.jpeg;...", for the open dialog's filter.
  virtual std::u16string LoadablePatterns() const;
  // Lets the framework handle pending window events (long loads stay responsive).
  virtual void ProcessEvents() {}

 private:
  cPhotoPlatformBase* previous_ = nullptr;
};

cPhotoPlatformBase& PhotoPlatform();
