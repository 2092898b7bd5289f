// The find-and-replace engine on single texts and over a list of items with a fake cursor.
#include "grid/SearchReplace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ErrorMsg.h"
#include "foundation/MessageTarget.h"

namespace {

struct sFindCase {
  const char16_t* search;
  const char16_t* text;
  bool regex;
  bool matchCase;
  bool wholeWord;
  i32 position;  // < 0: no match
  const char16_t* match;
};

// Find returns the match position, or a negative value with no pending match. In plain mode a lone
// "*" matches a whole non-empty text, "\*" is a literal star and an empty search never matches.
// Case is ignored by default, and whole word rejects a match inside a word.
TEST(SearchReplace, FindHonoursTheOptions) {
  const sFindCase cases[] = {
      {u"*", u"anything at all", false, false, false, 0, u"anything at all"},
      {u"*", u"", false, false, false, -1, u""},
      {u"\\*", u"5*3", false, false, false, 1, u"*"},
      {u"\\*", u"53", false, false, false, -1, u""},
      {u"cat", u"concatenate", false, false, true, -1, u""},
      {u"cat", u"concatenate", false, false, false, 3, u"cat"},
      {u"cat", u"a cat.", false, false, true, 2, u"cat"},
      {u"CAT", u"my cat", false, false, false, 3, u"cat"},
      {u"CAT", u"my cat", false, true, false, -1, u""},
      {u"", u"text", false, false, false, -1, u""},
      {u"a+", u"baaad", true, false, false, 1, u"aaa"},
      // Regular expressions are case-sensitive whatever the box says, and ignore whole word.
      {u"A+", u"baaad", true, false, false, -1, u""},
      {u"cat", u"concatenate", true, false, true, 3, u"cat"},
      {u"ä\\w", u"Bär", true, false, false, 1, u"är"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const sFindCase& c = cases[i];
    SCOPED_TRACE(i);
    cSearchReplace engine(c.search);
    engine.SetRegex(c.regex);
    engine.SetMatchCase(c.matchCase);
    engine.SetWholeWord(c.wholeWord);
    const i32 r = engine.Find(c.text);
    if (c.position < 0) {
      EXPECT_LT(r, 0);
      EXPECT_FALSE(engine.MatchPending());
    } else {
      EXPECT_EQ(r, c.position);
      EXPECT_EQ(engine.MatchText(), std::u16string(c.match));
      EXPECT_EQ(engine.MatchLength(), static_cast<i32>(std::u16string(c.match).size()));
    }
  }
}

// In plain mode Replace changes only the first occurrence. In regex mode it changes every
// occurrence and expands $1 from the group. ReplaceAll in plain mode turns "banana" into "b--a"
// and returns 2. A further call finds nothing and returns rc::kNoMatch.
TEST(SearchReplace, PlainReplacesTheFirstRegexEveryOccurrence) {
  cSearchReplace plain(u"a");
  std::u16string text = u"banana";
  EXPECT_GE(plain.Replace(text, u"b"), 0);
  EXPECT_EQ(text, u"bbnana");

  cSearchReplace regex(u"a");
  regex.SetRegex(true);
  text = u"banana";
  EXPECT_GE(regex.Replace(text, u"b"), 0);
  EXPECT_EQ(text, u"bbnbnb");

  cSearchReplace groups(u"IMG_(\\d+)");
  groups.SetRegex(true);
  text = u"IMG_0042.jpg";
  EXPECT_GE(groups.Replace(text, u"Trip_$1"), 0);
  EXPECT_EQ(text, u"Trip_0042.jpg");

  cSearchReplace all(u"an");
  text = u"banana";
  EXPECT_EQ(all.ReplaceAll(text, u"-"), 2);
  EXPECT_EQ(text, u"b--a");
  EXPECT_EQ(all.ReplaceAll(text, u"-"), rc::kNoMatch);
}

// In preview, Replace leaves the text alone and adds "old => new\n" to the log. GetLog returns the
// log's length.
TEST(SearchReplace, PreviewLogsAndLeavesTheText) {
  cSearchReplace engine(u"IMG");
  engine.SetPreview(true);
  std::u16string text = u"IMG_1.jpg";
  EXPECT_GE(engine.Replace(text, u"Trip"), 0);
  EXPECT_EQ(text, u"IMG_1.jpg");
  std::u16string log;
  const i32 length = engine.GetLog(log);
  EXPECT_EQ(length, static_cast<i32>(log.size()));
  EXPECT_EQ(log, u"IMG_1.jpg => Trip_1.jpg\n");
  // Preview never changes the text, so ReplaceAll must not spin on it.
  EXPECT_EQ(engine.ReplaceAll(text, u"Trip"), 1);
  // Reset clears the log and also turns preview off.
  engine.Reset();
  EXPECT_TRUE(engine.Log().empty());
  EXPECT_FALSE(engine.Preview());
}

// Each regex failure returns rc::kInvalid with an error text. A syntax error gives its offset and
// reason, runaway backtracking reports that the match was stopped, and a reference to a missing
// group ($7) leaves the text unchanged.
TEST(SearchReplace, RegexFailuresEndWithAMessage) {
  cSearchReplace bad(u"a(b");
  bad.SetRegex(true);
  EXPECT_EQ(bad.Find(u"xab"), rc::kInvalid);
  EXPECT_NE(bad.ErrorText().find(u"at offset 3"), std::u16string::npos);
  EXPECT_NE(bad.ErrorText().find(u"missing closing parenthesis"), std::u16string::npos);

  // Nested quantifiers on a text that almost matches: exponential backtracking, stopped.
  cSearchReplace catastrophic(u"^(a+)+$");
  catastrophic.SetRegex(true);
  const std::u16string text = std::u16string(40, u'a') + u"!";
  EXPECT_EQ(catastrophic.Find(text), rc::kInvalid);
  EXPECT_NE(catastrophic.ErrorText().find(u"stopped"), std::u16string::npos);

  cSearchReplace group(u"a");
  group.SetRegex(true);
  std::u16string t = u"abc";
  EXPECT_EQ(group.Replace(t, u"$7"), rc::kInvalid);
  EXPECT_EQ(t, u"abc");
  EXPECT_FALSE(group.ErrorText().empty());
}

TEST(SearchReplace, EmptyRegexMatchReplacesOnceAndEnds) {
  cSearchReplace engine(u"x*");
  engine.SetRegex(true);
  std::u16string text = u"ab";
  EXPECT_EQ(engine.Find(text), 0);
  EXPECT_TRUE(engine.MatchPending());
  EXPECT_EQ(engine.MatchLength(), 0);
  // ReplaceAll puts "-" at every empty position in one pass, so "ab" becomes "-a-b-". The call
  // still counts this as one replacement.
  EXPECT_EQ(engine.ReplaceAll(text, u"-"), 1);
  EXPECT_EQ(text, u"-a-b-");
}

// ExpandCounters replaces %N with the counter zero-padded to N digits, and never truncates a wider
// number (12345 for %3). %0, a trailing '%', %Y and %%1 are left as written and return false.
// ExpandDate writes %Y as four digits and %m, %d and %y as two.
TEST(SearchReplace, CounterAndDatePatterns) {
  struct sCase {
    const char16_t* pattern;
    u32 counter;
    const char16_t* out;
    bool replaced;
  } cases[] = {
      {u"IMG_%3", 1, u"IMG_001", true}, {u"IMG_%3", 7, u"IMG_007", true}, {u"%1", 12, u"12", true},
      {u"%2-%2", 5, u"05-05", true},    {u"%3", 12345, u"12345", true},   {u"%0", 4, u"%0", false},
      {u"end%", 4, u"end%", false},     {u"%Y", 4, u"%Y", false},         {u"%%1", 3, u"%%1", false},
  };
  for (const sCase& c : cases) {
    std::u16string p = c.pattern;
    EXPECT_EQ(cSearchReplaceAll::ExpandCounters(p, c.counter), c.replaced);
    EXPECT_EQ(p, std::u16string(c.out));
  }
  cDateTime date;
  ASSERT_GE(date.Set(2019, 3, 5, 14, 30, 0, 0), 0);
  std::u16string p = u"%Y-%m-%d";
  cSearchReplaceAll::ExpandDate(p, date);
  EXPECT_EQ(p, u"2019-03-05");
  p = u"Trip_%y";
  cSearchReplaceAll::ExpandDate(p, date);
  EXPECT_EQ(p, u"Trip_19");
  EXPECT_TRUE(cSearchReplaceAll::HasDatePattern(u"Trip_%Y_%3"));
  EXPECT_FALSE(cSearchReplaceAll::HasDatePattern(u"Trip_%3"));
}

// A list of texts as items; the selection is the whole list.
class cFakeItems : public cSearchReplaceAll {
 public:
  // The vector stands in for the list, and the cursor indexes it. LastItem answers kNone for an
  // empty list.
  explicit cFakeItems(std::vector<std::u16string> items) : items(std::move(items)) {}
  i32 LastItem() override { return items.empty() ? kNone : static_cast<i32>(items.size()) - 1; }
  // Checks the cursor first and returns its error unchanged. Each successful read increments
  // reads, which the tests use to bound the work done.
  i32 GetItemText(std::u16string& out) override {
    const i32 r = ValidateCursor();
    if (r < 0) return r;
    out = items[static_cast<size_t>(r)];
    ++reads;
    return r;
  }
  i32 SetItemText(const std::u16string& text) override {
    const i32 r = ValidateCursor();
    if (r < 0) return r;
    items[static_cast<size_t>(r)] = text;
    return r;
  }
  // Records the highlighted index, or -1 when the text is empty, which clears the highlight.
  i32 Highlight(std::u16string_view text) override {
    highlighted = text.empty() ? -1 : Cursor();
    return Cursor();
  }
  std::vector<std::u16string> items;
  i32 highlighted = -1;
  int reads = 0;
};

// Answers the wrap question with a fixed answer and counts the questions.
class cAnswering : public cMessageTarget {
 public:
  // Makes itself the error reporter's visible root target so that the wrap question comes here,
  // and the destructor puts the previous target back. It has to stay alive for as long as the
  // search may ask.
  explicit cAnswering(i32 answer) : answer_(answer), previous_(ErrorReporter().RootVisible()) {
    ErrorReporter().SetRootVisible(this);
  }
  ~cAnswering() override { ErrorReporter().SetRootVisible(previous_); }
  i32 ShowMessage(const std::u16string&, const std::u16string&) override { return dlg::kOk; }
  i32 AskQuestion(const std::u16string& text, eQuestion) override {
    questions.push_back(text);
    return answer_;
  }
  std::vector<std::u16string> questions;

 private:
  i32 answer_;
  cMessageTarget* previous_;
};

// FindNext returns the index of the next matching item after the cursor and highlights it. At the
// end, with the wrap prompt on, it asks once, and a Yes continues from the first item.
TEST(SearchReplaceAll, SearchMovesOnAndAsksToStartOver) {
  cFakeItems items({u"cat", u"dog", u"catalog", u"bird"});
  items.ResetRange();
  cAnswering yes(dlg::kYes);
  items.SetWrapPrompt(true);
  EXPECT_EQ(items.FindNext(u"cat"), 0);
  EXPECT_EQ(items.highlighted, 0);
  EXPECT_EQ(items.FindNext(u"cat"), 2);
  EXPECT_EQ(items.highlighted, 2);
  // The end: the question, and Yes continues from the first item.
  EXPECT_EQ(items.FindNext(u"cat"), 0);
  ASSERT_EQ(yes.questions.size(), 1u);
  EXPECT_EQ(yes.questions[0], u"At the end! Start over?");
}

TEST(SearchReplaceAll, WithoutYesTheEndStops) {
  cFakeItems items({u"cat", u"dog"});
  items.ResetRange();
  cAnswering no(dlg::kNo);
  items.SetWrapPrompt(true);
  EXPECT_EQ(items.FindNext(u"cat"), 0);
  // Answering No ends the search with a negative result. An empty list fails at once, both for
  // search and for Replace All.
  EXPECT_LT(items.FindNext(u"cat"), 0);
  EXPECT_EQ(no.questions.size(), 1u);
  cFakeItems none({});
  none.ResetRange();
  EXPECT_LT(none.FindNext(u"cat"), 0);
  EXPECT_LT(none.ReplaceAllItems(u"x"), 0);
}

// In preview the items stay unchanged, and each replaced item gets its own counter value (001,
// 002, 003). "other" does not match and uses no number.
TEST(SearchReplaceAll, ReplaceAllCountsAndPreviewLeavesItems) {
  cFakeItems items({u"IMG_a.jpg", u"other", u"IMG_b.jpg", u"IMG_c.jpg"});
  items.ResetRange();
  items.SetSearchText(u"IMG_");
  items.SetPreview(true);
  items.ReplaceAllItems(u"Trip_%3_");
  EXPECT_EQ(items.items[0], u"IMG_a.jpg");
  EXPECT_EQ(items.Log(), u"IMG_a.jpg => Trip_001_a.jpg\nIMG_b.jpg => Trip_002_b.jpg\nIMG_c.jpg => Trip_003_c.jpg\n");

  items.SetPreview(false);
  // Rewind and ResetCounter restart the cursor and the counter, so the real pass numbers the items
  // from 001 again.
  items.Rewind();
  items.ResetCounter();
  items.ReplaceAllItems(u"Trip_%3_");
  EXPECT_EQ(items.items,
            (std::vector<std::u16string>{u"Trip_001_a.jpg", u"other", u"Trip_002_b.jpg", u"Trip_003_c.jpg"}));
}

// Replace All is one pass over the range even with the wrap prompt on: a Yes would replace in the
// replacements again ("a" by "aa" at every round).
TEST(SearchReplaceAll, ReplaceAllDoesNotStartOver) {
  cFakeItems items({u"a", u"b", u"ba"});
  items.ResetRange();
  cAnswering yes(dlg::kYes);
  items.SetWrapPrompt(true);
  items.SetSearchText(u"a");
  items.ReplaceAllItems(u"aa");
  EXPECT_EQ(items.items, (std::vector<std::u16string>{u"aa", u"b", u"baa"}));
  EXPECT_TRUE(yes.questions.empty());
  EXPECT_TRUE(items.WrapPrompt()) << "Search still asks";
}

TEST(SearchReplaceAll, SearchThenReplaceChangesTheFoundItem) {
  cFakeItems items({u"x", u"a1", u"a2"});
  items.ResetRange();
  EXPECT_EQ(items.FindNext(u"a"), 1);
  // The dialog clears the match after a search, so the replace starts at the found item.
  items.ClearMatch();
  // Only the found item changes, and only its first 'a', so "a1" becomes "b1" while "a2" keeps its
  // text.
  EXPECT_GE(items.ReplaceNext(u"b"), 0);
  EXPECT_EQ(items.items, (std::vector<std::u16string>{u"x", u"b1", u"a2"}));
}

TEST(SearchReplaceAll, EmptyMatchesNeverStayOnOneItem) {
  cFakeItems items({u"a", u"b", u"c"});
  items.ResetRange();
  items.SetRegex(true);
  // z* matches empty at the start of each item, so the second FindNext must move to the next item
  // instead of matching the same empty spot again.
  EXPECT_EQ(items.FindNext(u"z*"), 0);
  EXPECT_EQ(items.FindNext(u"z*"), 1);
  items.Rewind();
  // Replace All runs off the end and returns a negative value, yet each item is replaced once. The
  // bound on reads shows it did not keep rereading one item.
  EXPECT_LT(items.ReplaceAllItems(u"-"), 0);
  EXPECT_EQ(items.items, (std::vector<std::u16string>{u"-a-", u"-b-", u"-c-"}));
  EXPECT_LT(items.reads, 20);
}

TEST(SearchReplaceAll, BadPatternStopsAtOnce) {
  cFakeItems items({u"a", u"b", u"c"});
  items.ResetRange();
  items.SetRegex(true);
  EXPECT_EQ(items.FindNext(u"(("), rc::kInvalid);
  // An invalid pattern fails on the first item read and is not tried again on the remaining items.
  EXPECT_EQ(items.reads, 1);
}

TEST(SearchReplaceAll, RangeAndCursor) {
  cFakeItems items({u"a", u"b", u"c", u"d"});
  // Reversed bounds are swapped, giving first 1 and last 3 with the cursor on the first. A bound
  // past the last item is rejected.
  EXPECT_EQ(items.SetRange(3, 1), 0);
  EXPECT_EQ(items.First(), 1);
  EXPECT_EQ(items.Last(), 3);
  EXPECT_EQ(items.Cursor(), 1);
  EXPECT_LT(items.SetRange(0, 9), 0);
  items.ResetRange();
  EXPECT_EQ(items.SetCursor(3), 3);
  // Next at the last item fails and leaves the cursor where it was. Rewind brings the cursor back
  // to the first item.
  EXPECT_LT(items.Next(), 0);
  EXPECT_EQ(items.Cursor(), 3);
  EXPECT_LT(items.SetCursor(4), 0);
  EXPECT_EQ(items.Rewind(), 0);
  EXPECT_EQ(items.Cursor(), 0);
}

}  // namespace
