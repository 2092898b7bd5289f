/*
 * Builds decimal and hexadecimal digits into a small buffer, lowest digit first, and copies them
 * out in reverse.
 */
#include "foundation/NumberText.h"

std::u16string UnsignedText(u64 value) {
  char16_t buf[24];
  int n = 0;
  // The do loop writes one digit for zero, so 0 gives "0", and 24 places hold the 20 digits of the
  // largest u64.
  do {
    buf[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::u16string out;
  while (n > 0) out.push_back(buf[--n]);
  return out;
}

std::u16string DecimalText(i64 value) {
  if (value >= 0) return UnsignedText(static_cast<u64>(value));
  // Negate in unsigned arithmetic so the smallest i64 does not overflow.
  return u"-" + UnsignedText(0 - static_cast<u64>(value));
}

std::u16string HexText(u64 value, int width) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  char16_t buf[16];
  int n = 0;
  do {
    buf[n++] = kDigits[value & 0xf];
    value >>= 4;
  } while (value != 0);
  std::u16string out;
  // Padding only widens the text: HexText(0x1A, 4) gives 001A, while HexText(0x1234, 2) still
  // gives 1234.
  for (int pad = width - n; pad > 0; --pad) out.push_back(u'0');
  while (n > 0) out.push_back(buf[--n]);
  return out;
}

std::u16string AsciiToU16(const char* text) {
  std::u16string out;
  if (text == nullptr) return out;
  for (; *text; ++text) out.push_back(static_cast<unsigned char>(*text));
  return out;
}
