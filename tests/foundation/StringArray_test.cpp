/*
 * Checks cStringArray, a list of UTF-16 strings with splitting, case-insensitive lookup, key and
 * value access, sorted insertion and writing back to text.
 */
#include "foundation/StringArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/RetCode.h"

namespace {

std::vector<std::u16string> Items(const cStringArray& a) { return {a.begin(), a.end()}; }

TEST(StringArray, SplitSkipsEmptyPiecesAndKeepsAWholeTextWithoutPieces) {
  struct Case {
    const char16_t* text;
    std::vector<std::u16string> expected;
  };
  // Split replaces the old contents ("old" is gone) and returns the new count. Empty pieces are
  // dropped, but ",x" and ",,," stay whole.
  const Case cases[] = {
      {u"a,,b,", {u"a", u"b"}}, {u"abc", {u"abc"}}, {u",x", {u",x"}},  // no piece before the rest: the whole text
      {u"a,b", {u"a", u"b"}},   {u"", {}},          {u",,,", {u",,,"}}, {u"a,b,,c", {u"a", u"b", u"c"}},
  };
  for (const Case& c : cases) {
    cStringArray a;
    a.Add(u"old");
    EXPECT_EQ(a.Split(c.text, u','), static_cast<i32>(c.expected.size()));
    EXPECT_EQ(Items(a), c.expected);
  }
}

TEST(StringArray, AssignListAndGet) {
  const char16_t* const list[] = {u"one", u"two", nullptr};
  cStringArray a;
  EXPECT_EQ(a.AssignList(list), 2);
  EXPECT_EQ(a.Get(1), u"two");
  // Out-of-range indexes return a reference to the shared EmptyString instead of failing.
  EXPECT_EQ(&a.Get(2), &EmptyString());
  EXPECT_EQ(&a.Get(-1), &EmptyString());
  EXPECT_EQ(a.AssignList(nullptr), 0);
}

TEST(StringArray, LookupsIgnoreCase) {
  cStringArray a;
  a.Split(u"Alpha|beta|GAMMA", u'|');
  EXPECT_EQ(a.IndexOf(u"gamma"), 2);
  EXPECT_EQ(a.IndexOf(u"delta"), rc::kNotFound);
  EXPECT_EQ(a.AddUnique(u"BETA"), rc::kFail);
  EXPECT_EQ(a.AddUnique(u"delta"), 0);
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(a.Remove(u"ALPHA"), 0);
  EXPECT_EQ(a.Remove(u"ALPHA"), rc::kFail);
  EXPECT_EQ(Items(a), (std::vector<std::u16string>{u"beta", u"GAMMA", u"delta"}));
  // RemoveAt returns the remaining count, and an index past the end removes nothing.
  EXPECT_EQ(a.RemoveAt(0), 2);
  EXPECT_EQ(a.RemoveAt(7), 2);
}

TEST(StringArray, KeysAndValues) {
  cStringArray a;
  a.Split(u"width=10;Height=20;title=a=b;flag;empty=", u';');
  cCharString item;
  EXPECT_EQ(a.FindKey(item, u"Height", u'='), 0);
  EXPECT_EQ(item, u"Height=20");
  EXPECT_EQ(a.FindKey(item, u"height", u'='), rc::kFail) << "keys compare by ordinal";
  EXPECT_TRUE(item.empty());
  std::u16string value;
  // GetValue splits at the first separator and returns the value's length, 3 for "a=b". An empty
  // value counts as missing and clears the output.
  EXPECT_EQ(a.GetValue(value, u"title", u'='), 3);
  EXPECT_EQ(value, u"a=b");
  EXPECT_EQ(a.GetValue(value, u"missing", u'='), rc::kFail);
  EXPECT_EQ(a.GetValue(value, u"empty", u'='), rc::kFail);
  EXPECT_TRUE(value.empty());
  EXPECT_EQ(IndexOfKey(a, u"width"), 0);
  // IndexOfKey matches the whole key. It finds "flag", which has no separator, but not the prefix
  // "wid".
  EXPECT_EQ(IndexOfKey(a, u"flag"), 3);
  EXPECT_EQ(IndexOfKey(a, u"wid"), rc::kNotFound);
}

TEST(StringArray, InsertSortedKeepsOrderAndRefusesDuplicates) {
  cStringArray a;
  for (const char16_t* s : {u"pear", u"Apple", u"fig", u"zucchini", u"banana"}) EXPECT_EQ(a.InsertSorted(s), 0);
  EXPECT_EQ(a.InsertSorted(u"FIG"), rc::kFail);
  EXPECT_EQ(Items(a), (std::vector<std::u16string>{u"Apple", u"banana", u"fig", u"pear", u"zucchini"}));
}

TEST(StringArray, WriteAndWriteQuoted) {
  cStringArray a;
  a.Split(u"size=10 title=say \"hi\" flag", u' ');
  std::u16string plain, quoted;
  a.Write(plain);
  EXPECT_EQ(plain, u" size=10 title=say \"hi\" flag");
  a.Split(u"size=10|title=say \"hi\"", u'|');
  // Write puts a blank before each item. WriteQuoted wraps each value in double quotes, or in
  // single quotes when the value holds a double quote.
  a.WriteQuoted(quoted);
  EXPECT_EQ(quoted, u" size=\"10\" title='say \"hi\"'");
}

}  // namespace
