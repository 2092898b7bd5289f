/*
 * Exercises the rich-text editor base against a fake host, clipboard, measurer and set of format
 * controls, checking the buffer, caret, layout and markup it produces. Most tests build a document
 * through cRig. cRig appends text and begin/end tags straight into the editor's tag buffer, lays
 * it out, clears the modified flag and places the caret by buffer index. The tests then drive
 * keys, mouse events or commands and compare the plain text, a bold mask and tag counts. Each
 * embedded tag takes four buffer units, so the positions the cases quote include tags. One group
 * compares an incremental relayout with a whole one after each edit; another drives the tag search
 * through the scan position and attributes.
 */
#include "narrative/view/TextEditBase.h"

#include <gtest/gtest.h>

#include <functional>

#include "FakeMeasurer.h"
#include "narrative/view/TextFormatControlsBase.h"
#include "narrative/view/TextLineBase.h"
#include "visual/VisibleBase.h"

namespace {

using Tag = cTextEmbeddedData;
using Editor = cTextEditBase;

// Records what the editor asks of its window: the scroll set by SetScrollY is read back by
// ScrollY, repaints are counted, and the last context-menu point and browser URL are kept for the
// assertions.
class cFakeHost : public cTextEditHost {
 public:
  i32 ViewWidth() const override { return width; }
  i32 ViewHeight() const override { return height; }
  i32 ScrollY() const override { return scroll; }
  void SetScrollY(i32 y) override { scroll = y; }
  void Repaint() override { ++repaints; }
  void ShowContextMenu(i32 x, i32 y) override { menu_at = {x, y}; }
  void OpenInBrowser(const std::u16string& url) override { opened = url; }
  i32 width = 700;  // 100 characters of 7 px at 14 pt
  i32 height = 280;
  i32 scroll = 0;
  i32 repaints = 0;
  // {-1, -1} marks that no context menu has been asked for yet.
  std::pair<i32, i32> menu_at{-1, -1};
  std::u16string opened;
};

// Holds a plain slot and an HTML slot. SetText empties the HTML, so a later paste sees plain text
// only, while SetHtml stores both forms. Each getter reports kFail when its slot is empty, and
// HasText is true if either slot holds something.
class cFakeClipboard : public cTextClipboard {
 public:
  bool HasText() const override { return !text.empty() || !html.empty(); }
  i32 GetText(std::u16string& out) override {
    out = text;
    return text.empty() ? rc::kFail : rc::kOk;
  }
  i32 GetHtml(std::u16string& out) override {
    out = html;
    return html.empty() ? rc::kFail : rc::kOk;
  }
  i32 SetText(const std::u16string& t) override {
    text = t;
    html.clear();
    return 0;
  }
  i32 SetHtml(const std::u16string& h, const std::u16string& plain) override {
    html = h;
    text = plain;
    return 0;
  }
  std::u16string text, html;
};

constexpr u32 kShift = shift::kShift;
constexpr u32 kCtrl = shift::kCtrl;

// A format request as the toolbar builds one: only what it sets is non-empty.
sAttributes Request(u32 style, i32 size = 0, u32 foreground = 0) {
  sAttributes a;
  a.font.family.clear();
  a.font.size = size;
  a.font.style = style;
  a.font.foreground = foreground;
  // Alignment stays kAlignNone unless a test overrides it, as the centring test does to make a
  // paragraph format.
  a.alignment = sAttributes::kAlignNone;
  return a;
}

// An editor on the fake measurer, its text put together through the buffer.
class cRig {
 public:
  // The clipboard is attached here so every rig can copy and paste. The editor is declared after
  // measurer and host, so both exist before it is constructed and are destroyed after it.
  cRig() : editor(measurer, host) { editor.SetClipboard(&clipboard); }

  cRig& Text(std::u16string_view text) {
    editor.Buffer().Append(text);
    return *this;
  }
  cRig& Begin(i32 kind, const sAttributes& set, std::u16string link = {}) {
    // Begin tags carry empty saved attributes and the requested set ones, plus the link text if
    // any; a nonzero return from AppendTag is recorded as a test failure.
    EXPECT_EQ(editor.Buffer().AppendTag(editor.Buffer().NewTag(kind, sAttributes{}, set, std::move(link)).View()), 0);
    return *this;
  }
  cRig& End(i32 begin_kind) {
    // The end tag's kind is one above begin_kind and it carries no attributes, so callers pass the
    // begin kind they opened with, e.g. End(Tag::kBoldBegin).
    EXPECT_EQ(editor.Buffer().AppendEndTag(editor.Buffer().NewTag(begin_kind + 1, sAttributes{}, sAttributes{}).View()),
              0);
    return *this;
  }
  // "ab" "<b>cd</b>" "ef" and so on: lays the text out and puts the caret at the buffer index.
  void Done(size_t caret = 0) {
    // The document is laid out before the caret is placed. ClearModified comes after building, so
    // IsModified reflects only what the test itself does.
    editor.Relayout();
    editor.ClearModified();
    ASSERT_EQ(editor.Caret().FromPointer(caret), 0);
  }

  std::u16string Plain() {
    std::u16string out;
    editor.GetPlainText(out);
    return out;
  }
  // One mark per plain character: 'B' where the text is bold, '.' elsewhere, as the expected masks
  // below show.
  std::string Bold() { return BoldMask(editor.Buffer()); }
  size_t LiveTags() { return editor.Buffer().Tags().LiveCount(); }
  // LineNumber counts from 0 for the first line.
  i64 CaretLine() { return editor.LineNumber(editor.Caret().Line()); }
  void Type(std::u16string_view text) {
    // Each character is sent as a key press with no modifiers. Lowercase letters get their
    // uppercase key code (c - 32, so 'c' = 99 gives 67), and anything else gets key code 0.
    for (char16_t c : text) editor.Key(c >= u'a' && c <= u'z' ? c - 32 : 0, c, 0);
  }

