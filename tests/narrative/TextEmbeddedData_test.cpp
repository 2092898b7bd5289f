/*
 * Tests cTextEmbeddedData, a tag that holds a kind, a saved attribute set and a set it applies,
 * together with the colour text conversions used when writing it. The set and cleared style bits
 * are derived from the two sets. A begin applies its set, a paired end restores its partner's
 * saved set, and an unpaired end changes nothing. Destroying either half of a pair unpairs the
 * other. WriteHtml and WriteStyle produce each kind's HTML, naming colours from a 147-entry table
 * or writing them as hex.
 */
#include "narrative/TextEmbeddedData.h"

#include <gtest/gtest.h>

#include <memory>

#include "narrative/ColourText.h"

namespace {

using Tag = cTextEmbeddedData;

sAttributes Plain() { return sAttributes{}; }

sAttributes With(u32 style) {
  sAttributes a;
  a.font.style = style;
  return a;
}

// A set that changes nothing but what a test names: empty family, size 0, no colours, no alignment.
sAttributes Change() {
  sAttributes a;
  a.font.family.clear();
  a.font.size = 0;
  a.font.foreground = 0;
  a.alignment = sAttributes::kAlignNone;
  return a;
}

TEST(TextEmbeddedData, IdentityAndStyleBitsComeFromTheTwoSets) {
  // Saved italic and set bold give italic as the cleared bit and bold as the set bit.
  Tag bold(Tag::kBoldBegin, With(sFont::kItalic), With(sFont::kBold));
  EXPECT_EQ(bold.ClassId(), 0xA03000u);
  EXPECT_EQ(std::u16string(bold.ClassName()), u"TextEmbeddedTag");
  EXPECT_EQ(bold.ClearedStyle(), sFont::kItalic);
  EXPECT_EQ(bold.SetStyle(), sFont::kBold);
  EXPECT_FALSE(bold.IsPairedBegin());
  EXPECT_EQ(bold.BeginPartner(), &bold) << "unpaired: both partners are the tag itself";
  EXPECT_EQ(bold.EndPartner(), &bold);
}

TEST(TextEmbeddedData, BeginAppliesAndPairedEndRestores) {
  sAttributes set = Change();
  set.font.style = sFont::kBold;
  set.font.size = 20;
  set.font.foreground = 0xFFFF0000u;
  set.alignment = sAttributes::kAlignRight;
  Tag begin(Tag::kBlockBegin, Plain(), set);
  Tag end(Tag::kBlockEnd, Plain(), Plain());
  Tag::Pair(begin, end);
  ASSERT_TRUE(begin.IsPairedBegin());
  ASSERT_TRUE(end.IsPairedEnd());

  sAttributes a;
  ASSERT_EQ(begin.Apply(a), 0);
  EXPECT_EQ(a.font.style, sFont::kBold);
  EXPECT_EQ(a.font.size, 20);
  EXPECT_EQ(a.font.foreground, 0xFFFF0000u);
  // The default family Arial stays because the set's family is empty.
  EXPECT_EQ(a.font.family, u"Arial") << "an empty family in the set leaves the family";
  EXPECT_EQ(a.alignment, sAttributes::kAlignRight);
  // The paired end restores the begin's saved set, the plain defaults, including size 14.
  ASSERT_EQ(end.Apply(a), 0);
  EXPECT_TRUE(a == Plain());
  EXPECT_EQ(a.font.size, 14);
}

TEST(TextEmbeddedData, UnpairedEndChangesNothing) {
  Tag end(Tag::kBoldEnd, Plain(), Plain());
  sAttributes a = With(sFont::kBold);
  a.font.size = 30;
  EXPECT_EQ(end.Apply(a), 0);
  EXPECT_EQ(a.font.style, sFont::kBold);
  EXPECT_EQ(a.font.size, 30);
  // Restore on an unpaired end returns a negative code.
  EXPECT_LT(end.Restore(a), 0);
}

TEST(TextEmbeddedData, BoldInsideBoldSetsNoBitsAndItsEndKeepsBold) {
  // The outer span made the text bold; the inner one is inserted where bold is already in force.
  Tag inner(Tag::kBoldBegin, With(sFont::kBold), With(sFont::kBold));
  Tag inner_end(Tag::kBoldEnd, Plain(), Plain());
  Tag::Pair(inner, inner_end);
  // Both sets have bold, so the tag neither sets nor clears that bit, and the inner end cannot
  // remove the outer span's bold.
  EXPECT_EQ(inner.SetStyle(), 0u);
  EXPECT_EQ(inner.ClearedStyle(), 0u);
  sAttributes a = With(sFont::kBold);
  (void)inner.Apply(a);
  (void)inner_end.Apply(a);
  EXPECT_EQ(a.font.style, sFont::kBold) << "the inner end restores nothing for the bold bit";
}

TEST(TextEmbeddedData, DestroyingOneHalfUnpairsTheOther) {
  auto begin = std::make_unique<Tag>(Tag::kItalicBegin, Plain(), With(sFont::kItalic));
  Tag end(Tag::kItalicEnd, Plain(), Plain());
  Tag::Pair(*begin, end);
  // Destroying the begin unpairs end, which then points to itself as any unpaired tag does.
  begin.reset();
  EXPECT_FALSE(end.IsPairedEnd());
  EXPECT_EQ(end.BeginPartner(), &end);
  sAttributes a = With(sFont::kItalic);
  (void)end.Apply(a);
  EXPECT_EQ(a.font.style, sFont::kItalic);
}

TEST(TextEmbeddedData, CompareSucceedsOnlyWhenBothSetsMatch) {
  Tag tag(Tag::kBoldBegin, Plain(), With(sFont::kBold));
  EXPECT_EQ(tag.Compare(Plain(), With(sFont::kBold)), 0);
  // Compare returns 0 only when both saved and set match; a mismatch in either gives a negative
  // result.
  EXPECT_LT(tag.Compare(Plain(), Plain()), 0);
  EXPECT_LT(tag.Compare(With(sFont::kBold), With(sFont::kBold)), 0);
}

struct HtmlCase {
  i32 kind;
  const char16_t* html;
};

TEST(TextEmbeddedData, EachKindWritesItsHtml) {
  sAttributes set = Change();
  set.font.foreground = 0xFF00FFFFu;
  set.font.size = 20;
  // Every kind gets the same set. Only font, paragraph, block and body write a style, and only the
  // link writes the href. Body writes all four properties, taking Arial and left where the set is
  // empty or none. The unlisted kinds write nothing.
  const HtmlCase cases[] = {
      {Tag::kFontBegin, u"<font style=\"color:Aqua;font-size:20pt\">"},
      {Tag::kFontEnd, u"</font>"},
      {Tag::kBoldBegin, u"<b>"},
      {Tag::kBoldEnd, u"</b>"},
      {Tag::kItalicBegin, u"<i>"},
      {Tag::kItalicEnd, u"</i>"},
      {Tag::kParagraphBegin, u"<p style=\"color:Aqua;font-size:20pt\">"},
      {Tag::kParagraphEnd, u"</p>"},
      {Tag::kBlockBegin, u"<div style=\"color:Aqua;font-size:20pt\">"},
      {Tag::kBlockEnd, u"</div>"},
      {Tag::kLinkBegin, u"<a href=\"photos/a.jpg\">"},
      {Tag::kLinkEnd, u"</a>"},
      {Tag::kDocumentBegin, u"<html>"},
      {Tag::kDocumentEnd, u"</html>"},
      {Tag::kBodyBegin, u"<body style=\"color:Aqua;font-family:Arial;font-size:20pt;align:left\">"},
      {Tag::kBodyEnd, u"</body>"},
      {0xA00E16, u""},
      {0x123456, u""},
  };
  for (const HtmlCase& c : cases) {
    Tag tag(c.kind, Plain(), set, u"photos/a.jpg");
    // out starts with "x" to check that WriteHtml appends and returns only the count it added.
    std::u16string out = u"x";
    const i32 written = tag.WriteHtml(out);
    EXPECT_EQ(out, u"x" + std::u16string(c.html)) << std::hex << c.kind;
    EXPECT_EQ(written, static_cast<i32>(std::u16string(c.html).size()));
  }
}

struct StyleCase {
  const char* what;
  sAttributes saved;
  sAttributes set;
  bool body;
  const char16_t* style;
};

TEST(TextEmbeddedData, StyleListsThePropertiesPresentInOrder) {
  sAttributes everything = Change();
  everything.font.foreground = 0xFF123456u;
  everything.font.background = 0xFFFDF5E6u;
  everything.font.family = u"Times";
  everything.font.size = 9;
  everything.font.style = sFont::kBold | sFont::kItalic;
  everything.alignment = sAttributes::kAlignCenter;
  sAttributes unbold = Change();
  sAttributes right = Change();
  right.alignment = sAttributes::kAlignRight;
  // Properties come in a fixed order: colour, background, family, size, weight, style, alignment.
  // Bold or italic that is saved but absent from the set is written as normal, and nothing present
  // gives an empty string.
  const StyleCase cases[] = {
      {"all properties", Plain(), everything, false,
       u" style=\"color:#123456;background-color:Null;font-family:Times;font-size:9pt;font-weight:bold;"
       u"font-style:italic;align:center\""},
      {"nothing present", Plain(), Change(), false, u""},
      {"clearing bold and italic", With(sFont::kBold | sFont::kItalic), unbold, false,
       u" style=\"font-weight:normal;font-style:normal\""},
      {"right alignment", Plain(), right, false, u" style=\"align:right\""},
      {"body: the saved set changed", Plain(), right, true,
       u" style=\"color:Black;font-family:Arial;font-size:14pt;align:right\""},
  };
  for (const StyleCase& c : cases) {
    Tag tag(Tag::kBlockBegin, c.saved, c.set);
    std::u16string out;
    const i32 written = tag.WriteStyle(out, c.body);
    EXPECT_EQ(written, static_cast<i32>(out.size())) << c.what;
    EXPECT_EQ(out, c.style) << c.what;
  }
}

struct ColourCase {
  u32 argb;
  const char16_t* text;
};

TEST(ColourText, WritesTheFirstKeywordOrHex) {
  // Where names share a value, the first one in the table is written. A colour with no name is
  // written as #RRGGBB with the alpha byte dropped, so 0x80000000 gives #000000.
  const ColourCase cases[] = {
      {0xFF00FFFFu, u"Aqua"},      {0xFFFF00FFu, u"Fuchsia"}, {0xFFA9A9A9u, u"DarkGray"}, {0xFFFDF5E6u, u"Null"},
      {0xFFDEB887u, u"Burlywood"}, {0xFF123456u, u"#123456"}, {0x80000000u, u"#000000"},
  };
  for (const ColourCase& c : cases) {
    std::u16string out;
    EXPECT_EQ(ColourToText(c.argb, out), 0);
    EXPECT_EQ(out, c.text) << std::hex << c.argb;
  }
  EXPECT_EQ(ColourTableSize(), 147);
}

TEST(ColourText, ReadsKeywordsInAnyCaseAndHex) {
  // Names match in any case, and #RRGGBB gets alpha FF; with eight digits the first two are
  // dropped and alpha is forced to FF, so #12345678 gives 0xFF345678.
  const ColourCase good[] = {{0xFF00FFFFu, u"aqua"},
                             {0xFF00FFFFu, u"AQUA"},
                             {0xFF00FFFFu, u"#00ffff"},
                             {0xFFFDF5E6u, u"Null"},
                             {0xFF345678u, u"#12345678"}};
  for (const ColourCase& c : good) {
    u32 out = 0;
    EXPECT_EQ(TextToColour(c.text, out), 0) << std::u16string(c.text).size();
    EXPECT_EQ(out, c.argb);
  }
  for (const char16_t* bad : {u"", u"#", u"#xyz", u"OldLace", u"nocolour"}) {
    u32 out = 7;
    // Every failure, including an empty string, a bare #, bad digits or an unknown name, returns
    // the same code and leaves out untouched.
    EXPECT_EQ(TextToColour(bad, out), static_cast<i32>(0x900000E3u));
    EXPECT_EQ(out, 7u) << "a colour that cannot be read leaves the value alone";
  }
}

}  // namespace
