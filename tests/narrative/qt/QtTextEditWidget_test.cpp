/*
 * Drives a shown, focused cQtTextEditWidget through real Qt key, mouse, wheel, input-method and
 * clipboard events, then checks the result through the engine behind it: plain text and HTML read
 * back from Editor(), and its caret, selection, zoom and undo state. The fixture's SetUp runs in a
 * fixed order: the application exists, the shared clipboard is emptied, the window is shown and
 * active, focus is set, and only then is the text laid out. The small helpers wrap steps the tests
 * repeat, such as typing a key several times, bolding the selection or sending an input-method
 * commit. The last test checks cQtTextClipboard by itself, with no widget.
 */
#include "narrative/qt/QtTextEditWidget.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "support/QtApp.h"

namespace {

using Editor = cTextEditBase;
using Tag = cTextEmbeddedData;

// A shown, focused editor with its text laid out to the viewport.
class QtTextEditWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    // The clipboard is shared by the whole process, so a copy left by an earlier test would
    // otherwise be pasted here.
    QGuiApplication::clipboard()->clear();
    widget.resize(420, 240);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.activateWindow();
    // Immediate offscreen; on a display server it comes with the window manager's answer.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    // Focus is requested only after the window is active, so the key clicks the tests send reach a
    // focused widget.
    widget.setFocus();
    // This comes after show() and resize(), so the layout is made for the shown viewport size.
    widget.TextLoaded();
  }

  // The return code is dropped, so a failed read shows up as a wrong string in the comparison
  // rather than as an error.
  std::u16string Plain() {
    std::u16string out;
    (void)widget.Editor().GetPlainText(out);
    return out;
  }
  std::u16string Html() {
    std::u16string out;
    (void)widget.Editor().GetHtml(out);
    return out;
  }
  // The search resumes one past each hit, so overlapping matches count: "aaa" holds "aa" twice. An
  // empty `what` matches at every position, text.size() + 1 times.
  static size_t Count(const std::u16string& text, std::u16string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  void Keys(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&widget, key, modifiers);
  }
  // Applies a block-begin tag to the selection. Its first attributes are the defaults and its
  // second are `set`, where family, size and alignment are cleared and the style is bold. The
  // tests then see the result only as the word "bold" in the HTML.
  void Bold() {
    sAttributes set;
    set.font.family.clear();
    set.font.size = 0;
    set.font.style = sFont::kBold;
    set.alignment = sAttributes::kAlignNone;
    widget.Editor().ApplyFormat(Tag(Tag::kBlockBegin, sAttributes{}, set));
  }
  // With an empty commit and a non-empty preedit, the event starts a composition that is not yet
  // part of the text; a commit with no preedit ends it.
  void Commit(const QString& commit, const QString& preedit = {}) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(&widget, &event);
  }

  // The application exists before the widget is made.
  bool app_ready_ = (EnsureQtApp(), true);
  // Members initialize in declaration order, so app_ready_ above makes sure the QApplication
  // exists before this QWidget is constructed.
  cQtTextEditWidget widget;
};

// Trace: "Day one", three Backspaces give "Day ", "two" gives "Day two", and Home then "> " gives
// "> Day two".
TEST_F(QtTextEditWidgetTest, TypedKeysReachTheText) {
  QTest::keyClicks(&widget, "Day one");
  EXPECT_EQ(Plain(), u"Day one");
  Keys(Qt::Key_Backspace, 3);
  QTest::keyClicks(&widget, "two");
  Keys(Qt::Key_Home, 1);
  QTest::keyClicks(&widget, "> ");
  EXPECT_EQ(Plain(), u"> Day two");
  // Ctrl+Left goes by word, Shift+End selects to the line end, typing replaces it.
  Keys(Qt::Key_End, 1);
  // From the end, Ctrl+Left stops at the start of "two", Shift+End selects "two", and typing "2"
  // replaces it.
  Keys(Qt::Key_Left, 1, Qt::ControlModifier);
  Keys(Qt::Key_End, 1, Qt::ShiftModifier);
  QTest::keyClicks(&widget, "2");
  EXPECT_EQ(Plain(), u"> Day 2");
}

