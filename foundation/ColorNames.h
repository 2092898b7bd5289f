#pragma once
// The 147 colour keywords of CSS and SVG with their ARGB values, used by track files and the
// narrative's HTML.
#include <string>
#include <string_view>

#include "foundation/NumberText.h"
#include "foundation/RetCode.h"

// "#rrggbb" (any number of hex digits, lower 24 bits kept) or a keyword, without regard to case.
// Answers 0, or 0x900000e3 for empty, malformed or unknown text.
[[nodiscard]] i32 ParseColor(std::u16string_view text, u32& out);
// The first keyword with exactly this value, else "#RRGGBB". Answers 0.
i32 ColorName(u32 argb, std::u16string& out);
int ColorCount();
