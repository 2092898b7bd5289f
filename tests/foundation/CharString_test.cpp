#include "foundation/CharString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "foundation/RetCode.h"

namespace {

constexpr i32 kLeftOver = rc::Code(0xB0000000u);

std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

TEST(CharString, TrimRemovesWhiteSpaceAtBothEnds) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;
    i32 removed;
  };
  const Case cases[] = {
      {u"  a b \r\n", u"a b", 5},
      {u"   ", u"", 0},  // only white space: empty, and 0 removed
      {u"", u"", 0},
      {u"\tx\t", u"x", 2},
      {u"a", u"a", 0},
      {u"\x00A0"
       u"a",
       u"\x00A0"
       u"a",
       0},  // no-break space is not trimmed
  };
  for (const Case& c : cases) {
    cCharString s(c.text);
    EXPECT_EQ(s.Trim(), c.removed) << Narrow(c.text);
    EXPECT_EQ(s, c.expected) << Narrow(c.text);
  }
}

TEST(CharString, TrimLineEndRemovesOnlyTrailingLineEnds) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;
    i32 removed;
  };
  const Case cases[] = {
      {u"x\r\n\r\n", u"x", 4},
      {u"\r\nx ", u"\r\nx ", 0},
      {u"\n", u"", 1},
  };
  for (const Case& c : cases) {
    cCharString s(c.text);
    EXPECT_EQ(s.TrimLineEnd(), c.removed);
    EXPECT_EQ(s, c.expected);
  }
}

TEST(CharString, CutToWordsCutsAtTheLastBoundaryUntilShortEnough) {
  struct Case {
    const char16_t* text;
    size_t maximum;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"one two three four", 10, u"one two"},
      {u"abcdef", 3, u"abcdef"},         // no boundary: stays longer than the maximum
      {u"well-known fact", 6, u"well"},  // the hyphen is a boundary
      {u"short", 10, u"short"},
      {u"ab cdefghij", 3, u"ab"},
      {u"line\r\nnext", 5, u"line\r"},  // one cut is enough here
      {u"line\r\nnext", 4, u"line"},
  };
  for (const Case& c : cases) {
    cCharString s(c.text);
    s.CutToWords(c.maximum);
    EXPECT_EQ(s, c.expected) << Narrow(c.text);
  }
}

TEST(CharString, StripLeadingKeepsAtLeastKeepCharacters) {
  struct Case {
    const char16_t* text;
    char16_t ch;
    size_t keep;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"000123", u'0', 1, u"123"}, {u"0005", u'0', 2, u"05"},
      {u"0000", u'0', 1, u"0000"},  // only the character: untouched
      {u"05", u'0', 2, u"05"},      // not longer than keep
      {u"123", u'0', 0, u"123"},
  };
  for (const Case& c : cases) {
    cCharString s(c.text);
    s.StripLeading(c.ch, c.keep);
    EXPECT_EQ(s, c.expected) << Narrow(c.text);
  }
}

TEST(CharString, PadLeftFillsToWidth) {
  cCharString s(u"7");
  s.PadLeft(3, u'0');
  EXPECT_EQ(s, u"007");
  s.PadLeft(2, u'0');
  EXPECT_EQ(s, u"007");
}

TEST(CharString, UnquoteRemovesMatchingQuotes) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;
    i32 removed;
  };
  const Case cases[] = {
      {u"'abc'", u"abc", 2}, {u"'abc", u"abc", 1}, {u"\"abc\"", u"abc", 2}, {u"\"abc'", u"abc'", 1},
      {u"abc'", u"abc'", 0}, {u"'", u"", 1},       {u"''", u"", 2},         {u"", u"", 0},
  };
  for (const Case& c : cases) {
    cCharString s(c.text);
    EXPECT_EQ(s.Unquote(), c.removed) << Narrow(c.text);
    EXPECT_EQ(s, c.expected) << Narrow(c.text);
  }
}

TEST(CharString, ReplaceCharCountsReplacements) {
  cCharString s(u"a\\b\\c\\");
  EXPECT_EQ(s.ReplaceChar(u'\\', u"/"), 3);
  EXPECT_EQ(s, u"a/b/c/");
  cCharString t(u"a\\b\\c\\");
  EXPECT_EQ(t.ReplaceCharNotLast(u'\\', u"%5C"), 2);
  EXPECT_EQ(t, u"a%5Cb%5Cc\\");
  cCharString u1(u"x.y.z");
  EXPECT_EQ(u1.ReplaceChar(u'.', u'_'), 2);
  EXPECT_EQ(u1, u"x_y_z");
  cCharString e;
  EXPECT_EQ(e.ReplaceCharNotLast(u'a', u"b"), 0);
}

