/*
 * Decides which node class an IFD entry becomes and creates it. ChooseEntryKind tries the tag
 * rules first, then the single-strip StripOffsets case, then the type-and-count rules in table
 * order, and falls back to kUnknown. ChooseGpsEntryKind puts its own tag rules in front of that.
 * Both kKindInfo and kCreators are indexed directly by eEntryKind, static_asserts check their
 * sizes, and an out-of-range kind maps to kUnknown.
 */
#include "exif/ExifIfdFactory.h"

#include <initializer_list>
#include <iterator>

#include "exif/ExifIfdDate.h"
#include "exif/ExifIfdExtended.h"
#include "exif/ExifIfdFloat.h"
#include "exif/ExifIfdInt.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdStringU16.h"
#include "exif/ExifIfdUnsigned.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"

namespace {

using K = eEntryKind;
using N = eLabelNumbers;

// Rows must follow eEntryKind order, because the table is indexed by kind; KindInfoInOrder rejects
// any reordering at compile time.
constexpr sEntryKindInfo kKindInfo[] = {
    {K::kUnsigned, u"ExifIfdUnsigned", u"TagUnsigned", N::kSize, u"_0x"},
    {K::kInt, u"ExifIfdInt", u"TagInt", N::kSize, u"_0x"},
    {K::kFloat, u"ExifIfdFloat", u"TagFloat", N::kNone, u"_0x"},
    {K::kGpsFloat, u"ExifIfdGpsFloat", u"TagGps", N::kNone, u"_0x"},
    {K::kString, u"ExifIfdString", u"TagString", N::kNone, u"_0x"},
    {K::kDate, u"ExifIfdDate", u"TagDate", N::kNone, u"_0x"},
    {K::kStringU16, u"ExifIfdStringU16", u"TagStringU16", N::kNone, u"_0x"},
    {K::kUnknown, u"ExifIfdUnknown", u"TagUnknown", N::kCount, u"_0x"},
    {K::kComment, u"TagComment", u"TagUnknown", N::kCount, u"_0x"},
    {K::kThumbnail, u"TagThumbnail", u"TagUnknown", N::kCount, u"_0x"},
    {K::kExtended, u"ExifIfdExtended", u"TagExtended", N::kCountBySize, u"_0x"},
    {K::kGpsVersion, u"GpsVersion", u"TagExtended", N::kCountBySize, u"_0x"},
    {K::kNested, u"IfdGroup", u"TagNested", N::kNone, u"0x"},
    {K::kNestedGps, u"IfdGpsGroup", u"TagNested", N::kNone, u"0x"},
};

constexpr bool KindInfoInOrder() {
  for (size_t i = 0; i < std::size(kKindInfo); ++i)
    if (static_cast<size_t>(kKindInfo[i].kind) != i) return false;
  // The length check also catches a kind that was added to the enum without a row.
  return std::size(kKindInfo) == static_cast<size_t>(K::kCount);
}
static_assert(KindInfoInOrder(), "kind info is indexed by kind");

// Tags that decide the kind whatever their type.
struct sTagRule {
  u16 first, last;
  eEntryKind kind;
};
// Ranges are inclusive, so 0x9C9B through 0x9C9F are five tags of one kind.
constexpr sTagRule kTagRules[] = {
    {0x0132, 0x0132, K::kDate},    {0x9003, 0x9004, K::kDate},      {0x0201, 0x0201, K::kThumbnail},
    {0x8769, 0x8769, K::kNested},  {0xA005, 0xA005, K::kNested},    {0x8825, 0x8825, K::kNestedGps},
    {0x9286, 0x9286, K::kComment}, {0x9C9B, 0x9C9F, K::kStringU16},
};
// These are checked before the common rules, so GPS tags 2, 4, 7, 20 and 22 become GpsFloat
// whatever their type or count.
constexpr sTagRule kGpsTagRules[] = {
    {0, 0, K::kGpsVersion}, {2, 2, K::kGpsFloat},   {4, 4, K::kGpsFloat},
    {7, 7, K::kGpsFloat},   {20, 20, K::kGpsFloat}, {22, 22, K::kGpsFloat},
};

// Then the type (bit n of `types` = type code n) and whether the count must be 1.
enum class eCountRule : u8 { kOne, kNotOne, kAny };
struct sTypeRule {
  u16 types;
  eCountRule count;
  eEntryKind kind;
};
constexpr u16 Bits(std::initializer_list<int> codes) {
  u16 b = 0;
  // Example: Bits({1, 3, 4}) sets bits 1, 3 and 4, giving 0x1A.
  for (int c : codes) b = static_cast<u16>(b | (1u << c));
  return b;
}
// Order matters: a single number matches one of the first three rows, and an array of any numeric
// type falls to kExtended. Example: type 3 with count 1 gives kUnsigned, type 3 with count 4 gives
// kExtended, and type 2 with any count gives kString.
constexpr sTypeRule kTypeRules[] = {
    {Bits({1, 3, 4}), eCountRule::kOne, K::kUnsigned},
    {Bits({6, 8, 9}), eCountRule::kOne, K::kInt},
    {Bits({5, 10, 11, 12}), eCountRule::kOne, K::kFloat},
    {Bits({1, 3, 4, 5, 6, 8, 9, 10, 11, 12}), eCountRule::kNotOne, K::kExtended},
    {Bits({2}), eCountRule::kAny, K::kString},
    {Bits({7}), eCountRule::kAny, K::kUnknown},
};

template <size_t N>
bool FindTagRule(const sTagRule (&rules)[N], u16 tag, eEntryKind& out) {
  for (const sTagRule& r : rules) {
    // The first matching range wins.
    if (tag >= r.first && tag <= r.last) {
      out = r.kind;
      return true;
    }
  }
  return false;
}

// One creator per kind, in the order of eEntryKind.
using tCreate = cExifIfd* (*)(u16);
template <class T>
cExifIfd* Create(u16 tag) {
  return new T(tag);
}
// The creators must follow eEntryKind order; the assert below checks only the count, so a swapped
// pair would build the wrong class.
constexpr tCreate kCreators[] = {
    Create<cExifIfdUnsigned>, Create<cExifIfdInt>,       Create<cExifIfdFloat>,     Create<cExifIfdGpsFloat>,
    Create<cExifIfdString>,   Create<cExifIfdDate>,      Create<cExifIfdStringU16>, Create<cExifIfdUnknown>,
    Create<cExifIfdComment>,  Create<cExifIfdThumbnail>, Create<cExifIfdExtended>,  Create<cExifIfdGpsVersion>,
    Create<cExifIfdNested>,   Create<cExifIfdNestedGps>,
};
static_assert(std::size(kCreators) == static_cast<size_t>(K::kCount), "one creator per kind");

class cExifIfdFactoryModule : public cModules {
 public:
  cExifIfdFactoryModule() : cModules(u"ExifIfdFactory") { Register(); }
  // A few rows that the rest of the engine relies on.
  i32 SelfTest(i32, i32) override {
    return Ok(ChooseEntryKind(0x8769, 4, 1) == K::kNested && ChooseEntryKind(0x0112, 3, 1) == K::kUnsigned &&
              ChooseGpsEntryKind(2, 5, 3) == K::kGpsFloat && ChooseGpsEntryKind(1, 2, 2) == K::kString);
  }
};
cExifIfdFactoryModule gExifIfdFactoryModule;

}  // namespace