  cFakeMeasurer measurer;
  cFakeHost host;
  cFakeClipboard clipboard;
  Editor editor;
};

// Each test gets a fresh rig; table-driven tests also build a new cRig per case, so cases share no
// state.
class EditorTest : public ::testing::Test, public cRig {};

// A new editor starts in insert mode and unmodified.
TEST_F(EditorTest, Identity) {
  EXPECT_EQ(editor.ClassId(), 0xA00800u);
  EXPECT_EQ(std::u16string(editor.ClassName()), u"TextEditBase");
  EXPECT_TRUE(editor.InsertMode());
  EXPECT_FALSE(editor.IsModified());
}

// "ab<b>cd</b>ef": ab at 0-1, the begin tag at 2-5, cd at 6-7, the end tag at 8-11, ef at 12-13.
struct TypeCase {
  const char* what;
  size_t caret;
  const char16_t* plain;
  const char* bold;
};

// Where a typed character lands relative to a bold span's tags decides whether it is bold. Caret 6
// is right after the begin tag and joins the span. Caret 8 is right before the end tag, yet the X
// typed there lands after the tag and stays plain ("abcdX" with X unbolded). Key 88 is the code
// Type would send for 'x'.
TEST_F(EditorTest, TypingAtEitherSideOfASpan) {
  const TypeCase cases[] = {
      {"before the begin tag: outside", 2, u"abXcdef", "...BB.."},
      {"right after the begin tag: inside", 6, u"abXcdef", "..BBB.."},
      {"inside the span", 7, u"abcXdef", "..BBB.."},
      {"before the end tag: after it", 8, u"abcdXef", "..BB..."},
      {"after the end tag: outside", 12, u"abcdXef", "..BB..."},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    cRig t;
    t.Text(u"ab")
        .Begin(Tag::kBoldBegin, Style(sFont::kBold))
        .Text(u"cd")
        .End(Tag::kBoldBegin)
        .Text(u"ef")
        .Done(c.caret);
    EXPECT_TRUE(t.editor.Key(88, u'X', 0));
    EXPECT_EQ(t.Plain(), c.plain);
    EXPECT_EQ(t.Bold(), c.bold);
    EXPECT_TRUE(t.editor.IsModified());
  }
}

// Starting at 2 in "ab", typing four characters leaves the caret at 6, past all of them.
TEST_F(EditorTest, TypingMovesTheCaretPastTheCharacter) {
  Text(u"ab").Done(2);
  Type(u"cd");
  Type(u"&<");
  EXPECT_EQ(Plain(), u"abcd&<");  // no markup escaping reaches the text
  EXPECT_EQ(editor.Caret().Pointer(), 6u);
}

// A line feed typed at 12, just after the end tag, still goes into the span: the mask makes it the
// third bold character, and the caret ends on the new second line, before "ef".
TEST_F(EditorTest, EnterAtTheEndOfASpanGoesInside) {
  Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cd").End(Tag::kBoldBegin).Text(u"ef").Done(12);
  EXPECT_TRUE(editor.Key(Editor::kKeyEnter, 13, 0));
  EXPECT_EQ(Plain(), u"abcd\nef");
  EXPECT_EQ(Bold(), "..BBB..");
  EXPECT_EQ(editor.LineCount(), 2u);
  EXPECT_EQ(CaretLine(), 1);
  EXPECT_EQ(editor.Caret().Pointer(), editor.Buffer().Length() - 2);  // before "ef"
}

// modified doubles as whether an undo step should exist.
struct BackspaceCase {
  const char* what;
  bool leading_x;
  size_t caret;
  const char16_t* plain;
  const char* bold;
  bool modified;
};

// At 4 the only thing before the caret is the begin tag, so nothing is deleted and neither the
// modified flag nor undo changes. With a leading "x" the tag occupies 1-4 and 'a' sits at 5.
// Backspace at 5 skips over the tag and removes the x; at 6 it removes 'a'.
TEST_F(EditorTest, BackspaceAroundTheStart) {
  const BackspaceCase cases[] = {
      {"at the very start", false, 0, u"abc", "BBB", false},
      {"after a begin tag that opens the text", false, 4, u"abc", "BBB", false},
      {"at the start of a span: the character before goes", true, 5, u"abc", "BBB", true},
      {"inside the span", true, 6, u"xbc", ".BB", true},
  };
  for (const BackspaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    cRig t;
    if (c.leading_x) t.Text(u"x");
    t.Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"abc").End(Tag::kBoldBegin).Done(c.caret);
    EXPECT_TRUE(t.editor.Key(Editor::kKeyBackspace, 8, 0));
    EXPECT_EQ(t.Plain(), c.plain);
    EXPECT_EQ(t.Bold(), c.bold);
    EXPECT_EQ(t.editor.IsModified(), c.modified);
    EXPECT_EQ(t.editor.CanUndo(), c.modified);
  }
}

TEST_F(EditorTest, DeletingHalfASpanKeepsTheOtherHalfBold) {
  // ab <b> cdef </b> gh: delete from 'e' (8) to after 'g' (15).
  Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cdef").End(Tag::kBoldBegin).Text(u"gh").Done();
  editor.DeleteRange(8, 15);
  EXPECT_EQ(Plain(), u"abcdh");
  EXPECT_EQ(Bold(), "..BB.");
  EXPECT_EQ(LiveTags(), 2u);
  ASSERT_NE(editor.Buffer().TagAt(2), nullptr);
  EXPECT_TRUE(editor.Buffer().TagAt(2)->IsPairedBegin());
  EXPECT_EQ(editor.Caret().Pointer(), 12u);  // where the range began, after the kept end tag

  // The first half: the begin tag stays, moved to where the range began.
  cRig t;
  t.Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cdef").End(Tag::kBoldBegin).Done();
  // Range 1-8 holds 'b', the begin tag at 2-5 and "cd"; the tag survives at index 1, so "ef" stays
  // bold.
  t.editor.DeleteRange(1, 8);
  EXPECT_EQ(t.Plain(), u"aef");
  EXPECT_EQ(t.Bold(), ".BB");
}

TEST_F(EditorTest, DeletingAWholeSpanTakesItsTags) {
  Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cd").End(Tag::kBoldBegin).Text(u"ef").Done();
  editor.SelectInLine(6, 8, 0);  // "cd"
  editor.DeleteSelection();
  EXPECT_EQ(Plain(), u"abef");
  // Selecting exactly the span's text takes both tags with it, leaving four units of plain text.
  EXPECT_EQ(LiveTags(), 0u);
  EXPECT_EQ(editor.Buffer().Length(), 4u);
}

struct VerticalCase {
  const char* what;
  size_t caret;
  i32 key;
  i64 line;
  size_t pointer;
};

// The column is kept by position. Caret 7 is column 3 on "defg": Up lands at 3, just before the
// first line feed, and Down clamps to the end of "hi" at 11.
TEST_F(EditorTest, UpAndDownStayInsideTheText) {
  // "abc\n" "defg\n" "hi": lines start at 0, 4, 9.
  const VerticalCase cases[] = {
      {"Down on the last line stays", 10, Editor::kKeyDown, 2, 10},
      {"Up on the first line stays", 1, Editor::kKeyUp, 0, 1},
      {"Down keeps the column", 1, Editor::kKeyDown, 1, 5},
      {"Down to a shorter last line goes to its end", 7, Editor::kKeyDown, 2, 11},
      {"Up to a shorter line stops before its line feed", 7, Editor::kKeyUp, 0, 3},
  };
  for (const VerticalCase& c : cases) {
    SCOPED_TRACE(c.what);
    cRig t;
    t.Text(u"abc\ndefg\nhi").Done(c.caret);
    // Vertical keys carry no character, so 0 is passed.
    EXPECT_TRUE(t.editor.Key(c.key, 0, 0));
    EXPECT_EQ(t.CaretLine(), c.line);
    EXPECT_EQ(t.editor.Caret().Pointer(), c.pointer);
  }
}

struct MoveCase {
  const char* what;
  size_t caret;
  i32 key;
  u32 shift;
  size_t pointer;
  const char16_t* selected;  // nullptr: no selection
};