TEST(CharString, HeadAndTailSplitAtTheFirstSeparator) {
  struct Case {
    const char16_t* text;
    const char16_t* head;
    i32 headResult;
    const char16_t* tail;
    i32 tailResult;
  };
  const Case cases[] = {
      {u"key=value=x", u"key", 3, u"value=x", 7},
      {u"novalue", u"novalue", rc::kFail, u"", rc::kFail},
      {u"key=", u"key", 3, u"", rc::kFail},  // separator last: no tail
      {u"=v", u"", 0, u"v", 1},
      {u"", u"", rc::kFail, u"", rc::kFail},
  };
  for (const Case& c : cases) {
    const cCharString s(c.text);
    std::u16string head = u"junk", tail = u"junk";
    EXPECT_EQ(s.Head(u'=', head), c.headResult) << Narrow(c.text);
    EXPECT_EQ(head, c.head) << Narrow(c.text);
    EXPECT_EQ(s.Tail(u'=', tail), c.tailResult) << Narrow(c.text);
    EXPECT_EQ(tail, c.tail) << Narrow(c.text);
  }
}

TEST(CharString, HeadAndTailMayWriteIntoTheStringItself) {
  cCharString s(u"a=b");
  s.Head(u'=', s);
  EXPECT_EQ(s, u"a");
  cCharString t(u"a=b");
  t.Tail(u'=', t);
  EXPECT_EQ(t, u"b");
}

TEST(CharString, HeadEqualsComparesOrdinally) {
  const cCharString s(u"Size=10");
  EXPECT_EQ(s.HeadEquals(u'=', u"Size"), 0);
  EXPECT_NE(s.HeadEquals(u'=', u"size"), 0);
  EXPECT_NE(s.HeadEquals(u'=', u"Siz"), 0);
  EXPECT_EQ(cCharString(u"flag").HeadEquals(u'=', u"flag"), 0) << "no separator: the whole text";
}

TEST(CharString, JoinTrimmedTrimsBothParts) {
  cCharString s(u"old");
  s.JoinTrimmed(u"  key \t", u" = ", u"\r\nvalue ");
  EXPECT_EQ(s, u"key = value");
}

TEST(CharString, QuotePairQuotesTheValue) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"size=10", u"size=\"10\""}, {u"title=say \"hi\"", u"title='say \"hi\"'"},
      {u"empty=", u"empty=\"\""},   {u"a=b=c", u"a=\"b=c\""},
      {u"plain", u"plain"},  // not a pair: unchanged
  };
  for (const Case& c : cases) {
    std::u16string out;
    const i32 length = cCharString(c.text).QuotePair(u'=', out);
    EXPECT_EQ(length, static_cast<i32>(out.size()));
    EXPECT_EQ(out, c.expected) << Narrow(c.text);
  }
}

TEST(CharString, FindWordHonoursCaseAndWordBoundaries) {
  struct Case {
    const char16_t* text;
    const char16_t* word;
    bool matchCase, wholeWord;
    i32 expected;
  };
  const Case cases[] = {
      {u"concatenate", u"cat", false, true, rc::kFail},
      {u"the cat sat", u"cat", false, true, 4},
      {u"concatenate", u"cat", false, false, 3},
      {u"The CAT sat", u"cat", true, false, rc::kFail},
      {u"The CAT sat", u"cat", false, false, 4},
      {u"cats and cat.", u"cat", false, true, 9},  // the first hit fails, the second counts
      {u"cat", u"cat", false, true, 0},
      {u"\x00C4"
       u"cat",
       u"cat", false, true, rc::kFail},   // Ä is a letter
      {u"5cat", u"cat", false, true, 1},  // a digit is not
      {u"gr\x00FC\x00DF"
       u"e",
       u"GR\x00DC\x00DF"
       u"E",
       false, false, 0},
      {u"abc", u"", false, false, rc::kFail},
      {u"ab", u"abc", false, false, rc::kFail},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cCharString::FindWord(c.text, c.word, c.matchCase, c.wholeWord), c.expected)
        << Narrow(c.text) << " / " << Narrow(c.word);
}

