#pragma once
// cExifIfdInt: one signed number of type i8, i16 or i32 (count 1), held decoded (the 8- and 16-bit
// forms sign-extended). It is written in the record, in the type it was read with, or as i32 when
// a new value no longer fits that type. A new entry holds 0x80000000 with type i32.
// Owned by its directory. UI thread only.
#include "exif/ExifIfdValue.h"

class cExifIfdInt : public cExifIfdValue {
 public:
  explicit cExifIfdInt(u16 tag);

  i32 Value() const { return value_; }

  // When count is 1, the i8, i16 or i32 at the value; another type reports "Invalid type"
  // (module "ExifIfdInt") and keeps the default value.
  i32 Decode(const u8* bytes) override;
  i32 GetInt(i32& out) const override;
  i32 SetInt(i32 value) override;
  // Above 0x7FFFFFFE: 0x80000000 and nothing changes.
  i32 SetUnsigned(u32 value) override;

 protected:
  void PrepareLayout() override;
  std::vector<u8> ValueBytes(bool little) const override;

 private:
  i32 value_ = static_cast<i32>(0x80000000u);
};