// Indices: "one" 0-2, "two" 4-6, the comma 7, "three" 9-13. Ctrl+Right from 4 passes "two", the
// comma and the space to reach 9, and Ctrl+Left from 9 goes back to the start of "two".
TEST_F(EditorTest, KeysMoveAndSelect) {
  // "one two, three"
  const MoveCase cases[] = {
      {"Right", 0, Editor::kKeyRight, 0, 1, nullptr},
      {"Left at the start stays", 0, Editor::kKeyLeft, 0, 0, nullptr},
      {"End", 2, Editor::kKeyEnd, 0, 14, nullptr},
      {"Home", 9, Editor::kKeyHome, 0, 0, nullptr},
      {"Ctrl+Right to the next word", 1, Editor::kKeyRight, kCtrl, 4, nullptr},
      {"Ctrl+Right over punctuation", 4, Editor::kKeyRight, kCtrl, 9, nullptr},
      {"Ctrl+Left to the word start", 11, Editor::kKeyLeft, kCtrl, 9, nullptr},
      {"Ctrl+Left to the word before", 9, Editor::kKeyLeft, kCtrl, 4, nullptr},
      {"Shift+Right selects", 0, Editor::kKeyRight, kShift, 1, u"o"},
      {"Shift+End selects to the end", 4, Editor::kKeyEnd, kShift, 14, u"two, three"},
      {"Ctrl+Shift+Left selects a word", 7, Editor::kKeyLeft, kCtrl | kShift, 4, u"two"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    cRig t;
    t.Text(u"one two, three").Done(c.caret);
    EXPECT_TRUE(t.editor.Key(c.key, 0, c.shift));
    EXPECT_EQ(t.editor.Caret().Pointer(), c.pointer);
    EXPECT_EQ(t.editor.HasSelection(), c.selected != nullptr);
    if (c.selected != nullptr) {
      // The range comes back ordered, from before to, even when Shift+Left moved the caret in
      // front of the anchor (Ctrl+Shift+Left from 7 gives 4-7).
      const Editor::sRange r = t.editor.SelectionRange();
      std::u16string text;
      t.editor.PlainTextOfRange(text, r.from, r.to);
      EXPECT_EQ(text, c.selected);
    }
  }
}

TEST_F(EditorTest, CtrlASelectsEverything) {
  Text(u"ab\ncd").Done(1);
  // The character argument is the ASCII control code of Ctrl plus the letter: 1 for A. Below the
  // same holds for C (3), V (22), X (24), Y (25) and Z (26), and 13 and 8 are passed for Enter and
  // Backspace.
  EXPECT_TRUE(editor.Key(Editor::kKeyA, 1, kCtrl));
  ASSERT_TRUE(editor.HasSelection());
  EXPECT_TRUE(editor.Key(Editor::kKeyDelete, 0, 0));
  EXPECT_EQ(Plain(), u"");
}

// U+1F600 is stored as a surrogate pair of two code units. The caret therefore goes from 1 to 3,
// and Left, Right, Backspace and Delete each treat the pair as one step.
TEST_F(EditorTest, CharactersOutsideTheBasicPlaneAreOneStep) {
  Text(u"a").Done(1);
  editor.TypeText(u"\U0001F600");
  EXPECT_EQ(editor.Caret().Pointer(), 3u);
  EXPECT_TRUE(editor.Key(Editor::kKeyLeft, 0, 0));
  EXPECT_EQ(editor.Caret().Pointer(), 1u);
  EXPECT_TRUE(editor.Key(Editor::kKeyRight, 0, 0));
  EXPECT_EQ(editor.Caret().Pointer(), 3u);
  EXPECT_TRUE(editor.Key(Editor::kKeyBackspace, 8, 0));
  EXPECT_EQ(Plain(), u"a");
  editor.TypeText(u"\U0001F600b");
  EXPECT_TRUE(editor.Key(Editor::kKeyHome, 0, 0));
  EXPECT_TRUE(editor.Key(Editor::kKeyRight, 0, 0));
  EXPECT_TRUE(editor.Key(Editor::kKeyDelete, 0, 0));
  EXPECT_EQ(Plain(), u"ab");
}

struct DoubleClickCase {
  const char* what;
  i32 x;
  const char16_t* selected;
};

// At 7 px a character, x = 10 hits index 1 (the space), 24 index 3 ('b'), 38 index 5 ('1') and 45
// index 6 (the comma). A word is a run of letters and digits; a double click off a word selects
// nothing.
TEST_F(EditorTest, DoubleClickSelectsTheWordUnderThePointer) {
  // "x abc1, y": 7 px per character; the space is at 7-13, 'b' at 21-27.
  const DoubleClickCase cases[] = {
      {"on the space: nothing", 10, u""},
      {"inside abc1: letters and digits, no comma", 24, u"abc1"},
      {"on the digit", 38, u"abc1"},
      {"on the comma: nothing", 45, u""},
  };
  for (const DoubleClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    cRig t;
    t.Text(u"x abc1, y").Done();
    t.editor.DoubleClick(c.x, 5);
    const Editor::sRange r = t.editor.SelectionRange();
    std::u16string text;
    t.editor.PlainTextOfRange(text, r.from, r.to);
    EXPECT_EQ(text, c.selected);
  }
}

TEST_F(EditorTest, ClickPlacesTheCaretAtTheNearestBoundaryAndDragSelects) {
  Text(u"abcdef").Done();
  editor.MouseDown(mouse::kPrimary, 16, 5);  // nearer the boundary after 'b' (14) than after 'c' (21)
  editor.MouseUp();
  editor.Click(16, 5);
  EXPECT_EQ(editor.Caret().Pointer(), 2u);
  EXPECT_FALSE(editor.HasSelection());
  // The drag starts at 36, nearest the boundary at 35 (index 5), and ends at 8, nearest 7 (index
  // 1); the range comes back ordered as 1-5.
  editor.MouseDown(mouse::kPrimary, 36, 5);
  editor.MouseMove(mouse::kPrimary, 8, 5);
  editor.MouseUp();
  ASSERT_TRUE(editor.HasSelection());
  const Editor::sRange r = editor.SelectionRange();
  EXPECT_EQ(r.from, 1u);
  EXPECT_EQ(r.to, 5u);
}

// Copying "cd" together with both its tags yields HTML for the span plus the plain text. The first
// paste at the end inserts a new tag pair, hence four live tags.
TEST_F(EditorTest, CopyPasteAndPasteAgain) {
  Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cd").End(Tag::kBoldBegin).Text(u"ef").Done();
  editor.SelectInLine(6, 8, 0);
  EXPECT_TRUE(editor.Key(Editor::kKeyC, 3, kCtrl));
  EXPECT_EQ(clipboard.html, u"<b>cd</b>");
  EXPECT_EQ(clipboard.text, u"cd");
  ASSERT_EQ(editor.Caret().FromPointer(editor.Buffer().Length()), 0);
  EXPECT_TRUE(editor.Key(Editor::kKeyV, 22, kCtrl));
  EXPECT_EQ(Plain(), u"abcdefcd");
  EXPECT_EQ(Bold(), "..BB..BB");  // the first paste keeps the formatting
  EXPECT_EQ(LiveTags(), 4u);
  ASSERT_EQ(editor.Caret().FromPointer(editor.Buffer().Length()), 0);
  EXPECT_TRUE(editor.Key(Editor::kKeyV, 22, kCtrl));
  EXPECT_EQ(Plain(), u"abcdefcdcd");
  EXPECT_EQ(Bold(), "..BB..BB..");  // the second one is plain text
}

TEST_F(EditorTest, KeysActAfterTheFocusCameWithoutAClick) {
  Text(u"ab").Done();
  // Clearing the caret leaves Key nothing to act on, so it returns false; FocusGained gives a
  // caret back at the start, where "x" is then typed.
  editor.Caret().Clear();
  EXPECT_FALSE(editor.Key(Editor::kKeyRight, 0, 0));  // no caret: nothing happens
  editor.FocusGained();
  Type(u"x");
  EXPECT_EQ(Plain(), u"xab");
}

// Ctrl+C and Ctrl+X are still reported as handled without a selection, but neither changes the
// clipboard or the text.
TEST_F(EditorTest, CtrlCWithoutASelectionKeepsTheClipboard) {
  Text(u"ab").Done();
  clipboard.SetText(u"kept");
  EXPECT_TRUE(editor.Key(Editor::kKeyC, 3, kCtrl));
  EXPECT_TRUE(editor.Key(Editor::kKeyX, 24, kCtrl));
  EXPECT_EQ(clipboard.text, u"kept");
  EXPECT_EQ(Plain(), u"ab");
}

// For both copy commands the returned 3 matches the three characters of "two". Copying drops the
// selection, which also turns the command off.
TEST_F(EditorTest, CopyClearsTheShownSelection) {
  for (Editor::eCommand command : {Editor::kCopy, Editor::kCopyPlain}) {
    SCOPED_TRACE(command);
    cRig t;
    t.Text(u"one two").Done();
    t.editor.SelectInLine(4, 7, 0);
    EXPECT_TRUE(t.editor.CommandEnabled(command));
    EXPECT_EQ(t.editor.RunCommand(command), 3);
    EXPECT_FALSE(t.editor.HasSelection());
    EXPECT_FALSE(t.editor.CommandEnabled(command));
    EXPECT_EQ(t.clipboard.text, u"two");
    EXPECT_EQ(t.Plain(), u"one two");
  }
}

// Cut removes the span with its tags. Paste at 1 returns 10, the buffer units inserted: a 4-unit
// begin tag, "cd" and a 4-unit end tag. The pasted text therefore comes back bold.
TEST_F(EditorTest, CutRemovesAndPasteBringsBack) {
  Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cd").End(Tag::kBoldBegin).Text(u"ef").Done();
  editor.SelectInLine(6, 8, 0);
  EXPECT_TRUE(editor.Key(Editor::kKeyX, 24, kCtrl));
  EXPECT_EQ(Plain(), u"abef");
  EXPECT_EQ(LiveTags(), 0u);
  ASSERT_EQ(editor.Caret().FromPointer(1), 0);
  EXPECT_EQ(editor.RunCommand(Editor::kPaste), 10);
  EXPECT_EQ(Plain(), u"acdbef");
  EXPECT_EQ(Bold(), ".BB...");
}

// The begin tag takes 0-3, so 6-8 is "cd" inside the bold span. The request adds a nested bold
// pair that changes nothing; it stays until the next edit, where typing "y" at the end removes it
// and the count drops from 4 to 2.
TEST_F(EditorTest, RedundantTagsAreRemovedAtTheNextEdit) {
  Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"abcdef").End(Tag::kBoldBegin).Text(u"x").Done();
  editor.SelectInLine(6, 8, 0);  // "cd", inside the bold span
  const Tag bold(Tag::kBlockBegin, sAttributes{}, Request(sFont::kBold));
  editor.ApplyFormat(bold);
  EXPECT_EQ(LiveTags(), 4u);  // a pair that changes nothing
  EXPECT_EQ(Bold(), "BBBBBB.");
  ASSERT_EQ(editor.Caret().FromPointer(editor.Buffer().Length()), 0);
  Type(u"y");
  EXPECT_EQ(LiveTags(), 2u);
  EXPECT_EQ(Bold(), "BBBBBB..");
  EXPECT_EQ(Plain(), u"abcdefxy");
}

