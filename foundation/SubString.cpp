/*
 * Implements a scanning cursor over UTF-16 text and an owning buffer that uses the same cursor.
 * Every Skip function runs through SkipWhileImpl, which puts the mark at the start, advances while
 * a test holds and records what happened in the flags. The number readers copy the characters that
 * can belong to a number into a narrow token and parse it in the "C" locale. If nothing is read,
 * they put the position back where it was. cStringBuf calls Sync after each change that may
 * reallocate its buffer or change its length, so `text_` and `length_` always describe the current
 * content.
 */
#include "foundation/SubString.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>

#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "foundation/RetCode.h"
#include "foundation/TextConvert.h"

GB_MODULE(SubString)

namespace {

// The locale is created once and kept for the whole run. Using "C" means '.' is the decimal point
// whatever locale the process has.
locale_t NumericLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiAlnum(char16_t c) { return IsAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

// ---- scans --------------------------------------------------------------------------------------

namespace {
template <typename Pred>
size_t SkipWhileImpl(const char16_t* text, size_t length, size_t& position, size_t& mark, u32& flags, Pred skip) {
  mark = position;
  while (position < length && skip(text[position])) ++position;
  const size_t passed = position - mark;
  // Example: SkipBlanks on "  x" from 0 ends at 2 and answers 2, with flags kSkipped|kStopped (3).
  // If a scan runs to the end of the text, kStopped stays clear.
  flags = (passed > 0 ? cSubString::kSkipped : 0) | (position < length ? cSubString::kStopped : 0);
  return passed;
}
}  // namespace

size_t cSubString::SkipBlanks() {
  return SkipWhileImpl(text_, length_, position_, mark_, flags_, [](char16_t c) { return c == u' ' || c == u'\t'; });
}

size_t cSubString::SkipWhite() {
  return SkipWhileImpl(text_, length_, position_, mark_, flags_, [](char16_t c) { return cCharString::IsWhite(c); });
}

size_t cSubString::SkipWhiteAndCommas() {
  return SkipWhileImpl(text_, length_, position_, mark_, flags_,
                       [](char16_t c) { return c == u',' || cCharString::IsWhite(c); });
}

size_t cSubString::SkipLineEnds() {
  return SkipWhileImpl(text_, length_, position_, mark_, flags_, [](char16_t c) { return c == u'\r' || c == u'\n'; });
}

// The scan stops on `ch` without passing it. If `ch` never occurs, the scan runs to the end and
// kStopped stays clear.
size_t cSubString::SkipTo(char16_t ch) {
  return SkipWhileImpl(text_, length_, position_, mark_, flags_, [ch](char16_t c) { return c != ch; });
}

size_t cSubString::SkipToAny(std::u16string_view set) {
  return SkipWhileImpl(text_, length_, position_, mark_, flags_,
                       [set](char16_t c) { return set.find(c) == std::u16string_view::npos; });
}

char16_t cSubString::Next() {
  if (position_ >= length_) return 0;
  return text_[position_++];
}

char16_t cSubString::Peek(size_t n) const {
  // Comparing `n` with the remaining length avoids the overflow that `position_ + n` could cause
  // for a huge `n`.
  if (position_ >= length_ || n >= length_ - position_) return 0;
  return text_[position_ + n];
}

// A number needs a digit right after its optional sign (".5" and "inf" are not numbers here).
// Only the characters that can belong to a number are copied for the C reader, so reading number
// after number from a long text stays linear.
i32 cSubString::ReadDouble(double& out) {
  const size_t start = position_;
  SkipBlanks();
  mark_ = start;
  size_t p = position_;
  if (p < length_ && (text_[p] == u'+' || text_[p] == u'-')) ++p;
  if (p >= length_ || !IsAsciiDigit(text_[p])) {
    position_ = start;
    return rc::kFail;
  }
  std::string token;
  for (size_t i = position_; i < length_; ++i) {
    const char16_t c = text_[i];
    // A sign right after e, E, p or P stays in the token, so "1e-5" and "0x1p+3" are read whole.
    // strtod_l decides how much of the token is a number.
    const bool signAfterExponent =
        (c == u'+' || c == u'-') && i > position_ &&
        (text_[i - 1] == u'e' || text_[i - 1] == u'E' || text_[i - 1] == u'p' || text_[i - 1] == u'P');
    // `i == position_` lets a leading sign through. Any character that is not ASCII ends the
    // token, so the narrowing cast only ever sees ASCII.
    if (!(IsAsciiAlnum(c) || c == u'.' || signAfterExponent || i == position_)) break;
    token.push_back(static_cast<char>(c));
  }
  char* end = nullptr;
  const double value = strtod_l(token.c_str(), &end, NumericLocale());
  const size_t read = static_cast<size_t>(end - token.c_str());
  // On failure the position goes back to `start`, before the skipped blanks too.
  if (read == 0) {
    position_ = start;
    return rc::kFail;
  }
  out = value;
  // Only what the parser used is consumed. Example: in "12abc" the token is "12abc", strtod_l
  // reads 2 characters and the position moves by 2.
  position_ += read;
  flags_ = kSkipped | (position_ < length_ ? kStopped : 0);
  return rc::kOk;
}

i32 cSubString::ReadInt(i64& out, int base) {
  const size_t start = position_;
  SkipBlanks();
  mark_ = start;
  // Base 0 lets strtoll_l take the base from a prefix such as "0x". Any other base outside 2 to 36
  // fails without reading.
  if (base != 0 && (base < 2 || base > 36)) {
    position_ = start;
    return rc::kFail;
  }
  std::string token;
  for (size_t i = position_; i < length_; ++i) {
    const char16_t c = text_[i];
    if (!(IsAsciiAlnum(c) || (i == position_ && (c == u'+' || c == u'-')))) break;
    token.push_back(static_cast<char>(c));
  }
  char* end = nullptr;
  // On overflow strtoll_l answers the largest or smallest i64 and still consumes the digits, so an
  // overflowing number succeeds with a clamped value.
  const i64 value = strtoll_l(token.c_str(), &end, base, NumericLocale());
  const size_t read = static_cast<size_t>(end - token.c_str());
  if (read == 0) {
    position_ = start;
    return rc::kFail;
  }
  out = value;
  position_ += read;
  flags_ = kSkipped | (position_ < length_ ? kStopped : 0);
  return rc::kOk;
}

// `taken_` is a cursor of its own, apart from the mark. If the position was moved back before it,
// nothing is appended and `taken_` just follows the position.
void cSubString::TakeSinceLast(std::u16string& out) {
  if (taken_ < position_) out.append(text_ + taken_, position_ - taken_);
  taken_ = position_;
}

void cSubString::TakeFromMark(std::u16string& out) const {
  if (mark_ < position_) out.append(text_ + mark_, position_ - mark_);
}

void cSubString::SetPosition(size_t n) { position_ = std::min(n, length_); }

// The distance is computed in u64, so negating the smallest i64 cannot overflow. Example: at 5,
// Move(-8) goes to 0; with length 6, Move(3) from 5 stops at 6.
void cSubString::Move(i64 d) {
  if (d < 0) {
    const u64 back = 0 - static_cast<u64>(d);
    position_ = back >= position_ ? 0 : position_ - static_cast<size_t>(back);
  } else {
    const u64 ahead = static_cast<u64>(d);
    position_ = ahead >= length_ - std::min(position_, length_) ? length_ : position_ + static_cast<size_t>(ahead);
  }
}

// Each value is clamped, because a saved state may come from before the content shrank.
void cSubString::Restore(const sState& state) {
  position_ = std::min(state.position, length_);
  mark_ = std::min(state.mark, length_);
  taken_ = std::min(state.taken, length_);
  flags_ = state.flags;
}

void cSubString::Describe(std::u16string& out) const {
  out.append(u"SrcStr=");
  out.append(View());
  out.append(u"\nSubStr=");
  // This shows the text from the mark to the end, not just up to the position.
  if (mark_ < length_) out.append(text_ + mark_, length_ - mark_);
  out.push_back(u'\n');
}

// ---- cStringBuf ---------------------------------------------------------------------------------

cStringBuf::cStringBuf() {
  buffer_.reserve(kInitialCapacity);
  // Sync here makes `text_` point at the owned buffer even while it is still empty.
  Sync();
}

void cStringBuf::Reserve(size_t needed) {
  // Example: with capacity 150, a need of 151 reserves 550.
  if (needed > buffer_.capacity()) buffer_.reserve(std::max(needed, buffer_.capacity() + kGrowth));
}

void cStringBuf::ClampCursor() {
  position_ = std::min(position_, length_);
  mark_ = std::min(mark_, length_);
  taken_ = std::min(taken_, length_);
}

void cStringBuf::Assign(const char16_t* text, size_t length) {
  buffer_.clear();
  // A null text leaves the buffer empty, and the cursor is reset either way.
  if (text != nullptr) Append(text, length);
  position_ = mark_ = taken_ = 0;
  flags_ = 0;
  Sync();
}

void cStringBuf::Append(char16_t ch) {
  Reserve(buffer_.size() + 1);
  buffer_.push_back(ch);
  Sync();
}

void cStringBuf::Append(const char16_t* text, size_t count) {
  if (text == nullptr || count == 0) return;
  Reserve(buffer_.size() + count);
  buffer_.append(text, count);
  Sync();
}

void cStringBuf::AppendNarrow(std::string_view text) {
  Reserve(buffer_.size() + text.size());
  // Each byte is widened through u8, so bytes 128 to 255 become U+0080 to U+00FF and are not
  // sign-extended.
  for (char c : text) buffer_.push_back(static_cast<u8>(c));
  Sync();
}

void cStringBuf::SetAt(size_t index, char16_t ch) {
  // No Sync is needed here, because the length and the storage do not change.
  if (index < buffer_.size()) buffer_[index] = ch;
}

void cStringBuf::Insert(size_t at, std::u16string_view text) {
  at = std::min(at, buffer_.size());
  Reserve(buffer_.size() + text.size());
  buffer_.insert(at, text);
  Sync();
}

void cStringBuf::Erase(size_t at, size_t count) {
  if (at >= buffer_.size()) return;
  // `count` is clamped to what is left after `at`, so a large count erases to the end.
  buffer_.erase(at, std::min(count, buffer_.size() - at));
  Sync();
  ClampCursor();
}

void cStringBuf::KeepAlphanumeric() {
  std::erase_if(buffer_, [](char16_t c) { return !cCharString::IsLetterOrDigit(c); });
  Sync();
  ClampCursor();
}

void cStringBuf::ToUpper() { cCharString::UpperCaseRange(buffer_.data(), buffer_.size()); }

std::string cStringBuf::ToUtf8() {
  std::string bytes = Utf16ToUtf8(buffer_);
  // The buffer keeps the encoding too, one character per byte, for callers that go on scanning it.
  buffer_.clear();
  Reserve(bytes.size());
  for (char c : bytes) buffer_.push_back(static_cast<u8>(c));
  Sync();
  position_ = mark_ = taken_ = 0;
  flags_ = 0;
  return bytes;
}
