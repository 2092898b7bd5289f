/*
 * Reads and writes Windows text tags as little-endian UTF-16 while reusing cExifIfdString's
 * keep-or-encode scheme; only the byte decoding, EncodeText and the one-byte type differ.
 */
#include "exif/ExifIfdStringU16.h"

#include "foundation/Modules.h"

GB_MODULE(ExifIfdStringU16)

namespace {

std::u16string DecodeUtf16Le(const u8* bytes, u32 count) {
  std::u16string out;
  // Both bytes of a character must lie within count, so an odd last byte is ignored; for example,
  // count 5 reads at most two characters.
  for (u32 i = 0; i + 1 < count; i += 2) {
    const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

}  // namespace

cExifIfdStringU16::cExifIfdStringU16(u16 tag) : cExifIfdString(tag, 1, eEntryKind::kStringU16) {
  // The base constructor encoded the text with the ascii EncodeText; storing again gives the two
  // zero bytes of an empty UTF-16 text.
  StoreText(std::u16string());
  UpdateDebugName();
}

i32 cExifIfdStringU16::Decode(const u8* bytes) {
  sEntryHeader header;
  const i32 used = DecodeHeader(bytes, header);
  if (used < 0) return used;
  // StoreText forgets what was read and sets a new count: both are restored.
  const std::vector<u8> kept = Kept();
  const u32 count = Count();
  StoreText(DecodeUtf16Le(header.value, header.size));
  SetCount(count);
  // The kept bytes are labelled with the current byte order; with SwapUnit 1, KeptBytes does not
  // turn them round.
  Keep(kept.data(), static_cast<u32>(kept.size()), ByteOrder());
  return used;
}

i32 cExifIfdStringU16::SetBytes(const u8* bytes, u32 count) {
  if (bytes == nullptr) return rc::kFail;
  StoreText(DecodeUtf16Le(bytes, count));
  return 0;
}

std::vector<u8> cExifIfdStringU16::EncodeText() const {
  std::vector<u8> out;
  out.reserve(Text().size() * 2 + 2);
  for (char16_t c : Text()) {
    out.push_back(static_cast<u8>(c & 0xFF));
    out.push_back(static_cast<u8>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

void cExifIfdStringU16::PrepareLayout() {
  if (HasKeptBytes()) return;
  if (TypeSizeQuiet(Type()) != 1) SetType(1);
  // RawBytes is encoded_ here, since kept bytes returned above, and count is in bytes: "Hi" gives
  // 2 x 2 + 2 = 6.
  SetCount(static_cast<u32>(RawBytes().size()));
}
