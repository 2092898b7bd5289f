/*
 * Implements the string class's text operations on UTF-16 units: classification and case mapping,
 * trimming and cutting, replacing, splitting at a separator, searching, appending numbers and
 * bytes, and number parsing. Classification and case go through one Unicode locale object made on
 * first use, with an ASCII and Latin-1 fallback when there is no UTF-8 locale. Number writing and
 * reading use a separate "C" locale object, so the user's decimal separator never applies. Parsers
 * answer the count of units read.
 */
#include "foundation/CharString.h"

#include <locale.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wctype.h>

#include <algorithm>

#include "foundation/Modules.h"
#include "foundation/NumberText.h"
#include "foundation/RetCode.h"
#include "foundation/TextConvert.h"

GB_MODULE(CharString)

namespace {

// ORed into a parser's count when units remain after the number.
constexpr i32 kLeftOver = rc::Code(0xB0000000u);
// AppendFormatted looks at no more than this many units of a format.
constexpr size_t kMaxFormatLength = 59;
constexpr int kMaxDecimals = 99;

// A Unicode character-classification locale object, made once and never freed (other static
// objects may still classify characters while the program ends). The process locale is never
// touched. Null when the system has no UTF-8 locale; the compact fallback below is used then.
locale_t UnicodeLocale() {
  static const locale_t loc = [] {
    // The first of these names the system accepts wins; they are tried only once, on the first
    // call.
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
      if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return l;
    return static_cast<locale_t>(nullptr);
  }();
  return loc;
}

// The "C" locale for numbers, so that a comma-decimal user locale never changes what is written or read.
locale_t NumericLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Fallback classification without a UTF-8 locale: ASCII and Latin-1.
bool FallbackLetter(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  // Latin-1 letters are 0xC0..0xFF, except the multiplication and division signs 0xD7 and 0xF7.
  return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7;
}

constexpr bool IsSurrogate(u32 c) { return c >= 0xD800 && c <= 0xDFFF; }

u32 MapCase(u32 c, bool upper) {
  if (locale_t loc = UnicodeLocale())
    return static_cast<u32>(upper ? towupper_l(static_cast<wint_t>(c), loc) : towlower_l(static_cast<wint_t>(c), loc));
  if (upper) {
    if (c >= u'a' && c <= u'z') return c - 32;
    // Without the locale, Latin-1 lower case 0xE0..0xFE maps 32 down, for example 0xE9 to 0xC9;
    // 0xF7 is a sign, and 0xFF is left as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  } else {
    if (c >= u'A' && c <= u'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  }
  return c;
}

void MapCaseRange(char16_t* text, size_t length, bool upper) {
  for (size_t i = 0; i < length; ++i) {
    const u32 c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Example: D801 DC00 decodes to 0x10000 + (1 << 10) + 0 = 0x10400; lower-cased to 0x10428,
      // it is written back as D801 DC28.
      const u32 cp = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      const u32 mapped = MapCase(cp, upper);
      // Only a mapping that stays outside the BMP keeps positions in the text unchanged.
      if (mapped >= 0x10000 && mapped <= 0x10FFFF) {
        text[i] = static_cast<char16_t>(0xD800 + ((mapped - 0x10000) >> 10));
        text[i + 1] = static_cast<char16_t>(0xDC00 + ((mapped - 0x10000) & 0x3FF));
      }
      ++i;
      continue;
    }
    const u32 mapped = MapCase(c, upper);
    // A BMP unit whose mapping leaves the BMP or lands on a surrogate is kept, so the length never
    // changes.
    if (mapped < 0x10000 && !IsSurrogate(mapped)) text[i] = static_cast<char16_t>(mapped);
  }
}

// A copy for the C library's number readers: one byte per character; characters that can never be
// part of a number (non-ASCII, NUL) become DEL so the reader stops there.
std::string NumberBytes(std::u16string_view text) {
  // One byte per unit keeps the reader's end offset equal to a count of UTF-16 units.
  std::string out(text.size(), '\x7f');
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] > 0 && text[i] < 0x7F) out[i] = static_cast<char>(text[i]);
  return out;
}

// printf in the C locale. uselocale changes the calling thread only.
__attribute__((format(printf, 1, 2))) std::string FormatC(const char* format, ...) {
  const locale_t previous = uselocale(NumericLocale());
  char small[128];
  va_list args;
  va_start(args, format);
  // vsnprintf answers the full length needed, so a result of 128 or more means the text was cut;
  // it is then formatted again into a buffer of n + 1.
  const int n = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n >= static_cast<int>(sizeof small)) {
    out.resize(static_cast<size_t>(n) + 1);
    va_start(args, format);
    vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<size_t>(n));
  } else if (n > 0) {
    out.assign(small, static_cast<size_t>(n));
  }
  // The thread's previous locale is restored on every path; a negative n yields an empty string.
  uselocale(previous);
  return out;
}

