#pragma once
// cExifIfdUnsigned: one unsigned number of type u8, u16 or u32 (count 1), held decoded. It is
// written in the record, in the type it was read with, or as u32 when a new value no longer fits
// that type. A new entry holds 0x80000000 with type u32.
// Owned by its directory. UI thread only.
#include "exif/ExifIfdValue.h"

class cExifIfdUnsigned : public cExifIfdValue {
 public:
  explicit cExifIfdUnsigned(u16 tag);

  u32 Value() const { return value_; }

  // When count is 1, the byte, u16 or u32 at the value (file order); another type reports
  // "Invalid type" (module "ExifIfdUnsigned") and keeps the default value.
  i32 Decode(const u8* bytes) override;
  // The value; 0x80000000 when it does not fit a signed 32-bit number (`out` is set anyway).
  i32 GetInt(i32& out) const override;
  i32 GetUnsigned(u32& out) const override;
  // Stores; a negative value answers 0x80000000 and changes nothing.
  i32 SetInt(i32 value) override;
  i32 SetUnsigned(u32 value) override;

 protected:
  void PrepareLayout() override;
  std::vector<u8> ValueBytes(bool little) const override;

 private:
  u32 value_ = 0x80000000u;
};
