#pragma once
// cTagNames: the fixed dictionary of 148 EXIF tag names (GPS, TIFF, Exif, pointer and Windows
// tags), keyed by tag number alone, so tags of different directories with one number share a name
// (Interoperability 0x0001 shows as "GPSLatitudeRef"). A constexpr table sorted by tag, searched by
// halving. One instance (TagNames()), never changed; safe to read from any thread.
#include <span>
#include <string_view>

#include "foundation/BaseDefs.h"

class cExifBase;

struct sTagName {
  u32 tag;
  const char16_t* name;
};

class cTagNames {
 public:
  static constexpr size_t kRowCount = 148;
  // The name of `key`, or `fallback` when the key is not in the dictionary (never an error).
  const char16_t* Lookup(u32 key, const char16_t* fallback) const;
  // The tag whose name equals `name` exactly: 0 and the tag, or 0xc00000e1.
  i32 TagOf(std::u16string_view name, u32& tag) const;
  std::span<const sTagName> Rows() const;
};

const cTagNames& TagNames();

// The dictionary name of an entry's tag (the lower 18 bits of its kind id), or `fallback` for a tag
// without one and for nodes that are not entries.
const char16_t* LookupName(const cExifBase& entry, const char16_t* fallback);
