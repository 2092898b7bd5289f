#pragma once
// Which node kind an entry becomes: chosen by tag first, then by type and count (one table for the
// common directories, a few GPS rows in front of it for the GPS sub-directory). NewEntry creates
// the node of the kind's own class (cExifIfdUnsigned, cExifIfdFloat, cExifIfdString, ...).
// Pure tables and functions; UI thread for the objects they create.
#include "foundation/BaseDefs.h"

class cExifIfd;

enum class eEntryKind : u8 {
  kUnsigned,
  kInt,
  kFloat,
  kGpsFloat,
  kString,
  kDate,
  kStringU16,
  kUnknown,
  kComment,
  kThumbnail,
  kExtended,
  kGpsVersion,
  kNested,
  kNestedGps,
  kCount
};

// How a kind names and labels an entry whose tag is not in the dictionary. The label is `prefix`,
// then the numbers (none, the element size, the count, or count "x" size), then `separator` and the
// tag as four upper-case hexadecimal digits.
enum class eLabelNumbers : u8 { kNone, kSize, kCount, kCountBySize };
struct sEntryKindInfo {
  eEntryKind kind;
  const char16_t* default_name;
  const char16_t* label_prefix;
  eLabelNumbers numbers;
  const char16_t* separator;
};

const sEntryKindInfo& EntryKindInfo(eEntryKind kind);

// StripOffsets with one strip is held like the thumbnail (its bytes copied and written again).
constexpr u16 kStripOffsetsTag = 0x0111;

// The common factory's choice.
eEntryKind ChooseEntryKind(u16 tag, u16 type, u32 count);
// The GPS sub-directory's: GpsVersion for tag 0, GpsFloat for the coordinate and time tags, else
// the common choice.
eEntryKind ChooseGpsEntryKind(u16 tag, u16 type, u32 count);
// A new, undecoded entry of that kind with that tag (the caller owns it).
cExifIfd* NewEntry(eEntryKind kind, u16 tag);
