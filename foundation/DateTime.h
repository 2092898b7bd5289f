#pragma once
// cDateTime: the program's date-and-time value. It keeps a broken-down local calendar time (as the
// C library's struct tm), milliseconds, the local zone's offset for that date and a valid flag, and
// converts to and from "local seconds": the local wall-clock time counted from 1970-01-01 00:00:00
// as if it were UTC, 64-bit, so dates after 2038 are kept. Comparisons, markup and photo records
// use that count. Plain value type; UI thread only (the clock hook is a process-wide setting).
//
// Free functions fix the text forms: `Format` (strftime-style; "%c" follows the user's LC_TIME),
// `StampName` (file-name stamps such as GlimmerboxLog_24_03_05, always in the portable C locale).
#include <string>
#include <string_view>

#include "foundation/BaseDefs.h"

// The calendar fields, as the C library's broken-down time.
struct sCalendar {
  i32 second = 0;   // 0..61
  i32 minute = 0;   // 0..59
  i32 hour = 0;     // 0..23
  i32 day = 1;      // 1..31
  i32 month = 0;    // 0..11
  i32 year = 0;     // years since 1900
  i32 weekday = 0;  // 0 = Sunday
  i32 yearday = 0;  // 0..365
  i32 dst = -1;     // daylight-saving flag; -1 = unknown
};

// The data of a time value; cDateTime gives it the platform's behaviour.
class cDateTimeBase {
 public:
  virtual ~cDateTimeBase() = default;

  const sCalendar& Fields() const { return fields_; }
  i64 Milliseconds() const { return milliseconds_; }
  bool IsValid() const { return valid_ != 0; }
  i32 Year() const { return fields_.year + 1900; }
  i32 Month() const { return fields_.month + 1; }
  i32 Day() const { return fields_.day; }
  i32 Hour() const { return fields_.hour; }
  i32 Minute() const { return fields_.minute; }
  i32 Second() const { return fields_.second; }

 protected:
  sCalendar fields_;
  i64 milliseconds_ = 0;
  i32 offset_ = 0;  // minutes local time is ahead of UTC for the stored date
  u8 valid_ = 0;
};

class cDateTime : public cDateTimeBase {
 public:
  // Names of the markup form: a child tag "time" with format="secs" and secs=<local seconds>.
  static constexpr const char16_t* kMarkupTag = u"time";
  static constexpr const char16_t* kMarkupFormatAttr = u"format";
  static constexpr const char16_t* kMarkupFormatSecs = u"secs";
  static constexpr const char16_t* kMarkupSecsAttr = u"secs";

  // All fields 0 except day 1 and the daylight-saving flag -1; not valid.
  cDateTime() = default;
  // Copy, then Normalize.
  cDateTime(const cDateTime& other);
  cDateTime& operator=(const cDateTime& other) = default;
  // Month 1..12; then Normalize.
  cDateTime(i32 year, i32 month, i32 day, i32 hour = 0, i32 minute = 0, i32 second = 0, i64 millisecond = 0);
  ~cDateTime() override = default;

  virtual void CopyTo(cDateTime& other) const;
  // Milliseconds 0; the local time of the clock (see SetClock); Normalize; valid. Answers 0.
  virtual i32 SetNow();
  virtual i32 TimeZoneOffset() const { return offset_; }
  // Local seconds of the calendar fields.
  virtual i64 Seconds() const;
  // Milliseconds 0; the calendar fields of local seconds `s`; Normalize. A value the platform
  // cannot convert reports AnsiTime "Seconds overflow" and 2147483647 is used instead.
  virtual i32 SetSeconds(i64 s);
  // SetSeconds(Seconds() + d), keeping the milliseconds.
  virtual i32 AddSeconds(i64 d);
  // Repairs out-of-range fields to their defaults, raises years before 1970 to 1970, settles the
  // calendar (31 February is 3 March), fills weekday, day of year, daylight-saving flag and offset.
  // 0, or 0x80000000 when a field had to be replaced (then the valid flag is left as it was).
  virtual i32 Normalize();
  // Month counts from 1; every field is replaced, then Normalize.
  virtual i32 Set(i32 year, i32 month, i32 day, i32 hour, i32 minute, i32 second, i64 millisecond);
  virtual i32 SetTime(i32 hour, i32 minute, i32 second, i64 millisecond);
  // year-month-dayThour:minute:seconds[.fraction][Z]; any one character separates the numbers.
  // 0x80000000 (object unchanged) when the text does not have that shape; else Set's result.
  // A trailing Z or z means UTC: the result is the local time of that instant.
  [[nodiscard]] virtual i32 ParseIso(std::u16string_view text);
  [[nodiscard]] virtual i32 ParseIso(const char16_t* text) { return ParseIso(std::u16string_view(text ? text : u"")); }
  virtual bool Equals(const cDateTime& other) const { return Seconds() == other.Seconds(); }
  virtual bool IsBefore(const cDateTime& other) const { return Seconds() < other.Seconds(); }
  // A GUI-framework date (days since 1899-12-30, time of day as the fraction) decoded and Set.
  virtual i32 SetFromFrameworkTime(double value);

  // Back to the state after default construction (not valid).
  void Reset() { *this = cDateTime(); }
  // The local calendar time of a system time (seconds since 1970 UTC) plus milliseconds;
  // Normalize; valid. 0x80000000 when the platform cannot convert it (then Reset).
  i32 SetFromSystemTime(i64 utcSeconds, i64 millisecond);
  // The "secs" attribute of the markup form, and reading it back (SetSeconds); 0x80000000 for a
  // text that is not a decimal integer.
  std::u16string SecsText() const;
  [[nodiscard]] i32 LoadFromSecsText(std::u16string_view secs);
};

// a.Seconds() - b.Seconds().
i64 Difference(const cDateTime& a, const cDateTime& b);
// Formats the calendar fields; an empty `format` means "%c". Conversions follow the user's LC_TIME
// (from the environment, whatever the process's global locale is). The result replaces `out`.
// 0, or 0x80000000 when formatting fails.
i32 Format(const cDateTime& time, std::u16string_view format, std::u16string& out);
// The same in the C locale, for texts that end up in file names.
i32 FormatPortable(const cDateTime& time, std::u16string_view format, std::u16string& out);
// Sets `time` to now; `out` = prefix, the time formatted (C locale) by `format` ("_%y_%m_%d" when
// empty), and, for a non-empty `extension`, a '.' (unless it starts with one) and the extension.
// Answers the length of `out`.
i32 StampName(cDateTime& time, std::u16string_view prefix, std::u16string_view format, std::u16string_view extension,
              std::u16string& out);
// The same with the default format "_%y_%m_%d_%H_%M_%S".
i32 StampNameWithTime(cDateTime& time, std::u16string_view prefix, std::u16string_view format,
                      std::u16string_view extension, std::u16string& out);

constexpr const char16_t* kDateStampFormat = u"_%y_%m_%d";
constexpr const char16_t* kTimeStampFormat = u"_%y_%m_%d_%H_%M_%S";

// The clock behind SetNow: seconds since 1970 UTC. Tests install a fixed one; nullptr restores the
// system clock.
using tClockFn = i64 (*)();
void SetClock(tClockFn clock);

// Names the system's time zone once (TZ=:/etc/localtime) unless the user set TZ: without it the C
// library reads the zone file again before every local-time conversion, two per photo in a sieve.
// The zone stays the same. Call at start-up, before any thread exists.
void SettleLocalTimeZone();
i64 ClockNow();
