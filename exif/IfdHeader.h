#pragma once
// TIFF value types and the decoding and bounds check of one 12-byte directory entry (tag, type,
// count, value-or-offset). Every offset and count comes from the file and is distrusted: sizes are
// computed in 64 bits and every value range is checked against the segment body before use.
// Free functions; UI thread (reports go through the error reporter).
#include "foundation/BaseDefs.h"

class cExifBase;

constexpr u32 kIfdEntrySize = 12;

struct sValueType {
  u16 code;
  const char16_t* name;
  u8 size;       // bytes per element
  u8 swap_unit;  // bytes per number inside an element (a rational is two 32-bit numbers)
};

// The types 0..12; codes 1 to 12 are valid.
constexpr sValueType kValueTypes[] = {
    {0, u"invalid", 0, 0},    {1, u"u8", 1, 1},       {2, u"ascii", 1, 1},     {3, u"u16", 2, 2}, {4, u"u32", 4, 4},
    {5, u"uRational", 8, 4},  {6, u"i8", 1, 1},       {7, u"undefined", 1, 1}, {8, u"i16", 2, 2}, {9, u"i32", 4, 4},
    {10, u"sRational", 8, 4}, {11, u"float32", 4, 4}, {12, u"float64", 8, 8},
};

constexpr bool IsValidType(u32 code) { return code >= 1 && code <= 12; }
// The element size; an invalid code reports "Invalid type" and answers 4.
u32 TypeSize(u32 code);
// The element size without a report (0 for an invalid code).
constexpr u32 TypeSizeQuiet(u32 code) { return IsValidType(code) ? kValueTypes[code].size : 0; }
constexpr u32 TypeSwapUnit(u32 code) { return IsValidType(code) ? kValueTypes[code].swap_unit : 1; }
const char16_t* TypeName(u32 code);

// One decoded entry header.
struct sEntryHeader {
  u16 tag = 0;
  u16 type = 0;
  u32 count = 0;
  u32 field = 0;              // the value-or-offset field as a number
  u32 size = 0;               // count x element size, known to fit the body
  const u8* value = nullptr;  // where the value's bytes are (inside the entry or the body)
};

// Decodes the entry at `entry` in the byte order of `directory`; the value range is checked
// against directory's TiffBase()..DataEnd(). Fails with "Invalid type" or "Invalid data pointer".
// A value that ends exactly at the end of the body is accepted.
[[nodiscard]] i32 DecodeEntryHeader(const u8* entry, const cExifBase& directory, sEntryHeader& out);
// The bounds check before an entry is decoded: the 12 bytes end before the end of the body and the
// header decodes; otherwise "Invalid IFD" and 0x80000000.
[[nodiscard]] i32 CheckEntry(const u8* entry, const cExifBase& directory, sEntryHeader& out);
// The entries of the "IfdHeader" error table, in its order.
enum eIfdHeaderError : u32 {
  kIfdHeaderSignedSize,
  kIfdHeaderUnsignedSize,
  kIfdHeaderInvalidType,
  kIfdHeaderInvalidIfd,
  kIfdHeaderInvalidDataPointer,
  kIfdHeaderErrorCount
};
// Reports error `index` of the "IfdHeader" table.
i32 ReportIfdHeaderError(eIfdHeaderError index);
