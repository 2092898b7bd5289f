#pragma once
// Version numbers as the program writes them, "major.minor.build.flags": the first three parts
// decimal, the fourth three octal digits; each part is one byte of a 32-bit value, major in the
// highest byte and the flags in the lowest. Which of two versions is newer is decided by the three
// upper bytes alone: the flags say how a build was made, not which release it is.
// Plain functions without state; any thread.
#include <string_view>

#include "foundation/BaseDefs.h"

// Reads `text` (blanks around it allowed) into `out`: 0, or 0x900000e3 when it is not of that form
// (a part missing or extra, a part past one byte, a flags part that is not three octal digits);
// `out` is 0 then.
[[nodiscard]] i32 ParseVersionNumber(std::u16string_view text, u32& out);
// Whether `candidate` is a later release than `running` (flags ignored).
constexpr bool IsNewerVersion(u32 candidate, u32 running) { return (candidate >> 8) > (running >> 8); }
