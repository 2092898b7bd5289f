#include "foundation/DateTime.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cwchar>

#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

namespace {

constexpr const char16_t* kMessages[] = {u"SelfTest", u"Seconds overflow"};
constexpr sErrorTable kErrors = MakeErrorTable(u"AnsiTime", kMessages);
enum eError : u32 { kErrSelfTest, kErrSecondsOverflow, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

// What SetSeconds falls back to for a value the platform cannot convert.
constexpr i64 kOverflowSeconds = 2147483647;

tClockFn gClock = nullptr;

std::tm ToTm(const sCalendar& c) {
  std::tm t{};
  t.tm_sec = c.second;
  t.tm_min = c.minute;
  t.tm_hour = c.hour;
  t.tm_mday = c.day;
  t.tm_mon = c.month;
  t.tm_year = c.year;
  t.tm_wday = c.weekday;
  t.tm_yday = c.yearday;
  t.tm_isdst = c.dst;
  return t;
}

sCalendar FromTm(const std::tm& t) {
  sCalendar c;
  c.second = t.tm_sec;
  c.minute = t.tm_min;
  c.hour = t.tm_hour;
  c.day = t.tm_mday;
  c.month = t.tm_mon;
  c.year = t.tm_year;
  c.weekday = t.tm_wday;
  c.yearday = t.tm_yday;
  c.dst = t.tm_isdst;
  return c;
}

i32 ClampToI32(i64 v) { return static_cast<i32>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v)); }

// The calendar of `fields` read as UTC: settles 31 February into March and fills weekday and day of
// year. False when the platform cannot represent the year.
bool SettleCalendar(sCalendar& fields, i64& wall) {
  std::tm t = ToTm(fields);
  t.tm_isdst = 0;
  errno = 0;
  const std::time_t w = timegm(&t);
  if (w == static_cast<std::time_t>(-1) && errno != 0) return false;
  const i32 dst = fields.dst;
  fields = FromTm(t);
  fields.dst = dst;
  wall = w;
  return true;
}

// ---- text helpers -------------------------------------------------------------------------------

std::wstring ToWide(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(static_cast<wchar_t>(c));
  }
  return out;
}

std::u16string FromWide(const wchar_t* text, size_t length) {
  std::u16string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<char32_t>(text[i]);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

i32 FormatIn(locale_t locale, const cDateTime& time, std::u16string_view format, std::u16string& out) {
  out.clear();
  // A marker character after the format tells an empty conversion from a failed one.
  std::wstring fmt = ToWide(format.empty() ? std::u16string_view(u"%c") : format);
  fmt.push_back(L'\x01');
  std::tm t = ToTm(time.Fields());
  t.tm_gmtoff = static_cast<long>(time.TimeZoneOffset()) * 60;
  tzset();
  t.tm_zone = tzname[t.tm_isdst > 0 ? 1 : 0];
  for (size_t size = 256; size <= 65536; size *= 4) {
    std::wstring buffer(size, L'\0');
    const size_t n = wcsftime_l(buffer.data(), size, fmt.c_str(), &t, locale);
    if (n > 0) {
      out = FromWide(buffer.data(), n - 1);
      return 0;
    }
  }
  return rc::kFail;
}

locale_t PortableLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Reads [blanks][sign]digits at `pos` like the C library's strtol; false when no digit is there.
bool ReadInteger(std::u16string_view text, size_t& pos, i64& value) {
  size_t p = pos;
  while (p < text.size() && (text[p] == u' ' || text[p] == u'\t')) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == u'+' || text[p] == u'-')) negative = text[p++] == u'-';
  const size_t digits = p;
  i64 v = 0;
  for (; p < text.size() && text[p] >= u'0' && text[p] <= u'9'; ++p)
    if (v < INT_MAX) v = v * 10 + (text[p] - u'0');
  if (p == digits) return false;
  value = negative ? -v : v;
  pos = p;
  return true;
}