// True when `format` converts at most one double and nothing else, so that handing it one double
// is safe: flags, a width and a precision (no '*'), an optional 'l', and one of a A e E f F g G.
bool IsDoubleFormat(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    // An escaped %% converts nothing.
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i < format.size() && format[i] == '.') {
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    }
    if (i < format.size() && format[i] == 'l') ++i;
    // A '*' width, an integer or string conversion, or a '%' at the very end fails here: "%5.1f%%"
    // passes, but "%d" and "%*f" do not.
    if (i >= format.size() || std::string_view("aAeEfFgG").find(format[i]) == std::string_view::npos) return false;
    ++conversions;
  }
  return conversions <= 1;
}

i32 Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

const cCharString& EmptyString() {
  static const cCharString empty;
  return empty;
}

bool HasText(const cCharString* s) { return s != nullptr && !s->empty(); }

// ---- character classes --------------------------------------------------------------------------

bool cCharString::IsLetter(char16_t c) {
  // A lone surrogate half is never a letter.
  if (IsSurrogate(c)) return false;
  if (locale_t loc = UnicodeLocale()) return iswalpha_l(c, loc) != 0;
  return FallbackLetter(c);
}

bool cCharString::IsLetterOrDigit(char16_t c) {
  if (IsSurrogate(c)) return false;
  if (locale_t loc = UnicodeLocale()) return iswalnum_l(c, loc) != 0;
  return FallbackLetter(c) || (c >= u'0' && c <= u'9');
}

bool cCharString::IsWhite(char16_t c) {
  if (locale_t loc = UnicodeLocale()) return iswspace_l(c, loc) != 0;
  // Without the locale, white space is the space and the codes 9 to 13 (tab to carriage return).
  return c == u' ' || (c >= 9 && c <= 13);
}

char16_t cCharString::UpperChar(char16_t c) {
  // One unit alone can never form a pair, so a unit whose mapping needs two is returned unchanged.
  MapCaseRange(&c, 1, true);
  return c;
}

void cCharString::UpperCaseRange(char16_t* text, size_t length) { MapCaseRange(text, length, true); }
void cCharString::LowerCaseRange(char16_t* text, size_t length) { MapCaseRange(text, length, false); }

