#pragma once
// cExifIfdSkipped: a directory entry the reader could not take in (a value type it does not know,
// or a value offset outside the segment). Its 12 bytes are kept as they were and never followed,
// so one odd entry does not cost the photo the rest of its EXIF data, and a save that keeps the
// segment writes the record back unchanged. A rebuilt segment keeps it only while its last field
// is not an offset (which would point at other bytes after a rebuild); the segment drops the
// others before a rebuild, with a log line.
// Owned by its directory. UI thread only.
#include <array>

#include "exif/ExifIfd.h"

class cExifIfdSkipped : public cExifIfd {
 public:
  // `record`: the 12 bytes of the entry in the order `little`; `why` says what was wrong.
  cExifIfdSkipped(const u8* record, bool little, const char16_t* why);

  const char16_t* ClassName() const override { return u"IfdSkipped"; }
  // "TagSkipped0x" and the tag as four upper-case hexadecimal digits.
  i32 GetName(std::u16string& out) const override;
  // "<skipped: " the reason, type and count ">".
  i32 GetText(std::u16string& out) const override;
  // Nothing to read: the record was taken whole.
  i32 Decode(const u8*) override { return 10; }
  // Nothing out of line.
  i32 Layout(i32&) override { return 0; }
  // The record as read (its numbers in the order of the output).
  i32 WriteEntry(cBinaryFileBase& file) override;
  i32 Write(cBinaryFileBase&) override { return 0; }

  // The 12 bytes in the order they were read.
  const std::array<u8, 12>& Record() const { return record_; }
  // The last field was an offset (the declared value did not fit 4 bytes, or the type is unknown).
  bool FieldIsOffset() const;
  const char16_t* Why() const { return why_; }

 private:
  std::array<u8, 12> record_{};
  bool little_;
  const char16_t* why_;
};
