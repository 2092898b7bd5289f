/*
 * Checks cDateTime under fixed time zones and a frozen clock. It covers ISO parsing, field repair
 * in Set, the weekday, day of year and offset filled in by normalizing, and the seconds count,
 * which is the wall clock read as if it were UTC. It also covers the text forms built from those
 * values. cScopedEnv swaps TZ or LC_ALL for one test and calls tzset so the C library rereads the
 * zone. ClockFixture installs FixedClock so stamp names are known exactly, and ExpectFields
 * compares every field and labels a failure with its input.
 */
#include "foundation/DateTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "foundation/ErrorMsg.h"
#include "support/RecordingTarget.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class cScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, because the pointer getenv returns
  // need not survive a later change of the environment.
  cScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
    tzset();
  }
  ~cScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
    tzset();
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every test here passes a
  // literal.
  const char* name_;
  // Stays empty when the variable was unset, so the destructor removes it rather than setting it
  // to some value.
  std::optional<std::string> old_;
};

// Two hours ahead of UTC all year, and a zone with daylight saving (central Europe).
constexpr const char* kPlusTwo = "ABC-2";
// In POSIX TZ syntax the sign is inverted, so -1 means one hour east of UTC; summer time starts on
// the last Sunday of March and ends on the last Sunday of October at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

struct sFields {
  i32 year, month, day, hour, minute, second;
  i64 ms;
};

void ExpectFields(const cDateTime& t, const sFields& f, const std::string& context) {
  EXPECT_EQ(t.Year(), f.year) << context;
  EXPECT_EQ(t.Month(), f.month) << context;
  EXPECT_EQ(t.Day(), f.day) << context;
  EXPECT_EQ(t.Hour(), f.hour) << context;
  EXPECT_EQ(t.Minute(), f.minute) << context;
  EXPECT_EQ(t.Second(), f.second) << context;
  EXPECT_EQ(t.Milliseconds(), f.ms) << context;
}

// Casts each UTF-16 unit to char, which keeps the ASCII test inputs readable in failure messages.
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(DateTime, ParseIsoReadsTheShapesOfTrackFiles) {
  // With the zone two hours east all year, a Z suffix always shifts the reading by exactly two
  // hours, so no summer rule can blur the expected hours.
  cScopedEnv tz("TZ", kPlusTwo);
  struct Case {
    const char16_t* text;
    i32 result;
    sFields fields;
  };
  // 23:30Z plus two hours crosses midnight into the 4th. The .9996 s rounds to 1000 ms, which
  // carries into second 31 with 0 ms. An offset of +02:00 matches the zone, so the wall clock is
  // kept. Month 13 comes back as month 1 with the other fields kept.
  const Case cases[] = {
      // "Z" is UTC: two hours are added on a machine two hours ahead.
      {u"2019-05-03T10:20:30.5Z", 0, {2019, 5, 3, 12, 20, 30, 500}},
      {u"2019-05-03T10:20:30.25z", 0, {2019, 5, 3, 12, 20, 30, 250}},
      {u"2019-05-03T23:30:00Z", 0, {2019, 5, 4, 1, 30, 0, 0}},
      {u"2019-05-03T10:20:30", 0, {2019, 5, 3, 10, 20, 30, 0}},
      {u"2019-05-03 10:20:30", 0, {2019, 5, 3, 10, 20, 30, 0}},
      {u"2019/05/03-10.20.30+02:00", 0, {2019, 5, 3, 10, 20, 30, 0}},
      {u"2019-05-03T10:20:30.9996", 0, {2019, 5, 3, 10, 20, 31, 0}},
      // Out-of-range fields are repaired, and the result says so.
      {u"2019-13-03T10:20:30", rc::kFail, {2019, 1, 3, 10, 20, 30, 0}},
  };
  for (const Case& c : cases) {
    cDateTime t;
    EXPECT_EQ(t.ParseIso(c.text), c.result) << Narrow(c.text);
    ExpectFields(t, c.fields, Narrow(c.text));
  }
}

