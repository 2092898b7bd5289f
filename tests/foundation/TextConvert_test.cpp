/*
 * Checks the UTF-16/UTF-8 conversions, percent escaping and markup escaping by passing tables of
 * inputs through them and comparing the results with expected byte or code-unit strings. Two local
 * helpers, Hex and Units, print bytes and UTF-16 text as space-separated hex, so a failure shows
 * readable values. The free functions are used directly. The cTextConvert and cTextConvertUtf8
 * converters add to their output across calls until Reset clears it. The last test checks the
 * module's error table and that the text modules appear in the global module list.
 */
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/Modules.h"
#include "foundation/RetCode.h"

namespace {

// Writes each byte as two upper-case hex digits, with single spaces between them. For example,
// "\xC3\xA9" gives "C3 A9" and empty input gives "". The cast to u8 before shifting stops bytes
// above 0x7F from indexing out of kDigits where char is signed.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[static_cast<u8>(c) >> 4]);
    out.push_back(kDigits[static_cast<u8>(c) & 0xF]);
  }
  return out;
}

// Writes each UTF-16 code unit as four hex digits, so u"\xD83D\xDE00" reads "D83D DE00". Comparing
// these strings instead of raw char16_t text makes gtest failures readable.
std::string Units(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    // Eight chars hold the optional space, four digits and the terminator. A char16_t never needs
    // more than four hex digits.
    char buf[8];
    snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

// Covers the 1-, 2- and 3-byte boundaries (U+07FF, U+0800) and a surrogate pair joined into one
// 4-byte sequence. Any surrogate that is not a high half directly followed by a low half is
// encoded on its own in 3-byte form rather than dropped. An embedded null character passes through
// as byte 00.
TEST(TextConvert, EncodesUtf8) {
  struct Case {
    std::u16string text;
    const char* bytes;
  };
  const Case cases[] = {
      {u"A", "41"},
      {u"\x00E9", "C3 A9"},
      {u"\x07FF", "DF BF"},
      {u"\x0800", "E0 A0 80"},
      {u"\x20AC", "E2 82 AC"},
      {u"\xD83D\xDE00", "F0 9F 98 80"},  // a pair: one 4-byte sequence
      {u"\xDBFF\xDFFF", "F4 8F BF BF"},  // the last character of Unicode
      {u"\xD83D", "ED A0 BD"},           // a lone high surrogate keeps its 3-byte form
      {u"\xDE00", "ED B8 80"},           // as does a lone low one
      {u"\xD83Dx", "ED A0 BD 78"},
      {u"\xD83Dxy\xDE00", "ED A0 BD 78 79 ED B8 80"},  // an ASCII run between the halves: no pair
      {u"ab\x00E9"
       u"cd\x20AC"
       u"e",
       "61 62 C3 A9 63 64 E2 82 AC 65"},
      {u"\xDE00\xD83D", "ED B8 80 ED A0 BD"},  // low before high is no pair
      {std::u16string(u"a\0b", 3), "61 00 62"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Utf16ToUtf8(c.text)), c.bytes) << Units(c.text);
}

// The converter does not wait for a possible low half. It writes the trailing high surrogate at
// once as ED A0 BD. When the next call begins with the matching low surrogate, the test expects
// those three bytes to have become the single sequence F0 9F 98 80.
TEST(TextConvert, JoinsAPairSplitAcrossCalls) {
  cTextConvertUtf8 conv;
  conv.EncodeUtf8(u"a\xD83D");
  EXPECT_EQ(Hex(conv.output), "61 ED A0 BD") << "nothing is held back";
  conv.EncodeUtf8(u"\xDE00");
  EXPECT_EQ(Hex(conv.output), "61 F0 9F 98 80");
}

// Invalid input still yields output but returns rc::kFail. A byte that cannot start or complete a
// sequence is taken alone as a Latin-1 code unit (0x80 gives U+0080). A complete sequence that
// decodes to 0, such as overlong C0 80 or a raw null, becomes '?', as does one above U+10FFFF. A
// leading EF BB BF is dropped and recorded for HadByteOrderMark.
TEST(TextConvert, DecodesUtf8) {
  struct Case {
    std::string bytes;
    std::u16string text;
    i32 result;
    bool bom;
  };
  const Case cases[] = {
      {"\xC3\xA9", u"\x00E9", 0, false},
      {"\xE2\x82\xAC", u"\x20AC", 0, false},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", 0, false},
      {"\xED\xA0\xBD\xED\xB8\x80", u"\xD83D\xDE00", 0, false},  // the older 3-byte-per-surrogate form
      {"\xEF\xBB\xBF"
       "A",
       u"A", 0, true},
      {"\x80"
       "A",
       u"\x0080"
       u"A",
       rc::kFail, false},                               // lone continuation byte
      {"\xE2\x82", u"\x00E2\x0082", rc::kFail, false},  // truncated at the end
      {"\xE2\x82"
       "A",
       u"\x00E2\x0082"
       u"A",
       rc::kFail, false},                           // truncated: the next character survives
      {"caf\xE9", u"caf\x00E9", rc::kFail, false},  // Latin-1 text stays readable
      {"\xC0\x80", u"?", rc::kFail, false},         // decodes to 0
      {std::string("a\0b", 3), u"a?b", rc::kFail, false},
      {"\xF8\x88\x80\x80\x80", u"\x00F8\x0088\x0080\x0080\x0080", rc::kFail, false},
      {"\xF4\x90\x80\x80", u"?", rc::kFail, false},  // beyond U+10FFFF
      {"", u"", 0, false},
  };
  for (const Case& c : cases) {
    // A fresh converter for each case keeps the output and the byte order mark flag of one case
    // out of the next.
    cTextConvert conv;
    EXPECT_EQ(conv.DecodeUtf8(c.bytes), c.result) << Hex(c.bytes);
    EXPECT_EQ(Units(conv.output), Units(c.text)) << Hex(c.bytes);
    EXPECT_EQ(conv.HadByteOrderMark(), c.bom) << Hex(c.bytes);
  }
}

// Every code unit from 1 to 0xFFFF, lone surrogates included, must survive encoding and decoding
// unchanged. 0 is left out because the decoder turns it into '?'; U+FEFF is also left out of the
// set.
TEST(TextConvert, EveryCodeUnitSurvivesARoundTrip) {
  std::u16string all;
  for (u32 c = 1; c <= 0xFFFF; ++c)
    if (c != 0xFEFF) all.push_back(static_cast<char16_t>(c));
  all += u"\xD83D\xDE00\xD800";  // a pair, then a lone high surrogate at the very end
  std::u16string back;
  ASSERT_EQ(Utf8ToUtf16(Utf16ToUtf8(all), back), 0);
  EXPECT_TRUE(back == all);
}

// Strict encoding escapes space, '%', quotes, '&', ';', angle brackets and control characters as
// upper-case %XX, while é stays as it is. The round trip of "%%41" works because each '%' is
// written as %25 first, so the decoder never sees a bare %41.
TEST(TextConvert, StrictPercentEncodingBothWays) {
  EXPECT_EQ(PercentEncodeStrict(u"x>y z"), u"x%3Ey%20z");
  std::u16string back;
  EXPECT_EQ(PercentDecode(u"x%3Ey%20z", back), 0);
  EXPECT_EQ(back, u"x>y z");
  EXPECT_EQ(PercentEncodeStrict(u"100% \"a\"&'b';<c>\n\t\x00E9"), u"100%25%20%22a%22%26%27b%27%3B%3Cc%3E%0A%09\x00E9");
  const std::u16string awkward = u"%%41 \r\n<&>\x00E9\xD83D\xDE00";
  EXPECT_EQ(PercentDecode(PercentEncodeStrict(awkward), back), 0);
  EXPECT_EQ(back, awkward);
}

// A broken escape (a trailing '%', a single hex digit, non-hex digits) is copied literally and the
// call returns rc::kFail. Valid escapes in the same text still decode, so "%%41" keeps the first
// '%' and turns %41 into 'A'.
TEST(TextConvert, PercentDecodeKeepsBrokenEscapes) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;
    i32 result;
  };
  const Case cases[] = {
      {u"%25", u"%", 0},
      {u"%3e", u">", 0},  // lower-case digits from other writers
      {u"100%", u"100%", rc::kFail},
      {u"a%4", u"a%4", rc::kFail},
      {u"%zz", u"%zz", rc::kFail},
      {u"%%41", u"%A", rc::kFail},
      {u"plain", u"plain", 0},
  };
  for (const Case& c : cases) {
    // Starting from "junk" shows that PercentDecode replaces the output rather than appending to
    // it.
    std::u16string out = u"junk";
    EXPECT_EQ(PercentDecode(c.text, out), c.result) << Units(c.text);
    EXPECT_EQ(out, c.expected) << Units(c.text);
  }
}

