/*
 * Holds an ascii entry as UTF-16 text while keeping the file's bytes. Decode keeps the bytes
 * through DecodeHeader and decodes them up to the first zero. Each setter goes through StoreText,
 * which drops the kept bytes and re-encodes the text into encoded_. RawBytes, ValueBytes and
 * PrepareLayout all prefer the kept bytes, so an unchanged value is written as read; otherwise
 * encoded_ is written, with type and count adjusted to it.
 */
#include "exif/ExifIfdString.h"

#include <algorithm>
#include <cstring>

#include "foundation/Modules.h"
#include "foundation/TextConvert.h"

GB_MODULE(ExifIfdString)

namespace {

// Bytes up to the first zero, at most `count`.
std::string_view UpToZero(const u8* bytes, u32 count) {
  // A value with no zero byte ends at `count` bytes, which is what find returns then.
  const u8* end = std::find(bytes, bytes + count, u8{0});
  return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - bytes)};
}

}  // namespace

cExifIfdString::cExifIfdString(u16 tag) : cExifIfdString(tag, 2, eEntryKind::kString) {}

cExifIfdString::cExifIfdString(u16 tag, u16 type, eEntryKind kind) : cExifIfdValue(tag, type, kind) {
  // In a constructor this virtual call reaches this class's EncodeText, so an empty text gives a
  // single zero byte; cExifIfdStringU16 stores its text again afterwards.
  encoded_ = EncodeText();
  UpdateDebugName();
}

i32 cExifIfdString::Decode(const u8* bytes) {
  sEntryHeader header;
  const i32 used = DecodeHeader(bytes, header);
  if (used < 0) return used;
  text_.clear();
  // Text that is not UTF-8 is shown as far as it decodes; its bytes are kept as they are.
  Utf8ToUtf16(UpToZero(header.value, header.size), text_);
  return used;
}

i32 cExifIfdString::GetText(std::u16string& out) const {
  out = text_;
  return 0;
}

std::span<const u8> cExifIfdString::RawBytes() const {
  if (HasKeptBytes()) return Kept();
  return encoded_;
}

void cExifIfdString::StoreText(std::u16string text) {
  text_ = std::move(text);
  DropKept();
  encoded_ = EncodeText();
  // Count follows here only for one-byte types; a wider type is left to PrepareLayout, which turns
  // it into ascii first. For example, "ab" encodes to 3 bytes, so count 3.
  if (TypeSizeQuiet(Type()) == 1) SetCount(static_cast<u32>(encoded_.size()));
}

i32 cExifIfdString::SetText(const char* text) {
  if (text == nullptr) return rc::kFail;
  std::u16string decoded;
  Utf8ToUtf16(text, decoded);
  StoreText(std::move(decoded));
  return 0;
}

i32 cExifIfdString::SetText(const std::u16string& text) {
  StoreText(text);
  return 0;
}

i32 cExifIfdString::SetBytes(const u8* bytes, u32 count) {
  if (bytes == nullptr) return rc::kFail;
  std::u16string decoded;
  Utf8ToUtf16(UpToZero(bytes, count), decoded);
  StoreText(std::move(decoded));
  return 0;
}

std::vector<u8> cExifIfdString::EncodeText() const {
  const std::string utf8 = Utf16ToUtf8(text_);
  std::vector<u8> out(utf8.begin(), utf8.end());
  out.push_back(0);
  return out;
}

void cExifIfdString::PrepareLayout() {
  if (HasKeptBytes()) return;
  // With a wider element, count would be a number of elements rather than bytes, so the entry
  // becomes ascii.
  if (TypeSizeQuiet(Type()) != 1) SetType(2);
  SetCount(static_cast<u32>(encoded_.size()));
}

std::vector<u8> cExifIfdString::ValueBytes(bool little) const {
  if (HasKeptBytes()) return KeptBytes(little);
  return encoded_;
}
