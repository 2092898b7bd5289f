/*
 * Runs the HTML editor end to end through a small rig that hands it a fixed-size host, a fake
 * measurer and an in-memory clipboard. Each test loads markup with SetHtml or InsertHtml, then
 * checks the plain text, the bold characters and the HTML read back. Copy, paste and the narrative
 * markup element are checked by passing text from one rig to another.
 */
#include "narrative/view/TextEditHtml.h"

#include <gtest/gtest.h>

#include "FakeMeasurer.h"

namespace {

class cHost : public cTextEditHost {
 public:
  i32 ViewWidth() const override { return 700; }
  i32 ViewHeight() const override { return 280; }
};

// Keeps the clipboard contents in two public strings. GetHtml reports kFail while the HTML string
// is empty, which is how a test makes the editor paste plain text instead.
class cClipboard : public cTextClipboard {
 public:
  bool HasText() const override { return !text.empty(); }
  i32 GetText(std::u16string& out) override {
    out = text;
    return rc::kOk;
  }
  i32 GetHtml(std::u16string& out) override {
    out = html;
    return html.empty() ? rc::kFail : rc::kOk;
  }
  i32 SetText(const std::u16string& t) override {
    text = t;
    return 0;
  }
  // Stores the HTML together with its plain-text form, as a copy from another program leaves both.
  i32 SetHtml(const std::u16string& h, const std::u16string& plain) override {
    html = h;
    text = plain;
    return 0;
  }
  std::u16string text, html;
};

class cRig {
 public:
  // Members are constructed in declaration order, so the measurer, host and clipboard exist before
  // the editor that takes them. The clipboard is attached once the editor is built.
  cRig() : editor(measurer, host) { editor.SetClipboard(&clipboard); }
  std::u16string Html() {
    std::u16string out;
    editor.GetHtml(out);
    return out;
  }
  std::u16string Plain() {
    std::u16string out;
    editor.GetPlainText(out);
    return out;
  }
  std::string Bold() { return BoldMask(editor.Buffer()); }
  cFakeMeasurer measurer;
  cHost host;
  cClipboard clipboard;
  cTextEditHtml editor;
};

// Puts c and d in a bold div and g in a centred paragraph among plain characters. The checks below
// expect abcde, f, g and h on four lines, with only c and d bold.
const std::u16string kDocument =
    u"<html><body style=\"color:Black;font-family:Arial;font-size:14pt;align:left\">ab<div "
    u"style=\"font-weight:bold\">cd</div>e<br>f<p style=\"align:center\">g</p>h</body></html>";

TEST(TextEditHtml, SetHtmlShowsTheDocumentUnmodifiedAndGetHtmlGivesItBack) {
  cRig rig;
  EXPECT_EQ(rig.editor.ClassId(), 0xA01000u);
  EXPECT_EQ(std::u16string(rig.editor.ClassName()), u"TextEditHtml");
  EXPECT_EQ(rig.editor.Reparse(), rc::kFail) << "no source yet";
  // Loading a whole document is not an edit, so the modified flag stays clear and the HTML reads
  // back character for character.
  rig.editor.SetHtml(kDocument);
  EXPECT_FALSE(rig.editor.IsModified());
  EXPECT_EQ(rig.Plain(), u"abcde\nf\ng\nh");
  EXPECT_EQ(rig.Bold(), "..BB.......");
  EXPECT_EQ(rig.Html(), kDocument);
  rig.editor.ClearText();
  EXPECT_EQ(rig.Plain(), u"");
}

TEST(TextEditHtml, ADocumentWithoutABodyDoesNotKeepThePreviousDocumentsAttributes) {
  cRig rig;
  rig.editor.SetHtml(u"<html><body style=\"font-size:30pt\">x</body></html>");
  EXPECT_EQ(rig.editor.Buffer().Attributes().font.size, 30);
  // A bare fragment with no body does not keep the 30pt of the document before it; the size falls
  // back to 14.
  rig.editor.SetHtml(u"y");
  EXPECT_EQ(rig.editor.Buffer().Attributes().font.size, 14);
}

TEST(TextEditHtml, PastedHtmlKeepsItsFormatting) {
  cRig rig;
  rig.editor.SetHtml(u"xy");
  // Index 1 puts the fragment between x and y. The script element adds no text, and the body's
  // 40pt stays with the pasted text only.
  rig.editor.InsertHtml(u"<html><body style=\"font-size:40pt\"><b>bold</b> <script>no()</script>plain</body></html>",
                        1);
  EXPECT_EQ(rig.Plain(), u"xbold plainy");
  EXPECT_EQ(rig.Bold(), ".BBBB.......");
  EXPECT_EQ(rig.editor.Buffer().Attributes().font.size, 14) << "a paste does not change the document";
  EXPECT_TRUE(rig.editor.IsModified());
}

TEST(TextEditHtml, AnotherProgramsHtmlCopyIsPastedWithItsFormatting) {
  cRig rig;
  rig.editor.SetHtml(u"xy");
  rig.editor.Relayout();
  // FromPointer(1) puts the caret after x, so the paste lands between x and y.
  ASSERT_EQ(rig.editor.Caret().FromPointer(1), 0);
  // A fragment with no html or body element: "an " is plain and "offer" is bold, landing at
  // indices 4 to 8 of "xan offery".
  rig.clipboard.SetHtml(u"<meta charset=\"utf-8\"><span>an </span><strong>offer</strong>", u"an offer");
  ASSERT_GE(rig.editor.PasteText(), 0);
  EXPECT_EQ(rig.Plain(), u"xan offery");
  EXPECT_EQ(rig.Bold(), "....BBBBB.");
  // Text alone is pasted as text, markup characters and all.
  rig.clipboard.html.clear();
  rig.clipboard.text = u"<b>";
  ASSERT_GE(rig.editor.PasteText(), 0);
  EXPECT_NE(rig.Plain().find(u"<b>"), std::u16string::npos);
}

TEST(TextEditHtml, CopiedHtmlPastedIntoAnotherNarrativeComesOutAlike) {
  cRig from;
  from.editor.SetHtml(kDocument);
  // Copies from index 1, leaving out the leading a, to the end of the buffer.
  ASSERT_GE(from.editor.CopyRangeHtml(1, from.editor.Buffer().Length()), 0);
  ASSERT_FALSE(from.clipboard.html.empty());
  cRig to;
  to.editor.SetHtml(u"[]");
  // The copied HTML goes between the brackets at index 1. The expected markup shows that the div
  // and paragraph structure survives the round trip.
  to.editor.InsertHtml(from.clipboard.html, 1);
  EXPECT_EQ(to.Plain(), u"[bcde\nf\ng\nh]");
  EXPECT_EQ(to.Bold(), "..BB........");
  EXPECT_NE(to.Html().find(u"b<div style=\"font-weight:bold\">cd</div>e<br>f<p style=\"align:center\">g</p>h]"),
            std::u16string::npos)
      << std::string(to.Html().begin(), to.Html().end());
}

TEST(TextEditHtml, TheNarrativeElementCarriesTheTextBetweenEditors) {
  cRig writer;
  writer.editor.SetHtml(kDocument);
  writer.editor.SetModified();
  cMarkupTag root;
  cMarkupTag* tag = root.Append(root.NewChild(u"anything"));
  // Writing renames the given tag to narrative and clears the modified flag, as the checks below
  // show.
  EXPECT_EQ(writer.editor.WriteNarrative(*tag), 0);
  EXPECT_FALSE(writer.editor.IsModified());
  EXPECT_EQ(tag->Name(), u"narrative");
  cRig reader;
  EXPECT_EQ(reader.editor.ReadNarrative(*tag), 0);
  EXPECT_EQ(reader.Html(), kDocument);

  cMarkupTag old;
  // A narrative stored in the older text format.
  ASSERT_EQ(old.ParseString(u"<narrative format=\"text\"><text>one\ntwo</text></narrative>"), 0);
  cMarkupTag* narrative = nullptr;
  ASSERT_EQ(old.FindPath(u"narrative", narrative), 0);
  EXPECT_EQ(reader.editor.ReadNarrative(*narrative), 0);
  // The line feed in the text comes back as a space, as HTML whitespace does.
  EXPECT_EQ(reader.Plain(), u"one two") << "an old narrative in plain text is read as HTML";
  // A null tag is reported as not found and leaves the editor empty.
  EXPECT_EQ(reader.editor.ReadNarrative(NullTag()), rc::kNotFound);
  EXPECT_EQ(reader.Plain(), u"");
}

}  // namespace