// After each line break, PutText indents by indent_width times level spaces: 2×2 gives four, level
// 0 gives none. "\r\n" counts as one break and the tab after it is kept. With percent set, '%'
// becomes %25 and U+0001 becomes %01, while quotes, markup characters and é pass through.
TEST(TextConvert, OutputRulesWithoutStrict) {
  struct Case {
    u8 percent;
    i32 indent;
    int level;
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {1, 2, 2, u"a\nb", u"a\n    b"},
      {1, 3, 1, u"a\r\n\tb", u"a\r\n   \tb"},
      {1, 2, 0, u"a\nb", u"a\nb"},
      {1, 2, 0, u"50% \x0001", u"50%25 %01"},
      {0, 2, 0, u"50% \x0001", u"50% \x0001"},
      {1, 2, 0, u"\"'&;<>\x00E9", u"\"'&;<>\x00E9"},
  };
  for (const Case& c : cases) {
    cTextConvert conv;
    conv.percent = c.percent;
    conv.indent_width = c.indent;
    conv.PutText(c.text, c.level);
    EXPECT_EQ(Units(conv.output), Units(c.expected));
  }
}

// Markup characters become entities, and the percent rule and the indentation still apply (level 1
// puts two spaces after \n). In strict mode the space becomes %20, but the '&' of the entities
// just written is not escaped again. cTextConvertUtf8 produces the same escaping as UTF-8 bytes.
TEST(TextConvert, MarkupEscaping) {
  cTextConvert conv;
  conv.PutEscaped(u"a<b & \"c\" 'd'> 5%\nx", 1);
  EXPECT_EQ(conv.output, u"a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt; 5%25\n  x");
  cTextConvert strict;
  strict.strict = 1;
  strict.PutEscaped(u"<a b>");
  EXPECT_EQ(strict.output, u"&lt;a%20b&gt;") << "entities are not escaped again";
  cTextConvertUtf8 utf8;
  utf8.PutEscaped(u"\x00E9<");
  EXPECT_EQ(utf8.output, "\xC3\xA9&lt;");
}

