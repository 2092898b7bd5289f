/*
 * Turns the values of known EXIF entries into the text a photographer reads. The constexpr table
 * kReadable maps each directory and tag to an eHow and, for coded values, to an sCodeText table.
 * ReadableValue finds a node's row from its directory and the low 16 bits of its kind id. Convert
 * then checks the node's concrete type with dynamic_cast, reads the value and formats it.
 * ReadableLine builds "label = readable (raw)", or falls back to "label = raw". No state is shared
 * between calls.
 */
#include "exif/ExifReadable.h"

#include <cmath>
#include <cstdio>
#include <span>

#include "exif/ExifIfdFloat.h"
#include "exif/ExifIfdString.h"
#include "exif/ExifIfdUnsigned.h"
#include "exif/TagNames.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ExifReadable)

namespace {

// One row of a code table: the stored value and its display text. Text codes are stored packed by
// Chars, so number and text codes share one row type.
struct sCodeText {
  u32 code;
  const char16_t* text;
};

// A text code of up to four characters as one number, so text codes ("N", "R98") share the
// tables of number codes.
constexpr u32 Chars(const char* text) {
  // Packs with the first character in the high byte and stops at the terminating zero, so "R98"
  // gives 0x52, then 0x5239, then 0x523938, and "N" gives 0x4E. The kTextCode case in Convert must
  // pack the same way, or no text code would ever match.
  u32 code = 0;
  // The cast to u8 keeps a character with its high bit set from sign-extending into the other
  // lanes.
  for (int i = 0; i < 4 && text[i] != 0; ++i) code = (code << 8) | static_cast<u8>(text[i]);
  return code;
}

constexpr sCodeText kOrientation[] = {
    {1, u"Horizontal (normal)"},
    {2, u"Mirror horizontal"},
    {3, u"Rotate 180"},
    {4, u"Mirror vertical"},
    {5, u"Mirror horizontal and rotate 270 CW"},
    {6, u"Rotate 90 CW"},
    {7, u"Mirror horizontal and rotate 90 CW"},
    {8, u"Rotate 270 CW"},
};
constexpr sCodeText kCompression[] = {{1, u"Uncompressed"}, {6, u"JPEG (old-style)"}, {7, u"JPEG"}};
constexpr sCodeText kPhotometric[] = {{0, u"WhiteIsZero"}, {1, u"BlackIsZero"}, {2, u"RGB"}, {6, u"YCbCr"}};
constexpr sCodeText kPlanar[] = {{1, u"Chunky"}, {2, u"Planar"}};
constexpr sCodeText kResolutionUnit[] = {{1, u"None"}, {2, u"inches"}, {3, u"cm"}, {4, u"mm"}, {5, u"um"}};
constexpr sCodeText kYCbCrPositioning[] = {{1, u"Centered"}, {2, u"Co-sited"}};
constexpr sCodeText kExposureProgram[] = {
    {0, u"Not Defined"},
    {1, u"Manual"},
    {2, u"Program AE"},
    {3, u"Aperture-priority AE"},
    {4, u"Shutter speed priority AE"},
    {5, u"Creative (Slow speed)"},
    {6, u"Action (High speed)"},
    {7, u"Portrait"},
    {8, u"Landscape"},
    {9, u"Bulb"},
};
constexpr sCodeText kSensitivityType[] = {
    {0, u"Unknown"},
    {1, u"Standard Output Sensitivity"},
    {2, u"Recommended Exposure Index"},
    {3, u"ISO Speed"},
    {4, u"Standard Output Sensitivity and Recommended Exposure Index"},
    {5, u"Standard Output Sensitivity and ISO Speed"},
    {6, u"Recommended Exposure Index and ISO Speed"},
    {7, u"Standard Output Sensitivity, Recommended Exposure Index and ISO Speed"},
};
constexpr sCodeText kMeteringMode[] = {
    {0, u"Unknown"}, {1, u"Average"},    {2, u"Center-weighted average"},
    {3, u"Spot"},    {4, u"Multi-spot"}, {5, u"Multi-segment"},
    {6, u"Partial"}, {255, u"Other"},
};
constexpr sCodeText kLightSource[] = {
    {0, u"Unknown"},
    {1, u"Daylight"},
    {2, u"Fluorescent"},
    {3, u"Tungsten (Incandescent)"},
    {4, u"Flash"},
    {9, u"Fine Weather"},
    {10, u"Cloudy"},
    {11, u"Shade"},
    {12, u"Daylight Fluorescent"},
    {13, u"Day White Fluorescent"},
    {14, u"Cool White Fluorescent"},
    {15, u"White Fluorescent"},
    {16, u"Warm White Fluorescent"},
    {17, u"Standard Light A"},
    {18, u"Standard Light B"},
    {19, u"Standard Light C"},
    {20, u"D55"},
    {21, u"D65"},
    {22, u"D75"},
    {23, u"D50"},
    {24, u"ISO Studio Tungsten"},
    {255, u"Other"},
};
// The flash byte is a bit field (fired, return light, mode, function, red-eye); these are the
// combinations the EXIF standard lists.
constexpr sCodeText kFlash[] = {
    {0x00, u"No Flash"},
    {0x01, u"Fired"},
    {0x05, u"Fired, Return not detected"},
    {0x07, u"Fired, Return detected"},
    {0x08, u"On, Did not fire"},
    {0x09, u"On, Fired"},
    {0x0D, u"On, Return not detected"},
    {0x0F, u"On, Return detected"},
    {0x10, u"Off, Did not fire"},
    {0x14, u"Off, Did not fire, Return not detected"},
    {0x18, u"Auto, Did not fire"},
    {0x19, u"Auto, Fired"},
    {0x1D, u"Auto, Fired, Return not detected"},
    {0x1F, u"Auto, Fired, Return detected"},
    {0x20, u"No flash function"},
    {0x30, u"Off, No flash function"},
    {0x41, u"Fired, Red-eye reduction"},
    {0x45, u"Fired, Red-eye reduction, Return not detected"},
    {0x47, u"Fired, Red-eye reduction, Return detected"},
    {0x49, u"On, Red-eye reduction"},
    {0x4D, u"On, Red-eye reduction, Return not detected"},
    {0x4F, u"On, Red-eye reduction, Return detected"},
    {0x50, u"Off, Red-eye reduction"},
    {0x58, u"Auto, Did not fire, Red-eye reduction"},
    {0x59, u"Auto, Fired, Red-eye reduction"},
    {0x5D, u"Auto, Fired, Red-eye reduction, Return not detected"},
    {0x5F, u"Auto, Fired, Red-eye reduction, Return detected"},
};
constexpr sCodeText kColorSpace[] = {{1, u"sRGB"}, {2, u"Adobe RGB"}, {0xFFFF, u"Uncalibrated"}};
constexpr sCodeText kSensingMethod[] = {
    {1, u"Not defined"},
    {2, u"One-chip color area"},
    {3, u"Two-chip color area"},
    {4, u"Three-chip color area"},
    {5, u"Color sequential area"},
    {7, u"Trilinear"},
    {8, u"Color sequential linear"},
};
constexpr sCodeText kFileSource[] = {{1, u"Film Scanner"}, {2, u"Reflection Print Scanner"}, {3, u"Digital Camera"}};
constexpr sCodeText kSceneType[] = {{1, u"Directly photographed"}};
constexpr sCodeText kCustomRendered[] = {{0, u"Normal"}, {1, u"Custom"}};
constexpr sCodeText kExposureMode[] = {{0, u"Auto"}, {1, u"Manual"}, {2, u"Auto bracket"}};
constexpr sCodeText kWhiteBalance[] = {{0, u"Auto"}, {1, u"Manual"}};
constexpr sCodeText kSceneCapture[] = {{0, u"Standard"}, {1, u"Landscape"}, {2, u"Portrait"}, {3, u"Night"}};
constexpr sCodeText kGainControl[] = {
    {0, u"None"}, {1, u"Low gain up"}, {2, u"High gain up"}, {3, u"Low gain down"}, {4, u"High gain down"},
};
constexpr sCodeText kNormalLowHigh[] = {{0, u"Normal"}, {1, u"Low"}, {2, u"High"}};
constexpr sCodeText kSharpness[] = {{0, u"Normal"}, {1, u"Soft"}, {2, u"Hard"}};
constexpr sCodeText kDistanceRange[] = {{0, u"Unknown"}, {1, u"Macro"}, {2, u"Close"}, {3, u"Distant"}};
// These ref tables serve more than one GPS row in kReadable.
constexpr sCodeText kLatitudeRef[] = {{Chars("N"), u"North"}, {Chars("S"), u"South"}};
constexpr sCodeText kLongitudeRef[] = {{Chars("E"), u"East"}, {Chars("W"), u"West"}};
constexpr sCodeText kAltitudeRef[] = {{0, u"Above Sea Level"}, {1, u"Below Sea Level"}};
constexpr sCodeText kGpsStatus[] = {{Chars("A"), u"Measurement Active"}, {Chars("V"), u"Measurement Void"}};
constexpr sCodeText kMeasureMode[] = {{Chars("2"), u"2-Dimensional Measurement"},
                                      {Chars("3"), u"3-Dimensional Measurement"}};
constexpr sCodeText kSpeedRef[] = {{Chars("K"), u"km/h"}, {Chars("M"), u"mph"}, {Chars("N"), u"knots"}};
constexpr sCodeText kDirectionRef[] = {{Chars("M"), u"Magnetic North"}, {Chars("T"), u"True North"}};
constexpr sCodeText kDifferential[] = {{0, u"No Correction"}, {1, u"Differential Corrected"}};
constexpr sCodeText kInteropIndex[] = {
    {Chars("R03"), u"R03 - DCF option file (Adobe RGB)"},
    {Chars("R98"), u"R98 - DCF basic file (sRGB)"},
    {Chars("THM"), u"THM - DCF thumbnail file"},
};

// How a value becomes text.
enum class eHow : u8 {
  kCode,          // one unsigned number looked up in the codes
  kByteCode,      // the first byte of an undefined value looked up in the codes
  kTextCode,      // a text of up to four characters looked up in the codes
  kExposureTime,  // seconds: "1/160 s", "2.5 s"
  kShutterSpeed,  // APEX: 2^-v seconds, shown as an exposure time
  kFNumber,       // "f/7.1"
  kAperture,      // APEX: 2^(v/2), shown as an f-number
  kExposureBias,  // "+1/3 EV"
  kMillimetres,   // "135.0 mm"
  kWholeMm,       // "35 mm"
  kComponents,    // "Y, Cb, Cr, -"
};

// One row: the directory and tag of an entry, how its value becomes text, and the codes for kCode,
// kByteCode and kTextCode (an empty span for the other kinds).
struct sReadable {
  eTagDirectory directory;
  u16 tag;
  eHow how;
  std::span<const sCodeText> codes;
};

using D = eTagDirectory;
// Rows must be sorted by directory, then by tag, with no pair repeated; Ordered enforces this at
// compile time. The directory is part of the key because the same tag number (0x0001) appears
// under both kGps and kInterop. Code tables may be shared between tags, such as kResolutionUnit
// for 0x0128 and 0xA210.
constexpr sReadable kReadable[] = {
    {D::kMain, 0x0103, eHow::kCode, kCompression},
    {D::kMain, 0x0106, eHow::kCode, kPhotometric},
    {D::kMain, 0x0112, eHow::kCode, kOrientation},
    {D::kMain, 0x011C, eHow::kCode, kPlanar},
    {D::kMain, 0x0128, eHow::kCode, kResolutionUnit},
    {D::kMain, 0x0213, eHow::kCode, kYCbCrPositioning},
    {D::kMain, 0x829A, eHow::kExposureTime, {}},
    {D::kMain, 0x829D, eHow::kFNumber, {}},
    {D::kMain, 0x8822, eHow::kCode, kExposureProgram},
    {D::kMain, 0x8830, eHow::kCode, kSensitivityType},
    {D::kMain, 0x9101, eHow::kComponents, {}},
    {D::kMain, 0x9201, eHow::kShutterSpeed, {}},
    {D::kMain, 0x9202, eHow::kAperture, {}},
    {D::kMain, 0x9204, eHow::kExposureBias, {}},
    {D::kMain, 0x9205, eHow::kAperture, {}},
    {D::kMain, 0x9207, eHow::kCode, kMeteringMode},
    {D::kMain, 0x9208, eHow::kCode, kLightSource},
    {D::kMain, 0x9209, eHow::kCode, kFlash},
    {D::kMain, 0x920A, eHow::kMillimetres, {}},
    {D::kMain, 0xA001, eHow::kCode, kColorSpace},
    {D::kMain, 0xA210, eHow::kCode, kResolutionUnit},
    {D::kMain, 0xA217, eHow::kCode, kSensingMethod},
    {D::kMain, 0xA300, eHow::kByteCode, kFileSource},
    {D::kMain, 0xA301, eHow::kByteCode, kSceneType},
    {D::kMain, 0xA401, eHow::kCode, kCustomRendered},
    {D::kMain, 0xA402, eHow::kCode, kExposureMode},
    {D::kMain, 0xA403, eHow::kCode, kWhiteBalance},
    {D::kMain, 0xA405, eHow::kWholeMm, {}},
    {D::kMain, 0xA406, eHow::kCode, kSceneCapture},
    {D::kMain, 0xA407, eHow::kCode, kGainControl},
    {D::kMain, 0xA408, eHow::kCode, kNormalLowHigh},
    {D::kMain, 0xA409, eHow::kCode, kNormalLowHigh},
    {D::kMain, 0xA40A, eHow::kCode, kSharpness},
    {D::kMain, 0xA40C, eHow::kCode, kDistanceRange},
    {D::kGps, 0x0001, eHow::kTextCode, kLatitudeRef},
    {D::kGps, 0x0003, eHow::kTextCode, kLongitudeRef},
    {D::kGps, 0x0005, eHow::kCode, kAltitudeRef},
    {D::kGps, 0x0009, eHow::kTextCode, kGpsStatus},
    {D::kGps, 0x000A, eHow::kTextCode, kMeasureMode},
    {D::kGps, 0x000C, eHow::kTextCode, kSpeedRef},
    {D::kGps, 0x000E, eHow::kTextCode, kDirectionRef},
    {D::kGps, 0x0010, eHow::kTextCode, kDirectionRef},
    {D::kGps, 0x0013, eHow::kTextCode, kLatitudeRef},
    {D::kGps, 0x0015, eHow::kTextCode, kLongitudeRef},
    {D::kGps, 0x0017, eHow::kTextCode, kDirectionRef},
    {D::kGps, 0x001E, eHow::kCode, kDifferential},
    {D::kInterop, 0x0001, eHow::kTextCode, kInteropIndex},
};

constexpr bool Ordered() {
  for (size_t i = 1; i < std::size(kReadable); ++i) {
    const sReadable& a = kReadable[i - 1];
    const sReadable& b = kReadable[i];
    // The >= on the tag makes a duplicate row fail the check as well as an out-of-order one.
    if (a.directory > b.directory || (a.directory == b.directory && a.tag >= b.tag)) return false;
  }
  return true;
}
static_assert(Ordered(), "one row per directory and tag, in order");

// A linear scan: the order is enforced but not used to search. Answers nullptr when the tag has no
// row.
const sReadable* FindReadable(eTagDirectory directory, u16 tag) {
  for (const sReadable& row : kReadable)
    if (row.directory == directory && row.tag == tag) return &row;
  return nullptr;
}

// Answers the first row whose code matches. When none matches, `out` is left as it was and the
// answer is false.
bool LookUp(std::span<const sCodeText> codes, u32 code, std::u16string& out) {
  for (const sCodeText& row : codes) {
    if (row.code == code) {
      out = row.text;
      return true;
    }
  }
  return false;
}

// Widens each byte to one char16_t, so it only suits the ASCII text that snprintf produces here.
std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// Seconds as a photographer reads them: fractions of a second up to a quarter, else tenths.
std::u16string ExposureText(double seconds) {
  char text[40];
  // 0.25 read back slightly above a quarter still shows as a fraction. Zero and longer times fall
  // to tenths: 0 gives "0.0" and then "0 s", and 2.5 gives "2.5 s".
  if (seconds > 0 && seconds < 0.25001) {
    // Rounds the reciprocal to the nearest whole number: 0.004 s gives 250, shown as "1/250 s".
    std::snprintf(text, sizeof text, "1/%.0f s", std::floor(0.5 + 1 / seconds));
    return Ascii(text);
  }
  std::snprintf(text, sizeof text, "%.1f", seconds);
  std::u16string out = Ascii(text);
  // Drops a trailing ".0", so 1.0 shows as "1 s" but 1.5 keeps its tenth.
  if (out.size() > 2 && out.compare(out.size() - 2, 2, u".0") == 0) out.resize(out.size() - 2);
  return out + u" s";
}

std::u16string FNumberText(double value) {
  char text[40];
  // Below f/1 two decimals are kept: 0.95 gives "f/0.95", while 7.1 gives "f/7.1".
  std::snprintf(text, sizeof text, value < 1 ? "f/%.2f" : "f/%.1f", value);
  return Ascii(text);
}

// Exposure steps as thirds or halves where they are, else to three digits.
std::u16string BiasText(double value) {
  char text[40];
  // The nudge lifts exact fractions just past the step so trunc keeps them: 1/3 becomes 0.3333367,
  // times 3 is 1.00001, trunc 1, ratio 0.99999, giving "+1/3". Whole steps are tried before halves
  // and halves before thirds, so 1 is "+1" and 1.5 is "+3/2". A value such as 0.7 matches none of
  // them and gives "+0.7".
  const double v = value * 1.00001;  // steps stored as 0.3333 still count as thirds
  if (v == 0) {
    std::snprintf(text, sizeof text, "0");
  } else if (std::trunc(v) / v > 0.999) {
    std::snprintf(text, sizeof text, "%+d", static_cast<int>(v));
  } else if (std::trunc(v * 2) / (v * 2) > 0.999) {
    std::snprintf(text, sizeof text, "%+d/2", static_cast<int>(v * 2));
  } else if (std::trunc(v * 3) / (v * 3) > 0.999) {
    std::snprintf(text, sizeof text, "%+d/3", static_cast<int>(v * 3));
  } else {
    std::snprintf(text, sizeof text, "%+.3g", v);
  }
  return Ascii(text) + u" EV";
}

// Only values held as cExifIfdFloat count. NaN and infinity are rejected, so later arithmetic and
// formatting see finite numbers.
bool OneNumber(const cExifBase& entry, double& out) {
  const auto* f = dynamic_cast<const cExifIfdFloat*>(&entry);
  if (f == nullptr || !std::isfinite(f->Value())) return false;
  out = f->Value();
  return true;
}

// Answers false when the entry's type does not suit the row's kind or the value is out of range.
// Text written to `out` before a failure is discarded by ReadableValue.
bool Convert(const sReadable& row, const cExifBase& entry, std::u16string& out) {
  double v = 0;
  switch (row.how) {
    case eHow::kCode: {
      const auto* u = dynamic_cast<const cExifIfdUnsigned*>(&entry);
      return u != nullptr && LookUp(row.codes, u->Value(), out);
    }
    case eHow::kByteCode: {
      // Only the first byte of the raw value is looked up; an empty value gives no text.
      const std::span<const u8> bytes = entry.RawBytes();
      return !bytes.empty() && LookUp(row.codes, bytes[0], out);
    }
    case eHow::kTextCode: {
      const auto* s = dynamic_cast<const cExifIfdString*>(&entry);
      // From one to four characters, each ASCII, packed exactly as Chars packs them, so a stored
      // "N" matches Chars("N"). A wider character would overflow its 8-bit lane, which is why it
      // is rejected.
      if (s == nullptr || s->Text().empty() || s->Text().size() > 4) return false;
      u32 code = 0;
      for (char16_t c : s->Text()) {
        if (c > 0x7F) return false;
        code = (code << 8) | c;
      }
      return LookUp(row.codes, code, out);
    }
    case eHow::kExposureTime:
      if (!OneNumber(entry, v) || v < 0) return false;
      out = ExposureText(v);
      return true;
    case eHow::kShutterSpeed:
      // The bound on |v| keeps 2^-v a finite, formattable time. APEX 7.32 gives 2^-7.32 ≈ 1/159.7,
      // shown as "1/160 s".
      if (!OneNumber(entry, v) || std::fabs(v) > 100) return false;
      out = ExposureText(std::pow(2.0, -v));
      return true;
    case eHow::kFNumber:
      if (!OneNumber(entry, v) || v <= 0) return false;
      out = FNumberText(v);
      return true;
    case eHow::kAperture:
      if (!OneNumber(entry, v) || std::fabs(v) > 100) return false;
      // APEX 5.66 gives 2^2.83 ≈ 7.11, shown as "f/7.1".
      out = FNumberText(std::pow(2.0, v / 2));
      return true;
    case eHow::kExposureBias:
      if (!OneNumber(entry, v)) return false;
      out = BiasText(v);
      return true;
    case eHow::kMillimetres: {
      // Negative lengths give no text; 135 gives "135.0 mm".
      if (!OneNumber(entry, v) || v < 0) return false;
      char text[40];
      std::snprintf(text, sizeof text, "%.1f mm", v);
      out = Ascii(text);
      return true;
    }
    case eHow::kWholeMm: {
      // Only unsigned values qualify; 35 gives "35 mm" with no decimals.
      const auto* u = dynamic_cast<const cExifIfdUnsigned*>(&entry);
      if (u == nullptr) return false;
      out = UnsignedText(u->Value()) + u" mm";
      return true;
    }
    case eHow::kComponents: {
      // Each component byte indexes this list: bytes 1, 2, 3, 0 give "Y, Cb, Cr, -".
      static constexpr const char16_t* kChannels[] = {u"-", u"Y", u"Cb", u"Cr", u"R", u"G", u"B"};
      const std::span<const u8> bytes = entry.RawBytes();
      if (bytes.empty()) return false;
      out.clear();
      for (u8 b : bytes) {
        // A single byte of 7 or more fails the whole value rather than giving a partial list.
        if (b >= std::size(kChannels)) return false;
        if (!out.empty()) out += u", ";
        out += kChannels[b];
      }
      return true;
    }
  }
  // Reached only for an eHow the switch does not name.
  return false;
}

}  // namespace

i32 ReadableValue(const cExifBase& entry, std::u16string& out) {
  const u32 id = entry.KindId();
  // Only nodes of the entry family have rows. On any failure the answer is rc::kNotFound and `out`
  // is left untouched, because the text is built in a local and moved out only on success.
  if ((id & exifkind::kFamilyMask) != exifkind::kEntry) return rc::kNotFound;
  const sReadable* row = FindReadable(TagDirectoryOf(entry), static_cast<u16>(id & 0xFFFF));
  std::u16string text;
  if (row == nullptr || !Convert(*row, entry, text)) return rc::kNotFound;
  out = std::move(text);
  return 0;
}

std::u16string ReadableLine(const cExifBase& node, bool oneLine) {
  std::u16string label, raw, readable;
  node.Label(label);
  node.GetText(raw);
  // Control characters in the raw text become spaces, so a multi-line value stays on one line.
  if (oneLine)
    for (char16_t& c : raw)
      if (c < u' ') c = u' ';
  // The raw text goes in parentheses only when it differs from the readable text; otherwise the
  // plain form is used, so the same text is never shown twice.
  if (ReadableValue(node, readable) == 0 && readable != raw) return label + u" = " + readable + u" (" + raw + u")";
  return label + u" = " + raw;
}
