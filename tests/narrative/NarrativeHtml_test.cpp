/*
 * Checks the narrative HTML reader and writer against a table of cases and against several focused
 * scenarios. Each table row is read into a cTagStringBuf and drawn by Shape as short elements that
 * show only what each tag sets. The buffer is then written, and the body content is compared with
 * the row. The written document is then read and written once more, and it must come back
 * unchanged. Further tests cover the fixed body style, body attributes, a browser paste, deep
 * broken nesting, storage as CDATA inside a markup element, old plain-text narratives and escaping
 * of plain text.
 */
#include "narrative/NarrativeHtml.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"

namespace {

using Tag = cTextEmbeddedData;

// Utf16ToUtf8 takes a std::u16string, so the view is first copied into one.
std::string U8(std::u16string_view s) { return Utf16ToUtf8(std::u16string(s)); }

// Prints uppercase hex with no prefix and no leading zeros: 0xFF00FFFF gives "FF00FFFF" and 1
// gives "1", the spelling used in the shape strings.
std::string Hex(u32 v) {
  char b[16];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}

// The buffer with each tag as a short element: what it sets, nothing it merely carries along.
std::string Shape(const cTagStringBuf& buffer) {
  std::string out;
  // p advances inside the body, by one for a plain character and by sEmbedded::kLength for a tag,
  // so a tag's inner characters are never printed as text.
  for (size_t p = 0; p < buffer.Length();) {
    const Tag* tag = buffer.TagAt(p);
    if (tag == nullptr) {
      out += U8(std::u16string(1, buffer.Text()[p++]));
      continue;
    }
    p += sEmbedded::kLength;
    // The name depends only on where the kind falls against kParagraphEnd and kBlockEnd: up to the
    // first is p, up to the second is div, and anything above, such as a link, is a.
    const char* name = tag->Kind() <= Tag::kParagraphEnd ? "p" : tag->Kind() <= Tag::kBlockEnd ? "div" : "a";
    if (tag->IsEnd()) {
      // A "~" marks a tag without a partner, so an unpaired begin or end shows in the expected
      // strings.
      out += std::string("</") + name + (tag->Partner() ? "" : "~") + ">";
      continue;
    }
    out += std::string("<") + name + (tag->Partner() ? "" : "~");
    // Set style bits are printed after "+" and cleared bits after "-"; in the table bold prints
    // +1, italic +4 and a link +40.
    if (tag->SetStyle() != 0) out += " +" + Hex(tag->SetStyle());
    if (tag->ClearedStyle() != 0) out += " -" + Hex(tag->ClearedStyle());
    // A field is printed only when it is non-zero or non-empty, so a plain "<div>" is a tag that
    // sets no property.
    const sFont& f = tag->Set().font;
    if (f.foreground != 0) out += " fg=" + Hex(f.foreground);
    if (f.background != 0) out += " bg=" + Hex(f.background);
    if (!f.family.empty()) out += " ff=" + U8(f.family);
    if (f.size != 0) out += " sz=" + std::to_string(f.size);
    if (tag->Set().alignment != 0) out += " al=" + std::to_string(tag->Set().alignment);
    if (!tag->Link().empty()) out += " href=" + U8(tag->Link());
    out += ">";
  }
  return out;
}

// What stands between the body's start tag and "</body></html>".
std::string Content(const std::u16string& document) {
  // The start is the first '>' after "<body", which skips any style attribute, and the end is the
  // last "</body></html>"; "<html><body style=\"...\">Hello</body></html>" gives "Hello".
  const size_t start = document.find(u'>', document.find(u"<body")) + 1;
  const size_t end = document.rfind(u"</body></html>");
  return U8(document.substr(start, end - start));
}

// One row: the HTML read, the Shape expected of the buffer, and the body content expected when
// that buffer is written.
struct Case {
  const char* what;
  const char16_t* html;
  const char* shape;    // read
  const char* written;  // the content of the document written from it
};

// The written column shows the writer's normal form: b and i become divs with a style, colour
// names take the table's spelling (AQUA comes back as Aqua), font colours move to a div, and
// everything after "; " in a style is lost, so font-size:20pt in that row never arrives.
constexpr Case kCases[] = {
    {"a bold div comes back as one bold span", u"<div style=\"font-weight:bold\">x</div>", "<div +1>x</div>",
     "<div style=\"font-weight:bold\">x</div>"},
    {"b becomes a div", u"<b>x</b>", "<div +1>x</div>", "<div style=\"font-weight:bold\">x</div>"},
    {"i becomes a div", u"<I>x</I>", "<div +4>x</div>", "<div style=\"font-style:italic\">x</div>"},
    {"br is a line feed", u"a<br>b", "a\nb", "a<br>b"},
    {"a run of spaces is one", u"a   b", "a b", "a b"},
    {"a line end in text is a space", u"a\n   b", "a b", "a b"},
    {"nbsp always adds a space", u"a &nbsp;&nbsp;b", "a   b", "a &nbsp;&nbsp;b"},
    {"a space between two elements stays", u"<b>a</b> <i>b</i>", "<div +1>a</div> <div +4>b</div>",
     "<div style=\"font-weight:bold\">a</div> <div style=\"font-style:italic\">b</div>"},
    {"a named colour in any case", u"<div style=\"color:AQUA\">x</div>", "<div fg=FF00FFFF>x</div>",
     "<div style=\"color:Aqua\">x</div>"},
    {"a colour without a name", u"<div style=\"color:#123456\">x</div>", "<div fg=FF123456>x</div>",
     "<div style=\"color:#123456\">x</div>"},
    {"the Null colour", u"<div style=\"background-color:Null\">x</div>", "<div bg=FFFDF5E6>x</div>",
     "<div style=\"background-color:Null\">x</div>"},
    {"a space after a semicolon hides the property", u"<div style=\"color:Red; font-size:20pt\">x</div>",
     "<div fg=FFFF0000>x</div>", "<div style=\"color:Red\">x</div>"},
    {"an unreadable colour is left out", u"<div style=\"color:rgb(1,2,3)\">x</div>", "<div>x</div>", "<div>x</div>"},
    {"size, family, alignment", u"<div style=\"font-size:20pt;font-family:'Times New Roman'\" align=Center>x</div>",
     "<div ff=Times New Roman sz=20 al=2>x</div>",
     "<div style=\"font-family:Times New Roman;font-size:20pt;align:center\">x</div>"},
    {"a stray end div leaves nothing", u"</div>x</div>", "x", "x"},
    {"end elements pair with the innermost open span", u"<b><i>x</b>y</i>", "<div +1><div +4>x</div>y</div>",
     "<div style=\"font-weight:bold\"><div style=\"font-style:italic\">x</div>y</div>"},
    {"a paragraph stands on lines of its own", u"a<p align=center>b</p>c", "a\n<p al=2>b</p>\nc",
     "a<p style=\"align:center\">b</p>c"},
    {"a link", u"<a href=\"x.jpg\">see</a>", "<a +40 href=x.jpg>see</a>", "<a href=\"x.jpg\">see</a>"},
    {"a quote in a link is escaped", u"<a href='say \"hi\"'>x</a>", "<a +40 href=say \"hi\">x</a>",
     "<a href=\"say &quot;hi&quot;\">x</a>"},
    {"font colours", u"<font color=red background-color=\"#000080\">x</font>", "<div fg=FFFF0000 bg=FF000080>x</div>",
     "<div style=\"color:Red;background-color:Navy\">x</div>"},
    {"unknown elements and properties are ignored", u"<blink foo=1>x</blink><div style=\"zoom:2\">y</div>",
     "x<div>y</div>", "x<div>y</div>"},
    {"script and style text is never text", u"a<script>if (a < b) alert('<b>x</b>')</SCRIPT>b<style>p{}</style>c",
     "abc", "abc"},
    {"entities are decoded, unknown ones kept", u"Caf&eacute; &copy; &#8364;&#x41; &bogus; &amp; &lt;",
     "Café © €A &bogus; & <", "Café © €A &amp;bogus; &amp; &lt;"},
    {"control characters never imitate a tag", u"a&#27;&#1;\u001A&#26;b", "ab", "ab"},
    {"only a body before any formatting sets the document",
     u"<body style=\"font-size:44pt\">a<b>b</b><body style=\"font-size:9pt\">c</body>", "a<div +1>b</div>c",
     "a<div style=\"font-weight:bold\">b</div>c"},
    {"text after the document is read", u"<html><body>a</body></html>b", "ab", "ab"},
};

// Writing is checked to be a fixed point: after one write, reading and writing again must give the
// same DescribeTaggedText and the identical document.
TEST(NarrativeHtml, ReadsAndWritesTheCasesOfTheTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    cTagStringBuf buffer;
    ReadNarrativeHtml(c.html, buffer);
    EXPECT_EQ(Shape(buffer), c.shape);
    std::u16string document;
    WriteNarrativeHtml(buffer, document);
    EXPECT_EQ(Content(document), c.written);
    // Write, read, write again: the same document and the same buffer.
    cTagStringBuf again;
    ReadNarrativeHtml(document, again);
    EXPECT_EQ(DescribeTaggedText(again), DescribeTaggedText(buffer));
    std::u16string second;
    WriteNarrativeHtml(again, second);
    EXPECT_EQ(second, document);
  }
}

