#pragma once
// cTileCache: the rules of the disk tile cache, without touching the disk: where a tile lives
// (<cache folder>/<source>/<z>/<x>/<y>.png in the data folder's "MapCache"), when a cached tile is
// fresh enough to be shown without asking the network, and whether bytes are a whole image that
// may be stored (or, read back, shown). The binding does the reading and writing. Stateless; any
// thread.
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/BaseDefs.h"

class cTileCache {
 public:
  static constexpr const char16_t* kFolderName = u"MapCache";
  static constexpr i64 kSecondsPerDay = 24 * 60 * 60;

  // The tile's file below `folder` (the cache folder, in the program's form or the system's: the
  // separator is the one `folder` uses, '/' when it has none). Every tile is named ".png"
  // whatever its format: the image decoder reads the bytes, not the name.
  static std::u16string TilePath(std::u16string_view folder, std::u16string_view source, int z, int x, int y);
  // The folder that holds `source`'s tiles, ending without a separator.
  static std::u16string SourceFolder(std::u16string_view folder, std::u16string_view source);

  // Whether a file written `ageSeconds` ago is still served as it is: younger than `days` days.
  // A file from the future (a clock set back) counts as fresh rather than being fetched in a loop.
  static bool IsFresh(i64 ageSeconds, int days);

  // Whether `data` is a complete PNG (signature … IEND chunk with its CRC at the end) or a complete
  // JPEG (SOI … EOI). A truncated body, an error page or an empty answer is not.
  static bool IsWholeImage(const u8* data, std::size_t size);
  static bool IsWholeImage(std::string_view bytes) {
    return IsWholeImage(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
  }
};