TEST_F(EditorTest, ApplyFormatWrapsTheSelection) {
  Text(u"one two three").Done();
  editor.SelectInLine(4, 7, 0);
  const sAttributes set = Request(sFont::kBold, 20, 1);  // colour 1: "no colour"
  // The begin tag lands at 4, where the selection began. Colour 1 is stored as 0, and the 20 pt
  // size becomes the document's largest.
  editor.ApplyFormat(Tag(Tag::kBlockBegin, sAttributes{}, set));
  EXPECT_EQ(Bold(), "....BBB......");
  EXPECT_FALSE(editor.HasSelection());
  EXPECT_TRUE(editor.IsModified());
  const Tag* begin = editor.Buffer().TagAt(4);
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(begin->Kind(), Tag::kBlockBegin);
  EXPECT_EQ(begin->Set().font.size, 20);
  EXPECT_EQ(begin->Set().font.foreground, 0u);
  EXPECT_EQ(editor.LargestFontSize(), 20);
  std::u16string html;
  editor.GetHtml(html);
  EXPECT_EQ(html, u"one <div style=\"font-size:20pt;font-weight:bold\">two</div> three");

  // Without a selection nothing changes.
  const size_t length = editor.Buffer().Length();
  editor.ApplyFormat(Tag(Tag::kBlockBegin, sAttributes{}, set));
  EXPECT_EQ(editor.Buffer().Length(), length);
}

TEST_F(EditorTest, HtmlOfARangeOpensAndClosesTheSpansItCuts) {
  // <b>ab<i>cd</i>ef</b>: from inside the bold span to inside the italic one.
  Begin(Tag::kBoldBegin, Style(sFont::kBold))
      .Text(u"ab")
      .Begin(Tag::kItalicBegin, Style(sFont::kItalic))
      .Text(u"cd")
      .End(Tag::kItalicBegin)
      .Text(u"ef")
      .End(Tag::kBoldBegin)
      .Done();
  std::u16string html;
  // The bold begin is at 0-3, 'a' at 4, 'b' at 5, the italic begin at 6-9 and 'c' at 10. The HTML
  // reopens the bold span the range starts inside and closes both spans where the range ends.
  editor.HtmlOfRange(html, 5, 11);  // "b", <i>, "c"
  EXPECT_EQ(html, u"<b>b<i>c</i></b>");
  cRig t;
  // Two spaces become a space and &nbsp;, the line feed becomes <br>, and '<' becomes an entity.
  t.Text(u"a  b\nc<").Done();
  t.editor.GetHtml(html);
  EXPECT_EQ(html, u"a &nbsp;b<br>c&lt;");
}

struct LinkCase {
  const char* what;
  const char16_t* link;
  const char16_t* delivered;  // to the callback
  const char16_t* opened;     // in the browser
};

// context is the string to fill; the remaining arguments are ignored.
i32 RecordLink(void* context, cTextEditBase*, const std::u16string& path, i32, i32) {
  *static_cast<std::u16string*>(context) = path;
  return 0;
}

// A click at x = 40 falls in "here" (28-55 px). Local links are trimmed and their slashes turned
// into backslashes before reaching the callback. Only lowercase http and https schemes go to the
// host's browser instead, as the cases show.
TEST_F(EditorTest, ClickingALinkFollowsIt) {
  const LinkCase cases[] = {
      {"a local link gets backslashes", u"photos/2019/a.jpg", u"photos\\2019\\a.jpg", u""},
      {"trimmed first", u"  a/b.jpg ", u"a\\b.jpg", u""},
      {"http goes to the browser", u"http://example.org/x", u"", u"http://example.org/x"},
      {"https too", u"https://example.org/", u"", u"https://example.org/"},
      {"the scheme is case-sensitive", u"HTTP://x/y", u"HTTP:\\\\x\\y", u""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    cRig t;
    t.Text(u"see ").Begin(Tag::kLinkBegin, Style(sFont::kHyperlink), c.link).Text(u"here").End(Tag::kLinkBegin).Done();
    std::u16string delivered;
    tLinkFn fn = RecordLink;
    void* context = &delivered;
    t.editor.SetLinkCallback(fn, context);
    // This expectation holds only if SetLinkCallback empties the function variable it was given.
    EXPECT_TRUE(fn == nullptr);
    t.editor.MouseDown(mouse::kPrimary, 40, 5);
    t.editor.MouseUp();
    t.editor.Click(40, 5);
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(t.host.opened, c.opened);
  }
}

// A secondary press at 10 lands on "see ": the menu is shown at the pointer, but kEditHyperlink
// stays off. At 40 the link under the pointer becomes LinkTag; its begin tag is at buffer index 4.
// SetLinkTarget rewrites that tag's link and drops LinkTag.
TEST_F(EditorTest, TheContextMenuFindsTheLinkUnderThePointer) {
  Text(u"see ").Begin(Tag::kLinkBegin, Style(sFont::kHyperlink), u"a/b").Text(u"here").End(Tag::kLinkBegin).Done();
  editor.MouseDown(mouse::kSecondary, 10, 5);
  EXPECT_FALSE(editor.CommandEnabled(Editor::kEditHyperlink));
  EXPECT_EQ(host.menu_at, std::make_pair(10, 5));
  editor.MouseDown(mouse::kSecondary, 40, 5);
  EXPECT_TRUE(editor.CommandEnabled(Editor::kEditHyperlink));
  ASSERT_NE(editor.LinkTag(), nullptr);
  EXPECT_EQ(editor.LinkTag()->Link(), u"a/b");
  EXPECT_EQ(editor.EditHyperlink(), rc::kFail);  // no format controls
  editor.SetLinkTarget(u"c/d");
  EXPECT_EQ(editor.LinkTag(), nullptr);
  EXPECT_EQ(editor.Buffer().TagAt(4)->Link(), u"c/d");
  EXPECT_FALSE(editor.CommandEnabled(Editor::kCopy));
  EXPECT_FALSE(editor.CommandEnabled(Editor::kPaste));
}

struct ZoomCase {
  const char* what;
  i32 span_size;
  double asked, given;
};

// The zoom is clamped so the largest font shows at no more than 72 pt and the smallest at no less
// than 8 pt. With fonts of 14 and 36 the upper bound is 72/36 = 2 and the lower 8/14. A 10 pt span
// makes the smallest 10, so the lower bound becomes 8/10 = 0.8 and 0.5 is raised to it.
TEST_F(EditorTest, ZoomIsBoundedByTheFontSizes) {
  const ZoomCase cases[] = {
      {"a largest font of 36 allows no more than 2", 36, 3.0, 2.0},
      {"within the bounds", 36, 1.5, 1.5},
      {"a smallest font of 14 no less than 8/14", 36, 0.1, 8.0 / 14.0},
      {"a 10 pt span raises the lower bound", 10, 0.5, 0.8},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.what);
    cRig t;
    t.Text(u"ab").Begin(Tag::kFontBegin, Sized(c.span_size)).Text(u"cd").End(Tag::kFontBegin).Done();
    t.editor.SetZoom(c.asked);
    EXPECT_DOUBLE_EQ(t.editor.Zoom(), c.given);
  }
  // A pinch counts half: from 100 to 200 apart is zoom 1.5, to 20 apart 0.6, and bounded the same.
  Text(u"ab").Begin(Tag::kFontBegin, Sized(36)).Text(u"cd").End(Tag::kFontBegin).Done();
  // Each pinch is set from the distance ratio alone, not multiplied into the current zoom. 200/100
  // = 2 gives 1 + (2 - 1)/2 = 1.5; 20/100 gives 1 + (0.2 - 1)/2 = 0.6; 900/100 gives 5, clamped to
  // 2.
  editor.PinchZoom(100, 200);
  EXPECT_DOUBLE_EQ(editor.Zoom(), 1.5);
  editor.PinchZoom(100, 20);
  EXPECT_DOUBLE_EQ(editor.Zoom(), 0.6);
  editor.PinchZoom(100, 900);
  EXPECT_DOUBLE_EQ(editor.Zoom(), 2.0);
  // At zoom 2, "ab" is drawn at 28 pt, 14 px a character.
  EXPECT_EQ(editor.Lines()[0]->Width(), 2 * 14 + 2 * 36);  // measured at 72 pt: 36 px a character
}

