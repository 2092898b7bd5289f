#pragma once
// The find-and-replace engine, toolkit-neutral, in two layers:
// - cSearchReplace finds its own text (the search text) in one text and replaces it, with the
//   options regular expression (PCRE2 on the UTF-16 units, case-sensitive, with a match and depth
//   limit so that a catastrophic pattern ends with a message), match case, whole word and
//   preview (nothing changes, the preview log gets "old => new" per replacement);
// - cSearchReplaceAll walks a range of items that a derived class supplies (a cursor over item
//   indices), finds the next item that matches, replaces item by item or in all of them, asks
//   whether to start over at the end, and expands the counter patterns %1..%9 and the date
//   patterns (%Y, %m, %d ...) of the date the item source sets.
// An empty match of a regular expression counts as a match of its item: it is found (with
// length 0), a replace inserts the replacement there once (the library's global substitution
// steps past empty matches), and the next search moves on to the next item; so a pattern that
// can match nothing never keeps the engine on one item. ReplaceAll on one text stops after an
// empty match or a replacement that left the text as it was.
// Plain objects owned by their creator; the wrap question goes to the error reporter's message
// target. UI thread only.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/CharString.h"
#include "foundation/DateTime.h"
#include "foundation/RetCode.h"

class cSearchReplace : public cCharString {
 public:
  static constexpr i32 kNone = rc::kNotFound;  // no match position, no cursor
  static constexpr i32 kNoMatch = rc::kFail;   // Find found nothing
  // PCRE2 gives up after this many backtracking steps, or this nesting depth (in KiB of heap),
  // instead of running for minutes on a pattern like (a+)+$.
  static constexpr u32 kMatchLimit = 1000000;
  static constexpr u32 kDepthLimit = 4096;

  cSearchReplace();
  explicit cSearchReplace(std::u16string_view searchText);
  cSearchReplace(const cSearchReplace&) = delete;
  cSearchReplace& operator=(const cSearchReplace&) = delete;
  virtual ~cSearchReplace();

  virtual i32 SetRegex(bool on);
  bool Regex() const { return regex_; }
  virtual i32 SetMatchCase(bool on);
  bool MatchCase() const { return match_case_; }
  virtual i32 SetWholeWord(bool on);
  bool WholeWord() const { return whole_word_; }
  virtual i32 SetPreview(bool on);
  bool Preview() const { return preview_; }
  void SetSearchText(std::u16string_view text) { assign(text); }

  // All four flags off, the log emptied, no match.
  virtual i32 Reset();
  void ClearLog() { log_.clear(); }
  // `out` = the preview log; answers its length.
  i32 GetLog(std::u16string& out) const;
  const cCharString& Log() const { return log_; }

  void SetMatch(std::u16string_view text, i32 position, i32 length);
  void ClearMatch();
  // A match is pending from a successful Find until ClearMatch (also an empty regex match).
  bool MatchPending() const { return pending_; }
  const cCharString& MatchText() const { return match_text_; }
  i32 MatchPosition() const { return match_position_; }
  i32 MatchLength() const { return match_length_; }

  // The first match of the search text in `text`: its position, or kNoMatch. With regular
  // expressions, an invalid pattern or a search stopped by the match limit answers 0x900000e3 and
  // leaves the reason in ErrorText().
  i32 Find(std::u16string_view text);
  // Replaces the first match in `text` (with regular expressions: every match, by the library's
  // rules, "$1" for a group) after Accept; in preview only the log line is written. Answers Find's
  // position, Accept's failure, or Find's failure.
  virtual i32 Replace(std::u16string& text, std::u16string_view replacement);
  // Replace until it fails: the number of replacements, or 0xd00000e1 when there was none.
  i32 ReplaceAll(std::u16string& text, std::u16string_view replacement);
  // A hook that may check or change the new text before it replaces the old one.
  virtual i32 Accept(const std::u16string& oldText, std::u16string& newText);

  // Why the last regular-expression search failed ("Invalid regular expression ... at offset 3:
  // ..."), empty after a search that ran.
  const std::u16string& ErrorText() const { return error_text_; }