TEST(CharString, ComparePiecesComparesPieceByPieceWithoutCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;
  };
  const Case cases[] = {
      {u"A\\b\\c", u"a\\B\\C", 0},
      {u"a\\b", u"a\\b\\c", -1},  // ends first: sorts first
      {u"a\\b\\c", u"a\\b", 1},
      {u"a b\\x", u"a\\x", 1},  // the separator ends a piece before any other character
                                // counts
      {u"a\\z", u"ab\\a", -1},
      {u"abc", u"ABD", -1},
      {u"", u"", 0},
      {u"", u"a", -1},
  };
  for (const Case& c : cases) {
    const i32 r = cCharString::ComparePieces(c.a, c.b, u'\\');
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << Narrow(c.a) << " vs " << Narrow(c.b);
  }
}

TEST(CharString, CaseMappingFollowsUnicode) {
  cCharString s(
      u"ab\x00E4\x00DF\x03C9"
      u"1");
  EXPECT_EQ(s.ToUpper(), 6);
  EXPECT_EQ(s,
            u"AB\x00C4\x00DF\x03A9"
            u"1")
      << "ß has no one-character upper case";
  EXPECT_EQ(s.ToLower(), 6);
  EXPECT_EQ(s,
            u"ab\x00E4\x00DF\x03C9"
            u"1");
  cCharString deseret(u"\xD801\xDC28x");  // U+10428, small letter long i
  deseret.ToUpper();
  EXPECT_EQ(deseret, u"\xD801\xDC00X") << "a pair is mapped as one character";
  cCharString lone(u"\xD801");
  lone.ToUpper();
  EXPECT_EQ(lone, u"\xD801");
}

TEST(CharString, LetterClassification) {
  struct Case {
    char16_t c;
    bool letter;
  };
  const Case cases[] = {{u'a', true},   {0x00C4, true}, {0x00BD, false}, {u'1', false},  {u' ', false},
                        {0x03A9, true}, {0x4E2D, true}, {u'_', false},   {0xD83D, false}};
  for (const Case& c : cases) EXPECT_EQ(cCharString::IsLetter(c.c), c.letter) << std::hex << int(c.c);
  EXPECT_TRUE(cCharString::IsLetterOrDigit(u'7'));
  EXPECT_TRUE(cCharString::IsWhite(0x2003));
  EXPECT_FALSE(cCharString::IsWhite(u'x'));
}

TEST(CharString, EmptyStringAndHasText) {
  EXPECT_TRUE(EmptyString().empty());
  EXPECT_EQ(&EmptyString(), &EmptyString());
  EXPECT_FALSE(HasText(nullptr));
  EXPECT_FALSE(HasText(&EmptyString()));
  const cCharString s(u"x");
  EXPECT_TRUE(HasText(&s));
  const cCharString fromNull(static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(fromNull.empty());
}

TEST(CharString, AppendsNumbers) {
  cCharString s;
  s.AppendInt(-9223372036854775807LL - 1).AppendUnsigned(18446744073709551615ULL);
  EXPECT_EQ(s, u"-922337203685477580818446744073709551615");
  const u8 bytes[] = {0x00, 0xAB, 0x7F};
  cCharString hex(u"=");
  hex.AppendHex(bytes, 3);
  EXPECT_EQ(hex, u"=00 AB 7F");
}

TEST(CharString, AppendFixedAlwaysWritesTheDecimalPoint) {
  struct Case {
    int decimals;
    double x;
    const char16_t* expected;
  };
  const Case cases[] = {
      {2, 3.14159, u"3.14"},
      {0, 3.0, u"3."},
      {1, -0.05, u"-0.1"},
      {3, 1e6, u"1000000.000"},
  };
  for (const Case& c : cases) {
    cCharString s;
    EXPECT_EQ(s.AppendFixed(c.decimals, c.x), c.expected);
  }
  cCharString many;
  many.AppendFixed(500, 1.0);
  EXPECT_EQ(many.size(), 101u) << "at most 99 decimals";
  cCharString huge;
  huge.AppendFixed(2, 1e300);
  EXPECT_EQ(huge.size(), 304u) << "long results are not cut";
}

TEST(CharString, AppendFormattedWritesOneDouble) {
  struct Case {
    const char* format;
    double x;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"%.12g", 0.1, u"0.1"},
      {"%.6f", 48.858222, u"48.858222"},
      {"lat %+08.3f%%", 5.5, u"lat +005.500%"},
      {"%e", 1500.0, u"1.500000e+03"},
      {"no conversion", 1.0, u"no conversion"},
      {"%s", 1.0, u""},     // would read a pointer that is not there
      {"%d %f", 1.0, u""},  // more than one conversion
      {"%*f", 1.0, u""},
      {"%Lf", 1.0, u""},
      {"0123456789012345678901234567890123456789012345678901234567%f", 1.0, u""},  // cut at 59: "%" alone
  };
  for (const Case& c : cases) {
    cCharString s;
    EXPECT_EQ(s.AppendFormatted(c.format, c.x), c.expected) << c.format;
  }
}