// Reads [blanks][sign]digits[.digits] at `pos`, independent of the locale. The whole part and the
// fraction in milliseconds (rounded) come back separately.
bool ReadSeconds(std::u16string_view text, size_t& pos, i64& whole, i64& millis) {
  size_t p = pos;
  while (p < text.size() && (text[p] == u' ' || text[p] == u'\t')) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == u'+' || text[p] == u'-')) negative = text[p++] == u'-';
  if (p >= text.size() || text[p] < u'0' || text[p] > u'9') return false;
  i64 w = 0;
  for (; p < text.size() && text[p] >= u'0' && text[p] <= u'9'; ++p)
    if (w < INT_MAX) w = w * 10 + (text[p] - u'0');
  double fraction = 0.0;
  if (p < text.size() && text[p] == u'.') {
    double scale = 0.1;
    for (++p; p < text.size() && text[p] >= u'0' && text[p] <= u'9'; ++p, scale /= 10)
      fraction += (text[p] - u'0') * scale;
  }
  i64 ms = std::llround(fraction * 1000.0);
  if (ms >= 1000) {
    ++w;
    ms -= 1000;
  }
  whole = negative ? -w : w;
  millis = negative ? -ms : ms;
  pos = p;
  return true;
}

class cDateTimeModule : public cModules {
 public:
  cDateTimeModule() : cModules(u"DateTime") { Register(); }
  i32 SelfTest(i32, i32) override {
    // The conversions the logs, file names and markup rely on, for a date with known answers.
    cDateTime t(2024, 3, 5, 14, 7, 9, 0);
    cDateTime back;
    back.SetSeconds(t.Seconds());
    std::u16string stamp;
    const bool ok = t.Seconds() == 1709647629 && back.Equals(t) && back.Day() == 5 && t.Fields().weekday == 2 &&
                    FormatPortable(t, kTimeStampFormat, stamp) == 0 && stamp == u"_24_03_05_14_07_09";
    if (!ok) return ReportError(kErrors, kErrSelfTest);
    return 0;
  }
};
cDateTimeModule gDateTimeModule;

}  // namespace

// ---- clock --------------------------------------------------------------------------------------

void SetClock(tClockFn clock) { gClock = clock; }

i64 ClockNow() { return gClock != nullptr ? gClock() : static_cast<i64>(std::time(nullptr)); }

// ---- cDateTime ----------------------------------------------------------------------------------

cDateTime::cDateTime(const cDateTime& other) : cDateTimeBase(other) {
  // A copy keeps the original's validity: Normalize repairs the fields of a time that was never
  // set to 1970-01-01, and must not make the second copy of it a valid time.
  const u8 valid = valid_;
  (void)Normalize();
  valid_ = valid;
}

cDateTime::cDateTime(i32 year, i32 month, i32 day, i32 hour, i32 minute, i32 second, i64 millisecond) {
  (void)Set(year, month, day, hour, minute, second, millisecond);
}

void cDateTime::CopyTo(cDateTime& other) const {
  other.fields_ = fields_;
  other.milliseconds_ = milliseconds_;
  other.offset_ = offset_;
  other.valid_ = valid_;
}

i32 cDateTime::SetNow() { return SetFromSystemTime(ClockNow(), 0); }

i64 cDateTime::Seconds() const {
  // Local seconds are the wall-clock fields read as UTC; this stays exact across daylight-saving
  // changes, where "local conversion plus the offset" is off by the change.
  std::tm t = ToTm(fields_);
  t.tm_isdst = 0;
  return static_cast<i64>(timegm(&t));
}

i32 cDateTime::SetSeconds(i64 s) {
  milliseconds_ = 0;
  // The fields of local seconds are their UTC breakdown; no offset is involved, so the result does
  // not depend on the date this object held before.
  std::time_t t = static_cast<std::time_t>(s);
  std::tm g{};
  if (gmtime_r(&t, &g) == nullptr) {
    ReportError(kErrors, kErrSecondsOverflow);
    t = static_cast<std::time_t>(kOverflowSeconds);
    gmtime_r(&t, &g);
  }
  fields_ = FromTm(g);
  fields_.dst = -1;
  return Normalize();
}

