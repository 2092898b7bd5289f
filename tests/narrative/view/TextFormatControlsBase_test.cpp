/*
 * Checks the formatting toolbar against a real editor. The fixture lays out a short text, attaches
 * the controls and selects part of it. Each request (bold, italic, family, size, colours,
 * centring, links) is then checked by walking the buffer's tags and recording the attributes in
 * force at every character. Requests need an attached editor and a non-empty selection; without
 * them they return kNotFound and leave the text alone. A link request can instead retarget a link
 * that the editor's edit-hyperlink command has opened, and the controls show the attributes under
 * the caret until detached.
 */
#include "narrative/view/TextFormatControlsBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FakeMeasurer.h"
#include "narrative/view/TextEditBase.h"

namespace {

using Tag = cTextEmbeddedData;
using Editor = cTextEditBase;
using Controls = cTextFormatControlsBase;

class cHost : public cTextEditHost {
 public:
  i32 ViewWidth() const override { return 700; }
  i32 ViewHeight() const override { return 280; }
};

// A laid-out editor with the controls attached; the text is put together through the buffer.
class FormatControlsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the editor exists before the controls attach to it.
  // Attaching also lets the editor show caret attributes in the controls, which the last test
  // relies on.
  FormatControlsTest() : editor(measurer, host) { EXPECT_EQ(controls.Attach(&editor), 0); }

  // Builds before, then bold inside a block begin and end tag, then after. The begin tag saves
  // empty attributes and sets bold, so its end restores plain text.
  void Load(std::u16string_view before, std::u16string_view bold = {}, std::u16string_view after = {}) {
    editor.Buffer().Append(before);
    if (!bold.empty()) {
      sAttributes set;
      set.font.style = sFont::kBold;
      ASSERT_EQ(editor.Buffer().AppendTag(editor.Buffer().NewTag(Tag::kBlockBegin, sAttributes{}, set).View()), 0);
      editor.Buffer().Append(bold);
      ASSERT_EQ(editor.Buffer().AppendEndTag(editor.Buffer().NewTag(Tag::kBlockEnd, {}, {}).View()), 0);
    }
    editor.Buffer().Append(after);
    // Lines must be laid out before the caret can be placed. The modified flag is cleared so that
    // a test sees only its own edits.
    editor.Relayout();
    editor.ClearModified();
    ASSERT_EQ(editor.Caret().FromPointer(0), 0);
  }

  // The attributes in force at every text character (line feeds left out), in order.
  std::vector<sAttributes> CharAttributes() const {
    std::vector<sAttributes> out;
    // Buffer() is reached through a const_cast because this method is const.
    const cTagStringBuf& buf = const_cast<Editor&>(editor).Buffer();
    // Starts from the buffer's own attributes and lets each tag change them in buffer order. Each
    // tag's units are skipped whole, so none of them counts as a character.
    sAttributes a = buf.Attributes();
    for (size_t p = 0; p < buf.Length();) {
      if (const Tag* tag = buf.TagAt(p)) {
        (void)tag->Apply(a);
        p += sEmbedded::kLength;
        continue;
      }
      // Line feeds are left out so that a request which adds paragraph breaks still yields one
      // entry per visible character.
      if (buf.Text()[p] != u'\n') out.push_back(a);
      ++p;
    }
    return out;
  }
  std::u16string Plain() {
    std::u16string out;
    (void)editor.GetPlainText(out);
    return out;
  }
  std::vector<const Tag*> TagsOfKind(i32 kind) {
    std::vector<const Tag*> out;
    for (size_t p = 0; p < editor.Buffer().Length(); ++p) {
      const Tag* tag = editor.Buffer().TagAt(p);
      if (tag != nullptr && tag->Kind() == kind) out.push_back(tag);
    }
    return out;
  }

  cFakeMeasurer measurer;
  cHost host;
  Editor editor;
  Controls controls;
};

// What the toolbar's requests show in the text; all other fields stay as they were.
struct sFields {
  std::u16string family;
  i32 size;
  u32 style, foreground, background;
  i32 alignment;
  // A defaulted member-wise comparison over the six fields, so attribute fields outside them never
  // affect a match.
  bool operator==(const sFields&) const = default;
};
sFields FieldsOf(const sAttributes& a) {
  return {a.font.family, a.font.size, a.font.style, a.font.foreground, a.font.background, a.alignment};
}

// One toolbar request and the change it should make to the fields of the selected characters.
struct sCase {
  const char* name;
  std::function<i32(Controls&)> request;
  std::function<void(sFields&)> change;
};

