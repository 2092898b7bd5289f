/*
 * Holds entries as their raw value bytes in cExifIfdValue's kept store, which here is the value
 * itself rather than a copy of the file. Setters replace the bytes through StoreBytes, and
 * PrepareLayout derives count from them. cExifIfdComment puts an ASCII character-code prefix
 * before stored bytes and reads UTF-16 or UTF-8 text behind the prefix. cExifIfdThumbnail copies
 * the thumbnail from the directory's body in Decode, trims it in CheckAfterRead once the length
 * entry can be found, and writes a record of type u32, count 1, pointing at its out-of-line bytes.
 */
#include "exif/ExifIfdUnknown.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"
#include "foundation/TextConvert.h"

GB_MODULE(ExifIfdUnknown)

cExifIfdUnknown::cExifIfdUnknown(u16 tag) : cExifIfdUnknown(tag, 7, eEntryKind::kUnknown) {}

cExifIfdUnknown::cExifIfdUnknown(u16 tag, u16 type, eEntryKind kind) : cExifIfdValue(tag, type, kind) {
  // An empty value still counts as kept, so ValueBytes, Data and RawBytes work from kept_ from the
  // start.
  Keep(nullptr, 0, DefaultByteOrder());
  UpdateDebugName();
}

i32 cExifIfdUnknown::Decode(const u8* bytes) {
  sEntryHeader header;
  // DecodeHeader has already kept the value's bytes; nothing further is decoded.
  return DecodeHeader(bytes, header);
}

i32 cExifIfdUnknown::GetText(std::u16string& out) const {
  const std::vector<u8>& b = Kept();
  const bool printable =
      !b.empty() && b.size() <= 4 && std::all_of(b.begin(), b.end(), [](u8 c) { return c >= 32 && c <= 126; });
  if (!printable) return cExifIfd::GetText(out);
  out.assign(b.begin(), b.end());
  return 0;
}

i32 cExifIfdUnknown::FreeBody() {
  // Emptied rather than dropped: the kept bytes are the only value this kind holds.
  Keep(nullptr, 0, ByteOrder());
  SetCount(0);
  return 0;
}

i32 cExifIfdUnknown::SetBytes(const u8* bytes, u32 count) {
  const u32 size = TypeSizeQuiet(Type());
  // For example, type u16 with 3 bytes fails, since 3 % 2 is 1; an element size of 0 or 1 skips
  // the check.
  if (bytes == nullptr || (size > 1 && count % size != 0)) return rc::kFail;
  StoreBytes(bytes, count);
  return 0;
}

void cExifIfdUnknown::StoreBytes(const u8* bytes, u32 count) {
  Keep(bytes, count, ByteOrder());
  PrepareLayout();
}

void cExifIfdUnknown::PrepareLayout() {
  const u32 size = TypeSizeQuiet(Type());
  // The type has no element size, so the bytes are relabelled undefined, which makes count equal
  // their number.
  if (size == 0) {
    SetType(7);
    SetCount(static_cast<u32>(Kept().size()));
    return;
  }
  // For example, 8 bytes of type u32 give count 2.
  SetCount(static_cast<u32>(Kept().size() / size));
}

cExifIfdComment::cExifIfdComment(u16 tag) : cExifIfdUnknown(tag, 7, eEntryKind::kComment) { UpdateDebugName(); }

i32 cExifIfdComment::SetBytes(const u8* bytes, u32 count) {
  // The guard keeps the 8 prefix bytes plus count within a u32.
  if (bytes == nullptr || count > 0xFFFFFFFFu - sizeof kAsciiCode) return rc::kFail;
  std::vector<u8> value(std::begin(kAsciiCode), std::end(kAsciiCode));
  value.insert(value.end(), bytes, bytes + count);
  SetType(7);
  StoreBytes(value.data(), static_cast<u32>(value.size()));
  return 0;
}

