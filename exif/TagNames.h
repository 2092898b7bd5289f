#pragma once
// cTagNames: the fixed dictionaries of EXIF tag names, one per kind of directory, because tag
// numbers only mean something within their directory (Interoperability 0x0001 is the
// InteroperabilityIndex, GPS 0x0001 the GPSLatitudeRef). The main table (IFD0, IFD1, Exif
// sub-directory: TIFF, Exif, pointer and Windows tags) and the GPS table hold the 148 EXIF 2.3
// names; the Interoperability table the DCF ones. constexpr tables sorted by tag, searched by
// halving. One instance (TagNames()), never changed; safe to read from any thread.
#include <span>
#include <string_view>

#include "foundation/BaseDefs.h"

class cExifBase;

struct sTagName {
  u32 tag;
  const char16_t* name;
};

// Which table names the entries of a directory.
enum class eTagDirectory : u8 { kMain, kGps, kInterop, kCount };

class cTagNames {
 public:
  // The name of `key` in `directory`'s table, or `fallback` when it has none (never an error).
  const char16_t* Lookup(eTagDirectory directory, u32 key, const char16_t* fallback) const;
  // The main table's name of `key`, else the GPS table's, else `fallback`: for a tag number seen
  // without its directory.
  const char16_t* Lookup(u32 key, const char16_t* fallback) const;
  // The tag whose name equals `name` exactly in any table: 0 and the tag, or 0xc00000e1.
  i32 TagOf(std::u16string_view name, u32& tag) const;
  std::span<const sTagName> Rows(eTagDirectory directory) const;
};

const cTagNames& TagNames();

// The table for an entry: by the pointer that owns the entry's directory (GPS 0x8825,
// Interoperability 0xA005); the main table for IFD0, IFD1, the Exif directory and a detached entry.
eTagDirectory TagDirectoryOf(const cExifBase& entry);

// The name of an entry's tag (the lower 18 bits of its kind id) in its directory's table, or
// `fallback` for a tag without one and for nodes that are not entries.
const char16_t* LookupName(const cExifBase& entry, const char16_t* fallback);
