#pragma once
// cImgCompare: the sieve's criteria and the test of one photo against them. A photo matches when
// any one enabled criterion holds for it, tried in a fixed order: file date in the date range,
// text in the full path, EXIF GPS position within the radius, EXIF date taken in the date range,
// text in the narrative, text in a tag value. The same record carries the time tolerance of the
// directory sieve's time pass and the results of a collection sieve (count and first match).
// Text is found as a substring (optionally ignoring case, optionally as a whole word) or as a
// regular expression (PCRE2 on the UTF-16 text, case-sensitive by default).
// Made empty for each sieve by its caller, which owns it; the first-match photo is not owned.
// UI thread only.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/ClassRoot.h"
#include "foundation/DateTime.h"
#include "markup/Coordinate.h"

class cSievePhoto;

class cImgCompare : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0x50c000;
  // The path of the tags inside a photo document.
  static constexpr std::u16string_view kTagsPath = u"Glimmerbox<grid";

  // All flags false, dates unset, tolerance 0, centre invalid, no results.
  cImgCompare();
  ~cImgCompare() override;
  cImgCompare(const cImgCompare&) = delete;
  cImgCompare& operator=(const cImgCompare&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImgCompare"; }

  // A regular expression is compiled here; one that does not compile is shown once (popup and
  // log) and then matches nothing. Answers 0, or 0x900000e3 for such a pattern.
  i32 SetTextCriteria(std::u16string_view text, bool caseSensitive, bool regularExpression, bool wholeWord);
  void SetTextTargets(bool narrative, bool tags, bool fileNames);
  // Sets both ends as given and marks them set.
  void SetDateRange(const cDateTime& from, const cDateTime& to, bool useFileDate, bool useDateTaken);
  // The whole days: from 00:00:00.000 of `fromDay` to 23:59:59.999 of `toDay`.
  void SetDayRange(const cDateTime& fromDay, const cDateTime& toDay, bool useFileDate, bool useDateTaken);
  void SetTimePass(bool photoTimes, bool fileTimes, i64 tolerance);
  void SetGps(const cCoordinate& centre, double radiusMiles);

  // Whether matching needs the photo's EXIF data or document (tags, narrative, GPS, date taken).
  bool NeedsPhotoData() const;
  // 0 when the photo matches, 0x80000000 when not (also when no criterion is enabled).
  i32 Match(cSievePhoto& photo) const;
  // Both ends set, `time` valid and from <= time <= to (milliseconds counted).
  bool InDateRange(const cDateTime& time) const;
  // The text test; an empty subject or an empty text never matches.
  bool TextMatches(std::u16string_view subject) const;

  void ResetResults();
  // Count + 1; the photo becomes the first match when there is none yet.
  void NoteMatch(cSievePhoto* photo);
  int MatchCount() const { return match_count_; }
  // The first match of the last collection sieve, or nullptr.
  cSievePhoto* FirstMatch() const { return first_match_; }

  const cDateTime& FromDate() const { return from_; }
  const cDateTime& ToDate() const { return to_; }
  bool DatesSet() const { return from_set_ && to_set_; }
  bool UseFileDate() const { return use_file_date_; }
  bool UseDateTaken() const { return use_date_taken_; }
  i64 TimeTolerance() const { return tolerance_; }
  bool ToleranceOnFileTimes() const { return tolerance_file_times_; }
  bool ToleranceOnPhotoTimes() const { return tolerance_photo_times_; }
  const std::u16string& Text() const { return text_; }
  bool CaseSensitive() const { return case_sensitive_; }
  bool RegularExpression() const { return regular_expression_; }
  bool WholeWord() const { return whole_word_; }
  bool SearchFileNames() const { return search_file_names_; }
  bool SearchNarrative() const { return search_narrative_; }
  bool SearchTags() const { return search_tags_; }
  const cCoordinate& Centre() const { return centre_; }

 private:
  bool FileDateMatches(cSievePhoto& photo) const;
  bool GpsMatches(cSievePhoto& photo) const;
  bool DateTakenMatches(cSievePhoto& photo) const;
  bool NarrativeMatches(cSievePhoto& photo) const;
  bool TagsMatch(cSievePhoto& photo) const;
  bool SubstringMatches(std::u16string_view subject) const;
  bool RegexMatches(std::u16string_view subject) const;

  cDateTime from_;
  bool from_set_ = false;
  cDateTime to_;
  bool to_set_ = false;
  bool use_file_date_ = false;
  bool use_date_taken_ = false;
  i64 tolerance_ = 0;
  bool tolerance_file_times_ = false;
  bool tolerance_photo_times_ = false;
  std::u16string text_;
  std::u16string text_upper_;
  bool case_sensitive_ = false;
  bool regular_expression_ = false;
  bool whole_word_ = false;
  bool search_file_names_ = false;
  bool search_narrative_ = false;
  bool search_tags_ = false;
  double radius_ = 0.0;
  cCoordinate centre_;
  int match_count_ = 0;
  cSievePhoto* first_match_ = nullptr;

  struct sRegex;  // the compiled pattern (PCRE2)
  std::unique_ptr<sRegex> regex_;
};