TEST_F(EditorTest, LongTextWrapsAndTheViewFollowsTheCaret) {
  host.width = 91;   // 13 characters: two words a line
  host.height = 56;  // two lines of 28
  std::u16string text;
  for (int i = 0; i < 10; ++i) text += u"word" + std::u16string(1, u'0' + i) + u" ";
  Text(text).Done();
  EXPECT_EQ(editor.LineCount(), 5u);
  EXPECT_EQ(editor.Lines()[1]->Top(), 28);
  for (int i = 0; i < 4; ++i) editor.Key(Editor::kKeyDown, 0, 0);
  EXPECT_EQ(CaretLine(), 4);
  EXPECT_GT(host.scroll, 0);
  const i32 top = editor.Caret().Line()->Top();
  EXPECT_GE(top, host.scroll);
  EXPECT_LT(top + 28, host.scroll + host.height + 1);
  editor.Key(Editor::kKeyPageUp, 0, 0);
  EXPECT_EQ(CaretLine(), 2);
  editor.Key(Editor::kKeyPageUp, 0, 0);
  EXPECT_EQ(CaretLine(), 0);
  EXPECT_EQ(host.scroll, 0);
}

TEST_F(EditorTest, UndoAndRedoAcrossAFormattingChange) {
  Done();
  Type(u"abc");  // one step
  editor.SelectInLine(1, 2, 0);
  editor.ApplyFormat(Tag(Tag::kBlockBegin, sAttributes{}, Request(sFont::kBold)));
  EXPECT_EQ(Bold(), ".B.");
  // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y both redo. The typed "abc" and the format are separate
  // steps.
  EXPECT_TRUE(editor.Key(Editor::kKeyZ, 26, kCtrl));
  EXPECT_EQ(Plain(), u"abc");
  EXPECT_EQ(Bold(), "...");
  EXPECT_EQ(LiveTags(), 0u);
  EXPECT_TRUE(editor.Key(Editor::kKeyZ, 26, kCtrl | kShift));
  EXPECT_EQ(Bold(), ".B.");
  EXPECT_EQ(editor.Caret().Pointer(), 1u);  // where the format left it
  EXPECT_TRUE(editor.Key(Editor::kKeyZ, 26, kCtrl));
  EXPECT_TRUE(editor.Key(Editor::kKeyZ, 26, kCtrl));
  EXPECT_EQ(Plain(), u"");  // the typing was one step
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_TRUE(editor.Key(Editor::kKeyY, 25, kCtrl));
  EXPECT_EQ(Plain(), u"abc");
  EXPECT_EQ(editor.Caret().Pointer(), 3u);  // the caret as the undo found it
  EXPECT_TRUE(editor.Key(Editor::kKeyY, 25, kCtrl));
  EXPECT_EQ(Bold(), ".B.");
  EXPECT_FALSE(editor.CanRedo());
  // A new edit after an undo drops what could be redone.
  EXPECT_EQ(editor.Undo(), 0);
  Type(u"x");
  EXPECT_FALSE(editor.CanRedo());
}

// Caret 8 is 'e'. The three Deletes remove 'e', then 'f', then the end tag along with 'g'. Three
// undos bring back the text, both tags as a matched pair, and the caret at 8.
TEST_F(EditorTest, UndoRestoresTagsAndPairsAfterADeletion) {
  Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cdef").End(Tag::kBoldBegin).Text(u"gh").Done(8);
  editor.Key(Editor::kKeyDelete, 0, 0);
  editor.Key(Editor::kKeyDelete, 0, 0);
  editor.Key(Editor::kKeyDelete, 0, 0);  // 'e', 'f', the end tag with 'g'
  EXPECT_EQ(Plain(), u"abcdh");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(editor.Undo(), 0);
  EXPECT_EQ(Plain(), u"abcdefgh");
  EXPECT_EQ(Bold(), "..BBBB..");
  EXPECT_EQ(LiveTags(), 2u);
  EXPECT_TRUE(editor.Buffer().TagAt(2)->IsPairedBegin());
  EXPECT_EQ(editor.Caret().Pointer(), 8u);
}

// Each Enter counts as its own step; of 150, at least 100 can be undone, and once none is left
// Undo reports kNotFound.
TEST_F(EditorTest, UndoKeepsAtLeastAHundredSteps) {
  Done();
  for (int i = 0; i < 150; ++i) editor.Key(Editor::kKeyEnter, 13, 0);
  EXPECT_EQ(Plain().size(), 150u);
  int steps = 0;
  while (editor.CanUndo()) {
    ASSERT_EQ(editor.Undo(), 0);
    ++steps;
  }
  EXPECT_GE(steps, 100);
  EXPECT_EQ(Plain().size(), 150u - static_cast<size_t>(steps));
  EXPECT_EQ(editor.Undo(), rc::kNotFound);
}

// The clipboard text repeats a 17-unit line until it reaches 1 << 20 units, which takes 61,681
// lines, so the paste must yield more than 60,000 lines. It lands between the brackets, the caret
// ends after it, and one Undo removes it all.
TEST_F(EditorTest, AMegabytePasteLandsWhole) {
  Text(u"[]").Done(1);
  std::u16string big;
  big.reserve(1 << 20);
  while (big.size() < (1u << 20)) big += u"word words wordy\n";
  clipboard.SetText(big);
  EXPECT_EQ(editor.PasteText(), static_cast<i32>(big.size()));
  const std::u16string plain = Plain();
  ASSERT_EQ(plain.size(), big.size() + 2);
  EXPECT_EQ(plain.substr(1, big.size()), big);
  EXPECT_EQ(editor.Caret().Pointer(), big.size() + 1);
  EXPECT_GT(editor.LineCount(), 60000u);
  EXPECT_EQ(editor.Undo(), 0);
  EXPECT_EQ(Plain(), u"[]");
}

TEST_F(EditorTest, PaintHighlightsTheSelection) {
  Text(u"abc\ndef").Done();
  editor.SelectInLine(1, 3, 0);
  editor.SelectionEnd().Set(editor.LineAt(1), 2, 14);
  // An empty canvas is enough, because the fake measurer records each drawn line with its
  // highlight.
  class cCanvas : public cTextCanvas {
  } canvas;
  editor.Paint(canvas);
  ASSERT_EQ(measurer.drawn.size(), 2u);
  EXPECT_EQ(measurer.drawn[0].highlight.left, 7);
  EXPECT_EQ(measurer.drawn[0].highlight.width, 21 - 7);  // to the line's end
  EXPECT_EQ(measurer.drawn[1].highlight.left, 0);
  EXPECT_EQ(measurer.drawn[1].highlight.width, 15);
  i32 x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(editor.Caret().FromPointer(5), 0);
  ASSERT_TRUE(editor.CaretRect(x, y, w, h));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 28);
  EXPECT_EQ(w, 3);
}

}  // namespace

