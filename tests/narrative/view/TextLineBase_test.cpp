/*
 * Checks a single line of a tagged narrative. A helper builds the buffer from text and begin and
 * end tags, makes one line over all of it and measures it with the fake measurer. The expected
 * widths give 7 per character at size 14 and 10 at size 20. Measuring records each tag's x and the
 * line's height, baseline and font sizes. Breaking and wrapping choose where a line ends and hand
 * the rest, with its starting attributes, to the next line. Walking steps over tags whole while
 * tracking the attributes in force. The last tests wrap a long text line after line and have a
 * marker find the line, index and x of a buffer position.
 */
#include "narrative/view/TextLineBase.h"

#include <gtest/gtest.h>

#include "FakeMeasurer.h"
#include "foundation/ErrorMsg.h"
#include "narrative/TagStringBuf.h"
#include "narrative/view/TextLineMarker.h"
#include "narrative/view/TextLines.h"

namespace {

using Tag = cTextEmbeddedData;

// A narrative put together piece by piece, and lines over it.
class cNarrative {
 public:
  cNarrative() : lines(buf, measurer) {}
  cNarrative& Text(std::u16string_view text) {
    buf.Append(text);
    return *this;
  }
  // Appends a begin tag that sets the given attributes and saves the ones to restore at its end.
  cNarrative& Begin(i32 kind, const sAttributes& set, const sAttributes& saved = sAttributes{}) {
    EXPECT_EQ(buf.AppendTag(buf.NewTag(kind, saved, set).View()), 0);
    return *this;
  }
  // The end tag's kind is the begin kind plus one. If AppendEndTag finds nothing to pair with, the
  // tag is appended as plain units, so a test can build an unpaired end.
  cNarrative& End(i32 begin_kind, const sAttributes& saved = sAttributes{}) {
    const sEmbedded end = buf.NewTag(begin_kind + 1, saved, sAttributes{});
    if (Failed(buf.AppendEndTag(end.View()))) buf.Append(end.View());  // kept unpaired on purpose
    return *this;
  }
  // One line over the whole text, measured at zoom 1.
  cTextLineBase& WholeLine(const sAttributes& start = sAttributes{}) {
    auto line = lines.NewLine();
    line->SetStartAttributes(start);
    // Covers indices 0 to the buffer length, then measures at zoom 1, so the widths equal the
    // unscaled measurer widths.
    EXPECT_EQ(line->SetText(0, buf.Length()), 0);
    line->Measure(1.0);
    return lines.AppendLine(std::move(line));
  }