// A buffer with only text gets the default attributes as the body style: Black, Arial, 14pt and
// left, in that order.
TEST(NarrativeHtml, TheDocumentIsOneLineWithTheBodyStyleFirst) {
  cTagStringBuf buffer;
  buffer.Append(u"Hello");
  std::u16string document;
  const i32 length = WriteNarrativeHtml(buffer, document);
  // The return value is the written length in UTF-16 units, here the whole document.
  EXPECT_EQ(length, static_cast<i32>(document.size()));
  EXPECT_EQ(document,
            u"<html><body style=\"color:Black;font-family:Arial;font-size:14pt;align:left\">Hello</body></html>");
}

// The properties in the body's style become the buffer's own attributes rather than tags, and the
// writer puts them back in the same order.
TEST(NarrativeHtml, TheBodyStyleBecomesTheDocumentAttributes) {
  cTagStringBuf buffer;
  ReadNarrativeHtml(
      u"<html><body style=\"color:Navy;font-family:Verdana;font-size:9pt;font-weight:bold;align:right\">"
      u"x</body></html>",
      buffer);
  const sAttributes& a = buffer.Attributes();
  // Navy reads as 0xFF000080, an ARGB value with full alpha.
  EXPECT_EQ(a.font.foreground, 0xFF000080u);
  EXPECT_EQ(a.font.family, u"Verdana");
  EXPECT_EQ(a.font.size, 9);
  EXPECT_EQ(a.font.style, sFont::kBold);
  EXPECT_EQ(a.alignment, sAttributes::kAlignRight);
  std::u16string document;
  WriteNarrativeHtml(buffer, document);
  EXPECT_EQ(document,
            u"<html><body style=\"color:Navy;font-family:Verdana;font-size:9pt;font-weight:bold;align:right\">x</body>"
            u"</html>");
}

