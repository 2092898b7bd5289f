#pragma once
// cExifIfdDate: a date entry (DateTime 0x0132, DateTimeOriginal 0x9003, DateTimeDigitized
// 0x9004): a text "%Y:%m:%d %H:%M:%S". A new entry holds the current local time (count 20).
// Owned by its directory. UI thread only.
#include "exif/ExifIfdString.h"
#include "foundation/DateTime.h"

class cExifIfdDate : public cExifIfdString {
 public:
  explicit cExifIfdDate(u16 tag);

  // The text as an EXIF date (year, month, day, hour, minute, second, one separator between each):
  // 0, or 0x80000000 (`date` not valid) for a text without that shape.
  virtual i32 ToDateTime(cDateTime& date) const;
  // text = the date "%Y:%m:%d %H:%M:%S", count = length + 1.
  virtual i32 SetDateTime(const cDateTime& date);
};

// The EXIF form of a date ("%Y:%m:%d %H:%M:%S", C locale).
std::u16string ExifDateText(const cDateTime& date);