// With percent on, each byte above 127 and '%' itself become %XX, so "a\xC3\xA9%" gives
// "a%C3%A9%25". With percent off, each byte becomes the code unit of the same value.
TEST(TextConvert, BytesAbove127BecomeEscapes) {
  cTextConvert conv;
  conv.PutBytes("a\xC3\xA9%");
  EXPECT_EQ(conv.output, u"a%C3%A9%25");
  cTextConvert raw;
  raw.percent = 0;
  raw.PutBytes("a\xE9");
  EXPECT_EQ(raw.output, u"a\x00E9");
}

// Reset clears the output and the byte order mark flag and restores percent 1, strict 0 and indent
// width 2.
TEST(TextConvert, ResetForgetsOutputAndByteOrderMark) {
  cTextConvert conv;
  EXPECT_EQ(conv.DecodeUtf8("\xEF\xBB\xBFx"), 0);
  conv.Reset();
  EXPECT_TRUE(conv.output.empty());
  EXPECT_FALSE(conv.HadByteOrderMark());
  EXPECT_EQ(conv.percent, 1);
  EXPECT_EQ(conv.strict, 0);
  EXPECT_EQ(conv.indent_width, 2);
}

// The table must name the module and hold exactly four messages, indexed by the kText constants.
TEST(TextConvert, ErrorTableAndModules) {
  const sErrorTable& t = TextConvertErrors();
  EXPECT_EQ(std::u16string(t.module), u"TextConvert");
  ASSERT_EQ(t.count, 4u);
  EXPECT_EQ(std::u16string(t.messages[kTextNullBuffer]), u"Null buffer");
  EXPECT_EQ(std::u16string(t.messages[kTextOverrun]), u"Overrun");
  EXPECT_EQ(std::u16string(t.messages[kTextMissingEndTag]), u"Missing end tag");
  EXPECT_EQ(std::u16string(t.messages[kTextFileSyntax]), u"File syntax");
  std::vector<std::u16string> names;
  // Walks the global list from Head until IsEnd. Each expected name only has to appear somewhere,
  // in any order, among any other modules.
  for (cModules* m = ModuleList().Head(); !ModuleList().IsEnd(m); m = m->Next()) names.push_back(m->Name());
  for (const char16_t* expected : {u"CharString", u"StringArray", u"SubString", u"TextConvert"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << "missing module";
}

}  // namespace