TEST_F(QtTextEditWidgetTest, CopyCarriesTextAndHtmlAndPasteKeepsTheFormatting) {
  QTest::keyClicks(&widget, "hello world");
  // Five Shift+Left from the end select "world", which Bold() then formats.
  Keys(Qt::Key_Left, 5, Qt::ShiftModifier);
  ASSERT_TRUE(widget.Editor().HasSelection());
  Bold();
  ASSERT_EQ(Count(Html(), u"bold"), 1u);

  Keys(Qt::Key_End, 1);
  // The selection starts in the plain "hello " and ends in the bold "world", so the copied HTML
  // has to carry a bold part.
  Keys(Qt::Key_Left, 7, Qt::ShiftModifier);  // "o world": half plain, half bold
  QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QStringLiteral("o world"));
  ASSERT_TRUE(data->hasHtml());
  EXPECT_TRUE(data->html().contains(QStringLiteral("world"))) << data->html().toStdString();
  EXPECT_TRUE(data->html().contains(QStringLiteral("bold"))) << data->html().toStdString();
  EXPECT_FALSE(widget.Editor().HasSelection()) << "copying clears the shown selection";

  Keys(Qt::Key_End, 1);
  QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
  // Two pastes at the end append "o world" twice. "bold" counts 2: once for the original word and
  // once for the first paste.
  EXPECT_EQ(Plain(), u"hello worldo worldo world");
  // The first paste keeps the formatting, the second is plain text (the engine's rule).
  EXPECT_EQ(Count(Html(), u"bold"), 2u) << QString::fromStdU16String(Html()).toStdString();

  // Text another program put there is pasted as text.
  QGuiApplication::clipboard()->setText(QStringLiteral("!"));
  // setText puts only plain text on the clipboard, so the paste takes the plain-text path and adds
  // "!" at the caret.
  QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Plain(), u"hello worldo worldo world!");
}

TEST_F(QtTextEditWidgetTest, InputMethodCommitsLandAsTextAndPreeditWaits) {
  QTest::keyClicks(&widget, "caf");
  // Preedit "e" with no commit: the engine text stays "caf" while the widget holds the
  // composition.
  Commit({}, QStringLiteral("e"));
  EXPECT_EQ(Plain(), u"caf") << "a composition is not in the text";
  EXPECT_EQ(widget.PreeditText(), QStringLiteral("e"));
  // Committing "é" with an empty preedit replaces the composition, and the preedit is cleared.
  Commit(QStringLiteral("\u00e9"));
  EXPECT_TRUE(widget.PreeditText().isEmpty());
  // U+1F600 lies outside the BMP, so in UTF-16 it is a surrogate pair of two code units.
  Commit(QString::fromUtf16(u" \U0001F600"));
  EXPECT_EQ(Plain(), u"caf\u00e9 \U0001F600");
  // The emoji is one caret step: one Backspace takes both halves of it.
  Keys(Qt::Key_Backspace, 1);
  EXPECT_EQ(Plain(), u"caf\u00e9 ");

  // The input method places its window at the caret, which moves on with the text.
  const QRect before = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  QTest::keyClicks(&widget, "www");
  const QRect after = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_FALSE(before.isEmpty());
  EXPECT_GT(after.left(), before.left());
  // Without this attribute Qt delivers no input-method events to the widget.
  EXPECT_TRUE(widget.testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(QtTextEditWidgetTest, AnInputMethodReplacesWhatItCommittedBefore) {
  QTest::keyClicks(&widget, "naive");
  EXPECT_EQ(widget.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("naive"));
  // The cursor position is counted in UTF-16 units from the start of the text: after "naive" it is
  // 5.
  EXPECT_EQ(widget.inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);
  Keys(Qt::Key_Left, 2);
  EXPECT_EQ(widget.inputMethodQuery(Qt::ImTextBeforeCursor).toString(), QStringLiteral("nai"));
  // The 'i' before the caret becomes an i with diaeresis.
  QInputMethodEvent event(QString(), {});
  // Commit "ï" with replaceFrom -1 and length 1: the caret stands at 3 after "nai", so the unit at
  // index 2 ('i') is replaced, giving "naïve".
  event.setCommitString(QStringLiteral("\u00ef"), -1, 1);
  QApplication::sendEvent(&widget, &event);
  EXPECT_EQ(Plain(), u"na\u00efve");
}

// The last five characters, "rrows", are selected. Narrowing the widget to 120 px rewraps the
// line, and the copy must still give those same characters.
TEST_F(QtTextEditWidgetTest, ASelectionSurvivesAResize) {
  QTest::keyClicks(&widget, "a few words that wrap when the window narrows");
  Keys(Qt::Key_Left, 5, Qt::ShiftModifier);
  ASSERT_TRUE(widget.Editor().HasSelection());
  widget.resize(120, 240);
  QApplication::processEvents();
  ASSERT_TRUE(widget.Editor().HasSelection());
  QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("rrows"));
}

// "abc", then Left and Shift+Left, selects "b" for Bold().
TEST_F(QtTextEditWidgetTest, UndoAndRedoAcrossAFormattingChange) {
  QTest::keyClicks(&widget, "abc");
  Keys(Qt::Key_Left, 1);
  Keys(Qt::Key_Left, 1, Qt::ShiftModifier);
  Bold();
  const std::u16string bold = Html();
  ASSERT_EQ(Count(bold, u"bold"), 1u);

  // The first Ctrl+Z undoes only the formatting; the text stays.
  QTest::keyClick(&widget, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Plain(), u"abc");
  EXPECT_EQ(Count(Html(), u"bold"), 0u);
  // Redo restores the exact HTML captured after bolding.
  QTest::keyClick(&widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Html(), bold);
  QTest::keyClick(&widget, Qt::Key_Z, Qt::ControlModifier);
  // Two more undos remove the bold and then the typed "abc". Because the typing is a single step,
  // the text ends up empty.
  QTest::keyClick(&widget, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Plain(), u"") << "the typed run is one step";
  // Ctrl+Y is a second redo key: it brings back the typed run.
  QTest::keyClick(&widget, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Plain(), u"abc");
}

TEST_F(QtTextEditWidgetTest, AClickPlacesTheCaretAndADragSelects) {
  QTest::keyClicks(&widget, "abcdefghij");
  const QRect end = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The caret rectangle at the end of the line gives a y inside that line for the clicks below.
  const int middle = end.center().y();
  // Near the left edge: the caret goes before the first character.
  QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, QPoint(1, middle));
  // Pointer() is the caret's position in the buffer; 0 is before the first character.
  EXPECT_EQ(widget.Editor().Caret().Pointer(), 0u);
  QTest::keyClicks(&widget, "X");
  EXPECT_EQ(Plain(), u"Xabcdefghij");

  // Past the end of the line: after its last character.
  QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, QPoint(400, middle));
  QTest::keyClicks(&widget, "Y");
  EXPECT_EQ(Plain(), u"XabcdefghijY");

  // Press at the start, drag to the end: the whole line is selected, and typing replaces it.
  QTest::mousePress(widget.viewport(), Qt::LeftButton, {}, QPoint(1, middle));
  // The move is built by hand so that its buttons carry LeftButton while no button changes, which
  // makes it a drag from the press.
  QMouseEvent move(QEvent::MouseMove, QPointF(400, middle), widget.viewport()->mapToGlobal(QPointF(400, middle)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget.viewport(), &move);
  QTest::mouseRelease(widget.viewport(), Qt::LeftButton, {}, QPoint(400, middle));
  ASSERT_TRUE(widget.Editor().HasSelection());
  QTest::keyClicks(&widget, "Z");
  // The drag covers all of "XabcdefghijY", so typing "Z" replaces the whole line.
  EXPECT_EQ(Plain(), u"Z");
}

