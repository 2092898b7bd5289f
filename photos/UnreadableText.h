#pragma once
// The status line's note on files that were offered as photos but could not be read: the log
// names each of them, the status line only says how many and where to look.
#include <string>

#include "foundation/NumberText.h"

inline std::u16string UnreadableFilesText(int count) {
  return DecimalText(count) + (count == 1 ? u" file" : u" files") + u" could not be read: see the log";
}
