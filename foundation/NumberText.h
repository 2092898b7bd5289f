#pragma once
// Locale-independent number formatting for texts that end up in logs and files.
#include <string>

#include "foundation/BaseDefs.h"

std::u16string DecimalText(i64 value);
std::u16string UnsignedText(u64 value);
// Upper-case hexadecimal digits, zero-padded to `width` digits.
std::u16string HexText(u64 value, int width = 1);
// Plain ASCII to UTF-16 (for literals and numbers produced by the C library).
std::u16string AsciiToU16(const char* text);
