#pragma once
// The program's own paths use the backslash; the system's use '/'. These convert at the
// operating-system boundary (binary files, file storage, log): internal \home\ann\a.jpg is
// /home/ann/a.jpg on disk, as UTF-8 bytes.
#include <string>
#include <string_view>

// Internal (UTF-16, backslashes) to native (UTF-8, slashes).
std::string ToNativePath(std::u16string_view internal);
// Native to internal. A name that itself contains a backslash cannot be represented: answers false.
bool FromNativePath(std::string_view native, std::u16string& internal);
// Internal to the text shown to a user (UTF-16, the system's separators): every path a message,
// caption or tree shows goes through here.
std::u16string ShownPath(std::u16string_view internal);
