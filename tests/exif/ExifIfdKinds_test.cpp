// The entry kinds: decoding from either byte order, the value accessors, the conversion to
// rationals, the GPS setters, and the bytes each kind lays out and writes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "exif/ExifGps.h"
#include "exif/ExifIfdAny.h"
#include "exif/ExifIfdDate.h"
#include "exif/ExifIfdExtended.h"
#include "exif/ExifIfdFloat.h"
#include "exif/ExifIfdInt.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdStringU16.h"
#include "exif/ExifIfdUnsigned.h"
#include "exif/JpegBuilder.h"
#include "exif/LogWatch.h"
#include "foundation/Endian.h"

namespace {

using namespace jpegtest;

// Wraps a TIFF body in the smallest JPEG stream Read accepts: start marker, EXIF segment holding
// the body, a scan, and the end marker.
std::string Jpeg(const std::string& tiff) { return Soi() + Exif(tiff) + SosAndScan() + Eoi(); }

// The entry with `tag` read from a file whose IFD0 holds `entries` (GPS entries go into a GPS
// sub-directory), taken out of the tree: the caller owns it.
std::unique_ptr<cExifBase> ReadEntry(bool little, const std::vector<Entry>& entries, u16 tag, bool gps = false) {
  std::string tiff;
  // For GPS tags the body is built by hand: a header, an IFD0 whose only entry is the 0x8825
  // pointer (type 4, count 1, field 26) followed by a zero next link, and then the directory that
  // Tiff builds for `entries`.
  if (gps) {
    // IFD0 at 8 with one pointer (2 + 12 + 4 = 18): the GPS directory at 26.
    tiff = (little ? std::string("II") : std::string("MM")) + U16(42, little) + U32(8, little);
    tiff += U16(1, little) + U16(0x8825, little) + U16(4, little) + U32(1, little) + U32(26, little) + U32(0, little);
    // substr(8) drops the 8-byte header Tiff writes, leaving the directory and its values, which
    // are appended at offset 26.
    std::string sub = Tiff(little, {entries}).substr(8);
    // The sub-directory's out-of-line offsets were computed for a directory at 8: move them by 18.
    const u32 n = static_cast<u32>(entries.size());
    // Each 12-byte record follows the 2-byte count. A value's size is its count times its type
    // size, and only values over 4 bytes live out of line. Only their fields are offsets, so only
    // those are moved; moving an inline value would change it. Example: three rationals are 24
    // bytes; Tiff put them at 8 + 2 + 12 + 4 = 26, and they now sit at 44.
    for (u32 i = 0; i < n; ++i) {
      auto* rec = reinterpret_cast<u8*>(sub.data()) + 2 + 12 * i;
      // The product is taken in 64 bits so that a large count cannot wrap.
      const u64 size = static_cast<u64>(Get32(rec + 4, little)) * TypeSizeQuiet(Get16(rec + 2, little));
      if (size > 4) Put32(rec + 8, Get32(rec + 8, little) + 18, little);
    }
    tiff += sub;
  } else {
    tiff = Tiff(little, {entries});
  }
  ReadResult r = Read(Jpeg(tiff));
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_GE(r.code, 0);
  cExifBase* found = nullptr;
  if (r.doc->Find(exifkind::Entry(tag), found) < 0) return nullptr;
  // Detaching the entry lets it outlive `r` and its document, which end with this function.
  return std::unique_ptr<cExifBase>(found->DetachSelf());
}

// What a detached entry lays out and writes in the order `little`: the 12-byte record and the
// out-of-line bytes (placed at offset 0).
struct Written {
  // `record` is the 12-byte directory record and `value` is the out-of-line bytes; `value` is
  // empty when the value fits the record.
  std::string record, value;
};
Written WriteAlone(cExifBase& entry, bool little) {
  // Writing follows the global default order, so it is set for this call and put back to
  // little-endian afterwards; otherwise later tests would write in the wrong order.
  SetDefaultByteOrder(little);
  // Layout places the value at `running`, which starts at 0, and advances it by the out-of-line
  // size. It stays 0 for an inline value, so the check below also holds for an empty `value`.
  i32 running = 0;
  EXPECT_EQ(entry.Layout(running), 0);
  cMemoryFile record, value;
  EXPECT_EQ(entry.WriteEntry(record), 0);
  EXPECT_EQ(entry.Write(value), 0);
  EXPECT_EQ(value.Size(), static_cast<u32>(running)) << "Layout and Write agree";
  SetDefaultByteOrder(true);
  return {std::string(record.View()), std::string(value.View())};
}

// Each pair becomes 8 bytes: the numerator, then the denominator, both in the order `little`.
std::string Rationals(std::initializer_list<std::pair<u32, u32>> values, bool little = true) {
  std::string out;
  for (auto [n, d] : values) out += U32(n, little) + U32(d, little);
  return out;
}

// A SHORT in the record takes the first 2 of the 4 field bytes and is zero-padded. So value 1 is
// 01 00 00 00 in "II" and 00 01 00 00 in "MM", whatever order it was read in.
TEST(ExifIfdKinds, UnsignedFromMotorolaIsWrittenInTheOutputOrder) {
  auto e = ReadEntry(false, {{0x0112, 3, 1, U16(1, false)}}, 0x0112);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(dynamic_cast<cExifIfdUnsigned*>(e.get()), nullptr);
  EXPECT_EQ(WriteAlone(*e, true).record, U16(0x0112, true) + U16(3, true) + U32(1, true) + Bytes({1, 0, 0, 0}));
  EXPECT_EQ(WriteAlone(*e, false).record.substr(8), Bytes({0, 1, 0, 0}));
  // A value that no longer fits a u16 is written as a u32.
  EXPECT_EQ(e->SetUnsigned(70000), 0);
  // substr(2) skips the tag; the type changes from 3 to 4 along with the value.
  EXPECT_EQ(WriteAlone(*e, true).record.substr(2), U16(4, true) + U32(1, true) + U32(70000, true));
}

TEST(ExifIfdKinds, IntegerAccessorsKeepTheirSignRules) {
  cExifIfdUnsigned u(0x1234);
  cExifIfdInt s(0x1235);
  i32 i = 0;
  u32 v = 0;
  EXPECT_EQ(u.GetUnsigned(v), 0);
  EXPECT_EQ(v, 0x80000000u) << "a new entry";
  // GetInt reports failure but still stores the bits, so 0x80000000 comes back as INT_MIN.
  EXPECT_LT(u.GetInt(i), 0) << "does not fit a signed number";
  EXPECT_EQ(i, static_cast<i32>(0x80000000u)) << "set anyway";
  EXPECT_LT(u.SetInt(-1), 0);
  EXPECT_EQ(u.GetUnsigned(v), 0);
  EXPECT_EQ(v, 0x80000000u) << "unchanged";
  EXPECT_EQ(u.SetInt(5), 0);
  EXPECT_EQ(u.GetInt(i), 0);
  EXPECT_EQ(i, 5);
  // A signed entry refuses 0x7FFFFFFF and accepts the value one below it.
  EXPECT_LT(s.SetUnsigned(0x7FFFFFFF), 0);
  EXPECT_EQ(s.SetUnsigned(0x7FFFFFFE), 0);
  EXPECT_EQ(s.SetInt(-7), 0);
  std::u16string text;
  EXPECT_EQ(s.GetText(text), 0);
  EXPECT_EQ(text, u"-7");
  // Signed forms are sign-extended.
  auto e = ReadEntry(false, {{0x1236, 8, 1, U16(0xFFFE, false)}}, 0x1236);
  ASSERT_NE(dynamic_cast<cExifIfdInt*>(e.get()), nullptr);
  EXPECT_EQ(e->GetInt(i), 0);
  EXPECT_EQ(i, -2);
}

// The first two cases both have a zero denominator. 0/0 decodes with code 0, while 5/0 leaves
// kNotFound on the entry. Neither gives a double, and both print as "<unspecified>".
TEST(ExifIfdKinds, RationalsAndTheUnspecifiedMarker) {
  struct Case {
    u32 n, d;
    i32 decode_code;
    i32 get_code;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, 0, 0, rc::kFail, u"<unspecified>"},
      {5, 0, rc::kNotFound, rc::kFail, u"<unspecified>"},
      {1, 4, 0, 0, u"0.25"},
      {72, 1, 0, 0, u"72"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // An entry after the rational is read too: a division by zero does not end the directory.
    ReadResult r = Read(Jpeg(Tiff(true, {{{0x829A, 5, 1, Rationals({{c.n, c.d}})}, {0x9000, 7, 4, "0230"}}})));
    ASSERT_GE(r.code, 0);
    cExifBase* e = nullptr;
    ASSERT_EQ(r.doc->Find(exifkind::Entry(0x829A), e), 0);
    EXPECT_EQ(e->Code(), c.decode_code);
    double d = 0;
    EXPECT_EQ(e->GetDouble(d), c.get_code);
    std::u16string text;
    e->GetText(text);
    EXPECT_EQ(text, c.text);
    // Finding 0x9000 proves that the directory was read past the bad rational.
    EXPECT_EQ(r.doc->Find(exifkind::Entry(0x9000), e), 0);
  }
  double out = 0;
  // The code and the marker are compared as fixed bit patterns; only IsUnspecifiedFloat is used to
  // interpret them.
  EXPECT_EQ(RationalToDouble(5, 0, out), static_cast<i32>(0xc00000e1u));
  EXPECT_TRUE(IsUnspecifiedFloat(out));
  EXPECT_EQ(std::bit_cast<u64>(UnspecifiedFloat()), 0x3D71979980000000ull);
}

// The expected results use power-of-ten denominators: 0.5 gives 5/10, 35.25 gives 3525/100, and
// 1/3 is cut at 8 digits. Whole numbers use denominator 1, and the sign goes on the numerator. The
// unspecified marker gives 0/0 and kFail. 1e12 is clamped to 2147483647/1, also with kFail.
TEST(ExifIfdKinds, DoubleToRationalConversion) {
  struct Case {
    double x;
    i32 n;
    u32 d;
    i32 code;
  };
  const Case cases[] = {
      {0.5, 5, 10, 0}, {35.25, 3525, 100, 0}, {1.0 / 3.0, 33333333, 100000000, 0},   {48, 48, 1, 0},
      {0, 0, 1, 0},    {-2.5, -25, 10, 0},    {UnspecifiedFloat(), 0, 0, rc::kFail}, {1e12, 2147483647, 1, rc::kFail},
  };
  for (const Case& c : cases) {
    // Both outputs start at 7, so every case, failures included, shows they are overwritten.
    i32 n = 7;
    u32 d = 7;
    EXPECT_EQ(DoubleToRational(c.x, n, d), c.code) << c.x;
    EXPECT_EQ(n, c.n) << c.x;
    EXPECT_EQ(d, c.d) << c.x;
  }
}

TEST(ExifIfdKinds, FloatTypesAreWrittenInTheirOwnTypeAndSize) {
  // A changed float32 sits in the record; a float64 takes 8 bytes out of line.
  auto f32 = ReadEntry(true, {{0xC4A0, 11, 1, U32(std::bit_cast<u32>(1.5f), true)}}, 0xC4A0);
  auto f64 = ReadEntry(false, {{0xC4A1, 12, 1, U32(0x40091EB8, false) + U32(0x51EB851F, false)}}, 0xC4A1);
  ASSERT_NE(f32, nullptr);
  ASSERT_NE(f64, nullptr);
  double d = 0;
  EXPECT_EQ(f32->GetDouble(d), 0);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(f64->GetDouble(d), 0);
  EXPECT_EQ(d, 3.14);
  EXPECT_EQ(f32->SetDouble(-2.25), 0);
  EXPECT_EQ(f64->SetDouble(6.5), 0);
  const Written w32 = WriteAlone(*f32, true);
  EXPECT_EQ(w32.record.substr(2), U16(11, true) + U32(1, true) + U32(std::bit_cast<u32>(-2.25f), true));
  EXPECT_TRUE(w32.value.empty());
  const Written w64 = WriteAlone(*f64, true);
  EXPECT_EQ(w64.record.substr(2, 6), U16(12, true) + U32(1, true));
  const u64 bits = std::bit_cast<u64>(6.5);
  // Written little-endian, the double's low word comes first.
  EXPECT_EQ(w64.value, U32(static_cast<u32>(bits), true) + U32(static_cast<u32>(bits >> 32), true));
  // Unchanged, a rational keeps its own numbers (1/3 stays 1/3).
  auto third = ReadEntry(false, {{0x9204, 10, 1, Rationals({{static_cast<u32>(-1), 3}}, false)}}, 0x9204);
  EXPECT_EQ(WriteAlone(*third, true).value, U32(static_cast<u32>(-1), true) + U32(3, true));
}

TEST(ExifIfdKinds, GpsCoordinatesFromThreeRationals) {
  const std::string lat = Rationals({{48, 1}, {30, 1}, {0, 1}}, false);
  auto e = ReadEntry(false, {{2, 5, 3, lat}}, 2, true);
  ASSERT_NE(dynamic_cast<cExifIfdGpsFloat*>(e.get()), nullptr);
  double d = 0;
  EXPECT_EQ(e->GetDouble(d), 0);
  // Degrees + minutes/60 + seconds/3600: 48 + 30/60 + 0 = 48.5.
  EXPECT_EQ(d, 48.5);
  EXPECT_EQ(WriteAlone(*e, true).value, Rationals({{48, 1}, {30, 1}, {0, 1}}));
  // Set afresh, the value is written as degrees, minutes and seconds.
  EXPECT_EQ(e->SetDouble(122.25), 0);
  // 122.25 splits into 122 degrees and 0.25 × 60 = 15 minutes, with no seconds.
  EXPECT_EQ(WriteAlone(*e, true).value, Rationals({{122, 1}, {15, 1}, {0, 1}}));
  EXPECT_EQ(e->SetDouble(UnspecifiedFloat()), 0);
  // The unspecified marker is written as three 0/0 rationals, 24 zero bytes, in either order.
  EXPECT_EQ(WriteAlone(*e, false).value, std::string(24, '\0'));
  // Decimal minutes from a phone: 47 deg 36.24 min.
  auto m = ReadEntry(true, {{4, 5, 3, Rationals({{47, 1}, {3624, 100}, {0, 1}})}}, 4, true);
  EXPECT_EQ(m->GetDouble(d), 0);
  // 47 + 36.24/60 = 47.604; compared with a tolerance because 36.24 is not exact in binary.
  EXPECT_NEAR(d, 47.604, 1e-12);
}

TEST(ExifIfdKinds, GpsCoordinateOfAnotherCountIsKeptAsRead) {
  cLogWatch log;
  const std::string two = Rationals({{48, 1}, {30, 1}}, false);
  // Two rationals where three are expected: the log line and the failing GetDouble show it was not
  // decoded. The record keeps type 5 and count 2, and only the byte order of the values changes.
  auto e = ReadEntry(false, {{2, 5, 2, two}}, 2, true);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(log.Saw("Error in ExifIfdGps: Invalid type"));
  double d = 0;
  EXPECT_LT(e->GetDouble(d), 0);
  const Written w = WriteAlone(*e, true);
  EXPECT_EQ(w.record.substr(2, 6), U16(5, true) + U32(2, true));
  EXPECT_EQ(w.value, Rationals({{48, 1}, {30, 1}}, true));
}

TEST(ExifIfdKinds, GpsSettersOnTheGpsPointer) {
  // Each `new` node is handed to Append, after which the parent holds it; the GPS pointer owns the
  // whole tree through its unique_ptr.
  auto gps = std::make_unique<cExifIfdNestedGps>();
  auto* dir = new cExifIfdLocalGroup();
  ASSERT_EQ(gps->Append(dir), 0);
  auto* lat_ref = new cExifIfdString(1);
  auto* lat = new cExifIfdGpsFloat(2);
  for (cExifBase* e : std::initializer_list<cExifBase*>{lat_ref, lat}) ASSERT_EQ(dir->Append(e), 0);
  // Tags 1 and 2 are the reference and the value. A negative latitude gives reference "S" and
  // stores its magnitude, 33 degrees 30 minutes.
  EXPECT_EQ(GpsPointerSetLatitude(*gps, -33.5), 0);
  std::u16string text;
  lat_ref->GetText(text);
  EXPECT_EQ(text, u"S");
  EXPECT_EQ(WriteAlone(*lat, true).value, Rationals({{33, 1}, {30, 1}, {0, 1}}));
  // No longitude entries: nothing is created, nothing changes.
  EXPECT_EQ(GpsPointerSetLongitude(*gps, 190), rc::kFail);
  EXPECT_EQ(GpsPointerSetPosition(*gps, 10, 20), rc::kFail);
  auto* lon_ref = new cExifIfdString(3);
  auto* lon = new cExifIfdGpsFloat(4);
  dir->Append(lon_ref);
  dir->Append(lon);
  // 190 lies beyond 180, so it becomes 190 - 360 = -170: reference "W" and magnitude 170.
  EXPECT_EQ(GpsPointerSetLongitude(*gps, 190), 0);
  lon_ref->GetText(text);
  EXPECT_EQ(text, u"W");
  double d = 0;
  EXPECT_EQ(lon->GetDouble(d), 0);
  EXPECT_EQ(d, 170);
  // A NaN is refused with kFail.
  EXPECT_EQ(GpsPointerSetLatitude(*gps, NAN), rc::kFail);
}

TEST(ExifIfdKinds, UndefinedBytesShowAsTextWhenTheyPrint) {
  auto version = ReadEntry(true, {{0x9000, 7, 4, "0230"}}, 0x9000);
  std::u16string text;
  version->GetText(text);
  EXPECT_EQ(text, u"0230");
  auto config = ReadEntry(true, {{0x9101, 7, 4, Bytes({1, 2, 3, 0})}}, 0x9101);
  config->GetText(text);
  // Four bytes that do not print are shown as their little-endian u32: 1 + 2·256 + 3·65536 =
  // 197121.
  EXPECT_EQ(text, u"197121") << "the 32-bit field in decimal";
  EXPECT_EQ(WriteAlone(*config, true).record.substr(8), Bytes({1, 2, 3, 0}));
}

// Count includes the terminating zero, and values over 4 bytes go out of line, padded to an even
// size. "Canon!" is 7 bytes, padded to 8. "Grüße" is 7 UTF-8 bytes (ü and ß take 2 each), plus the
// zero gives 8. "abc" with its zero and the empty string's lone zero both fit the record.
TEST(ExifIfdKinds, TextsAreLaidOutWithTheirZeroAndPadding) {
  struct Case {
    const char* text;
    u32 count;
    bool inline_value;
    size_t written;  // out-of-line bytes with padding
  };
  const Case cases[] = {
      {"Canon!", 7, false, 8},
      {"abc", 4, true, 0},
      {"Grüße", 8, false, 8},
      {"", 1, true, 0},
  };
  for (const Case& c : cases) {
    cExifIfdString s(0x010F);
    ASSERT_EQ(s.SetText(c.text), 0);
    const Written w = WriteAlone(s, true);
    EXPECT_EQ(s.Count(), c.count) << c.text;
    EXPECT_EQ(w.value.size(), c.written) << c.text;
    const std::string expected = std::string(c.text) + std::string(1, '\0');
    if (c.inline_value)
      EXPECT_EQ(w.record.substr(8, expected.size()), expected);
    else
      EXPECT_EQ(w.value.substr(0, expected.size()), expected);
  }
  // A text read from a file is written back as read: its count and bytes after the zero.
  auto make = ReadEntry(false, {{0x010F, 2, 8, std::string("Nikon\0\0\0", 8)}}, 0x010F);
  std::u16string text;
  make->GetText(text);
  EXPECT_EQ(text, u"Nikon");
  const Written w = WriteAlone(*make, true);
  EXPECT_EQ(w.record.substr(4, 4), U32(8, true));
  EXPECT_EQ(w.value, std::string("Nikon\0\0\0", 8));
}

TEST(ExifIfdKinds, WindowsTextIsLittleEndianUtf16) {
  cExifIfdStringU16 title(0x9C9B);
  ASSERT_EQ(title.SetText(u"Hi"), 0);
  // Written in "MM" order, but the characters stay little-endian. Type 1, count 6 = two UTF-16
  // units plus a zero unit, 2 bytes each.
  const Written w = WriteAlone(title, false);
  EXPECT_EQ(title.Type(), 1);
  EXPECT_EQ(title.Count(), 6u);
  EXPECT_EQ(w.value, Bytes({0x48, 0, 0x69, 0, 0, 0}));
  std::u16string label;
  title.Label(label);
  EXPECT_EQ(label, u"Windows Title");
  // Read from an "MM" file the characters are still little-endian.
  auto read = ReadEntry(false, {{0x9C9C, 1, 8, Bytes({'O', 0, 'k', 0, 0, 0, 0, 0})}}, 0x9C9C);
  std::u16string text;
  read->GetText(text);
  EXPECT_EQ(text, u"Ok");
  EXPECT_EQ(WriteAlone(*read, true).value, Bytes({'O', 0, 'k', 0, 0, 0, 0, 0}));
}

// Each case reads an array of a numeric type from "MM" and checks that every element is turned
// round, each half of a rational separately. The last case, two SHORTs (4 bytes), fits in the
// record.
TEST(ExifIfdKinds, ExtendedArraysFromMotorolaKeepTheirMeaning) {
  struct Case {
    u16 type;
    u32 count;
    std::string mm, ii;
  };
  const Case cases[] = {
      {3, 3, U16(8, false) + U16(16, false) + U16(300, false), U16(8, true) + U16(16, true) + U16(300, true)},
      {4, 2, U32(1, false) + U32(70000, false), U32(1, true) + U32(70000, true)},
      {5, 2, Rationals({{1, 2}, {3, 4}}, false), Rationals({{1, 2}, {3, 4}}, true)},
      {3, 2, U16(2, false) + U16(1, false), U16(2, true) + U16(1, true)},  // inside the record
  };
  for (const Case& c : cases) {
    auto e = ReadEntry(false, {{0xC4B0, c.type, c.count, c.mm}}, 0xC4B0);
    ASSERT_NE(dynamic_cast<cExifIfdExtended*>(e.get()), nullptr);
    const Written w = WriteAlone(*e, true);
    // Values over 4 bytes are taken from the out-of-line bytes, and others from the record's value
    // field at offset 8.
    const std::string value = c.ii.size() > 4 ? w.value : w.record.substr(8, c.ii.size());
    EXPECT_EQ(value, c.ii) << "type " << c.type;
    // Written back in "MM", out-of-line values equal the bytes read; for the inline case both
    // sides are empty strings.
    EXPECT_EQ(WriteAlone(*e, false).value.substr(0, c.ii.size() > 4 ? c.mm.size() : 0),
              c.ii.size() > 4 ? c.mm : std::string());
  }
}

TEST(ExifIfdKinds, CommentAndGpsVersion) {
  cExifIfdComment comment;
  // Null bytes with a nonzero size are refused.
  EXPECT_EQ(comment.SetBytes(nullptr, 3), rc::kFail);
  ASSERT_EQ(comment.SetText("<a/>"), 0);
  // An 8-byte "ASCII\0\0\0" prefix, the 4 text bytes and a zero: 8 + 4 + 1 = 13.
  EXPECT_EQ(comment.Count(), 13u);
  const auto b = comment.RawBytes();
  EXPECT_EQ(std::string(b.begin(), b.end()), std::string("ASCII\0\0\0<a/>\0", 13));
  cExifIfdGpsVersion version;
  double d = 0;
  // A new GPS version holds bytes 2,2,0,0, shown as 2.2 and written inline as type 1, count 4.
  EXPECT_EQ(version.GetDouble(d), 0);
  EXPECT_EQ(d, 2.2);
  std::u16string text;
  version.GetText(text);
  EXPECT_EQ(text, u"2.2");
  EXPECT_EQ(version.Count(), 4u);
  EXPECT_EQ(WriteAlone(version, true).record.substr(2), U16(1, true) + U32(4, true) + Bytes({2, 2, 0, 0}));
}

TEST(ExifIfdKinds, DatesParseAndFormat) {
  cExifIfdDate date(0x9003);
  // 20 = the 19 characters of "YYYY:MM:DD HH:MM:SS" plus the zero.
  EXPECT_EQ(date.Count(), 20u) << "a new date holds the current time";
  cDateTime t;
  ASSERT_EQ(date.SetText(u"2019:03:05 12:34:56"), 0);
  ASSERT_EQ(date.ToDateTime(t), 0);
  EXPECT_EQ(t.Year(), 2019);
  EXPECT_EQ(t.Month(), 3);
  EXPECT_EQ(t.Second(), 56);
  // An all-zero date, a blank date and a date without a time all fail to convert; the results of
  // SetText are not checked here.
  for (const char16_t* bad : {u"0000:00:00 00:00:00", u"    :  :     :  :  ", u"2019:03:05"}) {
    date.SetText(std::u16string(bad));
    EXPECT_LT(date.ToDateTime(t), 0) << std::string(bad, bad + 5);
  }
  cDateTime when(2024, 2, 29, 23, 5, 0);
  ASSERT_EQ(date.SetDateTime(when), 0);
  std::u16string text;
  date.GetText(text);
  EXPECT_EQ(text, u"2024:02:29 23:05:00");
  // After SetDateTime the count is back to 20 and the text follows the same 19-character form.
  EXPECT_EQ(date.Count(), 20u);
}

TEST(ExifIfdKinds, AnyTellsTheNumericFamilies) {
  struct Case {
    u16 type;
    u32 count;
    bool is_signed, is_unsigned, floating;
  };
  // Only single values count. Type 3 with count 2 is in no family, and neither is ASCII (type 2).
  // Rationals (5) and doubles (12) are both floating.
  const Case cases[] = {
      {3, 1, false, true, false},  {9, 1, true, false, false},  {5, 1, false, false, true},
      {12, 1, false, false, true}, {3, 2, false, false, false}, {2, 1, false, false, false},
  };
  for (const Case& c : cases) {
    cExifIfd e(0x1234, c.type);
    e.SetCount(c.count);
    cExifIfdAny any;
    // Bind returns nullptr in each of these cases.
    EXPECT_EQ(any.Bind(&e), nullptr);
    EXPECT_EQ(any.IsSignedInteger(), c.is_signed) << c.type;
    EXPECT_EQ(any.IsUnsignedInteger(), c.is_unsigned) << c.type;
    EXPECT_EQ(any.IsFloating(), c.floating) << c.type;
  }
  cExifIfdAny any;
  // Asked about the null node directly, the answer is false.
  EXPECT_FALSE(any.IsSignedInteger(&NullExifNode()));
  cExifIfdFloat f(0x829A);
  any.Bind(&f);
  // An integer setter on a float entry gives kNotFound.
  EXPECT_EQ(any.SetInt(3), rc::kNotFound);
  cExifIfdUnsigned u(0x0100);
  u.SetCount(1);
  any.Bind(&u);
  // Through the binding the value is written into `u` itself.
  EXPECT_EQ(any.SetUnsigned(1600), 0);
  EXPECT_EQ(u.Value(), 1600u);
}

}  // namespace