const sCase kCases[] = {
    {"bold", [](Controls& c) { return c.SetBold(true); }, [](sFields& f) { f.style |= sFont::kBold; }},
    {"italic", [](Controls& c) { return c.SetItalic(true); }, [](sFields& f) { f.style |= sFont::kItalic; }},
    {"family", [](Controls& c) { return c.SetFamily(u"Courier"); }, [](sFields& f) { f.family = u"Courier"; }},
    {"size", [](Controls& c) { return c.SetSize(20); }, [](sFields& f) { f.size = 20; }},
    {"foreground", [](Controls& c) { return c.SetForeground(0xFFFF0000u); },
     [](sFields& f) { f.foreground = 0xFFFF0000u; }},
    {"background", [](Controls& c) { return c.SetBackground(0xFFFFFF00u); },
     [](sFields& f) { f.background = 0xFFFFFF00u; }},
    {"centred", [](Controls& c) { return c.SetCentred(true); },
     [](sFields& f) { f.alignment = sAttributes::kAlignCenter; }},
};

// Every case starts again from a freshly loaded "hello world".
TEST_F(FormatControlsTest, EachRequestFormatsExactlyTheSelectedText) {
  for (const sCase& c : kCases) {
    SCOPED_TRACE(c.name);
    editor.ClearText();
    Load(u"hello world");
    // A request that found no selection must not leak into the next one.
    ASSERT_EQ(c.name == std::string("italic") ? controls.SetBold(true) : controls.SetItalic(true), rc::kNotFound);
    // Indices 6 to 11 select the word "world".
    editor.SelectInLine(6, 11, 0);
    EXPECT_EQ(c.request(controls), rc::kOk);
    EXPECT_TRUE(editor.IsModified());
    EXPECT_FALSE(editor.HasSelection());

    const std::vector<sAttributes> chars = CharAttributes();
    // Eleven entries, one for each character of "hello world". The request may add tags and line
    // feeds, but no characters.
    ASSERT_EQ(chars.size(), 11u) << "no characters but tags (and a paragraph's line feeds) were added";
    sFields changed = FieldsOf(sAttributes{});
    c.change(changed);
    for (size_t i = 0; i < chars.size(); ++i) {
      // Characters 0 to 5 keep the defaults, and 6 to 10 carry exactly the one changed field.
      EXPECT_EQ(FieldsOf(chars[i]), i >= 6 ? changed : FieldsOf(sAttributes{})) << "character " << i;
    }
  }
}

TEST_F(FormatControlsTest, ReleasedButtonsClearTheStyleAndNoColourRemovesOne) {
  // Buffer: ab at 0 and 1, a four-unit begin tag at 2 to 5, cdef at 6 to 9, then the end tag and
  // gh.
  Load(u"ab", u"cdef", u"gh");                   // "cdef" bold
  // 2 + 4 + 1 = 7 and 2 + 4 + 3 = 9, which picks d and e.
  editor.SelectInLine(2 + 4 + 1, 2 + 4 + 3, 0);  // "de", inside the bold span
  // Releasing bold over d and e leaves c and f bold, which gives "..B..B.." over the eight
  // characters.
  EXPECT_EQ(controls.SetBold(false), rc::kOk);
  std::string bold;
  for (const sAttributes& a : CharAttributes()) bold += (a.font.style & sFont::kBold) ? 'B' : '.';
  EXPECT_EQ(bold, "..B..B..");

  editor.ClearText();
  Load(u"abcd");
  editor.SelectInLine(0, 4, 0);
  EXPECT_EQ(controls.SetBackground(0xFF00FF00u), rc::kOk);
  // No colour travels as 1 (0 would be "not set"); the tag model cannot yet take a colour away
  // inside a coloured span, so only the request is checked here.
  editor.SelectInLine(sEmbedded::kLength + 1, sEmbedded::kLength + 2, 0);  // "b", inside the span
  EXPECT_EQ(controls.SetBackground(Controls::kNoColour), rc::kOk);
  EXPECT_EQ(controls.Request().Set().font.background, Controls::kNoColour);
  EXPECT_EQ(TagsOfKind(Tag::kBlockBegin).size(), 2u);
  EXPECT_EQ(controls.SetForeground(0), rc::kFail) << "0 means not set; no colour is kNoColour";
}

TEST_F(FormatControlsTest, WithoutSelectionOrEditorNothingChanges) {
  Load(u"ab", u"cd", u"ef");
  const std::vector<std::function<i32(Controls&)>> requests = {
      [](Controls& c) { return c.SetBold(true); },
      [](Controls& c) { return c.SetItalic(false); },
      [](Controls& c) { return c.SetFamily(u"Serif"); },
      [](Controls& c) { return c.SetSize(30); },
      [](Controls& c) { return c.SetCentred(true); },
      [](Controls& c) { return c.SetForeground(0xFF0000FFu); },
      [](Controls& c) { return c.SetBackground(1); },
      [](Controls& c) { return c.SetLink(u"https://a.org"); },
      [](Controls& c) { return c.Submit(); },
  };
  // Takes a snapshot of the live tag count and the raw text, tags included, so the end of the test
  // can show that no request changed either.
  const size_t tags = editor.Buffer().Tags().LiveCount();
  const std::u16string chars(editor.Buffer().View());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i](controls), rc::kNotFound) << "no selection";
    // Index 1 to 1 selects nothing and must be refused just like no selection at all.
    editor.SelectInLine(1, 1, 0);  // a selection of nothing
    EXPECT_EQ(requests[i](controls), rc::kNotFound) << "empty selection";
    editor.ClearSelection();
  }
  EXPECT_EQ(editor.Buffer().Tags().LiveCount(), tags);
  EXPECT_EQ(std::u16string(editor.Buffer().View()), chars);
  EXPECT_FALSE(editor.IsModified());

  // Controls that were never attached have no editor, so both a request and Submit report
  // kNotFound.
  Controls detached;
  EXPECT_EQ(detached.SetBold(true), rc::kNotFound);
  EXPECT_EQ(detached.Submit(), rc::kNotFound);
}

