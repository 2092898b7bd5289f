#pragma once
// cExifDocumentBase: the root of a JPEG's EXIF tree (kind id exifkind::kDocument). It owns the segments in
// file order, holds the byte order of its file and, while a read or write runs, the file itself.
// It reads a whole stream from any binary file (disk or memory): start-of-image marker, then the
// segment loop; and writes one back: start-of-image, the segments, end-of-image. The document with
// load and save by path (cExifFile) builds on it.
// Owns its segments; the file is only borrowed during ReadFrom. UI thread only.
#include "exif/ExifBase.h"

class cExifDocumentBase : public cExifBase {
 public:
  cExifDocumentBase() { UpdateDebugName(); }

  u32 ClassId() const override { return exifkind::kDocument; }
  const char16_t* ClassName() const override { return u"ExifDocumentBase"; }
  lcVectorPtr<cExifBase>* ChildList() const override { return const_cast<cExifChildren*>(&segments_); }

  // The document's own flag (1 after construction): the order its file was read in, kept for the
  // rewrite. Setting it also sets the process-wide default and the order of its EXIF segments,
  // which write in their own order (a segment read from the file sets the document's).
  bool ByteOrder() const override { return little_; }
  bool SetByteOrder(bool little) override;
  std::u16string FileName() const override { return file_name_; }
  void SetFileName(std::u16string name) { file_name_ = std::move(name); }
  cBinaryFileBase& File() const override;

  // 0 when the file starts with a start-of-image marker, else 0x80000000.
  i32 ReadStart(cBinaryFileBase& file) override;
  // 2 + the segments + 2 (the end-of-image marker, when it is written).
  i32 Layout(i32& running) override;
  // 0xFF 0xD8, each segment (file positions recorded), and 0xFF 0xD9 when all succeeded, unless
  // the scan carries bytes that followed the image's end in the file (they stay last).
  i32 Write(cBinaryFileBase& file) override;
  // False when the scan read ends with bytes after the image's end (or a cut-off stream).
  bool WritesEndOfImage() const;

  // Deletes the segments, then reads `file` from its position: ReadStart, ReadSegments(stop) and
  // CheckAfterRead (also after a failure, for the segments that were read; the failure stays the
  // answer). Segments read before a failure stay. The file is borrowed for the call.
  [[nodiscard]] i32 ReadFrom(cBinaryFileBase& file, u32 stop);
  // Layout from 0, then Write; 0x80000000 when the bytes written differ from the layout's total.
  [[nodiscard]] i32 WriteTo(cBinaryFileBase& file);

 private:
  cExifChildren segments_;
  bool little_ = true;
  std::u16string file_name_;
  cBinaryFileBase* file_ = nullptr;
};