  cTagStringBuf buf;
  cFakeMeasurer measurer;
  cTextLines lines;
};

// A canvas with nothing overridden; what gets drawn is seen through the measurer's drawn list
// instead.
class cNoCanvas : public cTextCanvas {};

TEST(TextLineBase, IdentityAndDefaults) {
  cNarrative n;
  cTextLineBase line(n.lines);
  EXPECT_EQ(line.ClassId(), 0xA01800u);
  EXPECT_EQ(std::u16string(line.ClassName()), u"TextLineBase");
  EXPECT_EQ(line.Height(), 20);
  EXPECT_EQ(line.Baseline(), 15);
  EXPECT_EQ(line.Width(), 0);
  EXPECT_EQ(line.SmallestSize(), 14);
}

struct MeasureCase {
  const char* what;
  i32 height, baseline, width;
};

TEST(TextLineBase, MeasuresRunsAndRecordsTagPositions) {
  cNarrative empty;
  cTextLineBase& none = empty.WholeLine();
  // An empty line still has a nonzero height and baseline, but no width.
  EXPECT_EQ(none.Height(), 6);
  EXPECT_EQ(none.Baseline(), 4);
  EXPECT_EQ(none.Width(), 0);

  cNarrative n;
  // Buffer: ab at 0 and 1, a four-unit block begin at 2 to 5 that sets size 20 and saves 14, cd at
  // 6 and 7, the end tag at 8 to 11, then e.
  n.Text(u"ab").Begin(Tag::kBlockBegin, Sized(20), Sized(14)).Text(u"cd").End(Tag::kBlockBegin).Text(u"e");
  cTextLineBase& line = n.WholeLine();
  // ab at 7 each, cd at 10 each and e at 7: 14 + 20 + 7 = 41.
  EXPECT_EQ(line.Width(), 14 + 20 + 7);
  EXPECT_EQ(line.Height(), 40) << "the largest font sets the height";
  EXPECT_EQ(line.Baseline(), 30);
  EXPECT_EQ(line.SmallestSize(), 14);
  EXPECT_EQ(line.LargestSize(), 20);
  // Each tag records the x where it sits: 14 after ab and 34 after cd.
  EXPECT_EQ(n.buf.TagAt(2)->Position(), 14);
  EXPECT_EQ(n.buf.TagAt(8)->Position(), 34);
  // Index 7 is inside cd, just after c, so the width is 14 for ab plus 10 for c.
  EXPECT_EQ(line.WidthUpTo(7, 1.0), 14 + 10) << "up to the middle of the big run";
  // At zoom 2 every width doubles, to 82, while LargestSize still reads 20.
  EXPECT_EQ(line.Measure(2.0), 2 * 41) << "the zoom scales the sizes";
  EXPECT_EQ(line.LargestSize(), 20) << "sizes are noted unscaled";
}

struct BreakCase {
  const char* what;
  const char16_t* text;
  i32 available;
  bool words;
  size_t index;
  i32 width;
};

TEST(TextLineBase, BreaksByWordsOrCharacters) {
  // At 7 per character, "hello w" (49) would fit in 50, but a break by words comes after the
  // space: index 6, width 42. A ten-letter word is 70, over 30, yet is kept whole with its space:
  // index 11, width 77. By characters, four letters (28) fit in 30 and a fifth (35) does not.
  // Splitting the pair at index 2 is not allowed, so only a stays.
  const BreakCase cases[] = {
      {"after the spaces that follow a word", u"hello world", 50, true, 6, 42},
      {"a word longer than the width stays whole", u"abcdefghij klm", 30, true, 11, 77},
      {"everything fits", u"ab cd", 100, true, 5, 35},
      {"characters: before the first that does not fit", u"abcdefghij", 30, false, 4, 28},
      {"characters: one stays even when none fits", u"abc", 3, false, 1, 7},
      {"characters: a surrogate pair is not split", u"a\U0001F600b", 15, false, 1, 7},
  };
  for (const BreakCase& c : cases) {
    cNarrative n;
    n.Text(c.text);
    cTextLineBase& line = n.WholeLine();
    i32 width = -1;
    EXPECT_EQ(line.BreakIndex(width, c.available, c.words, 1.0), c.index) << c.what;
    EXPECT_EQ(width, c.width) << c.what;
  }
}

TEST(TextLineBase, BreakKeepsClosingTagsButNotASpanThatStartsThere) {
  cNarrative n;
  // Buffer: the bold begin at 0 to 3, "ab " at 4 to 6, the bold end at 7 to 10, the italic begin
  // at 11 to 14, then cd at 15 and 16 and the italic end.
  n.Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"ab ").End(Tag::kBoldBegin);
  n.Begin(Tag::kItalicBegin, Style(sFont::kItalic)).Text(u"cd").End(Tag::kItalicBegin);
  cTextLineBase& line = n.WholeLine();
  i32 width = 0;
  // Index 11 = 4 + 3 + 4: the break follows the space and the closing tag.
  EXPECT_EQ(line.BreakIndex(width, 30, true, 1.0), 11u) << "</b> stays on the line, <i> goes";
  // By characters, a, b, space and c make 28, which is at most 30, so the break is after c at 4 +
  // 3 + 4 + 4 + 1 = 16.
  EXPECT_EQ(line.BreakIndex(width, 30, false, 1.0), 16u) << "by characters, c still fits after the tags";
}

TEST(TextLineBase, WrapGivesTheRestToTheNextLine) {
  cNarrative n;
  n.Text(u"hello ").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"world").End(Tag::kBoldBegin);
  cTextLineBase& line = n.WholeLine();
  // A top of 10 lets the check below see where the next line is placed relative to this one.
  line.SetTop(10);
  cTextLineBase next(n.lines);
  // This line keeps "hello " (6 characters, width 42). The next line gets the bold begin, world
  // and the end tag, and 35 is world's 5 * 7.
  EXPECT_EQ(line.Wrap(50, next, 1.0), 35);
  EXPECT_EQ(line.Length(), 6u);
  EXPECT_EQ(line.Width(), 42);
  EXPECT_EQ(next.First(), 6u);
  EXPECT_EQ(next.Length(), 4u + 5u + 4u);
  EXPECT_EQ(next.Top(), 10 + 28);
  // The next line starts before its bold begin, so its start attributes are not bold yet.
  EXPECT_EQ(next.StartAttributes().font.style, 0u);

  cTextLineBase untouched(n.lines);
  cTextLineBase& short_line = n.WholeLine();
  EXPECT_EQ(short_line.Wrap(1000, untouched, 1.0), short_line.Width()) << "a line narrower than the width stays";
  // The line was not wrapped, so nothing was handed to the other line.
  EXPECT_EQ(untouched.Length(), 0u);
}