// The text and the caret are drawn where the caret rectangle says, also once the view has scrolled
// down to follow the caret.
TEST_F(QtTextEditWidgetTest, PaintsTextAndCaretInTheScrolledView) {
  // Focus is required, or the typed lines would not reach the editor.
  ASSERT_TRUE(widget.hasFocus());
  // Thirty-one lines of "MMMM" are taller than the 240 px widget, so the view has to scroll to
  // keep the caret shown.
  for (int i = 0; i < 30; ++i) {
    QTest::keyClicks(&widget, "MMMM");
    Keys(Qt::Key_Return, 1);
  }
  QTest::keyClicks(&widget, "MMMM");
  EXPECT_GT(widget.verticalScrollBar()->value(), 0) << "the view follows the caret down";
  // inputMethodQuery answers in widget coordinates; subtracting the viewport's offset gives
  // coordinates in the grabbed viewport image.
  const QRect caret = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-widget.viewport()->pos());
  ASSERT_TRUE(widget.viewport()->rect().contains(caret)) << "the caret is in view";
  const QImage image = widget.viewport()->grab().toImage();
  const QColor text = widget.palette().color(QPalette::Text);
  // The caret is drawn in the palette's text colour, so its centre pixel must match that colour
  // exactly.
  EXPECT_EQ(image.pixelColor(caret.center()), text) << "the caret";
  // Counts dark pixels (lightness below 128) in the caret's rows, from x 0 up to two pixels before
  // the caret's left edge, so the caret itself is not counted.
  int ink = 0;  // the last line's "MMMM", left of the caret
  for (int x = 0; x < caret.left() - 1; ++x)
    for (int y = caret.top(); y <= caret.bottom(); ++y)
      if (image.pixelColor(x, y).lightness() < 128) ++ink;
  EXPECT_GT(ink, 10);
}

