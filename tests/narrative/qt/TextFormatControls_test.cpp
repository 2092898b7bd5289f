/*
 * Tests the text formatting toolbar, cTextFormatControls, placed above a cQtTextEditWidget in one
 * shown, active window. It covers the bold, italic, link and centre buttons, the size and font
 * combos, the two colour pickers and the link popup. Results are read back from the editor's
 * buffer: Chars() walks it, applies each tag to a running set of attributes and records one entry
 * per text character, and Mask() turns those entries into a string to compare. The fixture binds
 * the controls and attaches them to the editor before the window is shown. Every case then begins
 * with the editor focused and its text laid out.
 */
#include "narrative/qt/TextFormatControls.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "narrative/qt/QtColourCombo.h"
#include "narrative/qt/QtTextEditWidget.h"
#include "support/QtApp.h"

namespace {

using Tag = cTextEmbeddedData;

// The toolbar above an editor in one shown, active window, as the main window places them.
class TextFormatControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout is parented to the window, so the window owns the toolbar widget and the editor
    // as children.
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(controls.Widget());
    layout->addWidget(editor);
    // Bind comes before Attach, and each returns 0 on success.
    ASSERT_EQ(controls.Bind(), 0);
    ASSERT_EQ(controls.Attach(*editor), 0);
    window.resize(640, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    editor->TextLoaded();
  }

  template <typename T>
  T* Find(const char* name) {
    // A missing child is reported as a failure that names it, and nullptr is returned.
    T* found = controls.Widget()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void Keys(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (int i = 0; i < times; ++i) QTest::keyClick(editor, key, modifiers);
  }
  // Types `text` and selects its characters [from, from + count) with Shift and the arrows.
  void TypeAndSelect(const char* text, int from, int count) {
    QTest::keyClicks(editor, text);
    Keys(Qt::Key_Home, 1);
    Keys(Qt::Key_Right, from);
    Keys(Qt::Key_Right, count, Qt::ShiftModifier);
    ASSERT_TRUE(editor->Editor().HasSelection());
  }
  // The attributes of every text character, in order.
  std::vector<sAttributes> Chars() {
    std::vector<sAttributes> out;
    const cTagStringBuf& buf = editor->Editor().Buffer();
    // Starts from the buffer's base attributes; each tag met along the way changes them for the
    // characters after it.
    sAttributes a = buf.Attributes();
    for (size_t p = 0; p < buf.Length();) {
      if (const Tag* tag = buf.TagAt(p)) {
        (void)tag->Apply(a);
        // A tag occupies sEmbedded::kLength positions in the buffer, so it is stepped over whole.
        p += sEmbedded::kLength;
        continue;
      }
      // Newlines get no entry, so a mask has exactly one mark per typed character.
      if (buf.Text()[p] != u'\n') out.push_back(a);
      ++p;
    }
    return out;
  }
  // One mark per character: `yes` where `test` holds, '.' elsewhere.
  template <typename Test>
  std::string Mask(Test test, char yes = 'x') {
    std::string mask;
    for (const sAttributes& a : Chars()) mask += test(a) ? yes : '.';
    return mask;
  }
  std::vector<const Tag*> Links() {
    std::vector<const Tag*> out;
    const cTagStringBuf& buf = editor->Editor().Buffer();
    for (size_t p = 0; p < buf.Length(); ++p) {
      const Tag* tag = buf.TagAt(p);
      // Only link-begin tags are collected, so one link counts once however many characters it
      // spans.
      if (tag != nullptr && tag->Kind() == Tag::kLinkBegin) out.push_back(tag);
    }
    return out;
  }
  // The buffer's characters and the number of its tags: what "nothing changed" compares.
  std::pair<std::u16string, size_t> State() {
    // The buffer's text view and its count of live tags. A formatting change alters at least one
    // of them, so equal pairs mean nothing was applied.
    return {std::u16string(editor->Editor().Buffer().View()), editor->Editor().Buffer().Tags().LiveCount()};
  }
  // Where the caret stands, in the viewport.
  QPoint CaretInViewport() {
    const QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The caret rectangle is in editor coordinates; mouse events go to the viewport, so the point
    // is mapped into it.
    return editor->viewport()->mapFrom(editor, caret.center());
  }

  // Declaration order gives the construction order: application, then window, then the editor as
  // the window's child, then the controls.
  bool app_ready_ = (EnsureQtApp(), true);
  QWidget window;
  cQtTextEditWidget* editor = new cQtTextEditWidget(&window);
  cTextFormatControls controls{&window};
};

TEST_F(TextFormatControlsTest, ControlsAreNamedCaptionedAndExplained) {
  struct sCase {
    const char* name;
    const char* caption;
    const char* tip;
  };
  const sCase kButtons[] = {
      {"CornerButtonBold", "B", "Bold"},
      {"CornerButtonItalic", "i", "Italic"},
      {"CornerButtonLink", "WWW", "Make a link"},
      {"CornerButtonCenter", "->xxx<-", "Centre"},
  };
  for (const sCase& c : kButtons) {
    QToolButton* button = Find<QToolButton>(c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.tip));
  }
  // In ARGB, 0xFF000000 is opaque black. The background starts at 0, which the test treats as no
  // colour.
  EXPECT_EQ(Find<cQtColourCombo>("ColorButtonForeground")->Colour(), 0xFF000000u);
  EXPECT_EQ(Find<cQtColourCombo>("ColorButtonForeground")->toolTip(), QStringLiteral("Text colour"));
  EXPECT_EQ(Find<cQtColourCombo>("ColorButtonBackground")->Colour(), 0u) << "no colour";
  EXPECT_EQ(Find<cQtColourCombo>("ColorButtonBackground")->toolTip(), QStringLiteral("Background colour"));
  QComboBox* size = Find<QComboBox>("FontSize");
  EXPECT_TRUE(size->isEditable());
  EXPECT_EQ(size->itemText(0), QStringLiteral("8"));
  EXPECT_EQ(size->itemText(size->count() - 1), QStringLiteral("72"));
  EXPECT_GT(Find<QComboBox>("FontName")->count(), 0);
  EXPECT_FALSE(Find<QFrame>("RectangleHyperlink")->isVisible()) << "hidden until opened";
  EXPECT_EQ(Find<QPushButton>("ButtonHyperlinkOK")->text(), QStringLiteral("OK"));
  EXPECT_EQ(Find<QPushButton>("ButtonHyperlinkCancel")->text(), QStringLiteral("Cancel"));
  EXPECT_NE(Find<QLineEdit>("EditHyperlink"), nullptr);
  EXPECT_EQ(controls.ClassId(), 0xA03802u);
  EXPECT_EQ(std::u16string(controls.ClassName()), u"TextFormatControls");
  // A second Bind fails and returns rc::kFail.
  EXPECT_EQ(controls.Bind(), rc::kFail) << "bound once";
}