TEST(DateTime, ParseIsoFailsWithoutChangingTheValue) {
  const char16_t* bad[] = {
      u"2019-5-3T10:20:30",    // the minute does not end at position 17
      u"2019-05-03T10:20",     // too short
      u"2019-05-03T10:20:xx",  // no seconds
      u"2019-05-03T10:20:.5",  // a digit is required
      u"yyyy-05-03T10:20:30",  // no year
  };
  for (const char16_t* text : bad) {
    // Preloaded with a known value, down to 7 ms, so a parse that fails partway and still alters
    // any field would show up.
    cDateTime t(2001, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(t.ParseIso(text), rc::kFail) << Narrow(text);
    ExpectFields(t, {2001, 2, 3, 4, 5, 6, 7}, Narrow(text));
  }
}

TEST(DateTime, SetRepairsFieldsAndReports) {
  struct Case {
    i32 year, month, day, hour, minute, second;
    i32 result;
    sFields fields;
  };
  // A year before 1970 becomes 1970 with month and day kept. Day 32, hour 24, minute 60 and second
  // 62 each reset: the day to 1 and the time to midnight. Feb 30 passes the field checks and rolls
  // over, because 2024 is a leap year whose February ends on the 29th, so the 30th is March 1.
  const Case cases[] = {
      {2024, 3, 5, 14, 7, 9, 0, {2024, 3, 5, 14, 7, 9, 0}},
      {1965, 1, 1, 0, 0, 0, rc::kFail, {1970, 1, 1, 0, 0, 0, 0}},
      {1899, 6, 1, 0, 0, 0, rc::kFail, {1970, 6, 1, 0, 0, 0, 0}},
      {2020, 13, 1, 8, 0, 0, rc::kFail, {2020, 1, 1, 8, 0, 0, 0}},
      {2020, 5, 32, 24, 60, 62, rc::kFail, {2020, 5, 1, 0, 0, 0, 0}},
      // In range for the fields, settled by the calendar.
      {2024, 2, 30, 0, 0, 0, 0, {2024, 3, 1, 0, 0, 0, 0}},
      {2100, 6, 1, 12, 0, 0, 0, {2100, 6, 1, 12, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    cDateTime t;
    const std::string context = std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
    EXPECT_EQ(t.Set(c.year, c.month, c.day, c.hour, c.minute, c.second, 0), c.result) << context;
    ExpectFields(t, c.fields, context);
    // IsValid is expected true exactly when Set returned 0, so a repaired value counts as invalid.
    EXPECT_EQ(t.IsValid(), c.result == 0) << context;
  }
}

TEST(DateTime, NormalizeFillsWeekdayDayOfYearAndOffset) {
  cScopedEnv tz("TZ", kCentralEurope);
  // Weekday counts from Sunday as 0 and yearday from 0 on January 1: 31 days of January, 29 of
  // leap February and 4 more give 64. The offset is in minutes east of UTC, 60 in winter and 120
  // once summer time is on.
  const cDateTime winter(2024, 3, 5, 14, 7, 9, 0);
  EXPECT_EQ(winter.Fields().weekday, 2);  // a Tuesday
  EXPECT_EQ(winter.Fields().yearday, 64);
  EXPECT_EQ(winter.Fields().dst, 0);
  EXPECT_EQ(winter.TimeZoneOffset(), 60);
  const cDateTime summer(2024, 7, 1, 12, 0, 0, 0);
  EXPECT_EQ(summer.Fields().dst, 1);
  EXPECT_EQ(summer.TimeZoneOffset(), 120);
}

TEST(DateTime, LocalSecondsAreWallClockCountedAsUtcAndKeepDatesAfter2038) {
  cScopedEnv tz("TZ", kCentralEurope);
  // Dates after 2038 overflow a 32-bit time_t; the count of reported errors, taken before the
  // loop, must not grow.
  const u32 reportedBefore = ErrorReporter().ReportedCount();
  struct Case {
    sFields fields;
    i64 seconds;
  };
  // Seconds equal the wall clock read as UTC. 1709596800 is that day's midnight, and 14:07:09 adds
  // 50829 s, giving 1709647629 with no hour taken off for the zone. 4115534400 lies beyond
  // 2147483647, the signed 32-bit limit.
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{2024, 3, 5, 14, 7, 9, 0}, 1709647629},
      {{2024, 7, 1, 12, 0, 0, 0}, 1719835200},
      {{2100, 6, 1, 12, 0, 0, 0}, 4115534400},
  };
  for (const Case& c : cases) {
    const cDateTime t(c.fields.year, c.fields.month, c.fields.day, c.fields.hour, c.fields.minute, c.fields.second, 0);
    EXPECT_EQ(t.Seconds(), c.seconds);
    // Read back into a fresh object, whose offset is that of another date: the same fields.
    cDateTime back;
    // Every case, zero seconds included, is expected to convert without error.
    EXPECT_EQ(back.SetSeconds(c.seconds), 0);
    ExpectFields(back, c.fields, std::to_string(c.seconds));
  }
  EXPECT_EQ(ErrorReporter().ReportedCount(), reportedBefore) << "no overflow reported for dates after 2038";
}

TEST(DateTime, SecondsThePlatformCannotConvertAreReportedAndReplaced) {
  cRecordingTarget target;
  // A recording target takes the popup so no real window appears; it is detached at the end so
  // later tests see no target.
  ErrorReporter().SetRootVisible(&target);
  const u32 before = ErrorReporter().ReportedCount();
  cDateTime t;
  // INT64_MAX cannot become calendar fields, so one error is reported and the value falls back to
  // 2147483647, the largest signed 32-bit count.
  t.SetSeconds(INT64_MAX);
  EXPECT_EQ(ErrorReporter().ReportedCount(), before + 1);
  EXPECT_EQ(t.Seconds(), 2147483647);
  ErrorReporter().SetRootVisible(nullptr);
}

TEST(DateTime, SecondsBefore1970AreRepairedHarmlessly) {
  cDateTime t;
  // -86400 * 400 is 400 days before 1970; the call returns kFail, yet the object still ends with a
  // year of at least 1970.
  EXPECT_EQ(t.SetSeconds(-86400 * 400), rc::kFail);
  EXPECT_GE(t.Year(), 1970);
}

TEST(DateTime, AddSecondsKeepsMillisecondsAndDifferenceCounts) {
  cScopedEnv tz("TZ", kCentralEurope);
  // This night the zone's clocks jump from 02:00 to 03:00. Because seconds count the wall clock as
  // UTC, adding 3600 to 01:30 gives 02:30, an hour local time skips, and the difference stays
  // exactly 3600.
  cDateTime t(2024, 3, 31, 1, 30, 0, 250);  // the night clocks go forward
  const cDateTime before(t);
  EXPECT_EQ(t.AddSeconds(3600), 0);
  ExpectFields(t, {2024, 3, 31, 2, 30, 0, 250}, "add");
  EXPECT_EQ(Difference(t, before), 3600);
  EXPECT_TRUE(before.IsBefore(t));
  EXPECT_FALSE(t.Equals(before));
}

TEST(DateTime, MarkupSecondsSurviveARoundTripWithoutMilliseconds) {
  cScopedEnv tz("TZ", kCentralEurope);
  const cDateTime summer(2023, 8, 14, 18, 45, 12, 999);
  cDateTime loaded;
  // 1692038712 is 19583 whole days plus 67512 s, which is 18:45:12 read as UTC. The 999 ms are not
  // written, so a loaded value matches in seconds but has 0 ms.
  EXPECT_EQ(summer.SecsText(), u"1692038712");
  EXPECT_EQ(loaded.LoadFromSecsText(summer.SecsText()), 0);
  EXPECT_EQ(loaded.Seconds(), summer.Seconds());
  EXPECT_EQ(loaded.Milliseconds(), 0);
  // Text holding a non-digit fails, and so does empty text.
  EXPECT_EQ(loaded.LoadFromSecsText(u"12a"), rc::kFail);
  EXPECT_EQ(loaded.LoadFromSecsText(u""), rc::kFail);
}

TEST(DateTime, FrameworkDatesAreDaysSince1899) {
  cDateTime t;
  // Framework time counts days, with the fraction giving the time of day. 25569 is the day number
  // of 1970-01-01, so 45356.5 is 19787.5 days later: 1709596800 s plus 43200 s, which is noon.
  EXPECT_EQ(t.SetFromFrameworkTime(45356.5), 0);
  ExpectFields(t, {2024, 3, 5, 12, 0, 0, 0}, "45356.5");
  // 0.25 day is 6 h and 0.5/86400 day is half a second, which comes back as 500 ms.
  EXPECT_EQ(t.SetFromFrameworkTime(25569.0 + 0.25 + 0.5 / 86400.0), 0);
  ExpectFields(t, {1970, 1, 1, 6, 0, 0, 500}, "1970");
}

// ---- text forms ---------------------------------------------------------------------------------

i64 FixedClock() {
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean 2024 and March. tm_isdst -1 lets
  // mktime decide whether summer time applies in the zone then set.
  std::tm local{};
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 7;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  return static_cast<i64>(std::mktime(&local));
}

// Installs FixedClock for each test and removes it afterwards, so only tests built on this fixture
// see a frozen clock.
struct ClockFixture : ::testing::Test {
  void SetUp() override { SetClock(&FixedClock); }
  void TearDown() override { SetClock(nullptr); }
};

TEST(DateTime, PortableFormatWritesTwoDigitFields) {
  struct Case {
    sFields at;
    const char16_t* format;
    const char16_t* text;
  };
  // The stamp formats write two-digit year, month and day, and kTimeStampFormat adds the time, so
  // 2009 gives _09. An empty format gives the C library's default layout.
  const Case cases[] = {
      {{2024, 3, 5, 14, 7, 9, 0}, kDateStampFormat, u"_24_03_05"},
      {{2024, 3, 5, 14, 7, 9, 0}, kTimeStampFormat, u"_24_03_05_14_07_09"},
      {{2009, 1, 2, 3, 4, 5, 0}, kTimeStampFormat, u"_09_01_02_03_04_05"},
      {{2045, 12, 31, 23, 59, 58, 0}, u"%Y-%m-%d %H:%M:%S", u"2045-12-31 23:59:58"},
      {{2024, 3, 5, 14, 7, 9, 0}, u"", u"Tue Mar  5 14:07:09 2024"},
  };
  for (const Case& c : cases) {
    const cDateTime t(c.at.year, c.at.month, c.at.day, c.at.hour, c.at.minute, c.at.second, 0);
    // Seeded with other text to show that the call replaces out rather than appending to it.
    std::u16string out = u"old";
    EXPECT_EQ(FormatPortable(t, c.format, out), 0);
    EXPECT_EQ(out, c.text);
  }
}

TEST(DateTime, DisplayFormatFollowsLcTime) {
  // The C locale fixes English day and month names and the default layout; %A and %B give the full
  // names.
  cScopedEnv lang("LC_ALL", "C");
  const cDateTime t(2024, 3, 5, 14, 7, 9, 0);
  std::u16string out;
  EXPECT_EQ(Format(t, u"", out), 0);
  EXPECT_EQ(out, u"Tue Mar  5 14:07:09 2024");
  EXPECT_EQ(Format(t, u"%A, %B", out), 0);
  EXPECT_EQ(out, u"Tuesday, March");
}

TEST_F(ClockFixture, StampNameBuildsFileNamesFromTheClock) {
  struct Case {
    bool withTime;
    const char16_t* prefix;
    const char16_t* format;
    const char16_t* extension;
    const char16_t* name;
  };
  // An extension with or without its dot yields one dot, and an empty one yields none. An empty
  // format uses the date stamp, or the time stamp when time is wanted; a given format replaces the
  // stamp.
  const Case cases[] = {
      {false, u"GlimmerboxLog", u"", u"", u"GlimmerboxLog_24_03_05"},
      {false, u"GlimmerboxLog", u"", u"txt", u"GlimmerboxLog_24_03_05.txt"},
      {false, u"GlimmerboxLog", u"", u".txt", u"GlimmerboxLog_24_03_05.txt"},
      {true, u"GlimmerboxEmailFiles", u"", u"zip", u"GlimmerboxEmailFiles_24_03_05_14_07_09.zip"},
      {true, u"x", u"-%H%M", u"", u"x-1407"},
  };
  for (const Case& c : cases) {
    cDateTime t;
    std::u16string out;
    const i32 length = c.withTime ? StampNameWithTime(t, c.prefix, c.format, c.extension, out)
                                  : StampName(t, c.prefix, c.format, c.extension, out);
    EXPECT_EQ(out, c.name);
    // The call returns the length of the name it wrote.
    EXPECT_EQ(length, static_cast<i32>(out.size()));
    // The object is set from the frozen clock, whole seconds only.
    EXPECT_TRUE(t.IsValid());
    EXPECT_EQ(t.Milliseconds(), 0);
  }
}

}  // namespace

// Copies pass through Normalize, which repairs an unset time's fields to 1970-01-01: a copy of a
// copy of a time that was never set must still not be valid (a track point without a time would
// otherwise gain one when its list grows).
TEST(DateTime, CopiesKeepTheValidityOfTheOriginal) {
  const cDateTime unset;
  const cDateTime once(unset);
  const cDateTime twice(once);
  const cDateTime thrice(twice);
  EXPECT_FALSE(once.IsValid());
  EXPECT_FALSE(twice.IsValid());
  EXPECT_FALSE(thrice.IsValid());
  const cDateTime set(2024, 5, 18, 9, 12, 0);
  const cDateTime copy(set);
  const cDateTime copyOfCopy(copy);
  EXPECT_TRUE(copyOfCopy.IsValid());
  EXPECT_EQ(copyOfCopy.Seconds(), set.Seconds());
}
