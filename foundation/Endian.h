#pragma once
// Byte-order helpers: two or four bytes in memory to 16- or 32-bit numbers and back. `little`
// means least significant byte first (the TIFF "II" order); otherwise most significant first
// ("MM", and the JPEG length fields). Callers guarantee that the bytes exist; these never check.
// Pure functions, callable from any thread.
#include "foundation/BaseDefs.h"

inline u8 Get8(const u8* bytes) { return bytes[0]; }

inline u16 Get16(const u8* bytes, bool little) {
  return little ? static_cast<u16>(bytes[0] | (bytes[1] << 8)) : static_cast<u16>((bytes[0] << 8) | bytes[1]);
}

inline u16 Get16BigEndian(const u8* bytes) { return Get16(bytes, false); }

inline u32 Get32(const u8* bytes, bool little) {
  if (little)
    return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) | (static_cast<u32>(bytes[2]) << 16) |
           (static_cast<u32>(bytes[3]) << 24);
  return (static_cast<u32>(bytes[0]) << 24) | (static_cast<u32>(bytes[1]) << 16) | (static_cast<u32>(bytes[2]) << 8) |
         static_cast<u32>(bytes[3]);
}

// Stores the low 16 bits of `value`.
inline void Put16(u8* bytes, u32 value, bool little) {
  const u8 lo = static_cast<u8>(value), hi = static_cast<u8>(value >> 8);
  bytes[0] = little ? lo : hi;
  bytes[1] = little ? hi : lo;
}

inline void Put16BigEndian(u8* bytes, u32 value) { Put16(bytes, value, false); }

inline void Put32(u8* bytes, u32 value, bool little) {
  for (int i = 0; i < 4; ++i) {
    const int shift = little ? 8 * i : 8 * (3 - i);
    bytes[i] = static_cast<u8>(value >> shift);
  }
}

// Reverses each element of `size` bytes (2, 4 or 8) in place; the byte-order change of an array.
inline void SwapElements(u8* bytes, u32 count, u32 size) {
  if (size < 2) return;
  for (u32 e = 0; e < count; ++e) {
    u8* p = bytes + static_cast<size_t>(e) * size;
    for (u32 i = 0; i < size / 2; ++i) {
      const u8 t = p[i];
      p[i] = p[size - 1 - i];
      p[size - 1 - i] = t;
    }
  }
}