TEST_F(TextFormatControlsTest, BoldButtonFormatsTheSelectionAndFollowsTheCaret) {
  // Characters 4 to 6 of "one two three" ("two") are selected.
  TypeAndSelect("one two three", 4, 3);
  QToolButton* bold = Find<QToolButton>("CornerButtonBold");
  QTest::mouseClick(bold, Qt::LeftButton);
  // Bold applies only to the selection; the other ten characters stay plain.
  EXPECT_EQ(Mask([](const sAttributes& a) { return (a.font.style & sFont::kBold) != 0; }, 'B'), "....BBB......");
  EXPECT_TRUE(editor->hasFocus()) << "typing goes on in the editor";
  EXPECT_TRUE(controls.IsActive());

  Keys(Qt::Key_Right, 2);  // inside "two"
  EXPECT_TRUE(bold->isChecked());
  Keys(Qt::Key_End, 1);
  EXPECT_FALSE(bold->isChecked());
  // From the end (13), seven steps left put the caret at 6, inside "two", and the button shows
  // bold again.
  Keys(Qt::Key_Left, 7);
  EXPECT_TRUE(bold->isChecked());

  // Selected inside the bold word, the button shows pressed; released, it takes bold off there.
  Keys(Qt::Key_Home, 1);
  Keys(Qt::Key_Right, 5);
  // Selects the 'w' at index 5. The button is checked because the selection is bold, so a click
  // clears bold from it.
  Keys(Qt::Key_Right, 1, Qt::ShiftModifier);  // "w"
  ASSERT_TRUE(bold->isChecked());
  QTest::mouseClick(bold, Qt::LeftButton);
  EXPECT_FALSE(bold->isChecked());
  EXPECT_EQ(Mask([](const sAttributes& a) { return (a.font.style & sFont::kBold) != 0; }, 'B'), "....B.B......");
}