struct AlignCase {
  i32 alignment;
  i32 offset;
};

TEST(TextLineBase, AlignmentMovesTheLineAndItsRuns) {
  // "abc" is 21 wide, so centring in 100 gives (100 - 21) / 2 = 39 and right alignment gives 79.
  // kAlignNone draws like left.
  const AlignCase cases[] = {{sAttributes::kAlignLeft, 0},
                             {sAttributes::kAlignCenter, (100 - 21) / 2},
                             {sAttributes::kAlignRight, 100 - 21},
                             {sAttributes::kAlignNone, 0}};
  for (const AlignCase& c : cases) {
    cNarrative n;
    n.Text(u"abc");
    sAttributes start;
    start.alignment = c.alignment;
    cTextLineBase& line = n.WholeLine(start);
    EXPECT_EQ(line.AlignmentOffset(100), c.offset) << c.alignment;
    cNoCanvas canvas;
    // Drawing goes through the measurer, which keeps each drawn run together with its x.
    line.Draw(canvas, 100, 1.0, sTextHighlight{});
    ASSERT_EQ(n.measurer.drawn.size(), 1u);
    EXPECT_EQ(n.measurer.drawn[0].x, c.offset);
  }

  // A paragraph tag at the line start gives the line its alignment.
  cNarrative n;
  sAttributes right;
  right.alignment = sAttributes::kAlignRight;
  n.Begin(Tag::kParagraphBegin, right).Text(u"abc").End(Tag::kParagraphBegin);
  EXPECT_EQ(n.WholeLine().AlignmentOffset(100), 79);
}

struct DrawCase {
  const char* what;
  std::vector<std::u16string> texts;
  std::vector<u32> styles;
  std::vector<i32> xs;
};

TEST(TextLineBase, DrawAppliesTagsAsTheyCome) {
  cNoCanvas canvas;
  {
    cNarrative n;  // ab<b>cd</b>e
    n.Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cd").End(Tag::kBoldBegin).Text(u"e\n");
    cTextLineBase& line = n.WholeLine();
    line.Draw(canvas, 200, 1.0, sTextHighlight{3, 10});
    ASSERT_EQ(n.measurer.drawn.size(), 3u);
    EXPECT_EQ(n.measurer.drawn[0].text, u"ab");
    EXPECT_EQ(n.measurer.drawn[1].text, u"cd");
    EXPECT_EQ(n.measurer.drawn[1].style, sFont::kBold);
    // cd is drawn after ab's 14 and e after 14 + 14 = 28, at 7 per character, because bold keeps
    // size 14.
    EXPECT_EQ(n.measurer.drawn[1].x, 14);
    EXPECT_EQ(n.measurer.drawn[2].text, u"e") << "the closing line feed is not drawn";
    EXPECT_EQ(n.measurer.drawn[2].style, 0u);
    EXPECT_EQ(n.measurer.drawn[2].x, 28);
    EXPECT_EQ(n.measurer.drawn[2].highlight.left, 3);
  }
  {
    cNarrative n;  // bold inside bold: the inner end leaves the text bold
    n.Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"a");
    // The inner begin saves bold, so its end restores bold rather than plain for c.
    n.Begin(Tag::kBoldBegin, Style(sFont::kBold), Style(sFont::kBold)).Text(u"b").End(Tag::kBoldBegin);
    n.Text(u"c").End(Tag::kBoldBegin).Text(u"d");
    n.WholeLine().Draw(canvas, 200, 1.0, sTextHighlight{});
    ASSERT_EQ(n.measurer.drawn.size(), 4u);
    EXPECT_EQ(n.measurer.drawn[2].text, u"c");
    EXPECT_EQ(n.measurer.drawn[2].style, sFont::kBold);
    EXPECT_EQ(n.measurer.drawn[3].style, 0u);
  }
  {
    cNarrative n;  // an end tag with no begin changes nothing
    // With no begin to pair with, the end tag has nothing to restore, so b keeps the bold that the
    // line started with.
    n.Text(u"a").End(Tag::kBoldBegin).Text(u"b");
    ASSERT_FALSE(n.buf.TagAt(1)->IsPairedEnd());
    n.WholeLine(Style(sFont::kBold)).Draw(canvas, 200, 1.0, sTextHighlight{});
    ASSERT_EQ(n.measurer.drawn.size(), 2u);
    EXPECT_EQ(n.measurer.drawn[1].style, sFont::kBold);
  }
  {
    cNarrative n;  // characters that only look like a tag are text
    // These four units are appended as text rather than through AppendTag, so the buffer has no
    // tag for them. They are measured and drawn as characters: a, four units and b make 6 * 7 = 42
    // in one run.
    n.Text(u"a").Text(std::u16string{27, 9, 0, 26}).Text(u"b");
    cTextLineBase& line = n.WholeLine();
    EXPECT_EQ(line.Width(), 6 * 7);
    line.Draw(canvas, 200, 1.0, sTextHighlight{});
    ASSERT_EQ(n.measurer.drawn.size(), 1u);
    EXPECT_EQ(n.measurer.drawn[0].text.size(), 6u);
  }
}

