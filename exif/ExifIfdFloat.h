#pragma once
// cExifIfdFloat: one real number of type uRational, sRational, float32 or float64 (count 1), held
// as a double. The unspecified marker (bit pattern 0x3D71979980000000) stands for a missing value
// (a rational 0/0, or n/0). A value read from a file and not changed is written back exactly as
// read; a changed value is encoded in the entry's own type: a rational through DoubleToRational,
// float32 inside the record, float64 as 8 bytes out of line.
// cExifIfdGpsFloat: a GPS angle or time (latitude, longitude, time stamp, destination latitude and
// longitude) as one decimal number from three rationals (degrees, minutes, seconds). A coordinate
// whose count is neither 1 nor 3 keeps its bytes and is written back as read until it is set.
// Owned by its directory. UI thread only.
#include "exif/ExifIfdValue.h"

// The unspecified marker of the float kinds (about 9.99999996e-13).
double UnspecifiedFloat();
bool IsUnspecifiedFloat(double value);

// Converts `x` to numerator / denominator (the pair is set in every case): 0, or 0x80000000 for the
// unspecified marker (0/0) and for values too large or too small to be kept.
i32 DoubleToRational(double x, i32& numerator, u32& denominator);
// n / d into `out`; d = 0 gives the unspecified marker, with 0xc00000e1 when n is not 0 either.
i32 RationalToDouble(i64 numerator, i64 denominator, double& out);

class cExifIfdFloat : public cExifIfdValue {
 public:
  explicit cExifIfdFloat(u16 tag);

  double Value() const { return value_; }

  // Count 1: the rational (0xc00000e1 kept as the entry's code for n/0), float32 or float64 at
  // the value; another type reports "Invalid type". Reading goes on in every case: the answer is
  // the common decode's.
  i32 Decode(const u8* bytes) override;
  // The value; 0x80000000 for the unspecified marker (`out` is set anyway).
  i32 GetDouble(double& out) const override;
  // The value truncated toward zero.
  i32 GetInt(i32& out) const override;
  // "<unspecified>" for the marker, else "%.12g".
  i32 GetText(std::u16string& out) const override;
  i32 SetDouble(double value) override;
  i32 SetInt(i32 value) override { return SetDouble(value); }
  i32 SetUnsigned(u32 value) override { return SetDouble(value); }
  i32 SetFloat(float value) override { return SetDouble(value); }

 protected:
  cExifIfdFloat(u16 tag, u16 type, u32 count, eEntryKind kind);
  std::vector<u8> ValueBytes(bool little) const override;
  void PrepareLayout() override;
  void SetValue(double value) { value_ = value; }
  // One element of the entry's type for `value`, in the order `little`.
  std::vector<u8> EncodeOne(double value, bool little) const;

 private:
  double value_;
};

class cExifIfdGpsFloat : public cExifIfdFloat {
 public:
  explicit cExifIfdGpsFloat(u16 tag);

  // The Float decode, then for count 3 value = r0 + r1 / 60 + r2 / 3600 (a rational n/0 with n not
  // 0 makes the value unspecified; 0/0 counts as 0). A count other than 1 or 3 reports "Invalid
  // type" (module "ExifIfdGps").
  i32 Decode(const u8* bytes) override;
  // Stores; a coordinate set this way is written as three rationals (type uRational, count 3)
  // unless the entry holds a single number.
  i32 SetDouble(double value) override;

 protected:
  std::vector<u8> ValueBytes(bool little) const override;
  void PrepareLayout() override;
};
