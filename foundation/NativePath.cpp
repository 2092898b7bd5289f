/*
 * Converts between internal and native paths by swapping the separator after or before the UTF-8
 * conversion.
 */
#include "foundation/NativePath.h"

#include "foundation/TextConvert.h"

std::string ToNativePath(std::u16string_view internal) {
  std::string out = Utf16ToUtf8(internal);
  // Swapping single bytes is sound here because UTF-8 never uses the backslash byte inside a
  // multi-byte character.
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool FromNativePath(std::string_view native, std::u16string& internal) {
  internal.clear();
  if (native.find('\\') != std::string_view::npos) return false;
  (void)Utf8ToUtf16(native, internal);
  for (char16_t& c : internal)
    if (c == u'/') c = u'\\';
  return true;
}

std::u16string ShownPath(std::u16string_view internal) {
  std::u16string text(internal);
  for (char16_t& c : text)
    if (c == u'\\') c = u'/';
  return text;
}
