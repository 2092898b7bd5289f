#pragma once
// The 8-byte TIFF header at the start of the EXIF body: byte-order mark "II" or "MM", the number
// 42, the offset of the first directory. Callers guarantee 8 readable bytes at `bytes`.
// Free functions, callable from any thread (reports go through the UI-thread error reporter).
#include "foundation/BaseDefs.h"

constexpr u32 kTiffHeaderSize = 8;

// Not null, two equal bytes 'I' or 'M', first-directory offset (in that order) at least 8.
// The number 42 is not checked.
bool IsTiffHeader(const u8* bytes);
// The `little` flag: false only for "MM". Anything but "II"/"MM" reports "Invalid TIFF header".
bool TiffByteOrder(const u8* bytes);
// The first-directory offset, in the header's own byte order.
u32 FirstDirectoryOffset(const u8* bytes);
// bytes + the first-directory offset; the caller checks the offset against its buffer first.
const u8* FirstDirectory(const u8* bytes);
// "II", 42, offset 8 (49 49 2A 00 08 00 00 00); with `little` false the "MM" form. A rewrite
// that keeps a maker note in place may put the first directory elsewhere: `first` says where.
void WriteTiffHeader(u8* bytes, bool little = true, u32 first = kTiffHeaderSize);