// A clipboard fragment in which head, title, style, script, comments and the line ends between
// elements must add no text, while span, em and an unknown o:p element are read only for what they
// set.
TEST(NarrativeHtml, ABrowserPasteKeepsItsTextAndNothingOfItsProgram) {
  const std::u16string paste =
      u"<html>\r\n<head><meta charset=\"utf-8\"><title>Holiday - Blog</title>\r\n"
      u"<style type=\"text/css\">p { color: red }</style>\r\n"
      u"<script type=\"text/javascript\">document.write(\"<b>tracking</b>\");</script></head>\r\n"
      u"<body>\r\n<!--StartFragment--><span style=\"font-weight:bold;color:#336699\">Sunset</span> at the "
      u"<em>pier</em>, 8&nbsp;pm &mdash; <o:p class=MsoNormal>caf&eacute;</o:p> <a "
      u"href=\"http://example.org/a?b=1&amp;c=2\">"
      u"link</a><!--EndFragment-->\r\n</body>\r\n</html>";
  std::u16string text;
  // The plain text gives the same words with no markup; &nbsp; and &mdash; are decoded.
  NarrativePlainText(paste, text);
  // The line ends between elements are skipped, not read as spaces.
  EXPECT_EQ(U8(text), "Sunset at the pier, 8 pm — café link");
  cTagStringBuf buffer;
  ReadNarrativeHtml(paste, buffer);
  // Both span properties land on one div, em is read as italic, and the &amp; in the href is
  // decoded to a plain &.
  EXPECT_EQ(Shape(buffer),
            "<div +1 fg=FF336699>Sunset</div> at the <div +4>pier</div>, 8 pm — café "
            "<a +40 href=http://example.org/a?b=1&c=2>link</a>");
}

TEST(NarrativeHtml, DeepAndBrokenNestingIsRecovered) {
  std::u16string html;
  constexpr int kDepth = 5000;
  // Even steps open an unknown element, which makes no tag, plus a b; odd steps open a sized div;
  // this gives 5000 begins in all.
  for (int i = 0; i < kDepth; ++i) html += i % 2 ? u"<div style=\"font-size:12pt\">" : u"<x-unknown><b>";
  html += u"deep";
  // Closed in the wrong order, with more end elements than begin elements.
  for (int i = 0; i < kDepth + 100; ++i) html += i % 3 ? u"</div>" : u"</b></x-unknown></p></a>";
  cTagStringBuf buffer;
  ReadNarrativeHtml(html, buffer);
  std::u16string text;
  NarrativePlainText(html, text);
  // Plain text sees through all of the nesting and yields only the word.
  EXPECT_EQ(text, u"deep");
  size_t tags = 0, unpaired = 0;
  for (size_t p = 0; p < buffer.Length(); ++p) {
    if (const Tag* tag = buffer.TagAt(p)) {
      ++tags;
      unpaired += tag->Partner() == nullptr;
      // Skips the rest of the tag's sEmbedded::kLength characters, and the loop's ++p supplies the
      // last step, so no inner character is tested as a tag.
      p += sEmbedded::kLength - 1;
    }
  }
  // Every begin got exactly one paired end: 5000 begins and 5000 ends, with no tag left unpaired.
  EXPECT_EQ(tags, 2u * kDepth);
  EXPECT_EQ(unpaired, 0u);
}