TEST(TextLineBase, WalksOverTagsWhole) {
  // With four-unit tags: a at 0, the bold begin at 1 to 4, the italic begin at 5 to 8, b at 9, c
  // at 10, the italic end at 11 to 14 and the bold end at 15 to 18.
  cNarrative n;  // a<b><i>bc</i></b>
  n.Text(u"a").Begin(Tag::kBoldBegin, Style(sFont::kBold));
  // The italic begin sets bold and italic and saves bold, so its end returns to bold.
  n.Begin(Tag::kItalicBegin, Style(sFont::kBold | sFont::kItalic), Style(sFont::kBold)).Text(u"bc");
  n.End(Tag::kItalicBegin, Style(sFont::kBold | sFont::kItalic)).End(Tag::kBoldBegin, Style(sFont::kBold));
  cTextLineBase& line = n.WholeLine();

  // Measuring leaves the walk at the line's end, and MoveTo reports that as the position it left.
  EXPECT_EQ(line.MoveTo(3), line.Length()) << "answers the previous position";
  EXPECT_EQ(line.Position(), 5u) << "an index inside a tag ends after it";
  EXPECT_EQ(line.CurrentAttributes().font.style, sFont::kBold);
  // With true the walk also passes the italic begin that follows, ending at b (9) with italic
  // added.
  line.MoveTo(1, true);
  EXPECT_EQ(line.Position(), 9u);
  EXPECT_EQ(line.CurrentAttributes().font.style, sFont::kBold | sFont::kItalic);

  line.MoveTo(9);
  EXPECT_EQ(line.SkipTagsBackward(), 0u) << "the character before is text, not a SUB";

  line.MoveTo(11);
  EXPECT_EQ(line.SkipTagsToPairedBegin(), 8u) << "end tags are passed";
  line.MoveTo(1);
  EXPECT_EQ(line.SkipTagsToPairedBegin(), 0u) << "a paired begin stops it";
  // Rewind returns to index 0, where a is text, so ReadTag finds no tag there.
  line.Rewind();
  EXPECT_EQ(line.Position(), 0u);
  cTextEmbeddedData* tag = nullptr;
  EXPECT_EQ(line.ReadTag(tag), rc::kNotFound);
  // NextRunEnd gives the length of the text run before the next tag: 1, for a.
  EXPECT_EQ(line.NextRunEnd(), 1);
  ASSERT_EQ(line.ReadTag(tag), 0);
  EXPECT_EQ(tag->Kind(), Tag::kBoldBegin);
  // The walk steps back from the end over both end tags to 11, just after c.
  line.GoToLastCharacter();
  EXPECT_EQ(line.Position(), 11u) << "back over the closing tags, from the last one's SUB";
  EXPECT_EQ(line.CurrentAttributes().font.style, sFont::kBold | sFont::kItalic)
      << "what was in force before the first of them";
}

