#include "exif/ExifSegmentApp1.h"

#include "exif/IfdHeader.h"
#include "exif/TiffHeader.h"
#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

namespace {

constexpr const char16_t* kMessages[] = {u"Segment read", u"Segment marker", u"Write size",
                                         u"Non-standard file format"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifSegmentApp1", kMessages);

class cExifSegmentApp1Module : public cModules {
 public:
  cExifSegmentApp1Module() : cModules(u"ExifSegmentApp1") { Register(); }
};
cExifSegmentApp1Module gExifSegmentApp1Module;

constexpr u8 kSignature[cExifSegmentApp1::kSignatureSize] = {'E', 'x', 'i', 'f', 0, 0};

}  // namespace

cExifSegmentApp1::cExifSegmentApp1() : cExifSegment(0xE1) { UpdateDebugName(); }

const u8* cExifSegmentApp1::TiffBase() const {
  const std::vector<u8>& body = Body();
  return body.size() >= kSignatureSize ? body.data() + kSignatureSize : body.data() + body.size();
}

i32 cExifSegmentApp1::Read(cBinaryFileBase& file) {
  const i32 read = cExifSegment::Read(file);
  if (read != 0) return read;  // a failure, or a short body (already reported; reading goes on)
  const std::vector<u8>& body = Body();
  if (body.size() < kSignatureSize + kTiffHeaderSize || !IsTiffHeader(TiffBase())) {
    ReportError(kErrors, 3);
    return rc::kFail;
  }
  const u8* tiff = TiffBase();
  SetByteOrder(TiffByteOrder(tiff));
  const u32 first = FirstDirectoryOffset(tiff);
  if (first >= body.size() - kSignatureSize) {
    ReportIfdHeaderError(3);
    return rc::kFail;
  }
  return ParseDirectoryChain(tiff + first);
}

i32 cExifSegmentApp1::Layout(i32& running) {
  i32 total = kTiffHeaderSize;
  const i32 result = cExifBase::Layout(total);
  const u64 length = static_cast<u64>(total) + 2 + kSignatureSize;
  if (result < 0 || length > 0xFFFF) {
    length_field_ = 0;
    ReportError(kErrors, 2);
    return rc::kFail;
  }
  length_field_ = static_cast<u32>(length);
  SetSize(length_field_);
  return AddToLayout(running, length + 2) ? result : rc::kFail;
}

i32 cExifSegmentApp1::Write(cBinaryFileBase& file) {
  if (length_field_ == 0) {
    ReportError(kErrors, 2);
    return rc::kFail;
  }
  SetFilePosition(static_cast<i32>(file.Position()));
  u8 head[4 + kSignatureSize + kTiffHeaderSize] = {0xFF, 0xE1};
  Put16BigEndian(head + 2, length_field_);
  for (u32 i = 0; i < kSignatureSize; ++i) head[4 + i] = kSignature[i];
  WriteTiffHeader(head + 4 + kSignatureSize, ByteOrder());
  GB_RETURN_IF_FAILED(WriteChecked(file, head, sizeof head));
  const u32 start = file.Position();
  GB_RETURN_IF_FAILED(cExifBase::Write(file));
  // Layout and Write walk the same tree: the bytes written must be what Layout promised.
  if (file.Position() - start != length_field_ - 2 - kSignatureSize - kTiffHeaderSize) {
    ReportError(kErrors, 2);
    return rc::kFail;
  }
  return 0;
}
