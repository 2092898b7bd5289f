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
  // text = the date "%Y:%m:%d %H:%M:%S", count = length + 1. The entry holds a date set on purpose
  // then: it is no longer a stand-in.
  virtual i32 SetDateTime(const cDateTime& date);

  // A stand-in is an entry the program made up in memory because the file recorded no such date
  // (from the file's times, or the current time). It is never read from a file and never saved:
  // it must not pass for a date the camera recorded.
  bool IsStandIn() const { return stand_in_; }
  void MarkStandIn() { stand_in_ = true; }

 private:
  bool stand_in_ = false;
};

// The EXIF form of a date ("%Y:%m:%d %H:%M:%S", C locale).
std::u16string ExifDateText(const cDateTime& date);