namespace {

// Counts what is measured, to tell a partial layout from a whole one.
class cCountingMeasurer : public cFakeMeasurer {
 public:
  // Each call is counted before the width is delegated, so runs measures how much text a layout
  // pass touched.
  i32 RunWidth(std::u16string_view text, const sAttributes& attributes) override {
    ++runs;
    return cFakeMeasurer::RunWidth(text, attributes);
  }
  int runs = 0;
};

// Everything a layout decides, line by line, and where the tags were recorded.
std::string LayoutOf(Editor& editor) {
  std::string out;
  for (const auto& line : editor.Lines()) {
    const sAttributes& a = line->StartAttributes();
    out += std::to_string(line->First()) + "+" + std::to_string(line->Length()) + " top " +
           std::to_string(line->Top()) + " h " + std::to_string(line->Height()) + " b " +
           std::to_string(line->Baseline()) + " w " + std::to_string(line->Width()) + " sizes " +
           std::to_string(line->SmallestSize()) + "-" + std::to_string(line->LargestSize()) + " start " +
           std::to_string(a.font.size) + "/" + std::to_string(a.font.style) + "\n";
  }
  const cTagStringBuf& buf = editor.Buffer();
  for (size_t p = 0; p < buf.Length(); ++p) {
    if (const Tag* tag = buf.TagAt(p)) {
      out += "tag " + std::to_string(p) + " x " + std::to_string(tag->Position()) + " saved " +
             std::to_string(tag->Saved().font.size) + "/" + std::to_string(tag->Saved().font.style) + "\n";
    }
  }
  out += "height " + std::to_string(editor.ContentHeight()) + " sizes " + std::to_string(editor.SmallestFontSize()) +
         "-" + std::to_string(editor.LargestFontSize());
  return out;
}

// Six paragraphs each hold a font span of 10, 15, ... 35 pt and wrap at 20 characters; a bold span
// opens in the second paragraph's tail and closes in the fourth. After each edit the incremental
// layout is serialised, then the whole document is laid out again and the two must match.
TEST(TextEditLayout, LayingOutFromTheChangedParagraphGivesTheWholeLayout) {
  cCountingMeasurer measurer;
  cFakeHost host;
  host.width = 140;  // 20 characters at 14 pt
  cFakeClipboard clipboard;
  Editor editor(measurer, host);
  editor.SetClipboard(&clipboard);
  cTagStringBuf& buf = editor.Buffer();
  for (int i = 0; i < 6; ++i) {
    (void)buf.AppendTag(buf.NewTag(Tag::kFontBegin, sAttributes{},
                                   Sized(10 + 5 * i) /* none the document's 14: that tag would go as redundant */)
                            .View());
    buf.Append(u"paragraph " + std::u16string(1, u'0' + i) + u" with some words to wrap");
    (void)buf.AppendEndTag(buf.NewTag(Tag::kFontEnd, sAttributes{}, sAttributes{}).View());
    buf.Append(u" and more\n");
    // A bold span from the second paragraph into the fourth.
    if (i == 1) {
      buf.Append(u"bold ");
      (void)buf.AppendTag(buf.NewTag(Tag::kBoldBegin, sAttributes{}, Style(sFont::kBold)).View());
      buf.Append(u"from here\n");
    }
    if (i == 3) {
      buf.Append(u"to here");
      (void)buf.AppendEndTag(buf.NewTag(Tag::kBoldEnd, sAttributes{}, sAttributes{}).View());
      buf.Append(u" and back\n");
    }
  }
  editor.Relayout();
  ASSERT_GT(editor.LineCount(), 12u);
  // Twenty units from the end lies six units before the last font end tag, inside the last
  // paragraph's words.
  const size_t last_paragraph = editor.Buffer().Length() - 20;
  struct sEdit {
    const char* what;
    std::function<void()> run;
  };
  auto caret = [&](size_t p) { ASSERT_EQ(editor.Caret().FromPointer(p), 0); };
  const sEdit edits[] = {
      {"typing in the last paragraph",
       [&] {
         caret(last_paragraph);
         editor.TypeText(u"x");
       }},
      {"typing in the first",
       [&] {
         caret(6);
         editor.TypeText(u"yy yy");
       }},
      {"Enter in the middle",
       [&] {
         caret(80);
         editor.Key(Editor::kKeyEnter, 13, 0);
       }},
      {"Backspace joining two paragraphs",
       [&] {
         size_t p = 0;
         // p stops one past the third line feed, so the caret starts the fourth paragraph and
         // Backspace joins it to the third.
         for (int feeds = 0; feeds < 3; ++p) feeds += editor.Buffer().Text()[p] == u'\n';
         caret(p);
         editor.Key(Editor::kKeyBackspace, 8, 0);
       }},
      {"a bigger font on a word",
       [&] {
         editor.SelectInLine(4, 9, 5);
         editor.ApplyFormat(Tag(Tag::kBlockBegin, sAttributes{}, Request(0, 40)));
       }},
      {"a bigger font over where a span crossing paragraphs begins",
       [&] {
         size_t p = 0;
         while (editor.Buffer().TagAt(p) == nullptr || editor.Buffer().TagAt(p)->Kind() != Tag::kBoldBegin) ++p;
         // The selection covers three units before the bold begin tag, its four units, and three
         // units after it.
         ASSERT_EQ(editor.Anchor().FromPointer(p - 3), 0);
         ASSERT_EQ(editor.SelectionEnd().FromPointer(p + 7), 0);
         editor.ApplyFormat(Tag(Tag::kBlockBegin, sAttributes{}, Request(0, 40)));
       }},
      {"deleting across paragraphs", [&] { editor.DeleteRange(30, 120); }},
      {"undo", [&] { ASSERT_EQ(editor.Undo(), 0); }},
      {"a paste with line feeds",
       [&] {
         clipboard.SetText(u"one\ntwo three four five six seven\n");
         caret(50);
         editor.PasteText();
       }},
  };
  for (const sEdit& edit : edits) {
    SCOPED_TRACE(edit.what);
    measurer.runs = 0;
    edit.run();
    const int partial_runs = measurer.runs;
    const std::string partial = LayoutOf(editor);
    measurer.runs = 0;
    editor.RelayoutWhole();
    const int whole_runs = measurer.runs;
    EXPECT_EQ(partial, LayoutOf(editor));
    const std::string what = edit.what;
    // Only the two typing edits are held to the cost test: fewer than a third of the whole
    // layout's measured runs.
    if (what == "typing in the last paragraph" || what == "typing in the first") {
      EXPECT_LT(partial_runs * 3, whole_runs);
    }
  }
}

}  // namespace

