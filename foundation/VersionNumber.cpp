#include "foundation/VersionNumber.h"

#include "foundation/Modules.h"
#include "foundation/RetCode.h"

GB_MODULE(VersionNumber)

namespace {

constexpr int kParts = 4;
constexpr size_t kFlagsDigits = 3;
// The decimal parts are read as bytes; a longer run of digits cannot be one and is refused early.
constexpr size_t kMaxDecimalDigits = 3;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// One part in `base` (10 or 8): the byte's value, or -1.
int PartValue(std::u16string_view part, int base, size_t maxDigits) {
  if (part.empty() || part.size() > maxDigits) return -1;
  int value = 0;
  for (char16_t c : part) {
    const int digit = c - u'0';
    if (digit < 0 || digit >= base) return -1;
    value = value * base + digit;
  }
  return value <= 0xff ? value : -1;
}

}  // namespace

i32 ParseVersionNumber(std::u16string_view text, u32& out) {
  out = 0;
  text = Trimmed(text);
  u32 value = 0;
  for (int i = 0; i < kParts; ++i) {
    const size_t dot = text.find(u'.');
    const bool last = i == kParts - 1;
    if (last != (dot == std::u16string_view::npos)) return rc::kInvalid;
    const std::u16string_view part = last ? text : text.substr(0, dot);
    // The flags are always written with three digits: a shorter part is another notation.
    if (last && part.size() != kFlagsDigits) return rc::kInvalid;
    const int byte = last ? PartValue(part, 8, kFlagsDigits) : PartValue(part, 10, kMaxDecimalDigits);
    if (byte < 0) return rc::kInvalid;
    value = (value << 8) | static_cast<u32>(byte);
    if (!last) text.remove_prefix(dot + 1);
  }
  out = value;
  return 0;
}