TEST_F(TextFormatControlsTest, SizeAndColoursApplyToTheSelection) {
  // "big", characters 8 to 10, is selected.
  TypeAndSelect("red and big", 8, 3);
  QComboBox* size = Find<QComboBox>("FontSize");
  QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
  // Clicking the combo's line edit takes focus away from the editor; Return hands it back, as the
  // check after the apply shows.
  ASSERT_FALSE(editor->hasFocus());
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), "20.4");
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  // "20.4" is applied as 20, and the other characters keep the starting size of 14.
  EXPECT_EQ(Mask([](const sAttributes& a) { return a.font.size == 20; }), "........xxx") << "rounded to 20";
  EXPECT_EQ(Mask([](const sAttributes& a) { return a.font.size == 14; }), "xxxxxxxx...");
  EXPECT_TRUE(editor->hasFocus());

  // Chosen from the list with the keyboard (the combo's own search).
  Keys(Qt::Key_Home, 1);
  Keys(Qt::Key_Right, 3, Qt::ShiftModifier);
  cQtColourCombo* foreground = Find<cQtColourCombo>("ColorButtonForeground");
  foreground->setFocus(Qt::TabFocusReason);
  ASSERT_FALSE(editor->hasFocus());
  // R selects the first entry whose text starts with it, "Red", and choosing it applies the colour
  // to the three selected characters.
  QTest::keyClick(foreground, Qt::Key_R);
  EXPECT_EQ(foreground->currentText(), QStringLiteral("Red"));
  EXPECT_EQ(Mask([](const sAttributes& a) { return a.font.foreground == 0xFFFF0000u; }), "xxx........");
  EXPECT_EQ(Mask([](const sAttributes& a) { return a.font.foreground == 0xFF000000u; }), "...xxxxxxxx");
  // After the apply, no colour change is left pending.
  EXPECT_FALSE(controls.ColourChangePending());
  EXPECT_TRUE(editor->hasFocus());

  // A colour change the user did not start on the picker is not a request.
  Keys(Qt::Key_End, 1);
  Keys(Qt::Key_Left, 3, Qt::ShiftModifier);
  const auto before = State();
  // Emitting ColourChosen directly, without any user action on the picker, must leave the text and
  // the tag count unchanged.
  emit foreground->ColourChosen(0xFF0000FFu);
  EXPECT_EQ(State(), before);

  cQtColourCombo* background = Find<cQtColourCombo>("ColorButtonBackground");
  // Y selects Yellow, applied to the selection made above, "big".
  QTest::keyClick(background, Qt::Key_Y);  // Yellow
  EXPECT_EQ(Mask([](const sAttributes& a) { return a.font.background == 0xFFFFFF00u; }), "........xxx");

  // The caret in the red word shows red, and a size of 14, in the pickers.
  Keys(Qt::Key_Home, 1);
  Keys(Qt::Key_Right, 2);
  // With the caret in "red", the pickers show red text, no background and size 14.
  EXPECT_EQ(foreground->Colour(), 0xFFFF0000u);
  EXPECT_EQ(background->Colour(), 0u);
  EXPECT_EQ(size->currentText(), QStringLiteral("14"));
}

TEST_F(TextFormatControlsTest, OtherColourComesFromTheColourDialog) {
  TypeAndSelect("sky", 0, 3);
  cQtColourCombo* background = Find<cQtColourCombo>("ColorButtonBackground");
  background->setFocus(Qt::TabFocusReason);
  bool answered = false;
  // The zero-delay timer fires inside the modal dialog's event loop. It picks a colour and
  // accepts, so the key click below returns.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
    dialog->accept();
    answered = true;
  });
  // End selects the last entry, which opens the colour dialog.
  QTest::keyClick(background, Qt::Key_End);  // "Other colour..."
  // `answered` is true only if the dialog ran and was accepted before the key click returned.
  EXPECT_TRUE(answered);
  EXPECT_EQ(Mask([](const sAttributes& a) { return a.font.background == 0xFF123456u; }), "xxx");
  EXPECT_EQ(background->Colour(), 0xFF123456u);
  // A colour that is not in the list is shown as its hex code.
  EXPECT_EQ(background->currentText(), QStringLiteral("#123456"));
  // Once the window is active again after the dialog.
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
}