namespace {

// Records every attribute set and tag kind shown, the link handed to the link editor, and how
// often Activate was called; what IsActive answers can be switched.
class cFakeControls : public cTextFormatControlsBase {
 public:
  i32 ShowAttributes(const cTextEmbeddedData& tag) override {
    shown.push_back(tag.Set());
    kinds.push_back(tag.Kind());
    return 0;
  }
  i32 OpenLinkEditor(const std::u16string& link) override {
    editing = link;
    return 0;
  }
  i32 Activate() override { return ++activated; }
  bool IsActive() const override { return active; }
  std::vector<sAttributes> shown;
  std::vector<i32> kinds;
  std::u16string editing;
  int activated = 0;
  bool active = true;
};

// The caret starts at 2, before the begin tag, and one Right passes the tag and 'c', so the
// controls receive a kBlockBegin carrying bold. End moves out of the span, and the shown style
// loses bold. A click activates the controls once, and CaretRect reports a caret only while they
// are active.
TEST_F(EditorTest, FormatControlsSeeTheAttributesAtTheCaret) {
  cFakeControls controls;
  editor.SetFormatControls(&controls);
  Text(u"ab").Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"cd").End(Tag::kBoldBegin).Text(u"ef").Done(2);
  EXPECT_TRUE(editor.Key(Editor::kKeyRight, 0, 0));  // onto 'd', inside the span
  ASSERT_FALSE(controls.shown.empty());
  EXPECT_EQ(controls.kinds.back(), Tag::kBlockBegin);
  EXPECT_EQ(controls.shown.back().font.style & sFont::kBold, sFont::kBold);
  EXPECT_TRUE(editor.Key(Editor::kKeyEnd, 0, 0));
  EXPECT_EQ(controls.shown.back().font.style & sFont::kBold, 0u);
  editor.Click(3, 5);
  EXPECT_EQ(controls.activated, 1);
  i32 x = 0, y = 0, w = 0, h = 0;
  EXPECT_TRUE(editor.CaretRect(x, y, w, h));
  controls.active = false;  // the text tab has no keyboard focus: no caret
  EXPECT_FALSE(editor.CaretRect(x, y, w, h));
}

TEST_F(EditorTest, EditHyperlinkOpensTheLinkEditor) {
  cFakeControls controls;
  editor.SetFormatControls(&controls);
  Text(u"see ").Begin(Tag::kLinkBegin, Style(sFont::kHyperlink), u"a/b").Text(u"here").End(Tag::kLinkBegin).Done();
  // A move with no button chooses the link the command will edit; over plain text EditHyperlink
  // fails.
  editor.MouseMove(0, 40, 5);
  EXPECT_EQ(editor.RunCommand(Editor::kEditHyperlink), 0);
  EXPECT_EQ(controls.editing, u"a/b");
  editor.MouseMove(0, 10, 5);
  EXPECT_EQ(editor.EditHyperlink(), rc::kFail);

  // The pointer passing elsewhere while the link editor is open does not lose the link; the new
  // address is an edit to save and to undo.
  editor.MouseMove(0, 40, 5);
  ASSERT_EQ(editor.EditHyperlink(), 0);
  editor.MouseMove(0, 10, 5);
  editor.ClearModified();
  editor.SetLinkTarget(u"c/d");
  // The link begin tag sits at buffer index 4, right after "see ".
  const Tag* link = editor.Buffer().TagAt(4);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Link(), u"c/d");
  EXPECT_TRUE(editor.IsModified());
  ASSERT_EQ(editor.Undo(), 0);
  EXPECT_EQ(editor.Buffer().TagAt(4)->Link(), u"a/b");
}

struct UnboldCase {
  const char* name;
  size_t from, to;   // the selection in the one line of "ab<b>two</b>cd"
  const char* bold;  // the bold mask afterwards
};

// A request to clear bold over the first letters, or the whole, of a bold span takes effect: the
// new span goes inside the old one, not around its begin tag.
TEST_F(EditorTest, ClearingBoldAtTheStartOfABoldSpanTakesEffect) {
  // The begin tag takes 2-5, "two" 6-8 and the end tag 9-12. Clearing bold on 6-8, or on 2-8 from
  // before the tag, leaves only 'o' bold. 2-13 clears the whole span with its tags, and 8-9 clears
  // just 'o'.
  const UnboldCase cases[] = {
      {"the first letters", 6, 8, "....B.."},
      {"the first letters, selected from before the tag", 2, 8, "....B.."},
      {"the whole span with its tags", 2, 13, "......."},
      {"the last letter", 8, 9, "..BB..."},
  };
  for (const auto& c : cases) {
    // The fixture's editor is reused: ClearText empties it before each case rebuilds the document.
    editor.ClearText();
    Text(u"ab").Begin(Tag::kBlockBegin, Request(sFont::kBold)).Text(u"two").End(Tag::kBlockBegin).Text(u"cd").Done();
    editor.SelectInLine(c.from, c.to, 0);
    sAttributes none = Request(0);
    Tag request(Tag::kBlockBegin, sAttributes{}, none);
    request.SetStyleBits(sFont::kBold, 0);
    editor.ApplyFormat(request);
    EXPECT_EQ(Bold(), c.bold) << c.name;
  }
}

TEST_F(EditorTest, TheToolbarShowsWhatASelectionStartsWith) {
  cFakeControls controls;
  editor.SetFormatControls(&controls);
  // From caret 6, three Shift+Rights cover "two" and end past the end tag; the controls still show
  // bold, taken from where the selection starts.
  Text(u"ab").Begin(Tag::kBlockBegin, Request(sFont::kBold)).Text(u"two").End(Tag::kBlockBegin).Text(u"cd").Done(6);
  // Shift+Right over the whole bold word: the caret ends past the span's end tag.
  for (int i = 0; i < 3; ++i) editor.Key(Editor::kKeyRight, 0, shift::kShift);
  ASSERT_TRUE(editor.HasSelection());
  ASSERT_FALSE(controls.shown.empty());
  EXPECT_NE(controls.shown.back().font.style & sFont::kBold, 0u);
}

TEST_F(EditorTest, InsertKeyTogglesOverwrite) {
  // In overwrite mode 'x' replaces 'b', and Enter replaces 'c' with a line feed instead of
  // inserting one.
  Text(u"abc").Done(1);
  EXPECT_TRUE(editor.Key(Editor::kKeyInsert, 0, 0));
  EXPECT_FALSE(editor.InsertMode());
  Type(u"x");
  EXPECT_EQ(Plain(), u"axc");
  EXPECT_TRUE(editor.Key(Editor::kKeyEnter, 13, 0));
  EXPECT_EQ(Plain(), u"ax\n");
  EXPECT_TRUE(editor.Key(Editor::kKeyInsert, 0, 0));
  EXPECT_TRUE(editor.InsertMode());
}

TEST_F(EditorTest, AParagraphFormatPutsTheSelectionOnItsOwnLines) {
  // Centring "two" puts line feeds on both sides of it. Its 21 px line in the 700 px view gets an
  // offset of (700 - 21) / 2 = 339.
  Text(u"one two three").Done();
  editor.SelectInLine(4, 7, 0);
  sAttributes centre = Request(0);
  centre.alignment = sAttributes::kAlignCenter;
  editor.ApplyFormat(Tag(Tag::kBlockBegin, sAttributes{}, centre));
  EXPECT_EQ(Plain(), u"one \ntwo\n three");
  ASSERT_EQ(editor.LineCount(), 3u);
  EXPECT_EQ(editor.LineAt(1)->AlignmentOffset(700), (700 - 21) / 2);
  std::u16string html;
  editor.GetHtml(html);
  EXPECT_EQ(html, u"one <p style=\"align:center\">two</p> three");
}

TEST_F(EditorTest, RemoveFormattingTakesTheSpansInsideTheSelection) {
  Text(u"ab")
      .Begin(Tag::kBoldBegin, Style(sFont::kBold))
      .Text(u"cd")
      .End(Tag::kBoldBegin)
      .Begin(Tag::kItalicBegin, Style(sFont::kItalic))
      .Text(u"ef")
      .End(Tag::kItalicBegin)
      .Done();
  // Bold begin 2-5, "cd" 6-7, bold end 8-11, italic begin 12-15, "ef" 16-17. Selecting 6-18 covers
  // both spans, so both tag pairs go and only the six letters remain; Undo restores all four tags.
  editor.SelectInLine(6, 18, 0);  // "cd" through "ef"
  EXPECT_TRUE(editor.CommandEnabled(Editor::kRemoveFormatting));
  EXPECT_EQ(editor.RunCommand(Editor::kRemoveFormatting), 0);
  EXPECT_EQ(LiveTags(), 0u);
  EXPECT_EQ(editor.Buffer().Content(), u"abcdef");
  EXPECT_EQ(editor.Undo(), 0);
  EXPECT_EQ(LiveTags(), 4u);

  // A span that begins before the range is not touched.
  cRig t;
  // The span begins at 0, before the selection at 6-8, so it keeps both its tags.
  t.Begin(Tag::kBoldBegin, Style(sFont::kBold)).Text(u"abcd").End(Tag::kBoldBegin).Done();
  t.editor.SelectInLine(6, 8, 0);
  t.editor.RemoveFormattingCommand();
  EXPECT_EQ(t.LiveTags(), 2u);
}

