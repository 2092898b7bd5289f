#include "scan/ImgCompare.h"

#include "foundation/NativePath.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"
#include "scan/SievePhoto.h"

GB_MODULE(ImgCompare)

namespace {

PCRE2_SPTR16 Units(std::u16string_view text) { return reinterpret_cast<PCRE2_SPTR16>(text.data()); }

// Milliseconds since 1970 in local time, for comparisons that count the milliseconds of the
// range's end (23:59:59.999).
i64 LocalMilliseconds(const cDateTime& time) { return time.Seconds() * 1000 + time.Milliseconds(); }

std::u16string Upper(std::u16string_view text) {
  std::u16string out(text);
  cCharString::UpperCaseRange(out.data(), out.size());
  return out;
}

}  // namespace

struct cImgCompare::sRegex {
  pcre2_code_16* code = nullptr;
  ~sRegex() {
    if (code) pcre2_code_free_16(code);
  }
};

cImgCompare::cImgCompare() {
  centre_.Clear();
  UpdateDebugName();
}

cImgCompare::~cImgCompare() = default;

i32 cImgCompare::SetTextCriteria(std::u16string_view text, bool caseSensitive, bool regularExpression, bool wholeWord) {
  text_ = text;
  text_upper_ = Upper(text);
  case_sensitive_ = caseSensitive;
  regular_expression_ = regularExpression;
  whole_word_ = wholeWord;
  regex_.reset();
  if (!regularExpression || text_.empty()) return 0;
  // The platform's default: case-sensitive, no multi-line; whole characters, and a subject with
  // broken surrogates is still searched instead of failing.
  int error = 0;
  PCRE2_SIZE offset = 0;
  auto regex = std::make_unique<sRegex>();
  regex->code =
      pcre2_compile_16(Units(text_), text_.size(), PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
  if (regex->code == nullptr) {
    PCRE2_UCHAR16 buffer[256] = {};
    pcre2_get_error_message_16(error, buffer, 256);
    const std::u16string message = u"Invalid regular expression \"" + text_ + u"\" at " +
                                   DecimalText(static_cast<i64>(offset)) + u": " +
                                   std::u16string(reinterpret_cast<const char16_t*>(buffer));
    DebugLog().WriteLine(message);
    ErrorReporter().Popup(u"Sieve", message);
    return rc::kInvalid;
  }
  regex_ = std::move(regex);
  return 0;
}

void cImgCompare::SetTextTargets(bool narrative, bool tags, bool fileNames) {
  search_narrative_ = narrative;
  search_tags_ = tags;
  search_file_names_ = fileNames;
}

void cImgCompare::SetDateRange(const cDateTime& from, const cDateTime& to, bool useFileDate, bool useDateTaken) {
  from_ = from;
  to_ = to;
  from_set_ = to_set_ = true;
  use_file_date_ = useFileDate;
  use_date_taken_ = useDateTaken;
}

void cImgCompare::SetDayRange(const cDateTime& fromDay, const cDateTime& toDay, bool useFileDate, bool useDateTaken) {
  const cDateTime from(fromDay.Year(), fromDay.Month(), fromDay.Day(), 0, 0, 0, 0);
  const cDateTime to(toDay.Year(), toDay.Month(), toDay.Day(), 23, 59, 59, 999);
  SetDateRange(from, to, useFileDate, useDateTaken);
}

void cImgCompare::SetTimePass(bool photoTimes, bool fileTimes, i64 tolerance) {
  tolerance_photo_times_ = photoTimes;
  tolerance_file_times_ = fileTimes;
  tolerance_ = tolerance;
}

void cImgCompare::SetGps(const cCoordinate& centre, double radiusMiles) {
  centre_ = centre;
  radius_ = radiusMiles;
}

bool cImgCompare::NeedsPhotoData() const {
  return search_tags_ || search_narrative_ || centre_.IsValid() || use_date_taken_;
}

i32 cImgCompare::Match(cSievePhoto& photo) const {
  if (use_file_date_ && FileDateMatches(photo)) return 0;
  if (search_file_names_ && TextMatches(ShownPath(photo.FileName()))) return 0;
  if (centre_.IsValid() && GpsMatches(photo)) return 0;
  if (use_date_taken_ && DateTakenMatches(photo)) return 0;
  if (search_narrative_ && NarrativeMatches(photo)) return 0;
  if (search_tags_ && TagsMatch(photo)) return 0;
  return rc::kFail;
}

bool cImgCompare::FileDateMatches(cSievePhoto& photo) const {
  cDateTime created;
  return photo.FileCreationTime(created) >= 0 && InDateRange(created);
}

bool cImgCompare::GpsMatches(cSievePhoto& photo) const {
  double latitude = 0.0;
  double longitude = 0.0;
  if (photo.GpsPosition(latitude, longitude) < 0) return false;
  const cCoordinate position(latitude, longitude);
  if (!position.IsValid()) return false;
  return centre_.DistanceMiles(position) <= radius_;
}

bool cImgCompare::DateTakenMatches(cSievePhoto& photo) const {
  cDateTime taken;
  return photo.DateTaken(taken) >= 0 && InDateRange(taken);
}

bool cImgCompare::NarrativeMatches(cSievePhoto& photo) const {
  std::u16string text;
  return photo.NarrativeText(text) >= 0 && TextMatches(text);
}

bool cImgCompare::TagsMatch(cSievePhoto& photo) const {
  cMarkupTag* document = photo.Document();
  if (document == nullptr) return false;
  cMarkupTag* grid = nullptr;
  if (document->FindPath(kTagsPath, grid) < 0 || grid == nullptr) return false;
  for (const cMarkupTag* tag : grid->Children()) {
    if (tag == nullptr) continue;
    std::u16string value;
    PercentDecode(tag->Text(), value);
    if (TextMatches(value)) return true;
  }
  return false;
}

bool cImgCompare::InDateRange(const cDateTime& time) const {
  if (!from_set_ || !to_set_ || !time.IsValid()) return false;
  const i64 t = LocalMilliseconds(time);
  return LocalMilliseconds(from_) <= t && t <= LocalMilliseconds(to_);
}

bool cImgCompare::TextMatches(std::u16string_view subject) const {
  if (subject.empty() || text_.empty()) return false;
  if (regular_expression_) return RegexMatches(subject);
  return SubstringMatches(subject);
}

bool cImgCompare::RegexMatches(std::u16string_view subject) const {
  if (!regex_) return false;  // a pattern that did not compile matches nothing
  pcre2_match_data_16* data = pcre2_match_data_create_from_pattern_16(regex_->code, nullptr);
  if (data == nullptr) return false;
  const int found = pcre2_match_16(regex_->code, Units(subject), subject.size(), 0, 0, data, nullptr);
  pcre2_match_data_free_16(data);
  return found >= 0;
}

bool cImgCompare::SubstringMatches(std::u16string_view subject) const {
  std::u16string upper;
  std::u16string_view haystack = subject;
  std::u16string_view needle = text_;
  if (!case_sensitive_) {
    upper = Upper(subject);
    haystack = upper;
    needle = text_upper_;
  }
  for (size_t from = 0;;) {
    const size_t at = haystack.find(needle, from);
    if (at == std::u16string_view::npos) return false;
    if (!whole_word_) return true;
    const size_t end = at + needle.size();
    const bool letterBefore = at > 0 && cCharString::IsLetter(haystack[at - 1]);
    const bool letterAfter = end < haystack.size() && cCharString::IsLetter(haystack[end]);
    if (!letterBefore && !letterAfter) return true;
    from = at + 1;
  }
}

void cImgCompare::ResetResults() {
  match_count_ = 0;
  first_match_ = nullptr;
}

void cImgCompare::NoteMatch(cSievePhoto* photo) {
  ++match_count_;
  if (first_match_ == nullptr) first_match_ = photo;
}