i32 cDateTime::AddSeconds(i64 d) {
  const i64 ms = milliseconds_;
  i64 sum = 0;
  if (__builtin_add_overflow(Seconds(), d, &sum)) {
    ReportError(kErrors, kErrSecondsOverflow);
    sum = kOverflowSeconds;
  }
  const i32 result = SetSeconds(sum);
  milliseconds_ = ms;
  return result;
}

i32 cDateTime::Normalize() {
  bool repaired = false;
  auto repair = [&repaired](i32& field, i32 low, i32 high, i32 fallback) {
    if (field < low || field > high) {
      field = fallback;
      repaired = true;
    }
  };
  repair(fields_.second, 0, 61, 0);
  repair(fields_.minute, 0, 59, 0);
  repair(fields_.hour, 0, 23, 0);
  repair(fields_.day, 1, 31, 1);
  repair(fields_.month, 0, 11, 0);
  repair(fields_.year, 0, INT_MAX, 0);
  // Times before 1970 are outside the supported range.
  if (fields_.year < 70) {
    fields_.year = 70;
    repaired = true;
  }
  i64 wall = 0;
  if (!SettleCalendar(fields_, wall)) {
    // A year the platform cannot represent.
    fields_.year = 70;
    repaired = true;
    (void)SettleCalendar(fields_, wall);
  }
  // The offset is how far the UTC reading of the fields is from their local reading.
  std::tm local = ToTm(fields_);
  local.tm_isdst = -1;
  errno = 0;
  const std::time_t instant = mktime(&local);
  if (instant == static_cast<std::time_t>(-1) && errno != 0) {
    fields_.dst = -1;
    offset_ = 0;
  } else {
    fields_.dst = local.tm_isdst;
    offset_ = static_cast<i32>(std::llround(static_cast<double>(wall - static_cast<i64>(instant)) / 60.0));
  }
  if (repaired) return rc::kFail;
  valid_ = 1;
  return 0;
}

i32 cDateTime::Set(i32 year, i32 month, i32 day, i32 hour, i32 minute, i32 second, i64 millisecond) {
  fields_ = sCalendar();
  fields_.year = ClampToI32(static_cast<i64>(year) - 1900);
  fields_.month = ClampToI32(static_cast<i64>(month) - 1);
  fields_.day = day;
  fields_.hour = hour;
  fields_.minute = minute;
  fields_.second = second;
  milliseconds_ = millisecond;
  return Normalize();
}

i32 cDateTime::SetTime(i32 hour, i32 minute, i32 second, i64 millisecond) {
  fields_.hour = hour;
  fields_.minute = minute;
  fields_.second = second;
  milliseconds_ = millisecond;
  return Normalize();
}

i32 cDateTime::ParseIso(std::u16string_view text) {
  if (text.size() < 19) return rc::kFail;
  i64 parts[5] = {};
  size_t pos = 0;
  for (i64& part : parts) {
    if (!ReadInteger(text, pos, part) || pos >= text.size()) return rc::kFail;
    ++pos;  // exactly one separator of any kind
  }
  if (pos != 17) return rc::kFail;
  i64 seconds = 0, millis = 0;
  if (!ReadSeconds(text, pos, seconds, millis)) return rc::kFail;
  const i32 result = Set(ClampToI32(parts[0]), ClampToI32(parts[1]), ClampToI32(parts[2]), ClampToI32(parts[3]),
                         ClampToI32(parts[4]), ClampToI32(seconds), millis);
  if (pos < text.size() && (text[pos] == u'Z' || text[pos] == u'z')) {
    // The fields were UTC: take the local time of that instant (the offset of the instant itself,
    // not of the same wall-clock time, so the hour around a daylight-saving change is right).
    std::tm t = ToTm(fields_);
    t.tm_isdst = 0;
    const std::time_t instant = timegm(&t);
    std::tm local{};
    if (localtime_r(&instant, &local) != nullptr) {
      const i64 ms = milliseconds_;
      fields_ = FromTm(local);
      (void)Normalize();
      milliseconds_ = ms;
    }
  }
  return result;
}

