/*
 * Gives the value-holding entry kinds a shared read, name and write path. DecodeHeader locates the
 * value through the parent directory and keeps its bytes with their byte order. GetName falls back
 * to the kind's label pattern. Layout calls the kind's PrepareLayout and then reserves out-of-line
 * space, and Write emits ValueBytes at that reserved offset. KeptBytes turns each element round by
 * SwapUnit when the output order differs from the kept one.
 */
#include "exif/ExifIfdValue.h"

#include <algorithm>
#include <cstdio>

#include "exif/TagNames.h"
#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ExifIfdValue)

std::u16string NumberText12g(double value) {
  char text[40];
  // %.12g prints up to 12 significant digits without trailing zeros, so 0.5 prints as 0.5.
  std::snprintf(text, sizeof text, "%.12g", value);
  return AsciiToU16(text);
}

// Only ever the base of a kind, whose constructor names the entry (reading creates thousands).
cExifIfdValue::cExifIfdValue(u16 tag, u16 type, eEntryKind kind) : cExifIfd(tag, type), kind_(kind) {}

const char16_t* cExifIfdValue::ClassName() const { return LookupName(*this, EntryKindInfo(kind_).default_name); }

i32 cExifIfdValue::GetName(std::u16string& out) const {
  if (const char16_t* name = LookupName(*this, nullptr)) {
    out = name;
    return static_cast<i32>(out.size());
  }
  const sEntryKindInfo& info = EntryKindInfo(kind_);
  out = info.label_prefix;
  const std::u16string size = UnsignedText(TypeSizeQuiet(Type()));
  const std::u16string count = UnsignedText(Count());
  switch (info.numbers) {
    case eLabelNumbers::kNone:
      break;
    case eLabelNumbers::kSize:
      out += size;
      break;
    case eLabelNumbers::kCount:
      out += count;
      break;
    case eLabelNumbers::kCountBySize:
      // For example, count 3 of a 2-byte type gives "3x2" before the separator.
      out += count + u"x" + size;
      break;
  }
  out += info.separator;
  out += HexText(Tag(), 4);
  return static_cast<i32>(out.size());
}

i32 cExifIfdValue::DecodeHeader(const u8* bytes, sEntryHeader& header) {
  const i32 used = cExifIfd::Decode(bytes);
  const cExifBase* directory = Parent();
  // Without a real parent directory the value cannot be located, so decoding answers kFail and
  // keeps nothing.
  if (!IsReal(directory) || DecodeEntryHeader(bytes - 2, *directory, header) < 0) return rc::kFail;
  Keep(header.value, header.size, ByteOrder());
  return used;
}

void cExifIfdValue::Keep(const u8* bytes, u32 size, bool little) {
  kept_.assign(bytes, bytes + size);
  kept_little_ = little;
  has_kept_ = true;
}

void cExifIfdValue::DropKept() {
  kept_.clear();
  kept_.shrink_to_fit();
  has_kept_ = false;
}

std::vector<u8> cExifIfdValue::KeptBytes(bool little) const {
  std::vector<u8> out = kept_;
  const u32 unit = SwapUnit();
  // A unit of 1, or matching orders, copies the bytes as they are; a u32 kept big-endian and asked
  // for little-endian has each 4-byte group turned round.
  if (little != kept_little_ && unit > 1) SwapElements(out.data(), static_cast<u32>(out.size() / unit), unit);
  return out;
}

void cExifIfdValue::FieldBytes(u8 out[4], bool little) const {
  // Above 4 bytes the field holds the offset, which the base class fills.
  if (ValueSize() > 4) {
    cExifIfd::FieldBytes(out, little);
    return;
  }
  std::fill(out, out + 4, 0);
  const std::vector<u8> value = ValueBytes(little);
  // A short value is followed by zeros in the field; a u16, for example, fills two bytes, then two
  // zeros.
  std::copy_n(value.begin(), std::min<size_t>(value.size(), 4), out);
}

std::vector<u8> cExifIfdValue::EncodeValue(bool little) {
  PrepareLayout();
  std::vector<u8> value = ValueBytes(little);
  value.resize(static_cast<size_t>(ValueSize()), 0);
  return value;
}

i32 cExifIfdValue::Layout(i32& running) {
  PrepareLayout();
  const u64 size = ValueSize();
  // Recorded so that Write adds the padding byte Layout reserved room for.
  padded_ = (size & 1) != 0;
  if (size <= 4) return 0;
  // Values start at even offsets: an odd value takes one padding byte with it.
  return PlaceValue(running, size + (size & 1));
}

i32 cExifIfdValue::Write(cBinaryFileBase& file) {
  if (ValueSize() <= 4) return 0;
  // The bytes must land at the offset Layout reserved, so the file position is checked before
  // anything is written.
  GB_RETURN_IF_FAILED(CheckWritePosition(file, LayoutOffset()));
  std::vector<u8> value = ValueBytes(ByteOrder());
  // Layout reserved ValueSize() bytes: never write more or fewer.
  value.resize(static_cast<size_t>(ValueSize()), 0);
  if (padded_) value.push_back(0);
  return WriteChecked(file, value.data(), static_cast<u32>(value.size()));
}
