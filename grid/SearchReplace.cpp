/*
 * Finds a search text in one string and replaces it, then walks a range of items with a cursor to
 * do the same in each. The single-text engine tries a regular expression, a lone "*" or a literal
 * search in that order, and records a pending match that later steps read. Replace runs Find
 * first, then either a global regex substitution or one splice, lets Accept veto or adjust the
 * result, and writes the text or a preview log line. The item walker runs FindNext, ReplaceNext
 * and Next over that state. It fills counter and date patterns into each replacement before
 * handing it to the single-text Replace.
 */
#include "grid/SearchReplace.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>

#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(SearchReplace)

namespace {

// Reinterprets the char16_t buffer as PCRE2 16-bit units without copying; every length handed to
// the library alongside it is in UTF-16 units.
PCRE2_SPTR16 Units(std::u16string_view text) { return reinterpret_cast<PCRE2_SPTR16>(text.data()); }

// The buffer starts zeroed and holds 256 units, so the returned text always ends inside it; a
// longer library message is cut to fit.
std::u16string ErrorMessage(int code) {
  PCRE2_UCHAR16 buffer[256] = {};
  pcre2_get_error_message_16(code, buffer, 256);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

// The limits apply to both matching and substitution.
struct sMatchContext {
  pcre2_match_context_16* context = pcre2_match_context_create_16(nullptr);
  sMatchContext() {
    pcre2_set_match_limit_16(context, cSearchReplace::kMatchLimit);
    pcre2_set_depth_limit_16(context, cSearchReplace::kDepthLimit);
  }
  ~sMatchContext() { pcre2_match_context_free_16(context); }
};

// A single match context shared by every engine, created on the first regex search and freed at
// program exit; both matching and substitution pass it.
pcre2_match_context_16* Limits() {
  static sMatchContext limits;
  return limits.context;
}

// The context sets only the match and depth limits, so a heap-limit stop comes from the library's
// default and is treated the same way.
bool LimitHit(int code) {
  return code == PCRE2_ERROR_MATCHLIMIT || code == PCRE2_ERROR_DEPTHLIMIT || code == PCRE2_ERROR_HEAPLIMIT;
}

}  // namespace

// Holds the pattern text the code was compiled from, so a change of the search text can be
// detected; code stays nullptr after a failed compile.
struct cSearchReplace::sCompiled {
  std::u16string pattern;
  pcre2_code_16* code = nullptr;
  ~sCompiled() {
    if (code) pcre2_code_free_16(code);
  }
};

cSearchReplace::cSearchReplace() = default;
cSearchReplace::cSearchReplace(std::u16string_view searchText) : cCharString(searchText) {}
cSearchReplace::~cSearchReplace() = default;

i32 cSearchReplace::SetRegex(bool on) {
  regex_ = on;
  return 0;
}
i32 cSearchReplace::SetMatchCase(bool on) {
  match_case_ = on;
  return 0;
}
i32 cSearchReplace::SetWholeWord(bool on) {
  whole_word_ = on;
  return 0;
}
i32 cSearchReplace::SetPreview(bool on) {
  preview_ = on;
  return 0;
}

// The search text and ErrorText are left as they are.
i32 cSearchReplace::Reset() {
  regex_ = match_case_ = whole_word_ = preview_ = false;
  log_.clear();
  ClearMatch();
  return 0;
}

i32 cSearchReplace::GetLog(std::u16string& out) const {
  out = log_;
  return static_cast<i32>(out.size());
}

// Any call marks a match as pending, even with length 0, which is how an empty regex match still
// counts as found.
void cSearchReplace::SetMatch(std::u16string_view text, i32 position, i32 length) {
  match_text_.assign(text);
  match_position_ = position;
  match_length_ = length;
  pending_ = true;
}

void cSearchReplace::ClearMatch() {
  match_text_.clear();
  match_position_ = kNone;
  match_length_ = 0;
  pending_ = false;
}

// Answers rc::kInvalid so callers can write "return RegexFailed(...)".
i32 cSearchReplace::RegexFailed(std::u16string text) {
  DebugLog().WriteLine(text);
  error_text_ = std::move(text);
  return rc::kInvalid;
}

cSearchReplace::sCompiled* cSearchReplace::Compiled() {
  // A failed compile is cached as well: the same text answers nullptr again without recompiling or
  // reporting again, until the search text changes.
  if (compiled_ && compiled_->pattern == *this) return compiled_->code ? compiled_.get() : nullptr;
  // Assigning a new object frees the previous compiled code through sCompiled's destructor.
  compiled_ = std::make_unique<sCompiled>();
  compiled_->pattern = *this;
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Whole characters, and a text with a broken surrogate is still searched instead of failing.
  compiled_->code =
      pcre2_compile_16(Units(*this), size(), PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
  // offset is where compilation stopped, counted in UTF-16 units of the pattern.
  if (!compiled_->code) {
    RegexFailed(u"Invalid regular expression \"" + std::u16string(*this) + u"\" at offset " +
                DecimalText(static_cast<i64>(offset)) + u": " + ErrorMessage(error));
    return nullptr;
  }
  return compiled_.get();
}

i32 cSearchReplace::Find(std::u16string_view text) {
  // The match state and error text are cleared first, so every early return below leaves no stale
  // pending match.
  match_text_.clear();
  match_position_ = kNoMatch;
  match_length_ = 0;
  pending_ = false;
  error_text_.clear();
  if (empty() || text.empty()) return kNoMatch;
  // The regex path ignores match_case_ and whole_word_; only the pattern itself decides.
  if (regex_) {
    sCompiled* compiled = Compiled();
    if (!compiled) return rc::kInvalid;
    // The match data is sized for the pattern's groups and freed at the single exit of this
    // branch, whatever the result.
    pcre2_match_data_16* data = pcre2_match_data_create_from_pattern_16(compiled->code, nullptr);
    const int found = pcre2_match_16(compiled->code, Units(text), text.size(), 0, 0, data, Limits());
    i32 result = kNoMatch;
    if (found >= 0) {
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(data);
      // ov[0] and ov[1] bound the whole match: "b+" in "abbc" gives 1 and 3, so position 1, length
      // 2, match text "bb".
      const i32 position = static_cast<i32>(ov[0]);
      const i32 length = static_cast<i32>(ov[1] - ov[0]);
      SetMatch(text.substr(ov[0], ov[1] - ov[0]), position, length);
      result = position;
    } else if (LimitHit(found)) {
      result = RegexFailed(u"The regular expression \"" + std::u16string(*this) +
                           u"\" was stopped: it needs too many steps for this text (" + ErrorMessage(found) + u")");
    } else if (found != PCRE2_ERROR_NOMATCH) {
      result = RegexFailed(u"The regular expression \"" + std::u16string(*this) + u"\" failed: " + ErrorMessage(found));
    }
    pcre2_match_data_free_16(data);
    return result;
  }
  // A search text of just "*" matches the whole text at position 0.
  if (*this == u"*") {
    SetMatch(text, 0, static_cast<i32>(text.size()));
    return 0;
  }
  // The two-character search text "\*" searches for a literal asterisk, the way to look for "*"
  // itself.
  const std::u16string_view pattern = *this == u"\\*" ? std::u16string_view(u"*") : std::u16string_view(*this);
  const i32 position = FindWord(text, pattern, match_case_, whole_word_);
  if (position < 0) return kNoMatch;
  SetMatch(text.substr(position, pattern.size()), position, static_cast<i32>(pattern.size()));
  return position;
}

i32 cSearchReplace::RegexReplace(const std::u16string& text, std::u16string_view replacement, std::u16string& out) {
  sCompiled* compiled = Compiled();
  if (!compiled) return rc::kInvalid;
  // A first guess with 64 units of slack; most substitutions fit it and need no second call.
  PCRE2_SIZE length = text.size() + replacement.size() + 64;
  // At most two calls: the second uses the exact length the first one reported.
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.assign(length, u'\0');
    PCRE2_SIZE outLength = out.size();
    // GLOBAL replaces every match; OVERFLOW_LENGTH makes a too-small buffer answer NOMEMORY with
    // the needed length in outLength instead of failing outright.
    const int n = pcre2_substitute_16(compiled->code, Units(text), text.size(), 0,
                                      PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr, Limits(),
                                      Units(replacement), replacement.size(),
                                      reinterpret_cast<PCRE2_UCHAR16*>(out.data()), &outLength);
    if (n == PCRE2_ERROR_NOMEMORY) {
      length = outLength;
      continue;
    }
    if (n < 0) {
      out.clear();
      if (LimitHit(n))
        return RegexFailed(u"The regular expression \"" + std::u16string(*this) +
                           u"\" was stopped: it needs too many steps for this text (" + ErrorMessage(n) + u")");
      return RegexFailed(u"The replacement \"" + std::u16string(replacement) + u"\" cannot be used: " +
                         ErrorMessage(n));
    }
    // On success outLength is the result's length without its terminator, and n is the number of
    // substitutions.
    out.resize(outLength);
    return n;
  }
  // Reached only when the second, exactly sized call still ran short.
  out.clear();
  return RegexFailed(u"The replacement of \"" + std::u16string(*this) + u"\" could not be built");
}

i32 cSearchReplace::Replace(std::u16string& text, std::u16string_view replacement) {
  i32 r = Find(text);
  if (r < 0) return r;
  std::u16string replaced;
  // Find has just confirmed a match, so the regex substitution is not run on a text that holds
  // none.
  if (regex_) {
    const i32 n = RegexReplace(text, replacement, replaced);
    if (n < 0) return n;
  } else {
    replaced = text;
    // Plain search splices at the found match: "cat" in "a cat" with "dog" replaces units 2..4,
    // giving "a dog".
    replaced.replace(static_cast<size_t>(match_position_), static_cast<size_t>(match_length_), replacement);
  }
  // Accept may rewrite replaced; its answer becomes this method's answer on success, not Find's
  // position.
  r = Accept(text, replaced);
  // In preview the log line is written whatever Accept answered, and text itself never changes.
  if (preview_) {
    log_ += text;
    log_ += u" => ";
    log_ += replaced;
    log_ += u'\n';
  } else if (r >= 0) {
    text = std::move(replaced);
  }
  return r;
}

// Repeats Replace on the same text: search "a", replacement "b", "aaa" gives "baa", "bba", "bbb",
// then Find fails, so 3.
i32 cSearchReplace::ReplaceAll(std::u16string& text, std::u16string_view replacement) {
  i32 n = 0;
  for (;;) {
    const std::u16string before = text;
    if (Replace(text, replacement) < 0) break;
    ++n;
    // An empty match, or a replacement that changed nothing (preview), would match again forever.
    if (match_length_ == 0 || text == before) break;
  }
  return n > 0 ? n : rc::kNoMatch;
}

i32 cSearchReplace::Accept(const std::u16string& /*oldText*/, std::u16string& /*newText*/) { return 0; }

// --- cSearchReplaceAll ---

i32 cSearchReplaceAll::Reset() {
  // ClearHighlight only acts while a match is pending, so it must run before the base Reset clears
  // the match.
  ClearHighlight();
  wrap_prompt_ = false;
  counter_ = 1;
  cursor_ = kNone;
  range_first_ = FirstItem();
  range_last_ = LastItem();
  return cSearchReplace::Reset();
}

i32 cSearchReplaceAll::Restart() {
  // Unlike Reset, the flags, range, log and highlight stay.
  counter_ = 1;
  cursor_ = kNone;
  ClearMatch();
  return 0;
}

i32 cSearchReplaceAll::ResetRange() {
  // With no items the range stays empty (kNone) and the cursor is left where it was.
  ClearHighlight();
  ResetCounter();
  range_first_ = range_last_ = kNone;
  const i32 first = FirstItem();
  const i32 last = LastItem();
  if (first >= 0 && last >= 0) {
    range_first_ = first;
    range_last_ = last;
    cursor_ = first;
  }
  ClearMatch();
  return 0;
}

i32 cSearchReplaceAll::ClearHighlight() {
  // A highlight exists only while a match is pending, so without one there is nothing to remove.
  if (MatchPending()) Highlight(u"");
  return 0;
}

i32 cSearchReplaceAll::SetCursor(i32 index) {
  cursor_ = index;
  return ValidateCursor();
}

// A negative cursor moves to First; one past Last becomes kNone: with range 0..4, cursor 7 gives
// kNone and cursor -1 gives 0.
i32 cSearchReplaceAll::ValidateCursor() {
  i32 result = kNone;
  const i32 first = First();
  const i32 last = Last();
  if (first >= 0 && last >= 0) {
    if (cursor_ < 0) cursor_ = first;
    result = last < cursor_ ? kNone : cursor_;
  }
  cursor_ = result;
  return result;
}

i32 cSearchReplaceAll::SetRange(i32 a, i32 b) {
  ClearHighlight();
  range_first_ = range_last_ = kNone;
  const i32 last = LastItem();
  // Both ends must lie in 0..LastItem, in either order: SetRange(5, 2) gives range 2..5 with the
  // cursor at 2; otherwise the range is emptied.
  if (a >= 0 && b >= 0 && last >= 0 && a <= last && b <= last) {
    range_first_ = std::min(a, b);
    range_last_ = std::max(a, b);
    cursor_ = range_first_;
    return 0;
  }
  return kNone;
}

i32 cSearchReplaceAll::AskStartOver() {
  cMessageTarget* target = ErrorReporter().RootVisible();
  // Without a visible message target the answer is dlg::kNone, which Next treats as no, so the
  // walk ends.
  return target ? target->AskQuestion(kWrapQuestion, cMessageTarget::eQuestion::kYesNo) : dlg::kNone;
}

i32 cSearchReplaceAll::Next() {
  i32 result;
  // Starting from no cursor visits the first item itself instead of stepping past it.
  if (cursor_ < 0) {
    cursor_ = First();
    result = ValidateCursor();
  } else {
    ClearHighlight();
    result = kNone;
    if (ValidateCursor() >= 0 && Last() >= 0) {
      if (cursor_ < Last()) {
        ++cursor_;
        result = 0;
      } else if (wrap_prompt_ && AskStartOver() == dlg::kYes) {
        result = Rewind();
      }
    }
  }
  // Dropping the match makes the next FindNext search the item now at the cursor instead of
  // stepping past it.
  ClearMatch();
  return result;
}

i32 cSearchReplaceAll::Rewind() {
  ClearHighlight();
  cursor_ = kNone;
  return Next();
}

i32 cSearchReplaceAll::FindNext(std::u16string_view searchText) {
  SetSearchText(searchText);
  i32 r = 0;
  // A pending match means the current item was already found, so the search moves to the next item
  // first.
  if (MatchPending()) {
    ClearHighlight();
    r = Next();
  }
  // The loop ends when an item matches, when an item's text cannot be read, or when Next fails at
  // the end of the range.
  while (r >= 0) {
    std::u16string text;
    r = GetItemText(text);
    if (r < 0) break;
    r = Find(text);
    if (MatchPending()) {
      Highlight(MatchText());
      return cursor_;
    }
    // A pattern that does not compile fails on every item alike: stop at once.
    if (r == rc::kInvalid) return r;
    r = Next();
  }
  return r;
}

i32 cSearchReplaceAll::ReplaceNext(std::u16string_view replacement) {
  ClearHighlight();
  i32 r = ValidateCursor();
  if (r < 0) return r;
  // Searches again with the engine's own text from the cursor on, so a replace always acts on a
  // freshly found item.
  r = FindNext(*this);
  if (r < 0) return r;
  std::u16string text;
  r = GetItemText(text);
  if (r < 0) return r;
  r = Replace(text, replacement);
  if (r < 0) return r;
  if (Preview()) return 0;
  return SetItemText(text);
}

i32 cSearchReplaceAll::ReplaceAllItems(std::u16string_view replacement) {
  ClearHighlight();
  // One pass over the range is all of it: starting over would replace in the replacements again
  // ("a" by "aa" grows at every round) and queue second renames of photos from their old names.
  const bool wrap = wrap_prompt_;
  wrap_prompt_ = false;
  i32 r;
  do {
    r = ReplaceNext(replacement);
    // Next also clears the pending match, so the following ReplaceNext starts at the new cursor
    // instead of skipping it.
    if (r >= 0) r = Next();
  } while (r >= 0);
  wrap_prompt_ = wrap;
  return r;
}

// The counter is padded to nine digits once, so each width from %1 to %9 is cut from the same
// text.
bool cSearchReplaceAll::ExpandCounters(std::u16string& p, u32 counter) {
  cCharString number;
  number.AppendUnsigned(counter);
  number.PadLeft(9, u'0');
  bool replaced = false;
  size_t s = 0;
  while (s < p.size()) {
    const size_t percent = p.find(u'%', s);
    if (percent == std::u16string::npos) break;
    if (percent + 1 < p.size()) {
      const char16_t c = p[percent + 1];
      if (c >= u'1' && c <= u'9') {
        cCharString digits = number;
        digits.StripLeading(u'0', static_cast<size_t>(c - u'0'));
        p.replace(percent, 2, digits);
        replaced = true;
      }
    }
    // Resuming two units past the "%" skips the pair; inserted digits hold no "%", and "%%1" stays
    // as it is because the second "%" is passed over.
    s = percent + 2;
  }
  return replaced;
}

void cSearchReplaceAll::ExpandDate(std::u16string& text, const cDateTime& date) {
  if (text.find(u'%') == std::u16string::npos) return;
  std::u16string out;
  // A 10-unit text whose formatted form has 60 units exceeds 10 + 40 and is kept unformatted.
  if (FormatPortable(date, text, out) < 0 || out.size() > text.size() + kMaxDateGrowth) return;
  text = std::move(out);
}

bool cSearchReplaceAll::HasDatePattern(std::u16string_view replacement) {
  std::u16string p(replacement);
  // Counter patterns are removed first, so "%3" alone gives false while "%Y" or a trailing "%"
  // gives true.
  ExpandCounters(p, 1);
  return p.find(u'%') != std::u16string::npos;
}

i32 cSearchReplaceAll::Replace(std::u16string& text, std::u16string_view replacement) {
  ClearHighlight();
  std::u16string p(replacement);
  // The counter advances only when this replacement used it, so items numbered by %N get
  // consecutive numbers.
  if (ExpandCounters(p, counter_)) ++counter_;
  // Dates are expanded after counters, so "%1" to "%9" are never read as date formats.
  ExpandDate(p, date_);
  return cSearchReplace::Replace(text, p);
}
