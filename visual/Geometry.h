#pragma once
// Integer points and rectangles of the visual layer (pixels, 32-bit signed). Plain values.
#include "foundation/BaseDefs.h"

struct sPoint {
  i32 x = 0;
  i32 y = 0;
  bool operator==(const sPoint&) const = default;
};

struct sRect {
  i32 x = 0;
  i32 y = 0;
  i32 width = 0;
  i32 height = 0;
  bool Contains(sPoint p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  bool operator==(const sRect&) const = default;
};