i32 cDateTime::SetFromFrameworkTime(double value) {
  // Beyond about 270000 years either way the value means nothing as a date.
  if (!std::isfinite(value) || std::fabs(value) > 1e8) return rc::kFail;
  double days = std::floor(value);
  i64 ms = std::llround((value - days) * 86400000.0);
  if (ms >= 86400000) {
    days += 1;
    ms -= 86400000;
  }
  constexpr i64 kDaysFrom1899To1970 = 25569;
  const std::time_t t = static_cast<std::time_t>((static_cast<i64>(days) - kDaysFrom1899To1970) * 86400 + ms / 1000);
  std::tm g{};
  if (gmtime_r(&t, &g) == nullptr) return rc::kFail;
  return Set(g.tm_year + 1900, g.tm_mon + 1, g.tm_mday, g.tm_hour, g.tm_min, g.tm_sec, ms % 1000);
}

i32 cDateTime::SetFromSystemTime(i64 utcSeconds, i64 millisecond) {
  const std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) {
    Reset();
    return rc::kFail;
  }
  fields_ = FromTm(local);
  milliseconds_ = millisecond;
  const i32 result = Normalize();
  valid_ = 1;
  return result;
}

std::u16string cDateTime::SecsText() const { return DecimalText(Seconds()); }

i32 cDateTime::LoadFromSecsText(std::u16string_view secs) {
  size_t p = 0;
  bool negative = false;
  if (p < secs.size() && (secs[p] == u'-' || secs[p] == u'+')) negative = secs[p++] == u'-';
  if (p >= secs.size()) return rc::kFail;
  i64 value = 0;
  for (; p < secs.size(); ++p) {
    if (secs[p] < u'0' || secs[p] > u'9') return rc::kFail;
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, secs[p] - u'0', &value))
      value = INT64_MAX;
  }
  return SetSeconds(negative ? -value : value);
}

// ---- free functions -----------------------------------------------------------------------------

i64 Difference(const cDateTime& a, const cDateTime& b) { return a.Seconds() - b.Seconds(); }

i32 Format(const cDateTime& time, std::u16string_view format, std::u16string& out) {
  // The user's LC_TIME, read from the environment, so "%c" follows it even when the process's
  // global locale stays "C" (numbers written into files must not depend on the locale).
  locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return FormatIn(PortableLocale(), time, format, out);
  const i32 result = FormatIn(user, time, format, out);
  freelocale(user);
  return result;
}

i32 FormatPortable(const cDateTime& time, std::u16string_view format, std::u16string& out) {
  return FormatIn(PortableLocale(), time, format, out);
}

namespace {
i32 BuildStamp(cDateTime& time, std::u16string_view prefix, std::u16string_view format, std::u16string_view fallback,
               std::u16string_view extension, std::u16string& out) {
  time.SetNow();
  std::u16string stamp;
  (void)FormatPortable(time, format.empty() ? fallback : format, stamp);
  out.assign(prefix);
  out += stamp;
  if (!extension.empty()) {
    if (extension.front() != u'.') out += u'.';
    out += extension;
  }
  return static_cast<i32>(out.size());
}
}  // namespace

i32 StampName(cDateTime& time, std::u16string_view prefix, std::u16string_view format, std::u16string_view extension,
              std::u16string& out) {
  return BuildStamp(time, prefix, format, kDateStampFormat, extension, out);
}

i32 StampNameWithTime(cDateTime& time, std::u16string_view prefix, std::u16string_view format,
                      std::u16string_view extension, std::u16string& out) {
  return BuildStamp(time, prefix, format, kTimeStampFormat, extension, out);
}

void SettleLocalTimeZone() {
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
}