i32 cCharString::CompareNoCase(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Units are compared after upper-casing, so a shorter string that is a prefix of the other
    // comes first: "ab" against "ABC" answers -1.
    const char16_t ca = UpperChar(a[i]), cb = UpperChar(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// ---- trimming and cutting -----------------------------------------------------------------------

i32 cCharString::Trim() {
  size_t begin = 0, end = size();
  while (begin < end && IsTrimWhite((*this)[begin])) ++begin;
  if (begin == end) {
    clear();
    return 0;  // only white space: the caller learns "nothing left", not how much went
  }
  while (end > begin && IsTrimWhite((*this)[end - 1])) --end;
  const i32 removed = static_cast<i32>(size() - (end - begin));
  // The tail goes first, so `begin` still indexes the same unit when the head is erased. Example:
  // "  ab " answers 3 and leaves "ab".
  erase(end);
  erase(0, begin);
  return removed;
}

i32 cCharString::TrimLineEnd() {
  size_t end = size();
  while (end > 0 && IsLineEnd((*this)[end - 1])) --end;
  const i32 removed = static_cast<i32>(size() - end);
  erase(end);
  return removed;
}

void cCharString::CutToWords(size_t maximum) {
  // Each pass drops the last unit IsWordBoundary accepts, together with all units after it, and
  // repeats while the string is still too long; when no such unit is left, the string stays longer
  // than `maximum`.
  while (size() > maximum) {
    size_t cut = npos;
    for (size_t i = size(); i > 0; --i)
      if (IsWordBoundary((*this)[i - 1])) {
        cut = i - 1;
        break;
      }
    if (cut == npos) return;
    erase(cut);
  }
}

void cCharString::StripLeading(char16_t ch, size_t keep) {
  size_t run = 0;
  while (run < size() && (*this)[run] == ch) ++run;
  // A string made only of `ch`, or no longer than `keep`, is left alone. Example: "000123" with
  // keep 4 loses two zeros and becomes "0123"; with keep 0 it becomes "123".
  if (run == size() || size() <= keep) return;
  erase(0, std::min(run, size() - keep));
}

void cCharString::PadLeft(size_t width, char16_t ch) {
  if (size() < width) insert(0, width - size(), ch);
}

// Answers how many quotes were removed: 'a' gives a and 2, "a gives a and 1, and text that does
// not start with a quote gives 0.
i32 cCharString::Unquote() {
  if (empty()) return 0;
  const char16_t quote = front();
  if (quote != u'"' && quote != u'\'') return 0;
  erase(0, 1);
  if (!empty() && back() == quote) {
    pop_back();
    return 2;
  }
  return 1;
}

// ---- replacing ----------------------------------------------------------------------------------

namespace {
i32 ReplaceUpTo(cCharString& s, char16_t ch, std::u16string_view text, size_t limit) {
  i32 count = 0;
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Only units before `limit` are replaced, and the string is rebuilt and assigned only when
    // something changed.
    if (s[i] == ch && i < limit) {
      out.append(text);
      ++count;
    } else {
      out.push_back(s[i]);
    }
  }
  if (count > 0) s.assign(std::move(out));
  return count;
}
}  // namespace

i32 cCharString::ReplaceChar(char16_t ch, std::u16string_view text) { return ReplaceUpTo(*this, ch, text, size()); }

i32 cCharString::ReplaceChar(char16_t ch, char16_t by) {
  i32 count = 0;
  for (char16_t& c : *this)
    if (c == ch) {
      c = by;
      ++count;
    }
  return count;
}

i32 cCharString::ReplaceCharNotLast(char16_t ch, std::u16string_view text) {
  // The last unit is never replaced: "a,b," with ',' replaced by ";" gives "a;b,".
  return ReplaceUpTo(*this, ch, text, empty() ? 0 : size() - 1);
}

// ---- heads, tails and pairs ---------------------------------------------------------------------

i32 cCharString::Head(char16_t sep, std::u16string& out) const {
  // Example: "key=val" with '=' gives "key" and 3; without the separator, `out` gets the whole
  // string and the answer is failure.
  const size_t p = find(sep);
  if (p == npos) {
    out = *this;
    return rc::kFail;
  }
  std::u16string head = substr(0, p);  // `out` may be this very string
  out = std::move(head);
  return static_cast<i32>(p);
}

i32 cCharString::Tail(char16_t sep, std::u16string& out) const {
  const size_t p = find(sep);
  // A separator at the very end counts as no tail: "key=" gives an empty `out` and failure, while
  // "key=val" gives "val" and 3.
  if (p == npos || p + 1 == size()) {
    out.clear();
    return rc::kFail;
  }
  std::u16string tail = substr(p + 1);
  out = std::move(tail);
  return static_cast<i32>(out.size());
}

i32 cCharString::HeadEquals(char16_t sep, std::u16string_view other) const {
  const size_t p = find(sep);
  const std::u16string_view head = std::u16string_view(*this).substr(0, p);
  return Sign(head.compare(other));
}

void cCharString::JoinTrimmed(std::u16string_view a, std::u16string_view sep, std::u16string_view b) {
  cCharString left(a), right(b);
  left.Trim();
  right.Trim();
  left.append(sep);
  left.append(right);
  assign(std::move(left));
}

i32 cCharString::QuotePair(char16_t sep, std::u16string& out) const {
  const size_t p = find(sep);
  if (p == npos) {
    // Not a pair: there is nothing to quote.
    out = *this;
    return static_cast<i32>(out.size());
  }
  const std::u16string_view value = std::u16string_view(*this).substr(p + 1);
  // Double quotes are used unless the value already holds one: k=v becomes k="v", while k=say "hi"
  // becomes k='say "hi"'.
  const char16_t quote = value.find(u'"') == std::u16string_view::npos ? u'"' : u'\'';
  std::u16string pair(std::u16string_view(*this).substr(0, p + 1));
  pair.push_back(quote);
  pair.append(value);
  pair.push_back(quote);
  out = std::move(pair);
  return static_cast<i32>(out.size());
}

// ---- searching and comparing --------------------------------------------------------------------

i32 cCharString::FindWord(std::u16string_view text, std::u16string_view word, bool matchCase, bool wholeWord) {
  if (word.empty() || word.size() > text.size()) return rc::kFail;
  std::u16string upperText, upperWord;
  // Both strings are replaced by upper-cased copies; because case mapping keeps every length, a
  // position found there is the same position in the original text.
  if (!matchCase) {
    upperText = text;
    upperWord = word;
    UpperCaseRange(upperText.data(), upperText.size());
    UpperCaseRange(upperWord.data(), upperWord.size());
    text = upperText;
    word = upperWord;
  }
  // Each new search starts one unit on, so overlapping matches are tried. Example: "cat" in
  // "concat cat" as a whole word skips 3, where 'n' precedes it, and answers 7.
  for (size_t p = text.find(word); p != std::u16string_view::npos; p = text.find(word, p + 1)) {
    if (!wholeWord) return static_cast<i32>(p);
    const size_t after = p + word.size();
    const bool startOk = p == 0 || !IsLetter(text[p - 1]);
    const bool endOk = after >= text.size() || !IsLetter(text[after]);
    if (startOk && endOk) return static_cast<i32>(p);
  }
  return rc::kFail;
}

i32 cCharString::ComparePieces(std::u16string_view a, std::u16string_view b, char16_t sep) {
  for (;;) {
    const size_t pa = a.find(sep), pb = b.find(sep);
    const i32 r = CompareNoCase(a.substr(0, pa), b.substr(0, pb));
    if (r != 0) return r;
    const bool endA = pa == std::u16string_view::npos, endB = pb == std::u16string_view::npos;
    // The string whose pieces run out first is the smaller: "a.b" against "A.b.c" with '.' answers
    // -1.
    if (endA || endB) return endA == endB ? 0 : (endA ? -1 : 1);
    a.remove_prefix(pa + 1);
    b.remove_prefix(pb + 1);
  }
}

i32 cCharString::ToUpper() {
  UpperCaseRange(data(), size());
  return static_cast<i32>(size());
}

i32 cCharString::ToLower() {
  LowerCaseRange(data(), size());
  return static_cast<i32>(size());
}

// ---- appending ----------------------------------------------------------------------------------

cCharString& cCharString::AppendInt(i64 n) {
  append(DecimalText(n));
  return *this;
}

cCharString& cCharString::AppendUnsigned(u64 n) {
  append(UnsignedText(n));
  return *this;
}

cCharString& cCharString::AppendFixed(int decimals, double x) {
  // '#' keeps the decimal point even at zero decimals: 3.0 with 0 decimals gives "3.".
  append(AsciiToU16(FormatC("%#.*f", std::clamp(decimals, 0, kMaxDecimals), x).c_str()));
  return *this;
}

cCharString& cCharString::AppendFormatted(const char* format, double x) {
  if (format == nullptr) return *this;
  // strnlen reads at most kMaxFormatLength bytes, so a longer format is cut there before it is
  // checked.
  std::string f(format, strnlen(format, kMaxFormatLength));
  // A format asking for anything but one double would read arguments that are not there.
  if (!IsDoubleFormat(f)) return *this;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  append(AsciiToU16(FormatC(f.c_str(), x).c_str()));
#pragma GCC diagnostic pop
  return *this;
}

cCharString& cCharString::AppendHex(const u8* bytes, size_t count) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  if (bytes == nullptr) return *this;
  // Example: the bytes 0A FF become "0A FF"; three units per byte is enough room.
  reserve(size() + count * 3);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) push_back(u' ');
    push_back(kDigits[bytes[i] >> 4]);
    push_back(kDigits[bytes[i] & 0xF]);
  }
  return *this;
}