// The wheel scrolls; with Ctrl it zooms, within the engine's bounds.
TEST_F(QtTextEditWidgetTest, WheelScrollsAndCtrlWheelZooms) {
  // Forty empty lines make the document taller than the view, and setting the scroll bar to 0
  // afterwards leaves room to scroll down.
  for (int i = 0; i < 40; ++i) Keys(Qt::Key_Return, 1);
  widget.verticalScrollBar()->setValue(0);
  // The angle delta is (0, delta): -120 is one notch down and +120 one notch up, sent to the
  // viewport as a wheel would be.
  auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(50, 50);
    QWheelEvent event(at, widget.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.viewport(), &event);
  };
  wheel(-120, Qt::NoModifier);
  EXPECT_GT(widget.verticalScrollBar()->value(), 0);
  const double zoom = widget.Editor().Zoom();
  wheel(120, Qt::ControlModifier);
  EXPECT_GT(widget.Editor().Zoom(), zoom);
  // Sixty more zoom-in notches must stop at the bound: the largest font size times the zoom stays
  // at or below 72, within 1e-9 for rounding.
  for (int i = 0; i < 60; ++i) wheel(120, Qt::ControlModifier);
  EXPECT_LE(widget.Editor().LargestFontSize() * widget.Editor().Zoom(), 72.0 + 1e-9);
}

// The right click makes the menu; the tests read it back through ContextMenu().
TEST_F(QtTextEditWidgetTest, TheContextMenuRunsTheEngineCommands) {
  QTest::keyClicks(&widget, "word");
  const QRect caret = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  QTest::mouseClick(widget.viewport(), Qt::RightButton, {}, QPoint(5, caret.center().y()));
  QMenu* menu = widget.ContextMenu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  // There is one action per engine command, and each action sits at its eCommand index, so the
  // menu order has to follow the enum.
  ASSERT_EQ(actions.size(), Editor::kCommandCount);
  auto action = [&](Editor::eCommand c) { return actions[c]; };
  EXPECT_EQ(action(Editor::kCopy)->text(), QStringLiteral("Copy"));
  EXPECT_FALSE(action(Editor::kCopy)->isEnabled()) << "nothing selected";
  EXPECT_TRUE(action(Editor::kUndo)->isEnabled());
  EXPECT_FALSE(action(Editor::kRedo)->isEnabled());
  action(Editor::kSelectAll)->trigger();
  EXPECT_TRUE(widget.Editor().HasSelection());
  // After typing "word", one Undo empties the text, so Select All did not add an undo step of its
  // own.
  action(Editor::kUndo)->trigger();
  EXPECT_EQ(Plain(), u"");
}

// Selecting offers the text as the X11 primary selection; the middle button pastes it.
TEST_F(QtTextEditWidgetTest, PrimarySelectionWhereThePlatformHasOne) {
  // Clipboards that support no selection skip the test instead of failing it.
  if (!QGuiApplication::clipboard()->supportsSelection())
    GTEST_SKIP() << "this platform (" << QGuiApplication::platformName().toStdString() << ") has no primary selection";
  QTest::keyClicks(&widget, "one two");
  Keys(Qt::Key_Left, 3, Qt::ShiftModifier);
  // A keyboard selection alone is enough to put "two" in the primary selection.
  EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("two"));
  Keys(Qt::Key_End, 1);
  const QRect caret = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // End clears the shown selection, but the primary selection still holds "two". The middle click
  // past the line end pastes it there.
  QTest::mouseClick(widget.viewport(), Qt::MiddleButton, {}, QPoint(400, caret.center().y()));
  EXPECT_EQ(Plain(), u"one twotwo");
}

// SetHtml takes the HTML and its plain-text form. Both can be read back separately, and each read
// returns rc::kOk or rc::kFail.
TEST(QtTextClipboard, HtmlAndTextTravelTogether) {
  EnsureQtApp();
  cQtTextClipboard clipboard;
  ASSERT_EQ(clipboard.SetHtml(u"<b>Zürich</b>", u"Zürich"), rc::kOk);
  std::u16string text, html;
  EXPECT_TRUE(clipboard.HasText());
  EXPECT_EQ(clipboard.GetText(text), rc::kOk);
  EXPECT_EQ(text, u"Zürich");
  EXPECT_EQ(clipboard.GetHtml(html), rc::kOk);
  EXPECT_EQ(html, u"<b>Zürich</b>");
  // Plain text replaces both; no stale HTML is left to paste.
  ASSERT_EQ(clipboard.SetText(u"plain"), rc::kOk);
  // After SetText, the HTML read fails, so an earlier HTML copy cannot be pasted over newer plain
  // text.
  EXPECT_EQ(clipboard.GetHtml(html), rc::kFail);
  EXPECT_EQ(clipboard.GetText(text), rc::kOk);
  EXPECT_EQ(text, u"plain");
  // Read as text only, HTML is never offered.
  ASSERT_EQ(clipboard.SetHtml(u"<i>x</i>", u"x"), rc::kOk);
  // Built with QClipboard::Clipboard and false, this reader refuses HTML even though HTML was just
  // set.
  cQtTextClipboard text_only(QClipboard::Clipboard, false);
  EXPECT_EQ(text_only.GetHtml(html), rc::kFail);
  // Clearing the system clipboard shows through the object made earlier, so it reads the system
  // clipboard on each call.
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_EQ(clipboard.GetText(text), rc::kFail);
}

}  // namespace
