#include "album/BundleMaxSize.h"

#include <cmath>
#include <cstdlib>
#include <string>

void cDialogParamMaxSize::Reset() {
  mode_ = kPixels;
  limit_ = 1000;
  text_ = u"1000";
}

i32 cDialogParamMaxSize::Read() {
  limit_ = 0;
  // A number as the user types it, in the C locale: digits with one optional point, space
  // around it allowed; "1e3" or "12abc" is not a size.
  std::string ascii;
  for (char16_t c : text_) {
    if (c > 0x7f) return kInvalid;
    ascii.push_back(static_cast<char>(c));
  }
  const size_t first = ascii.find_first_not_of(" \t");
  const size_t last = ascii.find_last_not_of(" \t");
  if (first == std::string::npos) return kInvalid;
  ascii = ascii.substr(first, last - first + 1);
  int points = 0;
  int digits = 0;
  for (char c : ascii) {
    if (c == '.')
      ++points;
    else if (c >= '0' && c <= '9')
      ++digits;
    else
      return kInvalid;
  }
  if (points > 1 || digits == 0) return kInvalid;
  const double number = std::strtod(ascii.c_str(), nullptr);
  if (!(number > 0) || !std::isfinite(number)) return kInvalid;
  const double scale = mode_ == kKilobytes ? 1000.0 : mode_ == kMegabytes ? 1000000.0 : 1.0;
  const double value = number * scale;
  // Past any file or picture there is: no limit worth rounding.
  if (value > 9.0e15) return kInvalid;
  limit_ = static_cast<i64>(std::floor(value + 0.5));
  // Compared before rounding (99.6 pixels is not 100), with room for the binary form of a decimal
  // entry: 0.1 MB is 100000 bytes.
  const double minimum = static_cast<double>(mode_ == kPixels ? kMinimumPixels : kMinimumBytes);
  return value >= minimum - 1e-6 ? 0 : kInvalid;
}
