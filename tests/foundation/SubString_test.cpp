/*
 * Checks cSubString, a cursor over UTF-16 text that skips character classes, reads numbers and
 * takes pieces of the text. Also checks cStringBuf, a growable buffer with a similar cursor,
 * in-place edits and UTF-8 conversion. Scans return how many characters they passed and set flags:
 * kSkipped when they moved, and kStopped when they halted on a character before the end.
 */
#include "foundation/SubString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/RetCode.h"

namespace {

TEST(SubString, ScansSetMarkFlagsAndCount) {
  struct Case {
    const char16_t* text;
    int scan;  // 0 SkipBlanks, 1 SkipWhite, 2 SkipWhiteAndCommas, 3 SkipLineEnds, 4 SkipTo('='), 5 SkipToAny(";,")
    size_t passed;
    u32 flags;
  };
  // SkipTo stops on the wanted character without passing it, so "key=value" ends at 3. An empty
  // text sets neither flag.
  const Case cases[] = {
      {u" \t x", 0, 3, cSubString::kSkipped | cSubString::kStopped},
      {u"x", 0, 0, cSubString::kStopped},
      {u"  ", 0, 2, cSubString::kSkipped},
      {u" \n\x2003"
       u"x",
       1, 3, cSubString::kSkipped | cSubString::kStopped},
      {u" ,\n, 5", 2, 5, cSubString::kSkipped | cSubString::kStopped},
      {u"\r\n\r\nx", 3, 4, cSubString::kSkipped | cSubString::kStopped},
      {u"key=value", 4, 3, cSubString::kSkipped | cSubString::kStopped},
      {u"novalue", 4, 7, cSubString::kSkipped},  // reached the end, not the wanted character
      {u"ab,c;d", 5, 2, cSubString::kSkipped | cSubString::kStopped},
      {u"", 4, 0, 0},
  };
  for (const Case& c : cases) {
    cSubString s{std::u16string_view(c.text)};
    s.SetPosition(0);
    size_t passed = 0;
    switch (c.scan) {
      case 0:
        passed = s.SkipBlanks();
        break;
      case 1:
        passed = s.SkipWhite();
        break;
      case 2:
        passed = s.SkipWhiteAndCommas();
        break;
      case 3:
        passed = s.SkipLineEnds();
        break;
      case 4:
        passed = s.SkipTo(u'=');
        break;
      default:
        passed = s.SkipToAny(u";,");
        break;
    }
    EXPECT_EQ(passed, c.passed) << c.scan;
    EXPECT_EQ(s.Position(), c.passed);
    EXPECT_EQ(s.Mark(), 0u);
    EXPECT_EQ(s.Flags(), c.flags) << c.scan;
  }
}

TEST(SubString, NextAndPeekAnswerZeroBeyondTheEnd) {
  cSubString s{std::u16string_view(u"ab")};
  EXPECT_EQ(s.Peek(), u'a');
  EXPECT_EQ(s.Peek(1), u'b');
  EXPECT_EQ(s.Peek(2), 0);
  // An offset as large as size_t allows still answers 0.
  EXPECT_EQ(s.Peek(static_cast<size_t>(-1)), 0);
  EXPECT_EQ(s.Next(), u'a');
  EXPECT_EQ(s.Next(), u'b');
  EXPECT_EQ(s.Next(), 0);
  EXPECT_TRUE(s.AtEnd());
  cSubString empty;
  EXPECT_EQ(empty.Next(), 0);
  EXPECT_EQ(empty.Peek(), 0);
}

TEST(SubString, ReadDoubleReadsNumbersInARow) {
  // Leading blanks are skipped, and each read stops right after its number, so Next can step over
  // the comma between values.
  cSubString s{std::u16string_view(u"  -12.5,3e2 7.25x .5")};
  double v = 0;
  ASSERT_EQ(s.ReadDouble(v), 0);
  EXPECT_EQ(v, -12.5);
  EXPECT_EQ(s.Mark(), 0u);
  EXPECT_EQ(s.Next(), u',');
  ASSERT_EQ(s.ReadDouble(v), 0);
  EXPECT_EQ(v, 300.0);
  ASSERT_EQ(s.ReadDouble(v), 0);
  EXPECT_EQ(v, 7.25);
  EXPECT_EQ(s.Peek(), u'x');
  s.Move(1);
  const size_t before = s.Position();
  EXPECT_EQ(s.ReadDouble(v), rc::kFail) << "a number needs a digit first";
  EXPECT_EQ(s.Position(), before) << "a failed read does not move";
  EXPECT_EQ(v, 7.25);
}

TEST(SubString, ReadDoubleCases) {
  struct Case {
    const char16_t* text;
    i32 result;
    double value;
    size_t position;
  };
  // An exponent without digits stays unread ("1e" stops at 1), and a sign ends the number ("5-3"
  // stops at 1). "inf" is rejected, and every failure leaves the position at 0.
  const Case cases[] = {
      {u"42", 0, 42.0, 2}, {u"+1.5e-3;", 0, 0.0015, 7}, {u"-", rc::kFail, 0, 0},   {u"", rc::kFail, 0, 0},
      {u"1e", 0, 1.0, 1},  {u"\t9", 0, 9.0, 2},         {u"inf", rc::kFail, 0, 0}, {u"5-3", 0, 5.0, 1},
  };
  for (const Case& c : cases) {
    cSubString s{std::u16string_view(c.text)};
    double v = 0;
    EXPECT_EQ(s.ReadDouble(v), c.result);
    if (c.result == 0) {
      EXPECT_EQ(v, c.value);
    }
    EXPECT_EQ(s.Position(), c.position);
  }
}

TEST(SubString, ReadIntInABase) {
  struct Case {
    const char16_t* text;
    int base;
    i32 result;
    i64 value;
    size_t position;
  };
  // Leading blanks are skipped but trailing ones are not (" 123 " stops at 4), and base 99 is
  // refused. A digit outside the base ends the number, so "12ab" reads 12 in base 10.
  const Case cases[] = {
      {u" 123 ", 10, 0, 123, 4},  {u"-7,", 10, 0, -7, 2},       {u"ff;", 16, 0, 255, 2}, {u"x1", 10, rc::kFail, 0, 0},
      {u"", 10, rc::kFail, 0, 0}, {u"12", 99, rc::kFail, 0, 0}, {u"12ab", 10, 0, 12, 2},
  };
  for (const Case& c : cases) {
    cSubString s{std::u16string_view(c.text)};
    i64 v = 0;
    EXPECT_EQ(s.ReadInt(v, c.base), c.result);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(s.Position(), c.position);
  }
}

TEST(SubString, TakeSinceLastAndFromMark) {
  cSubString s{std::u16string_view(u"name=value;rest")};
  std::u16string name, value, marked;
  s.SkipTo(u'=');
  s.TakeSinceLast(name);
  EXPECT_EQ(name, u"name");
  s.Move(1);
  s.TakeSinceLast(value);  // skips the '=' as taken
  value.clear();
  s.SkipTo(u';');
  // Both takes give "value", the text between the skipped "=" and ";".
  s.TakeFromMark(marked);
  s.TakeSinceLast(value);
  EXPECT_EQ(marked, u"value");
  EXPECT_EQ(value, u"value");
}

TEST(SubString, SaveRestoreAndClampedMoves) {
  cSubString s{std::u16string_view(u"abcdef")};
  s.SkipTo(u'c');
  cSubString::sState state;
  s.Save(state);
  s.SkipTo(u'z');
  EXPECT_TRUE(s.AtEnd());
  s.Restore(state);
  EXPECT_EQ(s.Position(), 2u);
  EXPECT_EQ(s.Mark(), 0u);
  EXPECT_EQ(s.Flags(), cSubString::kSkipped | cSubString::kStopped);
  // Move and SetPosition clamp to the range 0 to the text length instead of failing.
  s.Move(-10);
  EXPECT_EQ(s.Position(), 0u);
  s.Move(100);
  EXPECT_EQ(s.Position(), 6u);
  s.SetPosition(99);
  EXPECT_EQ(s.Position(), 6u);
  s.SetPosition(3);
  s.Move(-1);
  EXPECT_EQ(s.Peek(), u'c');
}

TEST(SubString, DescribeShowsTextAndTextFromMark) {
  cSubString s{std::u16string_view(u"ab cd")};
  s.SkipTo(u' ');
  s.SkipBlanks();
  std::u16string out;
  s.Describe(out);
  EXPECT_EQ(out, u"SrcStr=ab cd\nSubStr= cd\n");
}

TEST(StringBuf, StartsWith150AndGrowsByAtLeast400) {
  cStringBuf b;
  EXPECT_GE(b.Capacity(), cStringBuf::kInitialCapacity);
  const size_t first = b.Capacity();
  for (size_t i = 0; i < first; ++i) b.Append(u'x');
  EXPECT_EQ(b.Capacity(), first) << "filling the room does not grow it";
  b.Append(u'y');
  // One character past a full buffer grows it by at least kGrowth.
  EXPECT_GE(b.Capacity(), first + cStringBuf::kGrowth);
  // Character-by-character building of a long text must not reallocate on most appends.
  std::set<size_t> capacities;
  for (int i = 0; i < 1000000; ++i) {
    b.Append(static_cast<char16_t>(u'a' + i % 26));
    capacities.insert(b.Capacity());
  }
  // Fewer than 100 distinct capacities over a million appends bounds how often the buffer
  // reallocates.
  EXPECT_LT(capacities.size(), 100u);
  EXPECT_EQ(b.Length(), first + 1 + 1000000);
  // 999999 % 26 is 13, so the last character must be 'n'.
  EXPECT_EQ(b.Text()[b.Length() - 1], u'a' + 999999 % 26) << "the cursor follows the reallocated buffer";
}

TEST(StringBuf, AssignAppendAndScan) {
  cStringBuf b;
  b.Assign(u"key", 3);
  b.Append(u'=');
  b.AppendNarrow("v\xE9");
  b.Append(std::u16string_view(u" tail"));
  // AppendNarrow widens each byte to one UTF-16 unit of the same value.
  EXPECT_EQ(b.Content(), u"key=v\x00E9 tail");
  EXPECT_EQ(b.SkipTo(u'='), 3u);
  std::u16string key;
  b.TakeSinceLast(key);
  EXPECT_EQ(key, u"key");
  // A null source empties the buffer and resets the position, whatever length is given.
  b.Assign(nullptr, 5);
  EXPECT_EQ(b.Length(), 0u);
  EXPECT_EQ(b.Position(), 0u);
}

TEST(StringBuf, KeepAlphanumericAndToUpper) {
  cStringBuf b;
  b.Append(
      u"IMG_2019-07 \x00E4"
      u"x!");
  b.SetPosition(b.Length());
  // Drops the underscore, dash, blank and '!', keeps the non-ASCII letter, and pulls the position
  // back within the shorter text.
  b.KeepAlphanumeric();
  EXPECT_EQ(b.Content(),
            u"IMG201907\x00E4"
            u"x");
  EXPECT_EQ(b.Position(), b.Length()) << "the cursor stays inside the shorter text";
  b.ToUpper();
  EXPECT_EQ(b.Content(),
            u"IMG201907\x00C4"
            u"X");
}

TEST(StringBuf, ToUtf8ReplacesTheBufferByItsEncoding) {
  cStringBuf empty;
  EXPECT_EQ(empty.ToUtf8(), "");
  cStringBuf b;
  b.Append(
      u"\x00E9\x20AC\xD83D\xDE00"
      u"A");
  const std::string bytes = b.ToUtf8();
  EXPECT_EQ(bytes,
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
            "A");
  // ToUtf8 also replaces the buffer with the bytes, one per unit, so Length equals the byte count
  // and Peek reads the first byte.
  EXPECT_EQ(b.Length(), bytes.size());
  EXPECT_EQ(b.Peek(), 0xC3);
}

}  // namespace

TEST(StringBuf, EditsInPlaceClipToTheContent) {
  cStringBuf b;
  b.Append(u"abcdef");
  b.SetPosition(6);
  // Edits past the end clip instead of failing. SetAt(99) is ignored and Insert(99) appends,
  // giving "aBc--def!".
  b.SetAt(1, u'B');
  b.SetAt(99, u'x');
  b.Insert(3, u"--");
  b.Insert(99, u"!");
  EXPECT_EQ(b.Content(), u"aBc--def!");
  // Erase(2, 3) removes "c--", Erase(5, 99) trims its count to remove only "!", and Erase(99, 1)
  // removes nothing.
  b.Erase(2, 3);
  b.Erase(5, 99);
  b.Erase(99, 1);
  EXPECT_EQ(b.Content(), u"aBdef");
  EXPECT_LE(b.Position(), b.Length()) << "the cursor stays within the content";
}
