/*
 * Converts between colour text and 32-bit ARGB values. ParseColor accepts either '#' followed by
 * hex digits or a name from the fixed table, matched without regard to ASCII case. ColorName goes
 * the other way, answering the first table name whose value matches exactly, or otherwise a '#'
 * form built from the red, green and blue bytes. Both walk the table linearly from the start, so
 * table order decides which name a shared value gets; nothing keeps state between calls.
 */
#include "foundation/ColorNames.h"

#include <string_view>

namespace {

// One table entry: the keyword as written in the table and its value with alpha in the top byte.
struct sColorName {
  const char16_t* name;
  u32 argb;
};

// The colour keywords of CSS and SVG, alphabetical; where two names share a value the first wins
// in ColorName.
constexpr sColorName kColors[] = {
    {u"AliceBlue", 0xFFF0F8FFu},
    {u"AntiqueWhite", 0xFFFAEBD7u},
    {u"Aqua", 0xFF00FFFFu},
    {u"Aquamarine", 0xFF7FFFD4u},
    {u"Azure", 0xFFF0FFFFu},
    {u"Beige", 0xFFF5F5DCu},
    {u"Bisque", 0xFFFFE4C4u},
    {u"Black", 0xFF000000u},
    {u"BlanchedAlmond", 0xFFFFEBCDu},
    {u"Blue", 0xFF0000FFu},
    {u"BlueViolet", 0xFF8A2BE2u},
    {u"Brown", 0xFFA52A2Au},
    {u"BurlyWood", 0xFFDEB887u},
    {u"CadetBlue", 0xFF5F9EA0u},
    {u"Chartreuse", 0xFF7FFF00u},
    {u"Chocolate", 0xFFD2691Eu},
    {u"Coral", 0xFFFF7F50u},
    {u"CornflowerBlue", 0xFF6495EDu},
    {u"Cornsilk", 0xFFFFF8DCu},
    {u"Crimson", 0xFFDC143Cu},
    {u"Cyan", 0xFF00FFFFu},
    {u"DarkBlue", 0xFF00008Bu},
    {u"DarkCyan", 0xFF008B8Bu},
    {u"DarkGoldenRod", 0xFFB8860Bu},
    {u"DarkGray", 0xFFA9A9A9u},
    {u"DarkGrey", 0xFFA9A9A9u},
    {u"DarkGreen", 0xFF006400u},
    {u"DarkKhaki", 0xFFBDB76Bu},
    {u"DarkMagenta", 0xFF8B008Bu},
    {u"DarkOliveGreen", 0xFF556B2Fu},
    {u"DarkOrange", 0xFFFF8C00u},
    {u"DarkOrchid", 0xFF9932CCu},
    {u"DarkRed", 0xFF8B0000u},
    {u"DarkSalmon", 0xFFE9967Au},
    {u"DarkSeaGreen", 0xFF8FBC8Fu},
    {u"DarkSlateBlue", 0xFF483D8Bu},
    {u"DarkSlateGray", 0xFF2F4F4Fu},
    {u"DarkSlateGrey", 0xFF2F4F4Fu},
    {u"DarkTurquoise", 0xFF00CED1u},
    {u"DarkViolet", 0xFF9400D3u},
    {u"DeepPink", 0xFFFF1493u},
    {u"DeepSkyBlue", 0xFF00BFFFu},
    {u"DimGray", 0xFF696969u},
    {u"DimGrey", 0xFF696969u},
    {u"DodgerBlue", 0xFF1E90FFu},
    {u"FireBrick", 0xFFB22222u},
    {u"FloralWhite", 0xFFFFFAF0u},
    {u"ForestGreen", 0xFF228B22u},
    {u"Fuchsia", 0xFFFF00FFu},
    {u"Gainsboro", 0xFFDCDCDCu},
    {u"GhostWhite", 0xFFF8F8FFu},
    {u"Gold", 0xFFFFD700u},
    {u"GoldenRod", 0xFFDAA520u},
    {u"Gray", 0xFF808080u},
    {u"Grey", 0xFF808080u},
    {u"Green", 0xFF008000u},
    {u"GreenYellow", 0xFFADFF2Fu},
    {u"HoneyDew", 0xFFF0FFF0u},
    {u"HotPink", 0xFFFF69B4u},
    {u"IndianRed", 0xFFCD5C5Cu},
    {u"Indigo", 0xFF4B0082u},
    {u"Ivory", 0xFFFFFFF0u},
    {u"Khaki", 0xFFF0E68Cu},
    {u"Lavender", 0xFFE6E6FAu},
    {u"LavenderBlush", 0xFFFFF0F5u},
    {u"LawnGreen", 0xFF7CFC00u},
    {u"LemonChiffon", 0xFFFFFACDu},
    {u"LightBlue", 0xFFADD8E6u},
    {u"LightCoral", 0xFFF08080u},
    {u"LightCyan", 0xFFE0FFFFu},
    {u"LightGoldenRodYellow", 0xFFFAFAD2u},
    {u"LightGray", 0xFFD3D3D3u},
    {u"LightGrey", 0xFFD3D3D3u},
    {u"LightGreen", 0xFF90EE90u},
    {u"LightPink", 0xFFFFB6C1u},
    {u"LightSalmon", 0xFFFFA07Au},
    {u"LightSeaGreen", 0xFF20B2AAu},
    {u"LightSkyBlue", 0xFF87CEFAu},
    {u"LightSlateGray", 0xFF778899u},
    {u"LightSlateGrey", 0xFF778899u},
    {u"LightSteelBlue", 0xFFB0C4DEu},
    {u"LightYellow", 0xFFFFFFE0u},
    {u"Lime", 0xFF00FF00u},
    {u"LimeGreen", 0xFF32CD32u},
    {u"Linen", 0xFFFAF0E6u},
    {u"Magenta", 0xFFFF00FFu},
    {u"Maroon", 0xFF800000u},
    {u"MediumAquaMarine", 0xFF66CDAAu},
    {u"MediumBlue", 0xFF0000CDu},
    {u"MediumOrchid", 0xFFBA55D3u},
    {u"MediumPurple", 0xFF9370DBu},
    {u"MediumSeaGreen", 0xFF3CB371u},
    {u"MediumSlateBlue", 0xFF7B68EEu},
    {u"MediumSpringGreen", 0xFF00FA9Au},
    {u"MediumTurquoise", 0xFF48D1CCu},
    {u"MediumVioletRed", 0xFFC71585u},
    {u"MidnightBlue", 0xFF191970u},
    {u"MintCream", 0xFFF5FFFAu},
    {u"MistyRose", 0xFFFFE4E1u},
    {u"Moccasin", 0xFFFFE4B5u},
    {u"NavajoWhite", 0xFFFFDEADu},
    {u"Navy", 0xFF000080u},
    {u"OldLace", 0xFFFDF5E6u},
    {u"Olive", 0xFF808000u},
    {u"OliveDrab", 0xFF6B8E23u},
    {u"Orange", 0xFFFFA500u},
    {u"OrangeRed", 0xFFFF4500u},
    {u"Orchid", 0xFFDA70D6u},
    {u"PaleGoldenRod", 0xFFEEE8AAu},
    {u"PaleGreen", 0xFF98FB98u},
    {u"PaleTurquoise", 0xFFAFEEEEu},
    {u"PaleVioletRed", 0xFFDB7093u},
    {u"PapayaWhip", 0xFFFFEFD5u},
    {u"PeachPuff", 0xFFFFDAB9u},
    {u"Peru", 0xFFCD853Fu},
    {u"Pink", 0xFFFFC0CBu},
    {u"Plum", 0xFFDDA0DDu},
    {u"PowderBlue", 0xFFB0E0E6u},
    {u"Purple", 0xFF800080u},
    {u"Red", 0xFFFF0000u},
    {u"RosyBrown", 0xFFBC8F8Fu},
    {u"RoyalBlue", 0xFF4169E1u},
    {u"SaddleBrown", 0xFF8B4513u},
    {u"Salmon", 0xFFFA8072u},
    {u"SandyBrown", 0xFFF4A460u},
    {u"SeaGreen", 0xFF2E8B57u},
    {u"SeaShell", 0xFFFFF5EEu},
    {u"Sienna", 0xFFA0522Du},
    {u"Silver", 0xFFC0C0C0u},
    {u"SkyBlue", 0xFF87CEEBu},
    {u"SlateBlue", 0xFF6A5ACDu},
    {u"SlateGray", 0xFF708090u},
    {u"SlateGrey", 0xFF708090u},
    {u"Snow", 0xFFFFFAFAu},
    {u"SpringGreen", 0xFF00FF7Fu},
    {u"SteelBlue", 0xFF4682B4u},
    {u"Tan", 0xFFD2B48Cu},
    {u"Teal", 0xFF008080u},
    {u"Thistle", 0xFFD8BFD8u},
    {u"Tomato", 0xFFFF6347u},
    {u"Turquoise", 0xFF40E0D0u},
    {u"Violet", 0xFFEE82EEu},
    {u"Wheat", 0xFFF5DEB3u},
    {u"White", 0xFFFFFFFFu},
    {u"WhiteSmoke", 0xFFF5F5F5u},
    {u"Yellow", 0xFFFFFF00u},
    {u"YellowGreen", 0xFF9ACD32u},
};
// Keeps the table at exactly 147 entries; ColorCount reports this same figure.
static_assert(sizeof(kColors) / sizeof(kColors[0]) == 147);

// ASCII-only folding: 'A' (65) + 32 gives 'a' (97); every other code unit, including accented
// letters, is left unchanged.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Different lengths fail at once, so a name never matches by prefix: "Red" does not match "RedX".
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Answers -1 for anything that is not a hex digit, which ParseColor treats as invalid input.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

int ColorCount() { return static_cast<int>(sizeof(kColors) / sizeof(kColors[0])); }

i32 ParseColor(std::u16string_view text, u32& out) {
  // Empty text is neither a hex form nor a name.
  if (text.empty()) return rc::kInvalid;
  if (text[0] == u'#') {
    // A lone '#' has no digits to read.
    if (text.size() == 1) return rc::kInvalid;
    u32 value = 0;
    // Every digit shifts the value left by 4 bits, so bits above 32 are lost and only the last six
    // digits reach the result; "#12345678" gives 0x12345678 and then 0xFF345678.
    for (char16_t c : text.substr(1)) {
      const int d = HexDigit(c);
      if (d < 0) return rc::kInvalid;
      value = (value << 4) | static_cast<u32>(d);
    }
    // Alpha is always forced to 0xFF and only the low 24 bits are kept; fewer than six digits fill
    // from the right, so "#80" gives 0xFF000080, the value of Navy.
    out = 0xFF000000u | (value & 0x00FFFFFFu);
    return 0;
  }
  // Linear search in table order; "grey" and "GRAY" both succeed because matching folds ASCII
  // case.
  for (const sColorName& c : kColors) {
    if (EqualNoCase(text, c.name)) {
      out = c.argb;
      return 0;
    }
  }
  // Neither a valid hex form nor a known name; `out` is left untouched.
  return rc::kInvalid;
}

i32 ColorName(u32 argb, std::u16string& out) {
  // The first match wins, so 0xFF00FFFF answers "Aqua" rather than "Cyan" and 0xFFA9A9A9 answers
  // "DarkGray" rather than "DarkGrey".
  for (const sColorName& c : kColors) {
    if (c.argb == argb) {
      out = c.name;
      return 0;
    }
  }
  // Every table value has alpha 0xFF, so any other alpha falls through to here; the alpha byte is
  // dropped, so 0x80FF0000 is written from FF, 00 and 00.
  out = u"#" + HexText((argb >> 16) & 0xff, 2) + HexText((argb >> 8) & 0xff, 2) + HexText(argb & 0xff, 2);
  // Always succeeds, because the hex form covers every value without a name.
  return 0;
}