i32 cExifIfdComment::GetText(std::u16string& out) const {
  static constexpr u8 kUnicode[8] = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
  out.clear();
  const std::vector<u8>& b = Kept();
  if (b.size() < sizeof kAsciiCode) return 0;
  if (std::equal(std::begin(kUnicode), std::end(kUnicode), b.begin())) {
    // UTF-16 is read in the order the bytes were kept in; an odd last byte is left out.
    const bool little = KeptLittle();
    for (size_t i = sizeof kUnicode; i + 1 < b.size(); i += 2)
      out += static_cast<char16_t>(little ? (b[i] | b[i + 1] << 8) : (b[i] << 8 | b[i + 1]));
  } else {
    const std::string_view text(reinterpret_cast<const char*>(b.data()) + sizeof kAsciiCode,
                                b.size() - sizeof kAsciiCode);
    // A broken sequence still shows what could be read.
    (void)Utf8ToUtf16(text.substr(0, text.find('\0')), out);
  }
  while (!out.empty() && (out.back() == 0 || out.back() == u' ')) out.pop_back();
  return 0;
}

cExifIfdThumbnail::cExifIfdThumbnail(u16 tag) : cExifIfdUnknown(tag, 7, eEntryKind::kThumbnail) { UpdateDebugName(); }

i32 cExifIfdThumbnail::Decode(const u8* bytes) {
  const i32 used = cExifIfd::Decode(bytes);
  // This entry's own Data() is its copy: the body is the directory's.
  const cExifBase* directory = Parent();
  const u8* base = IsReal(directory) ? directory->TiffBase() : nullptr;
  const u8* end = IsReal(directory) ? directory->DataEnd() : nullptr;
  // The offset as a number of its own type (a strip offset may be a u16 in the field's first half).
  const u32 offset = Type() == 3 ? Get16(bytes + 6, ByteOrder()) : ValueField();
  offset_as_read_ = offset;
  // available is the body's length after the TIFF header; with no parent, or an offset at or
  // beyond it, the copy stays empty.
  const u64 available = (base != nullptr && end > base) ? static_cast<u64>(end - base) : 0;
  if (offset < available)
    Keep(base + offset, static_cast<u32>(available - offset), ByteOrder());
  else
    Keep(nullptr, 0, ByteOrder());
  // Undefined with count in bytes makes ValueSize equal the copy's length, so Layout places it out
  // of line when it is above 4 bytes.
  SetType(7);
  SetCount(static_cast<u32>(Kept().size()));
  return used;
}

i32 cExifIfdThumbnail::CheckAfterRead() {
  cExifBase* length = nullptr;
  u32 n = 0;
  // The length entry of a JPEG thumbnail, or the byte count of a single strip.
  const u16 length_tag = Tag() == kStripOffsetsTag ? 0x0117 : 0x0202;
  // Only a shorter length trims: a missing entry, a failed read or a length of at least the copy
  // leaves it whole. For example, a 5000-byte copy with length 3200 keeps the first 3200 bytes.
  if (IsReal(Parent()) && Parent()->Find(exifkind::Entry(length_tag), length) == 0 && length->GetUnsigned(n) >= 0 &&
      n < Kept().size()) {
    // Copied out first because Keep assigns from its source pointer, which would otherwise point
    // into kept_ itself.
    const std::vector<u8> cut(Kept().begin(), Kept().begin() + n);
    Keep(cut.data(), n, KeptLittle());
    SetCount(n);
  }
  return 0;
}

i32 cExifIfdThumbnail::WriteEntry(cBinaryFileBase& file) {
  const bool little = ByteOrder();
  u8 record[kIfdEntrySize];
  Put16(record, Tag(), little);
  Put16(record + 2, 4, little);
  Put32(record + 4, 1, little);
  // Without bytes of its own (an offset outside the segment) the record keeps the offset read.
  Put32(record + 8, ValueSize() > 4 ? ValueField() : offset_as_read_, little);
  return WriteChecked(file, record, sizeof record);
}
