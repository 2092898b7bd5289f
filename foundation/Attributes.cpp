/*
 * Compares and resets the text attribute values. Equality is loose on font family and size,
 * ordering goes strictly field by field, and Nothing() sets every field to zero or empty,
 * including those the defaults fill.
 */
#include "foundation/Attributes.h"

#include "foundation/Modules.h"

GB_MODULE(Attributes)

bool sFont::operator==(const sFont& other) const {
  // Example: {"", 0} equals {"Arial", 14} when style and both colours agree, since an empty or
  // zero side matches anything.
  const bool family_ok = family.empty() || other.family.empty() || family == other.family;
  const bool size_ok = size == 0 || other.size == 0 || size == other.size;
  return family_ok && size_ok && style == other.style && foreground == other.foreground &&
         background == other.background;
}

// Style, height and baseline take no part here, so fonts that differ only in those order as
// equivalent.
bool sFont::operator<(const sFont& other) const {
  if (family != other.family) return family < other.family;
  if (size != other.size) return size < other.size;
  if (foreground != other.foreground) return foreground < other.foreground;
  return background < other.background;
}

bool sAttributes::operator==(const sAttributes& other) const {
  return font == other.font && reserved_a == other.reserved_a && alignment == other.alignment &&
         reserved_b == other.reserved_b && reserved_c == other.reserved_c;
}

sAttributes sAttributes::Nothing() {
  sAttributes a;
  a.font.family.clear();
  a.font.size = 0;
  a.font.style = 0;
  a.font.height = 0;
  a.font.baseline = 0;
  a.font.foreground = 0;
  a.font.background = 0;
  a.reserved_a = 0;
  a.alignment = kAlignNone;
  a.reserved_b = 0;
  a.reserved_c = 0;
  return a;
}
