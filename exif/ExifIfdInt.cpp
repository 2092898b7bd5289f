/*
 * Holds one signed integer entry decoded, and encodes it again for writing. Decode reads the
 * header through the common decode, then sign-extends an i8 or i16 (or takes an i32) from the
 * record's value. SetInt and SetUnsigned replace the value and drop the bytes kept from the file.
 * PrepareLayout must run before ValueBytes, since it may widen the type to i32.
 */
#include "exif/ExifIfdInt.h"

#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

GB_MODULE(ExifIfdInt)

namespace {

constexpr const char16_t* kMessages[] = {u"sExifIfdInt size", u"uExifIfdInt size", u"Invalid type"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifIfdInt", kMessages);
enum eError : u32 { kErrSignedSize, kErrUnsignedSize, kErrInvalidType, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

// Whether `v` can be written in `type`; any type other than 6, 8 or 9 gives false, which makes
// PrepareLayout switch to i32. Example: 200 with type 6 gives false.
bool Fits(u16 type, i32 v) {
  if (type == 6) return v >= -128 && v <= 127;
  if (type == 8) return v >= -32768 && v <= 32767;
  return type == 9;
}

}  // namespace

cExifIfdInt::cExifIfdInt(u16 tag) : cExifIfdValue(tag, 9, eEntryKind::kInt) { UpdateDebugName(); }

i32 cExifIfdInt::Decode(const u8* bytes) {
  sEntryHeader header;
  const i32 used = DecodeHeader(bytes, header);
  // A failed header or a count other than 1 returns at once, leaving the default value.
  if (used < 0 || Count() != 1) return used;
  const bool little = ByteOrder();
  switch (Type()) {
    case 6:
      value_ = static_cast<i8>(header.value[0]);
      break;
    case 8:
      value_ = static_cast<i16>(Get16(header.value, little));
      break;
    case 9:
      value_ = static_cast<i32>(Get32(header.value, little));
      break;
    default:
      ReportError(kErrors, kErrInvalidType);
      break;
  }
  return used;
}

i32 cExifIfdInt::GetInt(i32& out) const {
  out = value_;
  return 0;
}

i32 cExifIfdInt::SetInt(i32 value) {
  value_ = value;
  // Without this ValueBytes would keep writing the bytes as read instead of the new value.
  DropKept();
  return 0;
}

// Example: 3000000000 returns rc::kFail; 5 is stored as 5.
i32 cExifIfdInt::SetUnsigned(u32 value) { return value > 0x7FFFFFFEu ? rc::kFail : SetInt(static_cast<i32>(value)); }

void cExifIfdInt::PrepareLayout() {
  // Kept bytes of a count-1 signed type are written as read, so the type and count stay untouched.
  if (HasKeptBytes() && Count() == 1 && (Type() == 6 || Type() == 8 || Type() == 9)) return;
  SetCount(1);
  // Example: 200 read as an i8 is written as an i32.
  if (!Fits(Type(), value_)) SetType(9);
}

std::vector<u8> cExifIfdInt::ValueBytes(bool little) const {
  if (HasKeptBytes()) return KeptBytes(little);
  std::vector<u8> out(TypeSizeQuiet(Type()), 0);
  const u32 bits = static_cast<u32>(value_);
  if (Type() == 6)
    out[0] = static_cast<u8>(bits);
  else if (Type() == 8)
    Put16(out.data(), bits, little);
  else if (out.size() == 4)
    Put32(out.data(), bits, little);
  return out;
}
