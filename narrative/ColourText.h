#pragma once
// The colour notation of the narrative's HTML: a keyword of the narrative's own colour table
// (CSS keywords with this table's spellings; oldlace is listed as "Null") or "#RRGGBB".
// Plain functions over constant data; any thread.
#include <string>
#include <string_view>

#include "foundation/RetCode.h"

// The first table keyword whose value equals `argb` (alpha included), else "#" and the red, green
// and blue bytes in upper-case hexadecimal. Answers 0.
i32 ColourToText(u32 argb, std::u16string& out);
// "#" and hexadecimal digits (lower 24 bits, alpha 0xFF) or a keyword in any case. Answers 0, or
// 0x900000e3 for empty, unreadable or unknown text (`out` is then left alone).
[[nodiscard]] i32 TextToColour(std::u16string_view text, u32& out);
int ColourTableSize();