 protected:
  // Records a regular-expression failure; answers 0x900000e3.
  i32 RegexFailed(std::u16string text);

 private:
  struct sCompiled;
  // The compiled pattern of the own text, compiled again when the text changed; nullptr (with
  // ErrorText set) when it does not compile.
  sCompiled* Compiled();
  i32 RegexReplace(const std::u16string& text, std::u16string_view replacement, std::u16string& out);

  bool regex_ = false;
  bool match_case_ = false;
  bool whole_word_ = false;
  bool preview_ = false;
  cCharString log_;
  cCharString match_text_;
  i32 match_position_ = kNone;
  i32 match_length_ = 0;
  bool pending_ = false;
  std::u16string error_text_;
  std::unique_ptr<sCompiled> compiled_;
};

class cSearchReplaceAll : public cSearchReplace {
 public:
  static constexpr const char16_t* kWrapQuestion = u"At the end! Start over?";
  // The formatted date patterns may make the replacement at most this much longer.
  static constexpr size_t kMaxDateGrowth = 40;

  using cSearchReplace::cSearchReplace;

  i32 Reset() override;
  i32 Restart();
  i32 ResetRange();
  i32 ClearHighlight();

  // The next item (from the cursor on; past the current one when a match is pending) whose text
  // matches `searchText`, highlighted. Answers the cursor, or a failure at the end of the range.
  i32 FindNext(std::u16string_view searchText);
  // Finds the next match and replaces it in its item (nothing written in preview). Answers the
  // item's write result, or the search's failure.
  virtual i32 ReplaceNext(std::u16string_view replacement);
  // ReplaceNext and Next until one fails; answers the last result.
  virtual i32 ReplaceAllItems(std::u16string_view replacement);
  // Expands the patterns of `replacement` (counter, then date) and replaces.
  i32 Replace(std::u16string& text, std::u16string_view replacement) override;

  i32 SetCursor(i32 index);
  i32 Cursor() const { return cursor_; }
  virtual i32 ValidateCursor();
  i32 SetRange(i32 a, i32 b);
  virtual i32 First() { return range_first_; }
  virtual i32 Last() { return range_last_; }
  i32 Next();
  void ResetCounter() { counter_ = 1; }
  u32 Counter() const { return counter_; }
  void SetCounter(u32 counter) { counter_ = counter; }
  virtual i32 Rewind();
  void SetWrapPrompt(bool on) { wrap_prompt_ = on; }
  bool WrapPrompt() const { return wrap_prompt_; }
  cDateTime& Date() { return date_; }

  // The counter patterns of `replacement` with `counter` ("%3" and 7 give "007", "%1" and 12 give
  // "12"; "%0" and a final "%" stay). Answers whether any was replaced.
  static bool ExpandCounters(std::u16string& replacement, u32 counter);
  // The date patterns: the text as a time format of `date` (C locale, so file names do not depend
  // on the user's language). The text stays as it is when it has no "%", when formatting fails or
  // when the result would be more than kMaxDateGrowth longer.
  static void ExpandDate(std::u16string& text, const cDateTime& date);
  // Whether `replacement` still holds a "%" once its counter patterns are gone: it needs a date.
  static bool HasDatePattern(std::u16string_view replacement);

  // The item source.
  virtual i32 FirstItem() { return 0; }
  virtual i32 LastItem() = 0;
  // `out` = the text of the item at the cursor; answers the cursor or a failure.
  virtual i32 GetItemText(std::u16string& out) = 0;
  virtual i32 SetItemText(const std::u16string& text) = 0;
  // Marks `text` in the item at the cursor; the empty text removes the mark.
  virtual i32 Highlight(std::u16string_view text) = 0;

 protected:
  // Asks whether to start over at the end of the range: dlg::kYes, or another dialog result.
  virtual i32 AskStartOver();

  bool wrap_prompt_ = false;
  i32 cursor_ = kNone;
  i32 range_first_ = kNone;
  i32 range_last_ = kNone;
  u32 counter_ = 1;
  cDateTime date_;
};