TEST_F(EditorTest, SourceParseAndInsertHtml) {
  // Reparse fails until a source is set, then returns its length (5 for "hello"); setting the
  // source alone marks the editor modified.
  EXPECT_EQ(editor.Reparse(), rc::kFail);  // nothing loaded yet
  editor.SetSource(u"hello");
  EXPECT_TRUE(editor.IsModified());
  EXPECT_EQ(editor.Reparse(), 5);
  editor.Relayout();
  EXPECT_EQ(Plain(), u"hello");
  ASSERT_EQ(editor.Caret().FromPointer(0), 0);
  // The base reads no markup: only the document's wrapping is taken off.
  EXPECT_EQ(editor.InsertHtml(u"<HTML><Body style=\"x\">a<b>c</body></html>", 0), 5);
  EXPECT_EQ(Plain(), u"a<b>chello");
  EXPECT_EQ(editor.Caret().Pointer(), 0u);
  editor.ClearText();
  EXPECT_EQ(Plain(), u"");
  EXPECT_EQ(editor.LineCount(), 1u);
  EXPECT_EQ(editor.Reparse(), 0);  // the source is empty now
}

}  // namespace

namespace {

// "ab" <b>"cd"</b> "ef" <i>"gh"</i>: the tags stand at 2, 8, 14 and 20.
class TagSearchTest : public EditorTest {
 protected:
  // The document is rebuilt before each test; a kBlockBegin carrying bold serves as the bold span.
  void SetUp() override {
    Text(u"ab").Begin(Tag::kBlockBegin, Request(sFont::kBold)).Text(u"cd").End(Tag::kBlockBegin);
    Text(u"ef").Begin(Tag::kItalicBegin, Request(sFont::kItalic)).Text(u"gh").End(Tag::kItalicBegin).Done();
  }
};

}  // namespace

TEST_F(TagSearchTest, ForwardSearchesStopOnTheTagAndApplyIt) {
  // ScanAttributes is seeded from the buffer's attributes at 0 before scanning. NextTag moves the
  // position onto the next tag and applies that tag to them.
  editor.Buffer().SetPosition(0);
  editor.ScanAttributes() = editor.Buffer().Attributes();
  Tag* tag = nullptr;
  ASSERT_EQ(editor.NextTag(tag), 0);
  EXPECT_EQ(tag->Kind(), Tag::kBlockBegin);
  EXPECT_EQ(editor.Buffer().Position(), 2u);
  EXPECT_NE(editor.ScanAttributes().font.style & sFont::kBold, 0u);
  // Left on the ESC, the same tag is found again; the kind search steps past it.
  ASSERT_EQ(editor.NextTag(tag), 0);
  EXPECT_EQ(editor.Buffer().Position(), 2u);
  ASSERT_EQ(editor.FindTagForward(tag, Tag::kItalicBegin), 0);
  EXPECT_EQ(editor.Buffer().Position(), 14u);
  EXPECT_EQ(editor.ScanAttributes().font.style & sFont::kBold, 0u) << "the bold end was applied on the way";

  size_t at = 0;
  editor.Buffer().SetPosition(0);
  const Tag* bold = editor.Buffer().TagAt(2);
  // FindEndPartner reports the index of the matching end, 8 for the bold begin at 2, without
  // moving the position; FindBeginPartner for the italic end at 20 gives 14.
  ASSERT_EQ(editor.FindEndPartner(at, *bold), 0);
  EXPECT_EQ(at, 8u);
  EXPECT_EQ(editor.Buffer().Position(), 0u) << "the position is kept";
  editor.Buffer().SetPosition(editor.Buffer().Length());
  ASSERT_EQ(editor.FindBeginPartner(at, *editor.Buffer().TagAt(20)), 0);
  EXPECT_EQ(at, 14u);

  // Nothing further on.
  editor.Buffer().SetPosition(21);
  EXPECT_EQ(editor.NextTag(tag), static_cast<i32>(rc::kNotFound));
  editor.Buffer().SetPosition(0);
  EXPECT_EQ(editor.FindTagForward(tag, Tag::kLinkBegin), static_cast<i32>(rc::kNotFound));
  editor.Buffer().SetPosition(10);
  EXPECT_EQ(editor.FindEndPartner(at, *bold), static_cast<i32>(rc::kNotFound)) << "its end lies behind";
  cTextLineBase* line = nullptr;
  EXPECT_EQ(editor.LineAtPointer(line, 5), 0);
  EXPECT_EQ(editor.LineAtPointer(line, 1000), static_cast<i32>(rc::kNotFound));
}

struct WrappingCase {
  const char* name;
  size_t from, to;  // the selection, as indices in the one line
  i32 kind;
  bool found;
};

// A wrapping tag must enclose exactly the selection, either the text alone or the text together
// with both tags. 6-8 and 2-12 match the bold pair, while 6-7 and 6-13 do not, and the kind must
// match as well.
TEST_F(TagSearchTest, TheWrappingSpanIsTheOneAroundExactlyTheSelection) {
  const WrappingCase cases[] = {
      {"the bold text alone", 6, 8, Tag::kBlockBegin, true},
      {"the bold text with its tags", 2, 12, Tag::kBlockBegin, true},
      {"the italic text", 18, 20, Tag::kItalicBegin, true},
      {"half of the bold text", 6, 7, Tag::kBlockBegin, false},
      {"bold text and more", 6, 13, Tag::kBlockBegin, false},
      {"another kind", 6, 8, Tag::kItalicBegin, false},
  };
  for (const auto& c : cases) {
    editor.SelectInLine(c.from, c.to, 0);
    Tag* tag = nullptr;
    EXPECT_EQ(Succeeded(editor.FindWrappingTag(tag, c.kind)), c.found) << c.name;
    if (c.found && tag != nullptr) {
      EXPECT_EQ(tag->Kind(), c.kind) << c.name;
    }
  }
  editor.ClearSelection();
  Tag* tag = nullptr;
  EXPECT_EQ(editor.FindWrappingTag(tag, Tag::kBlockBegin), static_cast<i32>(rc::kNotFound)) << "no selection";
}

TEST_F(EditorTest, InputMethodsSeeTheParagraphAndReplaceAroundTheCaret) {
  Text(u"first\nsec").Begin(Tag::kBlockBegin, Request(sFont::kBold)).Text(u"on").End(Tag::kBlockBegin).Text(u"d x");
  Done();
  // Indices: "first\n" 0-5, "sec" 6-8, bold begin 9-12, "on" 13-14, bold end 15-18, "d x" 19-21,
  // so the caret goes to 20, before " x".
  const size_t after_second = editor.Buffer().Length() - 2;  // before " x"
  ASSERT_EQ(editor.Caret().FromPointer(after_second), 0);
  std::u16string text;
  size_t caret = 0, anchor = 0;
  editor.SurroundingText(text, caret, anchor);
  EXPECT_EQ(text, u"second x") << "the paragraph, without the tags";
  // Offsets count characters of the paragraph without its tags, so the caret sits at 6, after
  // "second"; with no selection the anchor equals it.
  EXPECT_EQ(caret, 6u);
  EXPECT_EQ(anchor, 6u);

  // An input method corrects the last three characters ("ond", across the bold end).
  editor.DeleteAroundCaret(-3, 3);
  editor.TypeText(u"0nd");
  EXPECT_EQ(Plain(), u"first\nsec0nd x");
  ASSERT_EQ(editor.Undo(), 0);
  EXPECT_EQ(Plain(), u"first\nsecond x") << "the correction is one undo step";

  sFont font;
  // CaretFont fills in the font at the caret; its size must equal the buffer's current attribute
  // size.
  ASSERT_TRUE(editor.CaretFont(font));
  EXPECT_EQ(font.size, editor.Buffer().Attributes().font.size);
}