TEST_F(TextFormatControlsTest, LinkMadeThroughThePopupAndEditedThroughTheEditor) {
  // "here", characters 4 to 7 of "see here now", is selected.
  TypeAndSelect("see here now", 4, 4);
  QFrame* popup = Find<QFrame>("RectangleHyperlink");
  QLineEdit* edit = Find<QLineEdit>("EditHyperlink");
  QTest::mouseClick(Find<QToolButton>("CornerButtonLink"), Qt::LeftButton);
  ASSERT_TRUE(popup->isVisible());
  // The popup opens with its line edit focused and empty, so typing goes straight into the target.
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_TRUE(edit->text().isEmpty());
  QTest::keyClicks(edit, "https://example.org");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(editor->hasFocus());
  ASSERT_EQ(Links().size(), 1u);
  EXPECT_EQ(Links()[0]->Link(), u"https://example.org");
  // Only the four selected characters carry the link style.
  EXPECT_EQ(Mask([](const sAttributes& a) { return (a.font.style & sFont::kHyperlink) != 0; }, 'L'), "....LLLL....");

  // "Edit hyperlink" from the menu of the right button over the link.
  Keys(Qt::Key_Home, 1);
  // Position 6 is inside "here", so the right click lands over the link.
  Keys(Qt::Key_Right, 6);
  const QPoint over_link = CaretInViewport();
  QTest::mouseMove(editor->viewport(), over_link);
  QTest::mousePress(editor->viewport(), Qt::RightButton, {}, over_link);
  QTest::mouseRelease(editor->viewport(), Qt::RightButton, {}, over_link);
  QMenu* menu = editor->ContextMenu();
  ASSERT_NE(menu, nullptr);
  QAction* edit_link = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("Edit hyperlink")) edit_link = action;
  }
  ASSERT_NE(edit_link, nullptr);
  ASSERT_TRUE(edit_link->isEnabled());
  edit_link->trigger();
  ASSERT_TRUE(popup->isVisible());
  EXPECT_TRUE(controls.LinkEditPending());
  EXPECT_EQ(edit->text(), QStringLiteral("https://example.org"));
  // The modified flag is cleared first, so IsModified below shows that editing the target counts
  // as a change.
  editor->Editor().ClearModified();
  QTest::keyClicks(edit, "photos/b.jpg");  // replaces the selected old target
  QTest::keyClick(edit, Qt::Key_Return);
  // Changing the target replaces the link-begin tag's target; the count stays at one.
  ASSERT_EQ(Links().size(), 1u) << "the link was changed, not a second one made";
  EXPECT_EQ(Links()[0]->Link(), u"photos/b.jpg");
  EXPECT_TRUE(editor->Editor().IsModified());
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(editor->hasFocus());
}

TEST_F(TextFormatControlsTest, CancelAndEscapeCloseThePopupChangingNothing) {
  // "here" is selected, and the state is captured before any popup opens.
  TypeAndSelect("see here", 4, 4);
  const auto before = State();
  QFrame* popup = Find<QFrame>("RectangleHyperlink");
  QLineEdit* edit = Find<QLineEdit>("EditHyperlink");
  const std::vector<std::function<void()>> closers = {
      [&] { QTest::mouseClick(Find<QPushButton>("ButtonHyperlinkCancel"), Qt::LeftButton); },
      [&] { QTest::keyClick(edit, Qt::Key_Escape); },
  };
  for (size_t i = 0; i < closers.size(); ++i) {
    // Each failure is labelled with the index of the closer that caused it.
    SCOPED_TRACE(i);
    // Each round reopens the popup and types a target, so closing it has something to throw away.
    QTest::mouseClick(Find<QToolButton>("CornerButtonLink"), Qt::LeftButton);
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClicks(edit, "https://example.org");
    closers[i]();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(editor->hasFocus());
    // The selection stays after closing, so another control can still be applied to it.
    EXPECT_TRUE(editor->Editor().HasSelection()) << "the selection waits for another choice";
  }
}

TEST_F(TextFormatControlsTest, ToolbarWithoutSelectionChangesNothing) {
  QTest::keyClicks(editor, "plain text");
  editor->Editor().ClearModified();
  const auto before = State();
  QToolButton* bold = Find<QToolButton>("CornerButtonBold");
  QTest::mouseClick(bold, Qt::LeftButton);
  // With no selection, a click leaves the button showing the caret's real style, which is not
  // bold.
  EXPECT_FALSE(bold->isChecked()) << "the button shows the text as it is";
  QTest::mouseClick(Find<QToolButton>("CornerButtonCenter"), Qt::LeftButton);
  QComboBox* size = Find<QComboBox>("FontSize");
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), "30");
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  // The size combo goes back to the caret's size of 14.
  EXPECT_EQ(size->currentText(), QStringLiteral("14"));
  QTest::keyClick(Find<cQtColourCombo>("ColorButtonForeground"), Qt::Key_R);
  EXPECT_EQ(Find<cQtColourCombo>("ColorButtonForeground")->Colour(), 0xFF000000u);
  QTest::mouseClick(Find<QToolButton>("CornerButtonLink"), Qt::LeftButton);
  QTest::keyClicks(Find<QLineEdit>("EditHyperlink"), "https://example.org");
  QTest::keyClick(Find<QLineEdit>("EditHyperlink"), Qt::Key_Return);
  // With nothing selected, no control changed the text or the tags, and the modified flag stayed
  // clear.
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(editor->Editor().IsModified());
  EXPECT_TRUE(editor->hasFocus());
}

}  // namespace
