#include "exif/ExifIfdDate.h"

#include <ctime>

#include "foundation/Modules.h"

GB_MODULE(ExifIfdDate)

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The current local time as an EXIF date. Finding it (with the time-zone lookup, which asks the
// file system each time) costs more than reading a whole directory, and a reader creates a date
// entry for every date it decodes, only to replace the text with the decoded one: the text is kept
// for the second it describes. UI thread only, as the entries.
const std::u16string& NowText() {
  static std::time_t second = -1;
  static std::u16string text;
  const std::time_t now = std::time(nullptr);
  if (now != second) {
    cDateTime date;
    date.SetNow();
    text = ExifDateText(date);
    second = now;
  }
  return text;
}

}  // namespace

std::u16string ExifDateText(const cDateTime& date) {
  std::u16string out;
  FormatPortable(date, u"%Y:%m:%d %H:%M:%S", out);
  return out;
}

cExifIfdDate::cExifIfdDate(u16 tag) : cExifIfdString(tag, 2, eEntryKind::kDate) {
  const std::u16string& now = NowText();
  if (!now.empty()) StoreText(now);
  UpdateDebugName();
}

i32 cExifIfdDate::ToDateTime(cDateTime& date) const {
  date.Reset();
  const std::u16string& t = Text();
  // "YYYY:MM:DD HH:MM:SS": digits where the numbers are, any one character between them.
  constexpr int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
  if (t.size() < 19) return rc::kFail;
  for (int i : kDigits)
    if (!IsDigit(t[i])) return rc::kFail;
  auto number = [&t](int at, int n) {
    i32 v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + (t[at + i] - u'0');
    return v;
  };
  const i32 month = number(5, 2), day = number(8, 2);
  // "0000:00:00 00:00:00" is how cameras write "no date".
  if (month < 1 || month > 12 || day < 1 || day > 31) return rc::kFail;
  return date.Set(number(0, 4), month, day, number(11, 2), number(14, 2), number(17, 2), 0);
}

i32 cExifIfdDate::SetDateTime(const cDateTime& date) {
  const std::u16string text = ExifDateText(date);
  if (text.empty()) return rc::kFail;
  StoreText(text);
  stand_in_ = false;
  return 0;
}
