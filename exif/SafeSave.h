#pragma once
// Saving a JPEG without ever rewriting it in place. The new file is built in memory and checked
// against the original (every segment other than the EXIF APP1 segments, and the whole scan data,
// byte for byte), then written to a temporary file in the same folder, flushed to the disk, read
// back and compared with what was meant, and only then renamed over the target, which keeps its
// permissions. On any failure the target is left untouched, the temporary file is removed and the
// caller gets a failure code and a message saying why.
// The file operations a save needs are those of cFileSystem (foundation/FileSystem.h); tests
// derive from it to make a step fail (a write-limited memory file for the temporary file, say).
// UI thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FileSystem.h"

class cExifDocumentBase;

// Why a save failed; the texts are the messages the user reads.
enum class eSaveFailure : u32 {
  kNone = 0,
  kTooBig,          // "EXIF data would exceed 64 KB; file left unchanged"
  kNotComplete,     // the document was not read completely
  kLayout,          // the tree could not be laid out or written in memory
  kOriginalUnread,  // the original could not be read for the comparison
  kChangesOutside,  // the rebuilt file differs outside its EXIF data
  kTempCreate,      // no temporary file could be made in the folder
  kTempWrite,       // writing or flushing the temporary file failed
  kReadBack,        // the temporary file did not read back as written
  kReplace,         // the temporary file could not be renamed over the target
  kExifUnreadable,  // the EXIF segment could not be parsed: nothing of ours can go into it
};
const char16_t* SaveFailureText(eSaveFailure failure);
// What the user reads about a failed save: the reason in plain words (permission denied, disk
// full, changed by another program, too large), with the system's own text where it has one.
std::u16string SaveFailureMessage(eSaveFailure failure, int systemError);
// The system's error number (errno) behind the last failed save, 0 when the failure was not the
// system's.
int LastSaveSystemError();

// One part of a JPEG stream as found by walking its markers: a segment (marker, its offset and
// length including marker and length field) or, for marker 0xDA, the scan: everything from the
// start-of-scan marker to the end of the file less a final end-of-image marker.
struct sJpegPart {
  u8 marker;
  u32 offset;
  u32 length;
  bool exif;  // an APP1 segment with the EXIF signature
};
// Walks the markers of `bytes` as the reader does: 0, or 0x80000000 for a stream it cannot walk
// (the parts found so far are kept).
i32 SplitJpeg(std::string_view bytes, std::vector<sJpegPart>& parts);
// True when `rebuilt` holds every part of `original` other than the EXIF segments, in order and
// byte for byte, and nothing else besides EXIF segments.
bool SameOutsideExif(std::string_view original, std::string_view rebuilt);

// Sets `failure`, reports it and answers 0x80000000 (a save refused before it began).
i32 RefuseSave(eSaveFailure why, eSaveFailure& failure);

// Saves `document` to `target` as described above; `original` is the file the document was read
// from (empty for a document that was not read from a file: nothing to compare). 0, or a failure
// code with `failure` set and reported under the module "SafeSave".
i32 SaveSafely(cExifDocumentBase& document, const std::u16string& original, const std::u16string& target,
               cFileSystem& files, eSaveFailure& failure);