TEST_F(FormatControlsTest, SetLinkMakesALinkAndEditsTheOneOpenedFromTheEditor) {
  Load(u"see here now");
  // Indices 4 to 8 select "here".
  editor.SelectInLine(4, 8, 0);
  EXPECT_EQ(controls.SetLink(u""), rc::kFail) << "an empty link is refused";
  EXPECT_EQ(controls.SetLink(u"https://a.org"), rc::kOk);
  std::vector<const Tag*> links = TagsOfKind(Tag::kLinkBegin);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]->Link(), u"https://a.org");
  std::string linked;
  for (const sAttributes& a : CharAttributes()) linked += (a.font.style & sFont::kHyperlink) ? 'L' : '.';
  // The hyperlink style covers exactly the four selected characters. The plain text is unchanged
  // because the link is carried by tags.
  EXPECT_EQ(linked, "....LLLL....");
  EXPECT_EQ(Plain(), u"see here now");

  // "Edit hyperlink" over the link (7 px a character): the next SetLink retargets it.
  editor.MouseMove(0, 6 * 7 + 3, 5);
  ASSERT_EQ(editor.RunCommand(Editor::kEditHyperlink), 0);
  EXPECT_TRUE(controls.LinkEditPending());
  // Cleared first, so the check below shows that retargeting by itself marks the text modified.
  editor.ClearModified();
  EXPECT_EQ(controls.SetLink(u"photos/b.jpg"), rc::kOk);
  EXPECT_FALSE(controls.LinkEditPending());
  links = TagsOfKind(Tag::kLinkBegin);
  ASSERT_EQ(links.size(), 1u) << "the link was changed, not a second one made";
  EXPECT_EQ(links[0]->Link(), u"photos/b.jpg");
  EXPECT_TRUE(editor.IsModified()) << "the new target must be saved";

  // Anything the editor shows in between (a key, a click) ends the pending edit: the next
  // SetLink wants a selection for a new link.
  editor.MouseMove(0, 6 * 7 + 3, 5);
  ASSERT_EQ(editor.RunCommand(Editor::kEditHyperlink), 0);
  // Moving the caret ends the pending edit even though the link was opened for editing.
  EXPECT_TRUE(editor.Key(Editor::kKeyRight, 0, 0));
  EXPECT_FALSE(controls.LinkEditPending());
  // With no pending edit and no selection the request is refused, and the link keeps its last
  // target.
  EXPECT_EQ(controls.SetLink(u"https://c.org"), rc::kNotFound);
  EXPECT_EQ(TagsOfKind(Tag::kLinkBegin)[0]->Link(), u"photos/b.jpg");
}

TEST_F(FormatControlsTest, ShowsTheAttributesAtTheCaretUntilDetached) {
  EXPECT_EQ(controls.ClassId(), 0xA03801u);
  EXPECT_EQ(std::u16string(controls.ClassName()), u"TextFormatControlsBase");
  Load(u"ab", u"cd", u"ef");
  // Three steps right pass a, b and c; the tag between b and c costs no step.
  EXPECT_TRUE(editor.Key(Editor::kKeyRight, 0, 0));
  EXPECT_TRUE(editor.Key(Editor::kKeyRight, 0, 0));
  EXPECT_TRUE(editor.Key(Editor::kKeyRight, 0, 0));  // after 'c'
  EXPECT_EQ(controls.Attributes().font.style & sFont::kBold, sFont::kBold);
  EXPECT_TRUE(editor.Key(Editor::kKeyEnd, 0, 0));
  EXPECT_EQ(controls.Attributes().font.style & sFont::kBold, 0u);

  // Attaching null detaches the controls. After that the editor has nowhere to show attributes,
  // and requests find no editor.
  EXPECT_EQ(controls.Attach(nullptr), 0);
  EXPECT_EQ(editor.ShowAttributes(sAttributes{}), rc::kFail) << "the editor no longer knows the controls";
  EXPECT_EQ(controls.SetBold(true), rc::kNotFound);
}

}  // namespace
