#pragma once
// Character references (&#233; &#xE9;): their numbers, read the same way by the markup reader and
// by the narrative's HTML reader. Plain functions; any thread.
#include <cstddef>

#include "foundation/BaseDefs.h"

// A character reference's number, read from its first digit at `p` in `t[0..n)`. `digits` is 0
// when there is none; a number beyond the code space stays above 0x10FFFF instead of wrapping.
struct sReferenceNumber {
  u32 code = 0;
  size_t digits = 0;
  size_t end = 0;
};

inline sReferenceNumber ReadReferenceNumber(const char16_t* t, size_t n, size_t p, u32 base) {
  sReferenceNumber r;
  for (; p < n; ++p, ++r.digits) {
    const char16_t d = t[p];
    u32 v;
    if (d >= u'0' && d <= u'9')
      v = d - u'0';
    else if (base == 16 && d >= u'a' && d <= u'f')
      v = d - u'a' + 10;
    else if (base == 16 && d >= u'A' && d <= u'F')
      v = d - u'A' + 10;
    else
      break;
    if (r.code <= 0x10FFFF) r.code = r.code * base + v;
  }
  r.end = p;
  return r;
}