const sEntryKindInfo& EntryKindInfo(eEntryKind kind) {
  const size_t i = static_cast<size_t>(kind);
  // An out-of-range kind reads the kUnknown row instead of reading past the table.
  return kKindInfo[i < std::size(kKindInfo) ? i : static_cast<size_t>(K::kUnknown)];
}

eEntryKind ChooseEntryKind(u16 tag, u16 type, u32 count) {
  eEntryKind kind = K::kUnknown;
  if (FindTagRule(kTagRules, tag, kind)) return kind;
  // A thumbnail kept as one uncompressed strip (IFD1 StripOffsets): its bytes move with the
  // segment like a JPEG thumbnail's, or the rewritten offset would point at nothing.
  if (tag == kStripOffsetsTag && count == 1 && (type == 3 || type == 4)) return K::kThumbnail;
  for (const sTypeRule& r : kTypeRules) {
    // Type codes 16 and above would shift past the 16-bit mask, so they are skipped and end as
    // kUnknown; so do codes 0, 13, 14 and 15, which no row lists.
    if (type >= 16 || (r.types & (1u << type)) == 0) continue;
    if (r.count == eCountRule::kOne && count != 1) continue;
    if (r.count == eCountRule::kNotOne && count == 1) continue;
    return r.kind;
  }
  return K::kUnknown;
}

eEntryKind ChooseGpsEntryKind(u16 tag, u16 type, u32 count) {
  eEntryKind kind = K::kUnknown;
  if (FindTagRule(kGpsTagRules, tag, kind)) return kind;
  // A GPS tag without a GPS rule, such as a type-2 reference letter, takes the common choice,
  // common tag rules included.
  return ChooseEntryKind(tag, type, count);
}

cExifIfd* NewEntry(eEntryKind kind, u16 tag) {
  const size_t i = static_cast<size_t>(kind);
  return kCreators[i < std::size(kCreators) ? i : static_cast<size_t>(K::kUnknown)](tag);
}
