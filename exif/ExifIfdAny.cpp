/*
 * Classifies the bound entry by its EXIF type code. Only a real entry of the entry family with
 * exactly one element counts. Integer setters are forwarded to the entry only when it is a signed
 * or unsigned integer.
 */
#include "exif/ExifIfdAny.h"

#include "exif/ExifIfd.h"
#include "foundation/Modules.h"

GB_MODULE(ExifIfdAny)

namespace {

// The entry's type when it is a real entry with a single element; 0 otherwise.
u16 SingleType(const cExifBase* entry) {
  // An array, a non-entry node or an unreal node gives 0, which matches none of the type sets
  // below.
  if (!IsReal(entry) || (entry->KindId() & exifkind::kFamilyMask) != exifkind::kEntry) return 0;
  const auto* e = dynamic_cast<const cExifIfd*>(entry);
  return (e != nullptr && e->Count() == 1) ? e->Type() : 0;
}

}  // namespace

cExifIfdAny::cExifIfdAny(cExifBase* entry) : entry_(entry) { UpdateDebugName(); }

cExifBase* cExifIfdAny::Bind(cExifBase* entry) {
  cExifBase* previous = entry_;
  entry_ = entry;
  return previous;
}

bool cExifIfdAny::IsSignedInteger(const cExifBase* entry) const {
  const u16 t = SingleType(entry);
  return t == 6 || t == 8 || t == 9;
}

bool cExifIfdAny::IsUnsignedInteger(const cExifBase* entry) const {
  const u16 t = SingleType(entry);
  return t == 1 || t == 3 || t == 4;
}

bool cExifIfdAny::IsFloating(const cExifBase* entry) const {
  const u16 t = SingleType(entry);
  return t == 5 || t == 10 || t == 11 || t == 12;
}

i32 cExifIfdAny::SetInt(i32 value) {
  // Either integer family is accepted; a real-number or text entry answers kNotFound and is left
  // untouched.
  if (!IsSignedInteger() && !IsUnsignedInteger()) return rc::kNotFound;
  return entry_->SetInt(value);
}

i32 cExifIfdAny::SetUnsigned(u32 value) {
  if (!IsSignedInteger() && !IsUnsignedInteger()) return rc::kNotFound;
  return entry_->SetUnsigned(value);
}