TEST(TextLineBase, WordStepsAndSpaces) {
  cNarrative n;
  n.Text(u"  ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cd ef");
  cTextLineBase& line = n.WholeLine();
  line.Rewind();
  // Layout: spaces at 0 and 1, ab at 2 and 3, the tag at 4 to 7, cd at 8 and 9, a space at 10 and
  // ef at 11 and 12. NextWordEnd returns how far it moved: 4, then 4 + 2 = 6.
  EXPECT_EQ(line.NextWordEnd(), 4u) << "spaces, then the word up to the tag";
  EXPECT_EQ(line.NextWordEnd(), 6u) << "over the tag, then cd";
  EXPECT_EQ(line.CurrentAttributes().font.style, sFont::kBold);
  // SkipSpaces passes the one space and NextRunEnd the two letters of ef; after that no run is
  // left.
  EXPECT_EQ(line.SkipSpaces(), 1u);
  EXPECT_EQ(line.NextRunEnd(), 2);
  EXPECT_EQ(line.NextRunEnd(), rc::kNotFound);
}

TEST(TextLineBase, ExtendsAsTheBufferIsWalked) {
  cNarrative n;
  n.Text(u"ab").Begin(Tag::kBlockBegin, Sized(20)).Text(u"cd\n");
  // The line starts empty and grows as the loop below feeds it the buffer's runs and tags.
  cTextLineBase& line = n.lines.AppendLine(n.lines.NewLine());
  cTagStringBuf& buf = n.buf;
  buf.SetPosition(0);
  // The buffer's own position drives the walk. Each tag goes to ExtendByTag and is stepped over
  // whole, and each text run read by SkipToAny goes to ExtendByLastRead.
  while (!buf.AtEnd()) {
    if (buf.IsTagAt(buf.Position())) {
      ASSERT_EQ(line.ExtendByTag(), 0);
      buf.Move(sEmbedded::kLength);
      continue;
    }
    buf.SkipToAny(u"\x1b\n");
    // The line feed is consumed so that it belongs to the run just read and the loop moves past
    // it.
    if (buf.Peek() == u'\n') buf.Next();
    line.ExtendByLastRead(1.0);
  }
  EXPECT_EQ(line.Length(), buf.Length());
  // ab is 14 wide and cd 20 wide; the line feed adds nothing.
  EXPECT_EQ(line.Width(), 14 + 20);
  EXPECT_EQ(line.Height(), 40);
  Tag* tag = buf.TagAt(2);
  EXPECT_EQ(tag->Position(), 14);
  // ExtendByTag writes the tag's x (14) and the attributes in force before it (size 14) into the
  // tag.
  EXPECT_EQ(tag->Saved().font.size, 14) << "the tag saved what was in force";
  EXPECT_EQ(line.CurrentAttributes().font.size, 20);
  buf.SetPosition(0);
  EXPECT_EQ(line.ExtendByTag(), rc::kNotFound) << "the buffer is not on a tag after the line";
}

TEST(TextLineBase, TextBeyondTheBufferIsClippedAndReported) {
  cNarrative n;
  n.Text(u"abc");
  cTextLineBase line(n.lines);
  const u32 before = ErrorReporter().ReportedCount();
  // Start 1 with length 10 reaches past the three-unit buffer. The line is clipped to 3 - 1 = 2
  // units, an error is returned and one report is made.
  EXPECT_LT(line.SetText(1, 10), 0);
  EXPECT_EQ(line.First(), 1u);
  EXPECT_EQ(line.Length(), 2u);
  EXPECT_EQ(ErrorReporter().ReportedCount(), before + 1);
  // A start past the end is clipped to the buffer length, 3, with nothing left.
  EXPECT_LT(line.SetText(7, 1), 0);
  EXPECT_EQ(line.First(), 3u);
  EXPECT_EQ(line.Length(), 0u);
}

