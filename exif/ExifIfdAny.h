#pragma once
// cExifIfdAny: a small helper bound to one entry that tells which numeric family the entry belongs
// to (a single signed integer, unsigned integer or real number) and sets integers only on entries
// that hold one. It does not own the entry. UI thread only.
#include "exif/ExifBase.h"

class cExifIfdAny : public cClassRoot {
 public:
  explicit cExifIfdAny(cExifBase* entry = nullptr);
  ~cExifIfdAny() override = default;

  const char16_t* ClassName() const override { return u"ExifIfdAny"; }

  // Binds `entry`; answers the entry bound before.
  virtual cExifBase* Bind(cExifBase* entry);
  // A real entry of type i8, i16 or i32 with count 1.
  virtual bool IsSignedInteger(const cExifBase* entry) const;
  virtual bool IsSignedInteger() const { return IsSignedInteger(entry_); }
  // Types u8, u16, u32 with count 1.
  virtual bool IsUnsignedInteger(const cExifBase* entry) const;
  virtual bool IsUnsignedInteger() const { return IsUnsignedInteger(entry_); }
  // Types uRational, sRational, float32, float64 with count 1.
  virtual bool IsFloating(const cExifBase* entry) const;
  virtual bool IsFloating() const { return IsFloating(entry_); }
  // The bound entry's accessor when it is a signed or unsigned integer, else 0xc00000e1.
  virtual i32 SetInt(i32 value);
  virtual i32 SetUnsigned(u32 value);

  cExifBase* Entry() const { return entry_; }

 private:
  cExifBase* entry_;
};
