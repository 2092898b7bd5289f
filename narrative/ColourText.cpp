/*
 * Converts colours between 32-bit ARGB values and the narrative's text notation through one
 * constant table of 147 keywords. ColourToText scans the table in order for an exact value and
 * otherwise writes "#" with six upper-case hex digits; TextToColour takes "#" with hex digits, or
 * a keyword in any case, and scans the same table. Because both directions share the table, its
 * order decides which spelling a shared value is written with. No state is kept beyond the
 * constant data.
 */
#include "narrative/ColourText.h"

#include <iterator>

#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "foundation/SubString.h"

GB_MODULE(ColourText)

namespace {

// One keyword and the full ARGB value it stands for; every entry in the table has alpha 0xFF.
struct sColourName {
  const char16_t* name;
  u32 argb;
};

// The order matters: where two keywords share a value, the first is the one written (Aqua, not
// Cyan; the -Gray spellings, not -Grey). Narratives written by earlier versions use these spellings.
constexpr sColourName kColours[] = {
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
    {u"Burlywood", 0xFFDEB887u},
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
    {u"DarkGoldenrod", 0xFFB8860Bu},
    {u"DarkGray", 0xFFA9A9A9u},
    {u"DarkGreen", 0xFF006400u},
    {u"DarkGrey", 0xFFA9A9A9u},
    {u"DarkKhaki", 0xFFBDB76Bu},
    {u"DarkMagenta", 0xFF8B008Bu},
    {u"DarkOlivegreen", 0xFF556B2Fu},
    {u"DarkOrange", 0xFFFF8C00u},
    {u"DarkOrchid", 0xFF9932CCu},
    {u"DarkRed", 0xFF8B0000u},
    {u"DarkSalmon", 0xFFE9967Au},
    {u"DarkSeagreen", 0xFF8FBC8Fu},
    {u"DarkSlateblue", 0xFF483D8Bu},
    {u"DarkSlategray", 0xFF2F4F4Fu},
    {u"DarkSlategrey", 0xFF2F4F4Fu},
    {u"DarkTurquoise", 0xFF00CED1u},
    {u"DarkViolet", 0xFF9400D3u},
    {u"DeepPink", 0xFFFF1493u},
    {u"DeepSkyblue", 0xFF00BFFFu},
    {u"DimGray", 0xFF696969u},
    {u"DimGrey", 0xFF696969u},
    {u"DodgerBlue", 0xFF1E90FFu},
    {u"Firebrick", 0xFFB22222u},
    {u"FloralWhite", 0xFFFFFAF0u},
    {u"ForestGreen", 0xFF228B22u},
    {u"Fuchsia", 0xFFFF00FFu},
    {u"Gainsboro", 0xFFDCDCDCu},
    {u"GhostWhite", 0xFFF8F8FFu},
    {u"Gold", 0xFFFFD700u},
    {u"Goldenrod", 0xFFDAA520u},
    {u"Gray", 0xFF808080u},
    {u"Green", 0xFF008000u},
    {u"GreenYellow", 0xFFADFF2Fu},
    {u"Grey", 0xFF808080u},
    {u"Honeydew", 0xFFF0FFF0u},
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
    {u"Lightcyan", 0xFFE0FFFFu},
    {u"LightGoldenrodYellow", 0xFFFAFAD2u},
    {u"LightGray", 0xFFD3D3D3u},
    {u"LightGreen", 0xFF90EE90u},
    {u"LightGrey", 0xFFD3D3D3u},
    {u"LightPink", 0xFFFFB6C1u},
    {u"LightSalmon", 0xFFFFA07Au},
    {u"LightSeagreen", 0xFF20B2AAu},
    {u"LightSkyblue", 0xFF87CEFAu},
    {u"LightSlategray", 0xFF778899u},
    {u"LightSlategrey", 0xFF778899u},
    {u"LightSteelblue", 0xFFB0C4DEu},
    {u"LightYellow", 0xFFFFFFE0u},
    {u"Lime", 0xFF00FF00u},
    {u"LimeGreen", 0xFF32CD32u},
    {u"Linen", 0xFFFAF0E6u},
    {u"Magenta", 0xFFFF00FFu},
    {u"Maroon", 0xFF800000u},
    {u"MediumAquamarine", 0xFF66CDAAu},
    {u"MediumBlue", 0xFF0000CDu},
    {u"MediumOrchid", 0xFFBA55D3u},
    {u"MediumPurple", 0xFF9370DBu},
    {u"MediumSeagreen", 0xFF3CB371u},
    {u"MediumSlateblue", 0xFF7B68EEu},
    {u"MediumSpringgreen", 0xFF00FA9Au},
    {u"MediumTurquoise", 0xFF48D1CCu},
    {u"MediumVioletRed", 0xFFC71585u},
    {u"MidnightBlue", 0xFF191970u},
    {u"MintCream", 0xFFF5FFFAu},
    {u"MistyRose", 0xFFFFE4E1u},
    {u"Moccasin", 0xFFFFE4B5u},
    {u"NavajoWhite", 0xFFFFDEADu},
    {u"Navy", 0xFF000080u},
    {u"Null", 0xFFFDF5E6u},
    {u"Olive", 0xFF808000u},
    {u"OliveDrab", 0xFF6B8E23u},
    {u"Orange", 0xFFFFA500u},
    {u"OrangeRed", 0xFFFF4500u},
    {u"Orchid", 0xFFDA70D6u},
    {u"PaleGoldenrod", 0xFFEEE8AAu},
    {u"PaleGreen", 0xFF98FB98u},
    {u"PaleTurquoise", 0xFFAFEEEEu},
    {u"PaleVioletred", 0xFFDB7093u},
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
    {u"Seashell", 0xFFFFF5EEu},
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
// Pins the table at 147 entries, so adding or removing a keyword fails to build until this count
// and any code relying on ColourTableSize agree.
static_assert(std::size(kColours) == 147);

}  // namespace

i32 ColourToText(u32 argb, std::u16string& out) {
  // A linear scan where the first equal value wins, so 0xFF00FFFF is written as "Aqua", never
  // "Cyan". A value whose alpha is not 0xFF matches no entry and falls through to the hex form.
  for (const sColourName& colour : kColours) {
    if (colour.argb == argb) {
      out = colour.name;
      return rc::kOk;
    }
  }
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out = u"#";
  // Shifts 20, 16, … 0 take six nibbles from bits 23 down to 0, dropping alpha: 0x80123ABC becomes
  // "#123ABC".
  for (int shift = 20; shift >= 0; shift -= 4) out.push_back(kHex[(argb >> shift) & 0xF]);
  return rc::kOk;
}

// On any failure `out` is not written, so callers may preset a default.
i32 TextToColour(std::u16string_view text, u32& out) {
  if (text.empty()) return rc::kInvalid;
  if (text[0] == u'#') {
    cSubString digits(text.substr(1));
    i64 value = 0;
    // A leading space, plus or minus right after "#" is refused before ReadInt sees the digits.
    if (digits.Peek() == u' ' || digits.Peek() == u'+' || digits.Peek() == u'-') return rc::kInvalid;
    if (Failed(digits.ReadInt(value, 16))) return rc::kInvalid;
    // Only the low 24 bits survive and alpha is forced to 0xFF: "#FF8000" gives 0xFFFF8000, and
    // "#1234567" gives 0xFF234567 because its top digit falls outside the mask.
    out = 0xFF000000u | (static_cast<u32>(value) & 0xFFFFFFu);
    return rc::kOk;
  }
  for (const sColourName& colour : kColours) {
    // Case is ignored, so "darkgrey" reads as DarkGrey's value, which ColourToText then writes
    // back as "DarkGray", the earlier entry with that value.
    if (cCharString::EqualsNoCase(text, colour.name)) {
      out = colour.argb;
      return rc::kOk;
    }
  }
  // Unknown keywords, including names with surrounding spaces, end here; nothing trims the text
  // first.
  return rc::kInvalid;
}

// The table's entry count, 147 as the static_assert above enforces.
int ColourTableSize() { return static_cast<int>(std::size(kColours)); }