// The old text and child are replaced by a TextHtml child that holds the document as CDATA, and
// the "]]>" inside the HTML is written as "]]&gt;" so that it cannot end the section early.
TEST(NarrativeHtml, TheElementHoldsTheDocumentAsCData) {
  cMarkupTag root;
  cMarkupTag* tag = root.Append(root.NewChild(u"old"));
  tag->SetText(u"stale");
  tag->Append(tag->NewChild(u"child"));
  const std::u16string html = u"<html><body>a]]>b</body></html>";
  EXPECT_EQ(WriteNarrativeElement(*tag, html), 0);
  std::u16string written;
  root.WriteToString(written, 0, false, 0);
  EXPECT_EQ(written,
            u"<narrative format=\"html\"><TextHtml format=\"HtmlCData\"><![CDATA[<html><body>a]]&gt;b</body></html>]]>"
            u"</TextHtml></narrative>");
  cMarkupTag reread;
  ASSERT_EQ(reread.ParseString(written), 0);
  cMarkupTag* narrative = nullptr;
  ASSERT_EQ(reread.FindPath(u"narrative", narrative), 0);
  std::u16string html_back;
  EXPECT_EQ(ReadNarrativeElement(*narrative, html_back), 0);
  // Reading the element back returns the escaped "]]&gt;", not the original characters.
  EXPECT_EQ(html_back, u"<html><body>a]]&gt;b</body></html>");
}

// With format html, a TextHtml child is preferred and the element's own text is the fallback; with
// format text or no format, the text child is read; html with only a text child finds nothing.
TEST(NarrativeHtml, ANarrativeStoredAsTextIsReadAsHtml) {
  struct ElementCase {
    const char16_t* markup;
    const char16_t* html;  // nullptr: none
  };
  const ElementCase cases[] = {
      {u"<narrative format=\"text\"><text>line one\nline two</text></narrative>", u"line one\nline two"},
      {u"<narrative><text>plain</text></narrative>", u"plain"},
      {u"<narrative format=\"html\"><text>ignored</text><TextHtml>&lt;b&gt;x</TextHtml></narrative>", u"<b>x"},
      {u"<narrative format=\"html\">own</narrative>", u"own"},
      {u"<narrative format=\"html\"><text>ignored</text></narrative>", nullptr},
  };
  for (const ElementCase& c : cases) {
    SCOPED_TRACE(U8(c.markup));
    cMarkupTag root;
    ASSERT_EQ(root.ParseString(c.markup), 0);
    cMarkupTag* narrative = nullptr;
    ASSERT_EQ(root.FindPath(u"narrative", narrative), 0);
    std::u16string html;
    // A null html in a case means kNotFound and an empty result.
    EXPECT_EQ(ReadNarrativeElement(*narrative, html), c.html ? 0 : rc::kNotFound);
    EXPECT_EQ(html, c.html ? c.html : u"");
  }
  std::u16string text;
  // The line feed in an old plain narrative is HTML whitespace, so it collapses to one space.
  NarrativePlainText(u"line one\nline two", text);
  EXPECT_EQ(text, u"line one line two") << "an old plain narrative loads as one line";
  std::u16string none;
  // A NullTag() element is read as not found.
  EXPECT_EQ(ReadNarrativeElement(NullTag(), none), rc::kNotFound);
}

// & and < are escaped, CR LF becomes one <br>, and the second space of a run becomes &nbsp; so the
// run survives whitespace collapsing; reading back turns the break into a LF.
TEST(NarrativeHtml, PlainTextIsStoredEscapedWithLineBreaks) {
  std::u16string html;
  PlainTextToNarrativeHtml(u"Tom & Jerry <3\r\nsecond  line", html);
  EXPECT_EQ(Content(html), "Tom &amp; Jerry &lt;3<br>second &nbsp;line");
  std::u16string text;
  NarrativePlainText(html, text);
  EXPECT_EQ(text, u"Tom & Jerry <3\nsecond  line");
}

}  // namespace
