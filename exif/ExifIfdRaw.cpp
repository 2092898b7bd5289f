/*
 * Keeps an entry of any type as its raw value bytes, together with the byte order those bytes are
 * in. Decode copies the value wherever it lies; GetInt and GetText read a single integer or short
 * printable text from those bytes, else defer to the common entry. BytesInOrder swaps element by
 * element when the output order differs. A value of up to 4 bytes goes into the record's field
 * (FieldBytes); a longer one is placed by Layout at an even offset and written by Write with a pad
 * byte.
 */
#include "exif/ExifIfdRaw.h"

#include <algorithm>

#include "exif/TagNames.h"
#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

namespace {

class cExifIfdRawModule : public cModules {
 public:
  cExifIfdRawModule() : cModules(u"ExifIfdRaw") { Register(); }
};
cExifIfdRawModule gExifIfdRawModule;

}  // namespace

// Until Decode or SetBytes, the bytes are taken to be in the default order.
cExifIfdRaw::cExifIfdRaw(u16 tag, eEntryKind kind) : cExifIfd(tag), kind_(kind), bytes_little_(DefaultByteOrder()) {
  UpdateDebugName();
}

const char16_t* cExifIfdRaw::ClassName() const { return LookupName(*this, EntryKindInfo(kind_).default_name); }

i32 cExifIfdRaw::GetName(std::u16string& out) const {
  if (const char16_t* name = LookupName(*this, nullptr)) {
    out = name;
    return static_cast<i32>(out.size());
  }
  // Example: kCountBySize with count 3 of a 2-byte type gives the prefix, "3x2", the separator and
  // the hex tag.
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
      out += count + u"x" + size;
      break;
  }
  out += info.separator;
  out += HexText(Tag(), 4);
  return static_cast<i32>(out.size());
}

i32 cExifIfdRaw::Decode(const u8* bytes) {
  const i32 used = cExifIfd::Decode(bytes);
  const cExifBase* directory = Parent();
  sEntryHeader header;
  if (!IsReal(directory) || DecodeEntryHeader(bytes - 2, *directory, header) < 0) return rc::kFail;
  // header.value points at the value whether it sits in the record or out of line.
  bytes_.assign(header.value, header.value + header.size);
  bytes_little_ = ByteOrder();
  return used;
}

i32 cExifIfdRaw::GetInt(i32& out) const {
  const u32 size = TypeSizeQuiet(Type());
  const bool integer = Type() == 1 || Type() == 3 || Type() == 4 || Type() == 6 || Type() == 8 || Type() == 9;
  // The common GetInt answers when there is more than one element, the type is not integral, or
  // too few bytes are held.
  if (Count() != 1 || !integer || bytes_.size() < size) return cExifIfd::GetInt(out);
  const u8* p = bytes_.data();
  switch (Type()) {
    case 1:
      out = p[0];
      break;
    case 3:
      out = Get16(p, bytes_little_);
      break;
    case 6:
      out = static_cast<i8>(p[0]);
      break;
    case 8:
      out = static_cast<i16>(Get16(p, bytes_little_));
      break;
    // Types 4 and 9: four bytes, read as i32.
    default:
      out = static_cast<i32>(Get32(p, bytes_little_));
      break;
  }
  return 0;
}

i32 cExifIfdRaw::GetText(std::u16string& out) const {
  // Only 1 to 4 bytes, all in ASCII 32..126, count as text; each byte becomes one char16_t.
  const bool printable = !bytes_.empty() && bytes_.size() <= 4 &&
                         std::all_of(bytes_.begin(), bytes_.end(), [](u8 b) { return b >= 32 && b <= 126; });
  if (!printable) return cExifIfd::GetText(out);
  out.assign(bytes_.begin(), bytes_.end());
  return 0;
}

i32 cExifIfdRaw::SetBytes(const u8* bytes, u32 count) {
  const u32 size = TypeSizeQuiet(Type());
  // Example: type 3 (2 bytes) with 5 bytes fails; 6 bytes give count 3. A type of size 0 is
  // refused.
  if (bytes == nullptr || size == 0 || count % size != 0) return rc::kFail;
  bytes_.assign(bytes, bytes + count);
  // The new bytes are taken to be in the entry's own order.
  bytes_little_ = ByteOrder();
  SetCount(count / size);
  return 0;
}

i32 cExifIfdRaw::FreeBody() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  // With no bytes, Layout and Write place and write nothing.
  SetCount(0);
  return 0;
}

std::vector<u8> cExifIfdRaw::BytesInOrder(bool little) const {
  std::vector<u8> out = bytes_;
  if (little != bytes_little_) {
    // Each element of the type's swap unit is reversed in place.
    const u32 unit = TypeSwapUnit(Type());
    SwapElements(out.data(), static_cast<u32>(out.size() / unit), unit);
  }
  return out;
}

void cExifIfdRaw::FieldBytes(u8 out[4], bool little) const {
  if (bytes_.size() > 4) {
    cExifIfd::FieldBytes(out, little);
    return;
  }
  // Zero fill pads a short value; example: 2 bytes leave the field's last 2 bytes 0.
  std::fill(out, out + 4, 0);
  const std::vector<u8> value = BytesInOrder(little);
  std::copy(value.begin(), value.end(), out);
}

i32 cExifIfdRaw::Layout(i32& running) {
  const u64 size = bytes_.size();
  // A value of 4 bytes or fewer lives in the record, so it takes no space here.
  if (size <= 4) return 0;
  // Values start at even offsets.
  return PlaceValue(running, size + (size & 1));
}

i32 cExifIfdRaw::Write(cBinaryFileBase& file) {
  if (bytes_.size() <= 4) return 0;
  GB_RETURN_IF_FAILED(CheckWritePosition(file, LayoutOffset()));
  std::vector<u8> value = BytesInOrder(ByteOrder());
  // The pad byte matches the even size Layout reserved.
  if (value.size() & 1) value.push_back(0);
  return WriteChecked(file, value.data(), static_cast<u32>(value.size()));
}
