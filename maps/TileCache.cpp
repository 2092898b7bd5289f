// The disk tile cache's rules: paths, age and whole images.
#include "maps/TileCache.h"

#include <string>

namespace {

constexpr u8 kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::u16string Number(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

char16_t SeparatorOf(std::u16string_view folder) {
  return folder.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
}

u32 ReadBigEndian32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

// Walks the chunks: each length is distrusted and checked against what is left before it is
// skipped, so a body cut anywhere (even inside a chunk's data) is found.
bool IsWholePng(const u8* data, std::size_t size) {
  std::size_t at = sizeof(kPngSignature);
  while (size - at >= 12) {  // length, type and CRC of the smallest chunk
    const u32 length = ReadBigEndian32(data + at);
    const u8* type = data + at + 4;
    if (length > size - at - 12) return false;
    at += 12 + static_cast<std::size_t>(length);
    if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') return length == 0;
  }
  return false;
}

}  // namespace

std::u16string cTileCache::SourceFolder(std::u16string_view folder, std::u16string_view source) {
  const char16_t separator = SeparatorOf(folder);
  std::u16string out(folder);
  if (!out.empty() && out.back() != separator) out += separator;
  out += source;
  return out;
}

std::u16string cTileCache::TilePath(std::u16string_view folder, std::u16string_view source, int z, int x, int y) {
  const char16_t separator = SeparatorOf(folder);
  return SourceFolder(folder, source) + separator + Number(z) + separator + Number(x) + separator + Number(y) + u".png";
}

bool cTileCache::IsFresh(i64 ageSeconds, int days) {
  if (days <= 0) return false;
  return ageSeconds < static_cast<i64>(days) * kSecondsPerDay;
}

bool cTileCache::IsWholeImage(const u8* data, std::size_t size) {
  if (data == nullptr) return false;
  if (size >= sizeof(kPngSignature) + 12) {
    bool png = true;
    for (std::size_t i = 0; i < sizeof(kPngSignature); ++i) png = png && data[i] == kPngSignature[i];
    if (png) return IsWholePng(data, size);
  }
  // JPEG: start of image first, end of image last. A server's padding after EOI is not expected
  // from tile servers, so a body that does not end on EOI counts as cut off.
  return size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[size - 2] == 0xFF && data[size - 1] == 0xD9;
}
