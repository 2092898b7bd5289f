/*
 * Checks the markup reader of cMarkupTag through ParseString, ParseAll and ParseStep. Table-driven
 * cases pair each input with the compact rewrite Compact must give and with the syntax error
 * count. A ReportCounter made before each parse must see that same count. Further tests cover
 * unmatched end tags, the kMaxDepth nesting bound and reading of long runs of malformed pieces.
 * They also cover a per-run cap on reports and a subclass whose start, end and text hooks read
 * without building a tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/SubString.h"
#include "markup/MarkupTag.h"
#include "markup/MarkupTestHelpers.h"

using markuptest::N;
using markuptest::ReportCounter;

namespace {

// Writes at level 0 with no line ends and an indent unit of 0, then narrows the UTF-16 result with
// N so it compares directly with the plain string literals in the tables.
std::string Compact(const cMarkupTag& tag) {
  std::u16string out;
  tag.Write(out, 0, false, 0);
  return N(out);
}

}  // namespace

// One reader case: a label for failure messages, the UTF-16 input, the expected compact form of
// the single top-level child, and how many syntax errors the read must count.
struct ReadCase {
  const char* what;
  const char16_t* input;
  const char* written;  // the tree written back without line ends
  int syntaxErrors;
};

TEST(MarkupReader, ReadsTheEdgeCases) {
  // Text is kept as one string per tag and written before the children, so <a>x<b/>y</a> comes
  // back as <a>xy<b/></a>. Cases with errors still expect a tree, so the reader recovers: an
  // unknown entity is kept and later written as &amp;copy;.
  const ReadCase cases[] = {
      {"entities", u"<t>a&amp;b&lt;d&#65;</t>", "<t>a&amp;b&lt;dA</t>", 0},
      {"all named entities", u"<t>&lt;&gt;&amp;&quot;&apos;&nbsp;</t>", "<t>&lt;&gt;&amp;&quot;&#39; </t>", 0},
      {"white-space text before a child is dropped", u"<a>\n  <b/>\n</a>", "<a><b/></a>", 0},
      {"text around children is joined", u"<a>x<b/>y</a>", "<a>xy<b/></a>", 0},
      {"single-quoted value with a double quote", u"<t v='say \"hi\"'/>", "<t v='say \"hi\"'/>", 0},
      {"self-closing tag is not current", u"<a><b x=\"1\" y='2'/>text</a>", "<a>text<b x=\"1\" y=\"2\"/></a>", 0},
      {"spaces around equals", u"<t a = \"1\"  b= 2 />", "<t a=\"1\" b=\"2\"/>", 0},
      {"attributes over several lines", u"<gpx\n version=\"1.0\"\r\n creator=\"x\">\n</gpx>",
       "<gpx version=\"1.0\" creator=\"x\"/>", 0},
      {"quoted value with a line end and >", u"<t v=\"a>b\nc\"/>", "<t v=\"a>b\nc\"/>", 0},
      {"cdata keeps markup", u"<t><![CDATA[<b>]]></t>", "<t><![CDATA[<b>]]></t>", 0},
      {"nested cdata stays literal", u"<t><![CDATA[a<![CDATA[b]]>c]]></t>", "<t><![CDATA[a<![CDATA[b]]>c]]></t>", 0},
      {"comment between elements", u"<a>\n<!-- note -->\n<b/></a>", "<a><b/></a>", 0},
      {"comment over lines with >", u"<a><!-- x > y\n z --><b/></a>", "<a><b/></a>", 0},
      {"processing instruction", u"<a><?pi x?><b/></a>", "<a><b/></a>", 0},
      {"hexadecimal reference", u"<t>&#x41;&#X42;</t>", "<t>AB</t>", 0},
      {"reference outside the BMP", u"<t>&#128512;</t>", "<t>\xF0\x9F\x98\x80</t>", 0},
      {"end tag with spaces", u"<a>x</a  >", "<a>x</a>", 0},
      {"unknown entity kept", u"<t>&copy; x</t>", "<t>&amp;copy; x</t>", 1},
      {"bare ampersand kept", u"<t>a & b</t>", "<t>a &amp; b</t>", 1},
      {"reference without semicolon", u"<t>&#65 x</t>", "<t>A x</t>", 1},
      {"reference without digits", u"<t>&#;</t>", "<t>;</t>", 1},
      {"broken attribute skipped to the tag end", u"<t a=\"1\" =x b=\"2\">y</t>", "<t a=\"1\">y</t>", 1},
      {"unclosed quote", u"<t a=\"1>x</t>", "<t>x</t>", 1},
      {"less-than in text", u"<t>1 < 2</t>", "<t>1 2</t>", 1},
  };
  for (const ReadCase& c : cases) {
    cMarkupTag root;
    ReportCounter reports;
    const i32 r = root.ParseString(c.input);
    // Only error-free cases pin the return code to 0; with syntax errors the code is left
    // unchecked.
    if (c.syntaxErrors == 0) {
      EXPECT_EQ(r, 0) << c.what;
    }
    EXPECT_EQ(root.SyntaxErrorCount(), c.syntaxErrors) << c.what;
    // Each syntax error must yield exactly one report; these counts are far below the per-run
    // report cap tested further down.
    EXPECT_EQ(reports.Count(), static_cast<u32>(c.syntaxErrors)) << c.what;
    // An empty expected string would skip the tree check; every case in this table has one.
    if (*c.written) {
      ASSERT_EQ(root.ChildCount(), 1) << c.what;
      EXPECT_EQ(Compact(*root.Children().At(0)), c.written) << c.what;
    }
  }
}

// An attribute case: the raw text placed between double quotes, and the value GetAttribute must
// return after reading.
struct AttributeCase {
  const char* what;
  const char16_t* value;  // between double quotes, as found in a file
  const char16_t* read;
};

// Attribute values decode the five entities and numeric references. Anything that is not a
// well-formed reference to a valid character, such as &#0;, a surrogate code or a value past the
// code range, stays exactly as written. None of these counts as a syntax error.
TEST(MarkupReader, DecodesReferencesInAttributeValues) {
  const AttributeCase cases[] = {
      {"both quote kinds", u"a&quot;b'c", u"a\"b'c"},
      {"the five entities", u"&lt;&gt;&amp;&quot;&apos;", u"<>&\"'"},
      {"decimal and hexadecimal", u"&#65;&#x42;&#X43;&#x00e9;", u"ABC\u00e9"},
      {"outside the BMP as a surrogate pair", u"&#x1F600;&#128512;", u"\U0001F600\U0001F600"},
      {"escaped entity stays one level deep", u"&amp;amp;", u"&amp;"},
      {"ampersand before an entity", u"&&amp;", u"&&"},
      // What files written before values were escaped hold: kept as they are.
      {"lone ampersand", u"Tom & Jerry", u"Tom & Jerry"},
      {"ampersand at the end", u"a&", u"a&"},
      {"unknown entity", u"&foo;R&D;", u"&foo;R&D;"},
      {"no entity of XML", u"a&nbsp;b", u"a&nbsp;b"},
      {"reference without semicolon", u"&#65 &amp", u"&#65 &amp"},
      {"reference without digits", u"&#;&#x;", u"&#;&#x;"},
      {"reference with a stray character", u"&#6a;&#xG1;", u"&#6a;&#xG1;"},
      {"no character", u"&#0;&#xD800;&#xDFFF;&#x110000;&#99999999999;",
       u"&#0;&#xD800;&#xDFFF;&#x110000;&#99999999999;"},
  };
  for (const AttributeCase& c : cases) {
    cMarkupTag root;
    ReportCounter reports;
    // Each value is wrapped into a self-closing t tag, so every case must parse with code 0 and no
    // reports even when its references stay undecoded.
    EXPECT_EQ(root.ParseString(u"<t v=\"" + std::u16string(c.value) + u"\"/>"), 0) << c.what;
    EXPECT_EQ(reports.Count(), 0u) << c.what;
    ASSERT_EQ(root.ChildCount(), 1) << c.what;
    std::u16string value;
    EXPECT_EQ(root.Children().At(0)->GetAttribute(u"v", value), 0) << c.what;
    EXPECT_EQ(N(value), N(c.read)) << c.what;
  }
}

// ParseAll is driven with an explicit current pointer so the test can see where reading left off.
// </c> matches no open tag, so the result is negative and current stays at b. The following x
// still becomes b's text.
TEST(MarkupReader, UnmatchedEndTagKeepsCurrentTagAndFails) {
  cMarkupTag root;
  cSubString cursor(std::u16string_view(u"<a><b></c>x"));
  cMarkupTag* current = &root;
  const i32 r = root.ParseAll(cursor, current);
  EXPECT_LT(r, 0);
  ASSERT_TRUE(IsTag(current));
  EXPECT_EQ(current->Name(), u"b");
  EXPECT_EQ(current->Text(), u"x");
  cMarkupTag other;
  EXPECT_EQ(other.ParseString(u"<a><b></b>"), rc::kNotFound);  // a is never closed
}

// The root is named r, but an end tag read at the root has no open element to close, so the read
// fails.
TEST(MarkupReader, EndTagAtTheRootFails) {
  cMarkupTag root(u"r");
  EXPECT_LT(root.ParseString(u"</r>"), 0);
}

// Exactly kMaxDepth nested d elements read cleanly. 200000 open tags stop reading with one syntax
// error, and the after element beyond the refused depth is never added.
TEST(MarkupReader, NestingBeyondTheBoundIsRefusedAndReadingEnds) {
  std::u16string ok, deep;
  for (int i = 0; i < cMarkupTag::kMaxDepth; ++i) ok += u"<d>";
  for (int i = 0; i < cMarkupTag::kMaxDepth; ++i) ok += u"</d>";
  cMarkupTag fits;
  EXPECT_EQ(fits.ParseString(ok), 0);
  EXPECT_EQ(fits.SyntaxErrorCount(), 0);

  for (int i = 0; i < 200000; ++i) deep += u"<d>";
  deep += u"<after/>";
  cMarkupTag root;
  ReportCounter reports;
  EXPECT_LT(root.ParseString(deep), 0);
  EXPECT_TRUE(root.ReadingStopped());
  EXPECT_EQ(root.SyntaxErrorCount(), 1);
  cMarkupTag* after = nullptr;
  EXPECT_LT(root.FindPathDeep(u"after", after), 0);
  int depth = 0;
  // Follows first children down from the root, counting levels, to show the tree was cut at
  // exactly kMaxDepth.
  for (const cMarkupTag* t = &root; t->ChildCount() > 0; t = t->Children().At(0)) ++depth;
  EXPECT_EQ(depth, cMarkupTag::kMaxDepth);
  // The tree can be written and copied without exhausting the stack.
  std::u16string text;
  root.Write(text, 0, true, 1);
  cMarkupTag copy;
  copy.Assign(root);
}

TEST(MarkupReader, MalformedInputIsReadInLinearTime) {
  // Each of these made a naive reader rescan the rest of the input for every construct.
  const std::u16string pieces[] = {u"<", u"<a x=\"", u"<a x='", u"&", u"</", u"<a ", u"<![CDATA["};
  for (const std::u16string& piece : pieces) {
    std::u16string input;
    while (input.size() < 400000) input += piece;
    cMarkupTag root;
    (void)root.ParseString(input);  // syntax errors may come; the reading must go on
    EXPECT_FALSE(root.ReadingStopped()) << N(piece);
  }
  // An attribute value of bare "&": each is looked at once, not followed to the end of the value.
  cMarkupTag ampersands;
  ASSERT_EQ(ampersands.ParseString(u"<a x=\"" + std::u16string(400000, u'&') + u"\"/>"), 0);
  std::u16string value;
  ASSERT_EQ(ampersands.Children().At(0)->GetAttribute(u"x", value), 0);
  EXPECT_EQ(value.size(), 400000u);
  // 200000 spaces, an x and 100000 empty b tags inside an a that is never closed: the read returns
  // kNotFound for the open a, yet every b is still attached to it.
  std::u16string spaces = u"<a>" + std::u16string(200000, u' ') + u"x";
  for (int i = 0; i < 100000; ++i) spaces += u"<b/>";
  cMarkupTag root;
  EXPECT_EQ(root.ParseString(spaces), rc::kNotFound);
  EXPECT_EQ(root.Children().At(0)->ChildCount(), 100000);
}

// 500 unknown entities each count as a syntax error, but the reports emitted in one run stay
// between 1 and 20.
TEST(MarkupReader, SyntaxReportsAreBoundedPerRun) {
  std::u16string input = u"<t>";
  for (int i = 0; i < 500; ++i) input += u"&bogus; ";
  input += u"</t>";
  cMarkupTag root;
  ReportCounter reports;
  EXPECT_LT(root.ParseString(input), 0);
  EXPECT_EQ(root.SyntaxErrorCount(), 500);
  EXPECT_LE(reports.Count(), 20u);
  EXPECT_GE(reports.Count(), 1u);
}

// cCounting overrides the reader hooks so nothing is attached to it. OnStartTag counts and deletes
// each new tag, OnEndTag only counts, and ParseText moves each decoded text into collected.
TEST(MarkupReader, OverridesSeeEveryElement) {
  // A reader state that builds no tree, as the narrative's HTML reader does.
  class cCounting : public cMarkupTag {
   public:
    int starts = 0, ends = 0;
    std::u16string collected;
    i32 OnStartTag(cSubString&, cMarkupTag*&, cMarkupTag* tag, bool) override {
      ++starts;
      // Deleting the tag instead of attaching it keeps current on state, as checked after the
      // loop.
      delete tag;
      return 0;
    }
    i32 OnEndTag(cSubString&, cMarkupTag*&, std::u16string_view) override {
      ++ends;
      return 0;
    }
    i32 ParseText(cSubString& cursor) override {
      const i32 r = cMarkupTag::ParseText(cursor);
      collected += Text();
      // Clearing after each text keeps collected from taking the same text twice.
      MutableText().clear();
      return r;
    }
  };
  cCounting state;
  cSubString cursor(std::u16string_view(u"<html><body><p>a &amp; b</p><br></body></html>"));
  cMarkupTag* current = &state;
  while (!cursor.AtEnd()) state.ParseStep(cursor, current);
  EXPECT_EQ(current, &state);
  // br has no end tag, so four starts meet only three ends.
  EXPECT_EQ(state.starts, 4);
  EXPECT_EQ(state.ends, 3);
  EXPECT_EQ(state.collected, u"a & b");
}
