#pragma once
// The JPEG segment level: one node per marker segment, in file order under the document.
// cExifSegment keeps the marker, the body size and (once read) the body; the kinds below differ
// in name, in the error table they report through, and for start-of-scan in what the body holds.
// The free functions read markers and segments and run the reading loop.
// Every length comes from the file and is distrusted: a segment may not reach the end of the file,
// a body is read only after its length has been checked against the file size.
// Owned by the document (or by whoever detached it). UI thread only.
#include <string_view>
#include <vector>

#include "exif/ExifBase.h"

struct sErrorTable;

class cExifSegment : public cExifBase {
 public:
  explicit cExifSegment(u8 marker);

  u32 ClassId() const override;
  const char16_t* ClassName() const override { return u"ExifSegment"; }
  // "Marker0x" and the marker as two upper-case hexadecimal digits.
  i32 GetName(std::u16string& out) const override;

  u8 Marker() const { return marker_; }
  // Body bytes (the length field minus 2); for APP1 after a layout, the length field itself.
  u32 Size() const { return size_; }
  const std::vector<u8>& Body() const { return body_; }
  // The body was read (a partial read keeps only the size).
  bool HasBody() const { return body_.size() == size_; }

  // Length field: 0, or 0x80000000 when missing, below 2, or reaching the end of the file.
  i32 ReadHeader(cBinaryFileBase& file) override;
  // ReadHeader and the body; an empty segment fails; a short body answers the count that came,
  // reports "Segment read" and leaves the body empty.
  i32 Read(cBinaryFileBase& file) override;
  i32 SetBody(const u8* bytes, u32 count) override;
  i32 FreeBody() override;
  const u8* Data() const override { return body_.data(); }
  u32 DataSize() const override { return static_cast<u32>(body_.size()); }
  i32 TiffFilePosition() const override { return FilePosition(); }
  // size + 4 (marker and length field).
  i32 Layout(i32& running) override;
  // 0xFF, marker, length field, body; a segment whose body was not read cannot be written.
  i32 Write(cBinaryFileBase& file) override;

  // Moves the file position forward by the size.
  [[nodiscard]] virtual i32 SkipBody(cBinaryFileBase& file);

 protected:
  // The table this kind reports through, and the index of its "Segment read" message.
  virtual const sErrorTable& Errors() const;
  i32 ReportSegmentRead() const;
  // Reports "Write Size" (module "ExifSegment").
  static i32 ReportWriteSize();
  void SetSize(u32 size) { size_ = size; }

 private:
  u8 marker_;
  u32 size_ = 0;
  std::vector<u8> body_;
};

// An APP1 segment without the EXIF signature (XMP, for example): kept as it is. Its kind id
// differs from the EXIF segment's so that searches and partial reads for EXIF pass it by.
class cExifSegmentOtherApp1 : public cExifSegment {
 public:
  cExifSegmentOtherApp1() : cExifSegment(0xE1) { UpdateDebugName(); }
  u32 ClassId() const override { return exifkind::kOtherApp1; }
};

// APP0 with the JFIF signature.
class cExifSegmentJfif : public cExifSegment {
 public:
  cExifSegmentJfif() : cExifSegment(0xE0) { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"SegmentJfif"; }

 protected:
  const sErrorTable& Errors() const override;
};

// COM, a comment.
class cExifSegmentCom : public cExifSegment {
 public:
  cExifSegmentCom() : cExifSegment(0xFE) { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"SegmentCom"; }

 protected:
  const sErrorTable& Errors() const override;
};

// A start-of-frame segment (0xC0-0xC3, 0xC5-0xC7, 0xC9-0xCB, 0xCD-0xCF).
class cExifSegmentSof : public cExifSegment {
 public:
  explicit cExifSegmentSof(u8 marker) : cExifSegment(marker) { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"SegmentSof"; }

 protected:
  const sErrorTable& Errors() const override;
};

// Start of scan: the body is everything from its length field to the end of the file, less a
// final end-of-image marker (scan header and entropy-coded data as one opaque block).
class cExifSegmentSos : public cExifSegment {
 public:
  cExifSegmentSos() : cExifSegment(0xDA) { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"SegmentSos"; }
  i32 ReadHeader(cBinaryFileBase& file) override;
  // size + 2: the block carries its own length field.
  i32 Layout(i32& running) override;
  // 0xFF 0xDA and the block as it is.
  i32 Write(cBinaryFileBase& file) override;
  // The file ended with an end-of-image marker right after the scan, which the document writes
  // again. When it did not (bytes that another program stored after the image's end, or a cut-off
  // file), those bytes are part of the block and must stay last: nothing is added after them.
  bool EndsImage() const { return ends_image_; }

 protected:
  const sErrorTable& Errors() const override;

 private:
  bool ends_image_ = true;
};

constexpr bool IsSofMarker(u8 m) {
  return (m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) || (m >= 0xCD && m <= 0xCF);
}

// The most fill bytes 0xFF accepted between the first 0xFF and the marker byte.
constexpr int kMaxFillBytes = 7;

// The one rule for a marker, wherever its bytes come from: 0xFF, at most kMaxFillBytes fill bytes
// 0xFF, then the marker byte. `next(b)` gives the following byte and answers false at the end.
// Answers the marker byte (0..254), or 0x80000000.
template <typename NextByte>
i32 ReadMarkerWith(NextByte&& next) {
  u8 b = 0;
  if (!next(b) || b != 0xFF) return rc::kFail;
  for (int i = 0; i <= kMaxFillBytes && b == 0xFF; ++i)
    if (!next(b)) return rc::kFail;
  return b == 0xFF ? rc::kFail : b;
}

// The next marker byte (0..254) of `file`, or 0x80000000.
[[nodiscard]] i32 ReadMarker(cBinaryFileBase& file);
// The marker whose first 0xFF is at `at` in `bytes` held in memory. On success `at` moves past the
// marker byte, where a segment's length begins; otherwise it stays.
[[nodiscard]] i32 MarkerAt(std::string_view bytes, size_t& at);
// Reads a marker and creates the matching, not yet read segment (its parent `document`, not yet
// appended): 0, 0x80000000, or 0xd00000d8 / 0xd00000d9 for start / end of image (no object).
[[nodiscard]] i32 ReadSegment(cExifBase* document, cBinaryFileBase& file, cExifBase*& out);
// The reading loop: every segment (stop 0), or up to and including the segment whose kind id is
// `stop` (the bodies before it are skipped, not read). Ends after start-of-scan. Segments read so
// far stay in the document whatever the result.
[[nodiscard]] i32 ReadSegments(cExifBase* document, cBinaryFileBase& file, u32 stop);
