#include "exif/ExifSegment.h"

#include "exif/ExifSegmentApp1.h"
#include "exif/TiffHeader.h"
#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ExifSegment)

namespace {

constexpr const char16_t* kMessages[] = {u"Segment read", u"Write Size", u"Segment marker"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifSegment", kMessages);
constexpr const char16_t* kJfifMessages[] = {u"Segment read", u"Segment marker", u"Write size",
                                             u"Non-standard file format"};
constexpr sErrorTable kJfifErrors = MakeErrorTable(u"ExifSegmentJfif", kJfifMessages);
constexpr const char16_t* kKindMessages[] = {u"Segment read", u"Segment marker"};
constexpr sErrorTable kComErrors = MakeErrorTable(u"ExifSegmentCom", kKindMessages);
constexpr sErrorTable kSofErrors = MakeErrorTable(u"ExifSegmentSof", kKindMessages);
constexpr sErrorTable kSosErrors = MakeErrorTable(u"ExifSegmentSos", kKindMessages);
// The ExifSegment table; "Segment read" comes first in every segment kind's table.
enum eError : u32 { kErrSegmentRead, kErrWriteSize, kErrSegmentMarker, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

constexpr u32 kMaxLengthField = 0xFFFF;

bool EqualsNoCase(const u8* bytes, const char* word, int n) {
  for (int i = 0; i < n; ++i) {
    u8 c = bytes[i];
    if (c >= 'a' && c <= 'z') c = static_cast<u8>(c - 32);
    if (c != static_cast<u8>(word[i])) return false;
  }
  return true;
}

// The 16 bytes after an APP1 marker: a length that holds at least the signature and a TIFF header,
// "Exif" in any case, two zero bytes, a valid TIFF header.
bool IsExifApp1(const u8 b[16]) {
  return Get16BigEndian(b) >= 16 && EqualsNoCase(b + 2, "EXIF", 4) && b[6] == 0 && b[7] == 0 && IsTiffHeader(b + 8);
}

}  // namespace

cExifSegment::cExifSegment(u8 marker) : marker_(marker) { UpdateDebugName(); }

u32 cExifSegment::ClassId() const { return exifkind::Segment(marker_); }

i32 cExifSegment::GetName(std::u16string& out) const {
  out = u"Marker0x" + HexText(marker_, 2);
  return static_cast<i32>(out.size());
}

const sErrorTable& cExifSegment::Errors() const { return kErrors; }
const sErrorTable& cExifSegmentJfif::Errors() const { return kJfifErrors; }
const sErrorTable& cExifSegmentCom::Errors() const { return kComErrors; }
const sErrorTable& cExifSegmentSof::Errors() const { return kSofErrors; }
const sErrorTable& cExifSegmentSos::Errors() const { return kSosErrors; }

i32 cExifSegment::ReportSegmentRead() const { return ReportError(Errors(), kErrSegmentRead); }
i32 cExifSegment::ReportWriteSize() { return ReportError(kErrors, kErrWriteSize); }

i32 cExifSegment::ReadHeader(cBinaryFileBase& file) {
  size_ = 0;
  u8 b[2];
  if (file.Read(b, 2) != 2) return rc::kFail;
  const u32 length = Get16BigEndian(b);
  // Below 2 the length cannot even hold itself; the body must end before the end of the file.
  if (length < 2 || static_cast<u64>(file.Position()) + length - 2 >= file.Size()) return rc::kFail;
  size_ = length - 2;
  return 0;
}

i32 cExifSegment::Read(cBinaryFileBase& file) {
  GB_RETURN_IF_FAILED(ReadHeader(file));
  if (size_ == 0) return rc::kFail;
  body_.assign(size_, 0);
  const i32 n = file.Read(body_.data(), size_);
  if (n != static_cast<i32>(size_)) {
    FreeBody();
    ReportSegmentRead();
    return n;
  }
  return 0;
}

i32 cExifSegment::SetBody(const u8* bytes, u32 count) {
  if (bytes == nullptr && count > 0) return rc::kFail;
  body_.assign(bytes, bytes + count);
  size_ = count;
  return 0;
}

i32 cExifSegment::FreeBody() {
  body_.clear();
  body_.shrink_to_fit();
  size_ = 0;
  return 0;
}

i32 cExifSegment::Layout(i32& running) {
  GB_RETURN_IF_FAILED(AddToLayout(running, static_cast<u64>(size_) + 4) ? 0 : rc::kFail);
  return cExifBase::Layout(running);
}

i32 cExifSegment::Write(cBinaryFileBase& file) {
  // Only what was read can be written back: a skipped body or a length beyond 16 bits would
  // produce a broken file.
  if (!HasBody() || size_ + 2 > kMaxLengthField) {
    ReportWriteSize();
    return rc::kFail;
  }
  u8 head[4] = {0xFF, marker_, 0, 0};
  Put16BigEndian(head + 2, size_ + 2);
  GB_RETURN_IF_FAILED(WriteChecked(file, head, 4));
  GB_RETURN_IF_FAILED(WriteChecked(file, body_.data(), size_));
  return cExifBase::Write(file);
}

i32 cExifSegment::SkipBody(cBinaryFileBase& file) { return file.SeekRelative(size_); }

i32 cExifSegmentSos::ReadHeader(cBinaryFileBase& file) {
  SetSize(0);
  const u64 position = file.Position();
  if (position + 2 >= file.Size()) return rc::kFail;
  u32 size = static_cast<u32>(file.Size() - position);
  // The end-of-image marker is not part of the scan: the document writes its own.
  u8 tail[2];
  ends_image_ = file.Seek(file.Size() - 2) == 0 && file.Read(tail, 2) == 2 && tail[0] == 0xFF && tail[1] == 0xD9;
  if (ends_image_) size -= 2;
  GB_RETURN_IF_FAILED(file.Seek(static_cast<u32>(position)));
  SetSize(size);
  return 0;
}

i32 cExifSegmentSos::Layout(i32& running) { return AddToLayout(running, static_cast<u64>(Size()) + 2) ? 0 : rc::kFail; }

i32 cExifSegmentSos::Write(cBinaryFileBase& file) {
  if (!HasBody()) {
    ReportWriteSize();
    return rc::kFail;
  }
  const u8 head[2] = {0xFF, 0xDA};
  GB_RETURN_IF_FAILED(WriteChecked(file, head, 2));
  return WriteChecked(file, Body().data(), Size());
}

i32 ReadMarker(cBinaryFileBase& file) {
  return ReadMarkerWith([&file](u8& b) { return file.Read(&b, 1) == 1; });
}

i32 MarkerAt(std::string_view bytes, size_t& at) {
  size_t p = at;
  const i32 marker = ReadMarkerWith([&](u8& b) {
    if (p >= bytes.size()) return false;
    b = static_cast<u8>(bytes[p++]);
    return true;
  });
  if (marker >= 0) at = p;
  return marker;
}

i32 ReadSegment(cExifBase* document, cBinaryFileBase& file, cExifBase*& out) {
  out = &NullExifNode();
  const i32 marker = ReadMarker(file);
  GB_RETURN_IF_FAILED(marker);
  const u8 m = static_cast<u8>(marker);
  cExifBase* segment = nullptr;
  if (IsSofMarker(m)) {
    segment = new cExifSegmentSof(m);
  } else if (m == 0xD8) {
    return rc::kSegmentEnd;
  } else if (m == 0xD9) {
    return rc::kSegmentScanEnd;
  } else if (m == 0xDA) {
    segment = new cExifSegmentSos();
  } else if (m == 0xE0) {
    // Only JFIF is understood among APP0 segments; any other (a JFXX thumbnail, a video camera's
    // AVI1) is kept as it is.
    if (file.PeekJfif())
      segment = new cExifSegmentJfif();
    else
      segment = new cExifSegment(m);
  } else if (m == 0xE1) {
    u8 head[16];
    if (file.Peek(head, sizeof head) && IsExifApp1(head))
      segment = new cExifSegmentApp1();
    else
      segment = new cExifSegmentOtherApp1();
  } else if (m == 0xFE) {
    segment = new cExifSegmentCom();
  } else {
    segment = new cExifSegment(m);
  }
  segment->SetParent(document);
  out = segment;
  return 0;
}

i32 ReadSegments(cExifBase* document, cBinaryFileBase& file, u32 stop) {
  if (!IsReal(document)) return rc::kInvalid;
  i32 result = 0;
  for (;;) {
    cExifBase* segment = nullptr;
    const i32 found = ReadSegment(document, file, segment);
    if (found == rc::kSegmentEnd) return rc::kFail;  // a second start of image: not one JPEG
    if (found == rc::kSegmentScanEnd) {
      result = 0;  // an end of image before the scan is passed over
      continue;
    }
    if (found < 0) return found;
    // The segment starts at its marker, two bytes before the length field (fill bytes aside).
    segment->SetFilePosition(static_cast<i32>(file.Position()) - 2);
    if (stop == 0 || stop == segment->KindId()) {
      result = segment->Read(file);
    } else {
      result = segment->ReadHeader(file);
      if (result >= 0) result = static_cast<cExifSegment*>(segment)->SkipBody(file);
    }
    if (document->Append(segment) < 0) {
      delete segment;
      return rc::kFail;
    }
    if (segment->KindId() == stop || segment->KindId() == exifkind::kSos) return result;
    if (result < 0) return result;
  }
}
