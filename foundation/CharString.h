#pragma once
// cCharString: the program's string, UTF-16 code units in a std::u16string, with the trimming,
// splitting, number, case and search operations the rest of the program relies on. Numbers are
// written and read independently of the user's locale. Not thread-safe (plain value type).
#include <string>
#include <string_view>

#include "foundation/BaseDefs.h"

class cMarkupTag;

class cCharString : public std::u16string {
 public:
  using std::u16string::u16string;
  cCharString() = default;
  cCharString(const std::u16string& s) : std::u16string(s) {}
  cCharString(std::u16string&& s) : std::u16string(std::move(s)) {}
  explicit cCharString(std::u16string_view s) : std::u16string(s) {}
  // A null pointer counts as the empty text.
  cCharString(const char16_t* s) : std::u16string(s ? s : u"") {}

  // The character sets of the operations below.
  static bool IsTrimWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
  static bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }
  static bool IsWordBoundary(char16_t c) { return c == u'-' || IsTrimWhite(c); }
  // Unicode letters by the platform's classification ('a' and 'Ä' are letters, '½' is not).
  static bool IsLetter(char16_t c);
  static bool IsLetterOrDigit(char16_t c);
  // White space by the platform's classification (wider than IsTrimWhite: also form feed, em space...).
  static bool IsWhite(char16_t c);
  // Case mapping of one code unit; surrogates and characters without a mapping stay as they are.
  static char16_t UpperChar(char16_t c);
  // Case mapping of a run of code units in place; surrogate pairs are mapped as one character.
  static void UpperCaseRange(char16_t* text, size_t length);
  static void LowerCaseRange(char16_t* text, size_t length);
  // Ordinal comparison after upper-casing both texts: <0, 0, >0.
  static i32 CompareNoCase(std::u16string_view a, std::u16string_view b);
  static bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return CompareNoCase(a, b) == 0; }

  // Removes white space at both ends; answers the number removed (0 when only white space was there).
  i32 Trim();
  i32 TrimLineEnd();
  void CutToWords(size_t maximum);
  void StripLeading(char16_t ch, size_t keep);
  void PadLeft(size_t width, char16_t ch);
  i32 Unquote();
  i32 ReplaceChar(char16_t ch, std::u16string_view text);
  i32 ReplaceChar(char16_t ch, char16_t by);
  i32 ReplaceCharNotLast(char16_t ch, std::u16string_view text);
  // `out` = the text before the first `sep`; answers its position, or 0x80000000 (out = whole text).
  i32 Head(char16_t sep, std::u16string& out) const;
  // `out` = the text after the first `sep`; answers its length, or 0x80000000 (out empty).
  i32 Tail(char16_t sep, std::u16string& out) const;
  // 0 when Head(sep) equals `other` (ordinal).
  i32 HeadEquals(char16_t sep, std::u16string_view other) const;
  void JoinTrimmed(std::u16string_view a, std::u16string_view sep, std::u16string_view b);
  // key<sep>value → key<sep>"value" (single quotes when the value holds a double quote).
  i32 QuotePair(char16_t sep, std::u16string& out) const;
  // First position of `word` in `text`, or 0x80000000.
  static i32 FindWord(std::u16string_view text, std::u16string_view word, bool matchCase, bool wholeWord);
  // Piece by piece, each piece without regard to case; <0, 0, >0.
  static i32 ComparePieces(std::u16string_view a, std::u16string_view b, char16_t sep);
  i32 ToUpper();
  i32 ToLower();

  cCharString& AppendInt(i64 n);
  cCharString& AppendUnsigned(u64 n);
  // Fixed point with `decimals` digits (at most 99) and always a decimal point ("%#.*f").
  cCharString& AppendFixed(int decimals, double x);
  // printf-style format of one double (format at most 59 characters), C locale.
  cCharString& AppendFormatted(const char* format, double x);
  // Each byte as two upper-case hex digits, a space between bytes.
  cCharString& AppendHex(const u8* bytes, size_t count);
  // Decodes UTF-8 and appends; answers 0 or 0x80000000 on malformed input.
  i32 AppendUtf8(std::string_view bytes);
  // One character per byte.
  void AssignBytes(std::string_view bytes);

  // Reads an integer in `base`; answers the characters read, ORed with 0xB0000000 when some are left.
  [[nodiscard]] i32 ParseInt(i64& out, int base = 10) const;
  [[nodiscard]] i32 ParseDouble(double& out) const;
  // 0 when the whole text is one floating-point number, else 0x80000000.
  i32 IsDouble(double& out) const;

  // Percent-encodes (strict) and stores as the text of the tag at `path` under `tag`.
  i32 SaveToMarkup(cMarkupTag* tag, std::u16string_view path) const;
  // Reads and percent-decodes the text of the tag at `path`; 0, or the lookup's code.
  [[nodiscard]] i32 LoadFromMarkup(cMarkupTag* tag, std::u16string_view path);

  std::string ToUtf8() const;
  static cCharString FromUtf8(std::string_view bytes);
  static cCharString FromAscii(std::string_view text);
};

// The global empty string handed out where an operation must answer a string and has none.
const cCharString& EmptyString();
// False for a null pointer and for the global empty string.
bool HasText(const cCharString* s);
