/*
 * Implements the behaviour shared by every TIFF directory entry: decoding or reading the 10 bytes
 * after a tag, placing an out-of-line value during layout, writing the 12-byte record, and
 * ordering new entries. Layout runs before writing. PlaceValue stores the value's offset in both
 * layout_offset_ and the value field, WriteEntry then emits that field, and CheckWritePosition
 * brings the file to that offset before a value is written. The module builds the tag dictionary
 * before it registers.
 */
#include "exif/ExifIfd.h"

#include <limits>

#include "exif/ExifBodyBuffer.h"
#include "exif/ExifLayoutPlan.h"
#include "exif/TagNames.h"
#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

namespace {

constexpr const char16_t* kMessages[] = {u"Write size", u"sExifIfd size", u"uExifIfd size", u"Invalid type",
                                         u"Invalid IFD"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifIfd", kMessages);
enum eError : u32 { kErrWriteSize, kErrSignedSize, kErrUnsignedSize, kErrInvalidType, kErrInvalidIfd, kErrCount };
// Each message index must match its eError value; the assert catches a table and an enum of
// different lengths.
static_assert(std::size(kMessages) == kErrCount);

class cExifIfdModule : public cModules {
 public:
  // The tag dictionary exists before any file is read.
  cExifIfdModule() : cModules(u"ExifIfd") {
    TagNames();
    Register();
  }
};
cExifIfdModule gExifIfdModule;

bool IsThumbnailTag(const cExifBase& node) {
  return node.KindId() == exifkind::Entry(0x0201) || node.KindId() == exifkind::Entry(0x0202);
}

}  // namespace

cExifIfd::cExifIfd(u16 tag, u16 type) : kind_id_(exifkind::Entry(tag)), type_(type) { UpdateDebugName(); }

i32 cExifIfd::ReportIfdError(u32 index) { return ReportError(kErrors, index); }

i32 cExifIfd::Decode(const u8* bytes) {
  const bool little = ByteOrder();
  type_ = Get16(bytes, little);
  count_ = Get32(bytes + 2, little);
  value_ = Get32(bytes + 6, little);
  // The field is kept apart from value_ because PlaceValue later overwrites value_ with the new
  // offset.
  field_as_read_ = value_;
  return 10;
}

i32 cExifIfd::Read(cBinaryFileBase& file) {
  u8 bytes[10];
  const i32 n = file.Read(bytes, sizeof bytes);
  // A short read fails without decoding the partial bytes.
  if (n != static_cast<i32>(sizeof bytes)) return rc::kFail;
  return Decode(bytes);
}

i32 cExifIfd::GetInt(i32& out) const {
  // The raw u32 field is reinterpreted as signed, so a field above 2^31-1 reads as negative.
  out = static_cast<i32>(value_);
  return 0;
}

i32 cExifIfd::Layout(i32& running) {
  const u64 size = ValueSize();
  // A value of 4 bytes or less sits in the record's own field and needs no place.
  if (size <= 4) return 0;
  return PlaceValue(running, size);
}

i32 cExifIfd::PlaceValue(i32& running, u64 size) {
  if (running < 0) return rc::kFail;
  u32 at = static_cast<u32>(running);
  const cExifLayoutPlan* plan = LayoutPlan();
  // A layout plan may move the value past its reserved range; an entry the plan keeps stays at
  // running.
  if (plan != nullptr && !plan->Keeps(this)) at = plan->Place(at, size);
  // The bound is checked before narrowing to i32, since running is signed.
  if (at > static_cast<u32>(std::numeric_limits<i32>::max())) return rc::kFail;
  i32 end = static_cast<i32>(at);
  // AddToLayout moves end past the value or refuses; on refusal neither this node nor running has
  // changed yet.
  if (!AddToLayout(end, size)) return rc::kFail;
  layout_offset_ = at;
  value_ = at;
  running = end;
  return 0;
}

void cExifIfd::FieldBytes(u8 out[4], bool little) const { Put32(out, value_, little); }

i32 cExifIfd::WriteEntry(cBinaryFileBase& file) {
  const bool little = ByteOrder();
  u8 record[kIfdEntrySize];
  Put16(record, Tag(), little);
  Put16(record + 2, type_, little);
  Put32(record + 4, count_, little);
  // The last 4 bytes come from FieldBytes, so a subclass can put an inline value there instead of
  // a plain number.
  FieldBytes(record + 8, little);
  return WriteChecked(file, record, sizeof record);
}

bool cExifIfd::SortsBefore(const cExifBase& other) const {
  // Thumbnail offset and length go after every other tag; within each group the order is plain
  // kind-id order, so 0x0110 comes before 0x0112 and 0x0201 before 0x0202.
  if (IsThumbnailTag(other) && !IsThumbnailTag(*this)) return true;
  if (IsThumbnailTag(*this) && !IsThumbnailTag(other)) return false;
  return KindId() < other.KindId();
}

i32 cExifIfd::CheckWritePosition(cBinaryFileBase& file, u32 offset) const {
  const i64 target = static_cast<i64>(TiffFilePosition()) + offset;
  // The file already stands at the target, so nothing needs to move.
  if (static_cast<i64>(file.Position()) == target) return 0;
  auto* body = dynamic_cast<cExifBodyBuffer*>(&file);
  // Only the segment body buffer may seek, and the target must lie within [0, kMaxSize] before the
  // narrowing cast.
  if (body != nullptr && target >= 0 && target <= cBinaryFileBase::kMaxSize &&
      body->Seek(static_cast<u32>(target)) == 0)
    return 0;
  ReportIfdError(kErrWriteSize);
  return rc::kFail;
}
