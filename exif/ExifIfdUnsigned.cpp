/*
 * Holds one unsigned number decoded from a u8, u16 or u32 entry. While the kept bytes remain, the
 * entry is written as read. The setters store the number and drop the kept bytes; from then on,
 * PrepareLayout sets count 1 and widens the type to u32 only when needed, and ValueBytes encodes
 * the number in that type.
 */
#include "exif/ExifIfdUnsigned.h"

#include <limits>

#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

GB_MODULE(ExifIfdUnsigned)

namespace {

constexpr const char16_t* kMessages[] = {u"sExifIfdUnsigned size", u"uExifIfdUnsigned size", u"Invalid type"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifIfdUnsigned", kMessages);
// The enum order indexes kMessages; the static_assert keeps both the same length.
enum eError : u32 { kErrSignedSize, kErrUnsignedSize, kErrInvalidType, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

// The largest value each unsigned type holds.
u32 MaxOfType(u16 type) { return type == 1 ? 0xFFu : type == 3 ? 0xFFFFu : 0xFFFFFFFFu; }

}  // namespace

cExifIfdUnsigned::cExifIfdUnsigned(u16 tag) : cExifIfdValue(tag, 4, eEntryKind::kUnsigned) { UpdateDebugName(); }

i32 cExifIfdUnsigned::Decode(const u8* bytes) {
  sEntryHeader header;
  const i32 used = DecodeHeader(bytes, header);
  // A count other than 1 leaves value_ at its default, while the kept bytes still carry the file's
  // value.
  if (used < 0 || Count() != 1) return used;
  const bool little = ByteOrder();
  switch (Type()) {
    case 1:
      value_ = header.value[0];
      break;
    case 3:
      value_ = Get16(header.value, little);
      break;
    case 4:
      value_ = Get32(header.value, little);
      break;
    default:
      ReportError(kErrors, kErrInvalidType);
      break;
  }
  return used;
}

i32 cExifIfdUnsigned::GetInt(i32& out) const {
  out = static_cast<i32>(value_);
  // For example, 0x90000000 sets out to a negative number and answers kFail.
  return value_ > static_cast<u32>(std::numeric_limits<i32>::max()) ? rc::kFail : 0;
}

i32 cExifIfdUnsigned::GetUnsigned(u32& out) const {
  out = value_;
  return 0;
}

i32 cExifIfdUnsigned::SetInt(i32 value) { return value < 0 ? rc::kFail : SetUnsigned(static_cast<u32>(value)); }

i32 cExifIfdUnsigned::SetUnsigned(u32 value) {
  value_ = value;
  DropKept();
  return 0;
}

void cExifIfdUnsigned::PrepareLayout() {
  // One number, in a type that holds it (a new entry starts with count 0).
  if (HasKeptBytes() && Count() == 1 && (Type() == 1 || Type() == 3 || Type() == 4)) return;
  SetCount(1);
  // For example, 70000 in a u16 entry exceeds 0xFFFF and turns the type into u32, while 200 in a
  // u8 entry stays u8.
  if ((Type() != 1 && Type() != 3 && Type() != 4) || value_ > MaxOfType(Type())) SetType(4);
}

std::vector<u8> cExifIfdUnsigned::ValueBytes(bool little) const {
  if (HasKeptBytes()) return KeptBytes(little);
  // Layout runs PrepareLayout first, which sets type 1, 3 or 4; the buffer has that type's size.
  std::vector<u8> out(TypeSizeQuiet(Type()), 0);
  if (Type() == 1)
    out[0] = static_cast<u8>(value_);
  else if (Type() == 3)
    Put16(out.data(), value_, little);
  else if (out.size() == 4)
    Put32(out.data(), value_, little);
  return out;
}