i32 cCharString::AppendUtf8(std::string_view bytes) {
  cTextConvert conv;
  const i32 result = conv.DecodeUtf8(bytes);
  append(conv.output);
  return result;
}

void cCharString::AssignBytes(std::string_view bytes) {
  clear();
  reserve(bytes.size());
  // Each byte is widened through u8, so 0xE9 becomes U+00E9 rather than a sign-extended value.
  for (char b : bytes) push_back(static_cast<u8>(b));
}

// ---- parsing ------------------------------------------------------------------------------------

i32 cCharString::ParseInt(i64& out, int base) const {
  const std::string bytes = NumberBytes(*this);
  char* end = nullptr;
  out = 0;
  // Base 0 lets the reader take a 0x or leading-0 prefix; any other base outside 2..36 reads
  // nothing, which answers 0 with the leftover flag for non-empty text.
  if (base == 0 || (base >= 2 && base <= 36)) {
    out = strtoll_l(bytes.c_str(), &end, base, NumericLocale());
  } else {
    end = const_cast<char*>(bytes.c_str());
  }
  const i32 read = static_cast<i32>(end - bytes.c_str());
  // Example: "12ab" in base 10 gives 12, and 2 with kLeftOver set; white space the reader skips
  // before a number counts as read.
  return static_cast<size_t>(read) < size() ? (read | kLeftOver) : read;
}

i32 cCharString::ParseDouble(double& out) const {
  const std::string bytes = NumberBytes(*this);
  char* end = nullptr;
  out = strtod_l(bytes.c_str(), &end, NumericLocale());
  const i32 read = static_cast<i32>(end - bytes.c_str());
  return static_cast<size_t>(read) < size() ? (read | kLeftOver) : read;
}

i32 cCharString::IsDouble(double& out) const {
  const i32 read = ParseDouble(out);
  return read > 0 ? rc::kOk : rc::kFail;  // leftovers make `read` negative
}

// ---- conversions --------------------------------------------------------------------------------

std::string cCharString::ToUtf8() const { return Utf16ToUtf8(*this); }

cCharString cCharString::FromUtf8(std::string_view bytes) {
  cCharString out;
  (void)out.AppendUtf8(bytes);
  return out;
}

cCharString cCharString::FromAscii(std::string_view text) {
  cCharString out;
  out.AssignBytes(text);
  return out;
}
