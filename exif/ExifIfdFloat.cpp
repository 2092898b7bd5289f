/*
 * Converts EXIF real-number entries between their file bytes and a double. A reserved bit pattern,
 * the unspecified marker, stands for a missing or 0/0 value. cExifIfdFloat decodes a single
 * rational, float or double; at layout it either writes kept bytes back or encodes its value
 * afresh, and SetDouble drops kept bytes so the new value wins. cExifIfdGpsFloat adds the
 * three-rational degrees, minutes, seconds form: it folds that form into one double on decode and
 * splits it again in ValueBytes.
 */
#include "exif/ExifIfdFloat.h"

#include <bit>
#include <cmath>
#include <limits>

#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

namespace {

constexpr const char16_t* kMessages[] = {u"sExifIfdFloat size", u"uExifIfdFloat size", u"Invalid type"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifIfdFloat", kMessages);
constexpr const char16_t* kGpsMessages[] = {u"sExifIfdGps size", u"uExifIfdGps size", u"Invalid type"};
constexpr sErrorTable kGpsErrors = MakeErrorTable(u"ExifIfdGps", kGpsMessages);
// Both tables have the same entries.
enum eError : u32 { kErrSignedSize, kErrUnsignedSize, kErrInvalidType, kErrCount };
static_assert(std::size(kMessages) == kErrCount && std::size(kGpsMessages) == kErrCount);

// The marker is compared bit for bit, so only this exact pattern counts as unspecified and a
// nearby value never does.
constexpr u64 kUnspecifiedBits = 0x3D71979980000000ull;

class cExifIfdFloatModule : public cModules {
 public:
  cExifIfdFloatModule() : cModules(u"ExifIfdFloat") { Register(); }
  // The documented conversions.
  i32 SelfTest(i32, i32) override {
    i32 n = 0;
    u32 d = 0;
    DoubleToRational(35.25, n, d);
    return Ok(n == 3525 && d == 100);
  }
};
cExifIfdFloatModule gExifIfdFloatModule;

bool IsRationalType(u16 type) { return type == 5 || type == 10; }

// The rational at `p`: unsigned for uRational, signed for sRational.
i32 ReadRational(const u8* p, u16 type, bool little, double& out) {
  const u32 n = Get32(p, little), d = Get32(p + 4, little);
  // Type 10 reads both halves as signed, so 0xFFFFFFFF/1 is -1 there but 4294967295 for type 5.
  if (type == 10) return RationalToDouble(static_cast<i32>(n), static_cast<i32>(d), out);
  return RationalToDouble(n, d, out);
}

void PutRational(u8* p, double value, bool little) {
  i32 n = 0;
  u32 d = 0;
  DoubleToRational(value, n, d);
  Put32(p, static_cast<u32>(n), little);
  Put32(p + 4, d, little);
}

}  // namespace

double UnspecifiedFloat() { return std::bit_cast<double>(kUnspecifiedBits); }
bool IsUnspecifiedFloat(double value) { return std::bit_cast<u64>(value) == kUnspecifiedBits; }

i32 RationalToDouble(i64 numerator, i64 denominator, double& out) {
  // 0/0 is a valid way to say unspecified and answers 0; n/0 with n nonzero also yields the marker
  // but answers kNotFound.
  if (denominator == 0) {
    out = UnspecifiedFloat();
    return numerator == 0 ? 0 : rc::kNotFound;
  }
  out = static_cast<double>(numerator) / static_cast<double>(denominator);
  return 0;
}

i32 DoubleToRational(double x, i32& numerator, u32& denominator) {
  // The outputs are zeroed first, so a refused input encodes as 0/0, which RationalToDouble reads
  // back as the marker.
  numerator = 0;
  denominator = 0;
  if (IsUnspecifiedFloat(x) || !std::isfinite(x)) return rc::kFail;
  double a = std::trunc(x);
  if (a > 4294967295.0) a = 4294967295.0;
  denominator = 1;
  double b = x - a;
  // The loop scales by ten until the fraction is below 1e-9, the denominator reaches 10^8, or the
  // whole part is too large to scale again. Example 35.25: 35 rem .25, then 352 rem .5, then 3525
  // rem 0, giving 3525/100. Negative input works the same way because trunc moves toward zero, so
  // -1.5 gives -15/10.
  while (std::fabs(a) < 214748365.0 && std::fabs(b) > 1e-9 && denominator < 100000000u) {
    denominator *= 10;
    x *= 10;
    a = std::trunc(x);
    b = x - a;
  }
  constexpr double kMax = std::numeric_limits<i32>::max();
  constexpr double kMin = std::numeric_limits<i32>::min();
  // The numerator is clamped into i32 range; the denominator stays positive, so the numerator
  // carries the sign.
  numerator = a <= kMax ? static_cast<i32>(std::max(a, kMin)) : std::numeric_limits<i32>::max();
  const double m = std::fabs(x);
  // The check uses the scaled x, so it fails when the numerator had to be clamped and when a
  // nonzero value scaled to too small a magnitude.
  return (m <= kMax && (x == 0 || m > 2.5611370807888775e-10)) ? 0 : rc::kFail;
}

cExifIfdFloat::cExifIfdFloat(u16 tag) : cExifIfdFloat(tag, 10, 1, eEntryKind::kFloat) {}

cExifIfdFloat::cExifIfdFloat(u16 tag, u16 type, u32 count, eEntryKind kind)
    : cExifIfdValue(tag, type, kind), value_(UnspecifiedFloat()) {
  SetCount(count);
  UpdateDebugName();
}

i32 cExifIfdFloat::Decode(const u8* bytes) {
  sEntryHeader header;
  const i32 used = DecodeHeader(bytes, header);
  // For a count other than 1, value_ is left as it was (the constructor's marker);
  // cExifIfdGpsFloat fills in the three-part form.
  if (used < 0 || Count() != 1) return used;
  const bool little = ByteOrder();
  switch (Type()) {
    case 5:
    case 10:
      // A division by zero leaves the marker; the code stays with the entry, reading goes on.
      SetCode(ReadRational(header.value, Type(), little, value_));
      break;
    case 11:
      value_ = std::bit_cast<float>(Get32(header.value, little));
      break;
    case 12: {
      // The double's high word is the second 4 bytes in little-endian order and the first 4 in
      // big-endian order.
      const u64 hi = Get32(header.value + (little ? 4 : 0), little);
      const u64 lo = Get32(header.value + (little ? 0 : 4), little);
      value_ = std::bit_cast<double>((hi << 32) | lo);
      break;
    }
    default:
      ReportError(kErrors, kErrInvalidType);
      // An unknown type is reported and the value is reset, but the bytes used are still answered
      // so reading goes on.
      value_ = UnspecifiedFloat();
      break;
  }
  return used;
}

i32 cExifIfdFloat::GetDouble(double& out) const {
  out = value_;
  return IsUnspecifiedFloat(value_) ? rc::kFail : 0;
}

i32 cExifIfdFloat::GetInt(i32& out) const {
  const double t = std::trunc(value_);
  if (!std::isfinite(t) || t > std::numeric_limits<i32>::max() || t < std::numeric_limits<i32>::min()) {
    // A value that is out of range, infinite or NaN is clamped toward the sign of t and fails; NaN
    // compares false to 0 and gets the i32 minimum.
    out = t > 0 ? std::numeric_limits<i32>::max() : std::numeric_limits<i32>::min();
    return rc::kFail;
  }
  out = static_cast<i32>(t);
  return IsUnspecifiedFloat(value_) ? rc::kFail : 0;
}

i32 cExifIfdFloat::GetText(std::u16string& out) const {
  if (IsUnspecifiedFloat(value_)) {
    out = u"<unspecified>";
    return 0;
  }
  out = NumberText12g(value_);
  return 0;
}

i32 cExifIfdFloat::SetDouble(double value) {
  value_ = value;
  // Without this, ValueBytes would write the kept bytes back instead of the new value.
  DropKept();
  SetCode(0);
  return 0;
}

std::vector<u8> cExifIfdFloat::EncodeOne(double value, bool little) const {
  // The buffer is sized by the type and zero-filled; a type that is neither a float nor an 8-byte
  // rational stays all zeros.
  std::vector<u8> out(TypeSizeQuiet(Type()), 0);
  if (Type() == 11) {
    Put32(out.data(), std::bit_cast<u32>(static_cast<float>(value)), little);
  } else if (Type() == 12) {
    const u64 bits = std::bit_cast<u64>(value);
    Put32(out.data() + (little ? 0 : 4), static_cast<u32>(bits), little);
    Put32(out.data() + (little ? 4 : 0), static_cast<u32>(bits >> 32), little);
  } else if (out.size() == 8) {
    PutRational(out.data(), value, little);
  }
  return out;
}

void cExifIfdFloat::PrepareLayout() {
  // Kept bytes keep their type and count untouched.
  if (HasKeptBytes()) return;
  SetCount(1);
  // Any non-real type is changed to 10, so the entry is written as one signed rational.
  if (Type() != 5 && Type() != 10 && Type() != 11 && Type() != 12) SetType(10);
}

std::vector<u8> cExifIfdFloat::ValueBytes(bool little) const {
  if (HasKeptBytes()) return KeptBytes(little);
  return EncodeOne(value_, little);
}

cExifIfdGpsFloat::cExifIfdGpsFloat(u16 tag) : cExifIfdFloat(tag, 5, 3, eEntryKind::kGpsFloat) { UpdateDebugName(); }

i32 cExifIfdGpsFloat::Decode(const u8* bytes) {
  const i32 used = cExifIfdFloat::Decode(bytes);
  if (used < 0 || Count() == 1) return used;
  if (Count() != 3 || !IsRationalType(Type())) {
    ReportError(kGpsErrors, kErrInvalidType);
    return used;
  }
  sEntryHeader header;
  // The base decode's header was local, so the header is decoded again from the tag, 2 bytes back,
  // to reach the 24 value bytes.
  if (DecodeEntryHeader(bytes - 2, *Parent(), header) < 0) return used;
  const bool little = ByteOrder();
  double value = 0;
  bool unspecified = false;
  constexpr double kScale[] = {1.0, 60.0, 3600.0};
  for (int i = 0; i < 3; ++i) {
    double part = 0;
    const i32 code = ReadRational(header.value + 8 * i, Type(), little, part);
    if (code < 0) unspecified = true;  // n/0
    // The parts are degrees, minutes and seconds: 35/1, 15/1, 0/1 give 35 + 15/60 + 0 = 35.25. A
    // 0/0 part adds nothing, while any n/0 part makes the whole value unspecified.
    if (code >= 0 && !IsUnspecifiedFloat(part)) value += part / kScale[i];
  }
  SetValue(unspecified ? UnspecifiedFloat() : value);
  return used;
}

i32 cExifIfdGpsFloat::SetDouble(double value) {
  GB_RETURN_IF_FAILED(cExifIfdFloat::SetDouble(value));
  // A single real-typed value keeps its form; any other shape, an earlier three-part entry
  // included, becomes three unsigned rationals.
  if (Count() != 1 || !(IsRationalType(Type()) || Type() == 11 || Type() == 12)) {
    SetType(5);
    SetCount(3);
  }
  return 0;
}

void cExifIfdGpsFloat::PrepareLayout() {
  // A three-part entry keeps its type and count; only other shapes get the base's single-value
  // form.
  if (HasKeptBytes() || Count() == 3) return;
  cExifIfdFloat::PrepareLayout();
}

std::vector<u8> cExifIfdGpsFloat::ValueBytes(bool little) const {
  if (HasKeptBytes() || Count() == 1) return cExifIfdFloat::ValueBytes(little);
  std::vector<u8> out(24, 0);
  const double value = Value();
  if (IsUnspecifiedFloat(value) || !std::isfinite(value)) {
    // 0/0 three times: the marker.
    return out;
  }
  // Example: 35.25 splits into degrees 35, f = 15.0, minutes 15 and seconds 0, written as 35/1,
  // 15/1 and 0/1.
  const double degrees = std::trunc(value);
  const double f = (value - degrees) * 60.0;
  const double minutes = std::trunc(f);
  PutRational(out.data(), degrees, little);
  PutRational(out.data() + 8, minutes, little);
  PutRational(out.data() + 16, (f - minutes) * 60.0, little);
  return out;
}