// Wrapping a long text line by line, as the editor does: the lines follow each other without gaps,
// no tag is cut, every line fits unless it is one long word, and each line starts with the
// attributes that walking the whole text gives at that point.
TEST(TextLineBase, RepeatedWrappingCoversTheTextAndKeepsTagsWhole) {
  cNarrative n;
  const char16_t* words[] = {u"a", u"narrative", u"of", u"the", u"extraordinarilylongword", u"trip", u"up"};
  // Bold opens before each "of" (i % 7 == 2) and closes after each long word (i % 7 == 4), so bold
  // spans cross line breaks.
  for (int i = 0; i < 60; ++i) {
    if (i % 7 == 2) n.Begin(Tag::kBoldBegin, Style(sFont::kBold));
    n.Text(words[i % 7]);
    if (i % 7 == 4) n.End(Tag::kBoldBegin, Style(sFont::kBold));
    n.Text(u" ");
  }
  constexpr i32 kWidth = 100;
  // Each Wrap hands the rest of the text to a new line. The loop stops when nothing was handed on
  // or the returned width is under kWidth.
  cTextLineBase* line = &n.WholeLine();
  std::vector<cTextLineBase*> all{line};
  while (true) {
    auto next = n.lines.NewLine();
    const i32 width = line->Wrap(kWidth, *next, 1.0);
    if (next->Length() == 0) break;
    line = &n.lines.AppendLine(std::move(next));
    all.push_back(line);
    if (width < kWidth) break;
  }
  ASSERT_GT(all.size(), 10u);
  cTextLineBase whole(n.lines);  // the same characters, walked as one line
  ASSERT_EQ(whole.SetText(0, n.buf.Length()), 0);
  size_t expected_first = 0;
  for (cTextLineBase* l : all) {
    EXPECT_EQ(l->First(), expected_first);
    expected_first = l->First() + l->Length();
    // A line start must not fall inside a tag's units.
    EXPECT_FALSE(n.buf.Text()[l->First()] == sEmbedded::kSub || (l->First() > 0 && n.buf.TagAt(l->First() - 1)))
        << "a line starts inside a tag at " << l->First();
    const std::u16string_view text(n.buf.Text() + l->First(), l->Length());
    // A line counts as one word when it has no space or only a trailing one. Such a line, like the
    // 23-letter word at 161, may be wider than 100.
    const bool one_word = text.find(u' ') == std::u16string_view::npos || text.find(u' ') + 1 >= text.size();
    if (!one_word) {
      EXPECT_LE(l->Width(), kWidth);
    }
    // Walking the whole text as one line to the same index must give the attributes this line
    // started with.
    whole.MoveTo(l->First());
    EXPECT_EQ(whole.CurrentAttributes().font.style, l->StartAttributes().font.style) << l->First();
  }
  // Together the lines cover the buffer exactly, with no gap and no overlap.
  EXPECT_EQ(expected_first, n.buf.Length());
}

TEST(TextLineMarker, FindsTheLineOfABufferIndex) {
  cNarrative n;
  // "hello " is at 0 to 5, the bold begin at 6 to 9, world at 10 to 14, then the bold end. Wrapped
  // at 50, the second line starts at 6.
  n.Text(u"hello ").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"world").End(Tag::kBoldBegin);
  cTextLineBase& first = n.WholeLine();
  auto second = n.lines.NewLine();
  first.Wrap(50, *second, 1.0);
  cTextLineBase& next = n.lines.AppendLine(std::move(second));

  cTextLineMarker caret(n.lines);
  EXPECT_EQ(caret.ClassId(), 0xA02800u);
  EXPECT_EQ(std::u16string(caret.ClassName()), u"TextLineMarker");
  EXPECT_EQ(caret.Line(), &first);
  ASSERT_EQ(caret.FromPointer(3), 0);
  EXPECT_EQ(caret.Line(), &first);
  // Index 3 on the first line is at x = 3 * 7 = 21.
  EXPECT_EQ(caret.X(), 21);
  // Buffer index 8 is inside the bold begin, so the marker moves past it onto the second line.
  ASSERT_EQ(caret.FromPointer(8), 0) << "inside the bold tag";
  EXPECT_EQ(caret.Line(), &next);
  // Index 4 of the second line is buffer index 6 + 4 = 10, at x 0, since the tag has no width.
  EXPECT_EQ(caret.Index(), 4u);
  EXPECT_EQ(caret.Pointer(), 10u);
  EXPECT_EQ(caret.X(), 0);

  cTextLineMarker anchor(n.lines);
  // Index 99 lies past the first line's six units, so it is clipped.
  anchor.Set(&first, 99, 5);
  EXPECT_EQ(anchor.Index(), first.Length()) << "clipped to the line";
  // The anchor on the first line comes before the caret on the second.
  EXPECT_TRUE(anchor.Less(caret));
  EXPECT_FALSE(caret.Less(anchor));

  n.lines.ClearLines();
  // Once the lines are cleared, the marker's line is gone and a pointer can no longer be resolved.
  EXPECT_FALSE(caret.IsValid()) << "its line is gone";
  EXPECT_EQ(caret.FromPointer(3), rc::kNotFound);
  caret.Clear();
  EXPECT_EQ(caret.Line(), nullptr);
}

}  // namespace
