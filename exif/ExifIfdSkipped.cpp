/*
 * Keeps a directory entry the reader rejected as its raw 12-byte record and the byte order it came
 * in. The constructor also decodes tag, type, count and last field, so the name, the text and
 * FieldIsOffset can report them. WriteEntry emits the stored record as it is when the output order
 * matches, else a record rebuilt from those decoded numbers.
 */
#include "exif/ExifIfdSkipped.h"

#include <algorithm>

#include "exif/IfdHeader.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ExifIfdSkipped)

cExifIfdSkipped::cExifIfdSkipped(const u8* record, bool little, const char16_t* why)
    : cExifIfd(Get16(record, little), Get16(record + 2, little)), little_(little), why_(why) {
  std::copy_n(record, record_.size(), record_.begin());
  SetCount(Get32(record + 4, little));
  SetValueField(Get32(record + 8, little));
  UpdateDebugName();
}

i32 cExifIfdSkipped::GetName(std::u16string& out) const {
  out = u"TagSkipped0x" + HexText(Tag(), 4);
  return static_cast<i32>(out.size());
}

i32 cExifIfdSkipped::GetText(std::u16string& out) const {
  out = u"<skipped: " + std::u16string(why_) + u", type " + UnsignedText(Type()) + u", count " + UnsignedText(Count()) +
        u">";
  return 0;
}

// An unknown type has no element size, so its field cannot be shown to hold the value itself and
// counts as an offset.
bool cExifIfdSkipped::FieldIsOffset() const { return !IsValidType(Type()) || ValueSize() > 4; }

i32 cExifIfdSkipped::WriteEntry(cBinaryFileBase& file) {
  const bool little = ByteOrder();
  // With the same order the original bytes go out untouched, including any unused bytes of the
  // last field.
  if (little == little_) return WriteChecked(file, record_.data(), static_cast<u32>(record_.size()));
  u8 record[kIfdEntrySize];
  Put16(record, Tag(), little);
  Put16(record + 2, Type(), little);
  Put32(record + 4, Count(), little);
  Put32(record + 8, ValueField(), little);
  return WriteChecked(file, record, sizeof record);
}