TEST(CharString, ParseIntReportsLeftovers) {
  struct Case {
    const char16_t* text;
    int base;
    i32 result;
    i64 value;
  };
  const Case cases[] = {
      {u"123", 10, 3, 123},
      {u"-42", 10, 3, -42},
      {u"12ab", 10, 2 | kLeftOver, 12},
      {u"ff", 16, 2, 255},
      {u"0x1F", 16, 4, 31},
      {u" 7", 10, 2, 7},
      {u"abc", 10, kLeftOver, 0},
      {u"", 10, 0, 0},
      {u"9\x0663", 10, 1 | kLeftOver, 9},  // an Arabic-Indic digit is not read
  };
  for (const Case& c : cases) {
    i64 v = -1;
    EXPECT_EQ(cCharString(c.text).ParseInt(v, c.base), c.result) << Narrow(c.text);
    EXPECT_EQ(v, c.value) << Narrow(c.text);
  }
}

struct DoubleCase {
  const char16_t* text;
  i32 parse;
  double value;
  i32 isDouble;
};
constexpr DoubleCase kDoubleCases[] = {
    {u"3.5", 3, 3.5, 0},
    {u"-0.25", 5, -0.25, 0},
    {u"1e3", 3, 1000.0, 0},
    {u"3.5x", 3 | kLeftOver, 3.5, rc::kFail},
    {u"3,5", 1 | kLeftOver, 3.0, rc::kFail},
    {u"2.5 ", 3 | kLeftOver, 2.5, rc::kFail},
    {u"x", kLeftOver, 0.0, rc::kFail},
    {u"", 0, 0.0, rc::kFail},
};

void CheckDoubleCases() {
  for (const DoubleCase& c : kDoubleCases) {
    double v = -1, w = -1;
    const cCharString s(c.text);
    EXPECT_EQ(s.ParseDouble(v), c.parse) << Narrow(c.text);
    EXPECT_EQ(v, c.value) << Narrow(c.text);
    EXPECT_EQ(s.IsDouble(w), c.isDouble) << Narrow(c.text);
  }
  cCharString out;
  out.AppendFixed(2, 1.5).AppendFormatted(" %.3g", 0.25);
  EXPECT_EQ(out, u"1.50 0.25");
}

TEST(CharString, ParseDoubleAndIsDouble) { CheckDoubleCases(); }

TEST(CharString, NumbersIgnoreACommaDecimalLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"})
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  if (chosen == nullptr || std::string(std::localeconv()->decimal_point) != ",") {
    std::setlocale(LC_ALL, saved.c_str());
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  CheckDoubleCases();
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(CharString, AssignBytesAndFromAsciiTakeOneCharacterPerByte) {
  cCharString s(u"old");
  s.AssignBytes(std::string_view("a\xE9\0z", 4));
  EXPECT_EQ(s, std::u16string(u"a\x00E9\0z", 4));
  EXPECT_EQ(cCharString::FromAscii("Hi"), u"Hi");
}

TEST(CharString, Utf8BothWays) {
  const cCharString s(u"caf\x00E9 \xD83D\xDE00");
  EXPECT_EQ(s.ToUtf8(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(cCharString::FromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"), s);
  cCharString t(u">");
  EXPECT_EQ(t.AppendUtf8("\xE2\x82\xAC"), 0);
  EXPECT_EQ(t, u">\x20AC");
  EXPECT_EQ(t.AppendUtf8("\x80"), rc::kFail);
}

}  // namespace
