#pragma once
// The minimal-change save of an EXIF segment: the TIFF body as it was read stays where it was, and
// only what changed is written. A value that still fits its old place is rewritten there; a grown
// or new value and a grown or new directory go into space appended at the end, and the pointers
// to them (the TIFF header, a directory's next link, a sub-directory pointer, an entry's offset)
// are updated. The space a moved value or directory leaves is zeroed. Everything that any reader
// (ours or a camera maker's) finds by offset is then still where it was: maker notes, previews and
// blobs that nothing we parse points to.
// Entries are compared with what the file held: a record whose type, count and value bytes are
// unchanged is copied as it was, never re-encoded.
// A free function over the segment's directory tree; UI thread only.
#include <span>
#include <string>
#include <vector>

#include "foundation/BaseDefs.h"

class cExifBase;

struct sExifPatch {
  std::vector<u8> tiff;  // the new TIFF body (from the TIFF header on)
  u32 appended = 0;      // bytes added at the end of the body as read
  u32 rewritten = 0;     // records and values written again (in place or moved)
};

// Builds the new body for the directory chain owned by `segment` over `original` (the TIFF body as
// read, in the order `little`). False, with the reason in `why`, when the segment cannot be kept
// (a directory as read lies outside the body, the original is no TIFF body).
bool BuildExifPatch(const cExifBase& segment, std::span<const u8> original, bool little, sExifPatch& out,
                    std::u16string& why);
