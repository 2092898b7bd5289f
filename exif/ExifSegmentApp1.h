#pragma once
// cExifSegmentApp1: the EXIF APP1 segment. Its body is "Exif", two zero bytes and a small TIFF
// file; after the raw read the body is parsed into directories (owned children: IFD0, then IFD1),
// and it is written from them: Layout computes every offset and the length field, Write emits the
// signature, a TIFF header in the tree's byte order and the directories. The raw body is kept after
// reading, so the TIFF header base stays valid for offset arithmetic.
// A rebuilt segment longer than the 16-bit length field allows is refused by Layout.
// Owned by the document, or by the photo that detached it. UI thread only.
#include "exif/ExifSegment.h"

class cExifSegmentApp1 : public cExifSegment {
 public:
  static constexpr u32 kSignatureSize = 6;                            // "Exif" and two zero bytes
  static constexpr u32 kTiffHeaderFilePosition = 4 + kSignatureSize;  // marker, length field, signature

  cExifSegmentApp1();

  const char16_t* ClassName() const override { return u"SegmentApp1"; }
  lcVectorPtr<cExifBase>* ChildList() const override { return const_cast<cExifChildren*>(&children_); }

  // The raw body, then the byte order from the TIFF header (also as the process-wide default) and
  // the directory chain at its first-directory offset.
  i32 Read(cBinaryFileBase& file) override;
  // The TIFF header inside the body (body + 6).
  const u8* TiffBase() const override;
  i32 TiffFilePosition() const override { return FilePosition() + static_cast<i32>(kTiffHeaderFilePosition); }
  // Directories laid out from 8 (the TIFF header); the length field becomes T + 8, the size field
  // holds it, and the parent's total grows by T + 10. Beyond 65535: "Write size", 0x80000000.
  i32 Layout(i32& running) override;
  // 0xFF 0xE1, length, signature, TIFF header, directories. Needs a Layout first.
  i32 Write(cBinaryFileBase& file) override;

 private:
  cExifChildren children_;
  u32 length_field_ = 0;  // from the last Layout; 0 before
};
