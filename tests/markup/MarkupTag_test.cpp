/*
 * Tests the tree API of cMarkupTag. Lookups that fail hand back a shared null tag, which stays
 * empty whatever is added to it. Children are found by name, by "<"-separated paths and by a
 * per-parent cursor, and they are inserted by name, key or sort order decided at the root. Most
 * trees come from ParseString and are checked through Write, via Written, with N narrowing the
 * result. Other tests check text and attribute conversions, escaping and indenting in the writer,
 * a save-and-reload round trip, and percent-encoded storage of cCharString values.
 */
#include "markup/MarkupTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CharString.h"
#include "markup/MarkupTestHelpers.h"

using markuptest::N;
using markuptest::TreeDifference;

namespace {

// The defaults give line ends and a two-space indent unit; tests pass false and 0 to get the
// compact form.
std::u16string Written(const cMarkupTag& tag, int level = 0, bool lineEnds = true, int unit = 2) {
  std::u16string out;
  tag.Write(out, level, lineEnds, unit);
  return out;
}

// v starts empty for each child, so a child without a name attribute gives its name followed by a
// bare colon, as in album:.
std::vector<std::u16string> ChildKeys(const cMarkupTag& tag) {
  std::vector<std::u16string> keys;
  for (const cMarkupTag* c : tag.Children()) {
    std::u16string v;
    c->GetAttribute(u"name", v);
    keys.push_back(c->Name() + u":" + v);
  }
  return keys;
}

}  // namespace

// nullptr, NullTag and NullClassRoot all count as no tag for IsTag, and NullTag answers kInvalid
// from Code.
TEST(MarkupTag, NullTagIsNoTagAndAnswersInvalid) {
  EXPECT_FALSE(IsTag(nullptr));
  EXPECT_FALSE(IsTag(&NullTag()));
  EXPECT_FALSE(IsTag(&NullClassRoot()));
  cMarkupTag tag(u"a");
  EXPECT_TRUE(IsTag(&tag));
  EXPECT_EQ(NullTag().Code(), rc::kInvalid);
  EXPECT_EQ(tag.ClassId(), 0xc00002u);
  EXPECT_EQ(std::u16string(tag.ClassName()), u"MarkupTag");
}

// A failed FindPath sets its out pointer to the null tag, not nullptr, so the calls on none below
// are valid. Whatever is added there must leave the null tag without children, text or attributes.
TEST(MarkupTag, NullTagNeverCollectsWhatIsAddedToIt) {
  cMarkupTag root;
  cMarkupTag* missing = root.FindOrCreate(u"x");  // real tag, created
  ASSERT_TRUE(IsTag(missing));
  cMarkupTag* none = nullptr;
  EXPECT_LT(root.FindPath(u"nothing", none), 0);
  none->Append(new cMarkupTag(u"lost"));
  none->SetText(u"text");
  none->SetAttribute(u"k", u"v");
  EXPECT_EQ(NullTag().ChildCount(), 0);
  EXPECT_TRUE(NullTag().Text().empty());
  EXPECT_TRUE(NullTag().Attributes().empty());
}

// Setting an existing name replaces its value in place, so b stays ahead of a after being set
// again, and the integer overload stores 3 as text.
TEST(MarkupTag, AttributesKeepFirstSetOrderAndReplaceInPlace) {
  cMarkupTag tag(u"t");
  tag.SetAttribute(u"b", u"1");
  tag.SetAttribute(u"a", u"2");
  tag.SetAttribute(u"b", 3);
  EXPECT_EQ(N(Written(tag, 0, false, 0)), "<t b=\"3\" a=\"2\"/>");
  std::u16string v;
  EXPECT_EQ(tag.GetAttribute(u"a", v), 0);
  EXPECT_EQ(v, u"2");
  // Missing attributes answer by getter: kFail for the string form, kNotFound for the integer
  // form, and kFail for the double form, which also gives kFail for unparsable text such as 4x.
  EXPECT_EQ(tag.GetAttribute(u"c", v), rc::kFail);
  i64 n = 0;
  EXPECT_EQ(tag.GetAttributeInt(u"b", n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(tag.GetAttributeInt(u"c", n), rc::kNotFound);
  double d = 0;
  tag.SetAttribute(u"lat", u"42.5");
  tag.SetAttribute(u"bad", u"4x");
  EXPECT_EQ(tag.GetAttributeDouble(u"lat", d), 0);
  EXPECT_DOUBLE_EQ(d, 42.5);
  EXPECT_EQ(tag.GetAttributeDouble(u"bad", d), rc::kFail);
  EXPECT_EQ(tag.GetAttributeDouble(u"none", d), rc::kFail);
}

// FindPath takes the first child matching each part and never backtracks. FindPathDeep finds the b
// inside the second a and also resolves y<b below x.
TEST(MarkupTag, FindPathFollowsFirstMatchOnly) {
  cMarkupTag root;
  ASSERT_EQ(root.ParseString(u"<a><c/></a><a><b>second</b></a><x><y><b>deep</b></y></x>"), 0);
  cMarkupTag* out = nullptr;
  // The first a has no b: a later a that has one is not searched.
  EXPECT_EQ(root.FindPath(u"a<b", out), rc::kNotFound);
  EXPECT_EQ(out, &NullTag());
  EXPECT_EQ(root.FindPath(u"x<y<b", out), 0);
  EXPECT_EQ(out->Text(), u"deep");
  // The trailing separator leaves an empty part, which only matches an unnamed child, and y is
  // named.
  EXPECT_EQ(root.FindPath(u"x<", out), rc::kNotFound);
  EXPECT_EQ(root.FindPathDeep(u"b", out), 0);
  EXPECT_EQ(out->Text(), u"second");
  EXPECT_EQ(root.FindPathDeep(u"y<b", out), 0);
  EXPECT_EQ(out->Text(), u"deep");
  EXPECT_EQ(root.FindPathDeep(u"q", out), rc::kNotFound);
}

// An empty part between two separators matches a child with an empty name. So a<<b reaches b
// through the unnamed tag, while a<b finds nothing because b is not a direct child of a.
TEST(MarkupTag, FindPathEmptyPartMatchesOnlyUnnamedChild) {
  cMarkupTag root;
  cMarkupTag* a = root.Append(new cMarkupTag(u"a"));
  cMarkupTag* unnamed = a->Append(new cMarkupTag(u""));
  unnamed->Append(new cMarkupTag(u"b"));
  cMarkupTag* out = nullptr;
  EXPECT_EQ(root.FindPath(u"a<<b", out), 0);
  EXPECT_EQ(out->Parent(), unnamed);
  EXPECT_EQ(root.FindPath(u"a<b", out), rc::kNotFound);
}

// Root's cursor after a failed FindFirst is recorded and must survive FindPath, while a ends with
// its cursor at 1, the index of b after q.
TEST(MarkupTag, FindPathLeavesCursorsOfPassedTags) {
  cMarkupTag root;
  ASSERT_EQ(root.ParseString(u"<a><q/><b><c/></b></a>"), 0);
  root.FindFirst(u"zzz");
  const int rootCursor = root.Cursor();
  cMarkupTag* out = nullptr;
  ASSERT_EQ(root.FindPath(u"a<b<c", out), 0);
  EXPECT_EQ(root.Cursor(), rootCursor);
  cMarkupTag* a = root.Children().At(0);
  EXPECT_EQ(a->Cursor(), 1);
}

// FindFirst and FindNext walk the parent's cursor. After the third p, FindNext gives the null tag
// and sets the parent's Code to kFail. ChildAt(1) followed by FindChild on that tag puts the
// cursor at q, so the next FindNext for p yields 2.
TEST(MarkupTag, FindFirstAndNextWalkChildrenOfOneName) {
  cMarkupTag root;
  ASSERT_EQ(root.ParseString(u"<p>1</p><q/><p>2</p><p>3</p>"), 0);
  std::u16string seen;
  for (cMarkupTag* p = root.FindFirst(u"p"); IsTag(p); p = root.FindNext(u"p")) seen += p->Text();
  EXPECT_EQ(seen, u"123");
  EXPECT_EQ(root.FindNext(u"p"), &NullTag());
  EXPECT_EQ(root.Code(), rc::kFail);
  int count = 0;
  for (cMarkupTag* c = root.FirstChild(); IsTag(c); c = root.NextChild()) ++count;
  EXPECT_EQ(count, 4);
  cMarkupTag* out = nullptr;
  // Index 4 is past the four children, so ChildAt fails and hands back the null tag.
  EXPECT_EQ(root.ChildAt(4, out), rc::kFail);
  EXPECT_EQ(out, &NullTag());
  EXPECT_EQ(root.ChildAt(1, out), 0);
  EXPECT_EQ(root.FindChild(out, out), 0);
  EXPECT_EQ(root.Cursor(), 1);
  EXPECT_EQ(root.FindNext(u"p")->Text(), u"2");
}

// FindKeyed matches a name plus one attribute value. FindOrCreateKeyed appends col with id 3, and
// a second call returns that tag instead of adding another.
TEST(MarkupTag, FindKeyedAndFindOrCreateKeyed) {
  cMarkupTag root;
  ASSERT_EQ(root.ParseString(u"<col id='1'/><col id='2'>two</col>"), 0);
  cMarkupTag* out = nullptr;
  EXPECT_EQ(root.FindKeyed(u"col", u"id", u"2", out), 0);
  EXPECT_EQ(out->Text(), u"two");
  EXPECT_EQ(root.FindKeyed(u"col", u"id", u"3", out), rc::kNotFound);
  cMarkupTag* made = root.FindOrCreateKeyed(u"col", u"id", u"3", cMarkupTag::kAddAppend);
  EXPECT_EQ(root.ChildCount(), 3);
  EXPECT_EQ(root.Children().At(2), made);
  EXPECT_EQ(root.FindOrCreateKeyed(u"col", u"id", u"3"), made);
  EXPECT_EQ(root.ChildCount(), 3);
}

// AddSorted orders by name, then by the name attribute that NewChild's second argument sets: album
// comes first and photo 2 lands between 1 and 3. A tag whose key equals an existing one replaces
// it at the same index, so the old text is gone.
TEST(MarkupTag, AddSortedPlacesByNameThenKeyAndReplacesEqualKeyed) {
  cMarkupTag root;
  root.AddSorted(root.NewChild(u"photo", u"1"));
  root.AddSorted(root.NewChild(u"photo", u"3"));
  root.AddSorted(root.NewChild(u"album"));
  cMarkupTag* two = root.AddSorted(root.NewChild(u"photo", u"2"));
  EXPECT_EQ(ChildKeys(root), (std::vector<std::u16string>{u"album:", u"photo:1", u"photo:2", u"photo:3"}));
  two->SetText(u"old");
  cMarkupTag* again = root.AddSorted(root.NewChild(u"photo", u"2"));
  EXPECT_EQ(ChildKeys(root), (std::vector<std::u16string>{u"album:", u"photo:1", u"photo:2", u"photo:3"}));
  EXPECT_EQ(root.Children().At(2), again);
  EXPECT_TRUE(again->Text().empty());
}

// A keyless tag goes in front of existing siblings of the same name, so three File entries end up
// newest first.
TEST(MarkupTag, AddSortedPutsKeylessSiblingsInFrontOfEarlierOnes) {
  cMarkupTag list(u"RecentOpenedFiles");
  for (const char16_t* path : {u"first", u"second", u"third"}) {
    cMarkupTag* f = list.NewChild(u"File");
    f->SetText(path);
    list.AddSorted(f);
  }
  ASSERT_EQ(list.ChildCount(), 3);
  EXPECT_EQ(list.Children().At(0)->Text(), u"third");
  EXPECT_EQ(list.Children().At(2)->Text(), u"first");
}

// Order comes from the root's Precedes even for tags added deeper. mid's children follow
// cReversed's descending names, and IsLess gives the same answer.
TEST(MarkupTag, OrderIsDecidedByTheRoot) {
  // A document class can define the order of its whole tree.
  class cReversed : public cMarkupTag {
   public:
    bool Precedes(const cMarkupTag& a, const cMarkupTag& b) const override { return b.Name() < a.Name(); }
  };
  cReversed root;
  cMarkupTag* mid = root.Append(new cMarkupTag(u"mid"));
  mid->AddSorted(new cMarkupTag(u"a"));
  mid->AddSorted(new cMarkupTag(u"c"));
  mid->AddSorted(new cMarkupTag(u"b"));
  EXPECT_EQ(N(Written(*mid, 0, false, 0)), "<mid><c/><b/><a/></mid>");
  EXPECT_TRUE(mid->Children().At(0)->IsLess(*mid->Children().At(1)));
}

// op picks the insertion call in the switch below; expected is r written compactly afterwards.
struct InsertCase {
  const char* what;
  int op;
  const char* expected;
};

// Each case reparses a, b k=1, b k=2 and c, then inserts a fresh n into r. Named insertion uses
// the first match, and a missing name or a position after the last child appends. The integer key
// 1 matches the attribute text 1.
TEST(MarkupTag, InsertOperationsFollowTheirPlacementRules) {
  const InsertCase cases[] = {
      {"before named", 0, "<r><a/><n/><b k=\"1\"/><b k=\"2\"/><c/></r>"},
      {"before missing name appends", 1, "<r><a/><b k=\"1\"/><b k=\"2\"/><c/><n/></r>"},
      {"after named", 2, "<r><a/><n/><b k=\"1\"/><b k=\"2\"/><c/></r>"},
      {"after last child appends", 3, "<r><a/><b k=\"1\"/><b k=\"2\"/><c/><n/></r>"},
      {"after keyed", 4, "<r><a/><b k=\"1\"/><b k=\"2\"/><n/><c/></r>"},
      {"after keyed integer", 5, "<r><a/><b k=\"1\"/><n/><b k=\"2\"/><c/></r>"},
      {"before other", 6, "<r><a/><b k=\"1\"/><b k=\"2\"/><n/><c/></r>"},
      {"prepend", 7, "<r><n/><a/><b k=\"1\"/><b k=\"2\"/><c/></r>"},
  };
  for (const InsertCase& c : cases) {
    cMarkupTag root;
    ASSERT_EQ(root.ParseString(u"<r><a/><b k='1'/><b k='2'/><c/></r>"), 0);
    cMarkupTag* r = root.Children().At(0);
    cMarkupTag* n = r->NewChild(u"n");
    switch (c.op) {
      case 0:
        r->InsertBeforeNamed(n, u"b");
        break;
      case 1:
        r->InsertBeforeNamed(n, u"zz");
        break;
      case 2:
        r->InsertAfterNamed(n, u"a");
        break;
      case 3:
        r->InsertAfterNamed(n, u"c");
        break;
      case 4:
        r->InsertAfterKeyed(n, u"b", u"k", u"2");
        break;
      case 5:
        r->InsertAfterKeyed(n, u"b", u"k", i64{1});
        break;
      case 6:
        // Child 3 is c, so n lands between the second b and c.
        r->InsertBefore(n, r->Children().At(3));
        break;
      case 7:
        r->Prepend(n);
        break;
    }
    EXPECT_EQ(N(Written(*r, 0, false, 0)), c.expected) << c.what;
    EXPECT_EQ(n->Parent(), r) << c.what;
  }
}

// Assign drops copy's old content and builds new child objects parented to copy, so TreeDifference
// must report nothing. Clear then removes both the children and the name.
TEST(MarkupTag, AssignCopiesDeeplyAndClearEmpties) {
  cMarkupTag source;
  ASSERT_EQ(source.ParseString(u"<a x='1'>t<b><![CDATA[c]]></b></a>"), 0);
  cMarkupTag copy;
  ASSERT_EQ(copy.ParseString(u"<old/>"), 0);
  copy.Assign(source);
  EXPECT_EQ(TreeDifference(source, copy), "");
  EXPECT_NE(copy.Children().At(0), source.Children().At(0));
  EXPECT_EQ(copy.Children().At(0)->Parent(), &copy);
  copy.Clear();
  EXPECT_EQ(copy.ChildCount(), 0);
  EXPECT_TRUE(copy.Name().empty());
}

// A second FindOrCreate for grid returns the same tag. kAddPrepend then puts first in front of
// both grid and album.
TEST(MarkupTag, FindOrCreateAddsOneLevel) {
  cMarkupTag root(u"Glimmerbox");
  cMarkupTag* grid = root.FindOrCreate(u"grid");
  EXPECT_EQ(root.FindOrCreate(u"grid"), grid);
  root.FindOrCreate(u"album", cMarkupTag::kAddAppend);
  root.FindOrCreate(u"first", cMarkupTag::kAddPrepend);
  EXPECT_EQ(N(Written(root, 0, false, 0)), "<Glimmerbox><first/><grid/><album/></Glimmerbox>");
}

// GetTextInt reads a named child's text and accepts spaces around the number. Non-numeric text
// gives kFail, and a missing child gives kNotFound. GetTextAt empties its output on a miss, so the
// junk is gone.
TEST(MarkupTag, TextValuesAndLookups) {
  cMarkupTag root;
  ASSERT_EQ(root.ParseString(u"<n> 42 </n><d>2.5</d><s>word</s>"), 0);
  i64 n = 0;
  EXPECT_EQ(root.GetTextInt(u"n", n), 0);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(root.GetTextInt(u"s", n), rc::kFail);
  EXPECT_EQ(root.GetTextInt(u"none", n), rc::kNotFound);
  std::u16string text = u"junk";
  EXPECT_EQ(root.GetTextAt(text, u"none"), rc::kNotFound);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(root.GetTextAt(text, u"s"), 0);
  EXPECT_EQ(text, u"word");
  cMarkupTag* d = nullptr;
  root.FindPath(u"d", d);
  double x = 0;
  EXPECT_EQ(d->GetTextDouble(x), 0);
  EXPECT_DOUBLE_EQ(x, 2.5);
  // Each setter replaces the text with the decimal form, including values beyond 32-bit range such
  // as 4000000000.
  d->SetTextInt(-7);
  EXPECT_EQ(d->Text(), u"-7");
  d->SetTextUnsigned(4000000000u);
  EXPECT_EQ(d->Text(), u"4000000000");
  d->SetTextInt64(-9000000000LL);
  EXPECT_EQ(d->Text(), u"-9000000000");
}

struct WriteCase {
  const char* what;
  const char16_t* input;
  int level;
  bool lineEnds;
  int unit;
  const char* expected;
};

// Each indent level is unit spaces. Children go two levels deeper than their parent and mixed text
// one level, so start level 2 puts a at 4 spaces and b at 8. Text escapes > and writes the
// apostrophe as &#39;. Attributes escape & and < but not >, and switch to single quotes only when
// a value holds a double quote and no single quote.
TEST(MarkupTag, WriterLayoutAndEscaping) {
  const WriteCase cases[] = {
      {"item with text", u"<item>x</item>", 0, true, 2, "<item>x</item>\n"},
      {"empty tag", u"<e a='1'/>", 0, true, 2, "<e a=\"1\"/>\n"},
      {"children indented two levels", u"<a><b>x</b><c/></a>", 0, true, 2, "<a>\n    <b>x</b>\n    <c/>\n</a>\n"},
      {"start level", u"<a><b/></a>", 2, true, 2, "    <a>\n        <b/>\n    </a>\n"},
      {"mixed content", u"<a>t<b/></a>", 0, true, 2, "<a>\n  t\n    <b/>\n</a>\n"},
      {"no line ends", u"<a><b>x</b></a>", 0, false, 0, "<a><b>x</b></a>"},
      {"escaping", u"<t>a&amp;b&lt;c&gt;&quot;&apos;</t>", 0, false, 0, "<t>a&amp;b&lt;c&gt;&quot;&#39;</t>"},
      {"single quotes kept for a double quote", u"<t v='say \"hi\"'/>", 0, false, 0, "<t v='say \"hi\"'/>"},
      {"attribute ampersand and less-than escaped", u"<t v='a&amp;b&lt;c>d'/>", 0, false, 0,
       "<t v=\"a&amp;b&lt;c>d\"/>"},
      {"attribute with both quote kinds", u"<t v=\"a&quot;b'c\"/>", 0, false, 0, "<t v=\"a&quot;b'c\"/>"},
      {"cdata", u"<t><![CDATA[<b>]]></t>", 0, false, 0, "<t><![CDATA[<b>]]></t>"},
      {"multi-line text verbatim", u"<a><t>one\ntwo</t></a>", 0, true, 2, "<a>\n    <t>one\ntwo</t>\n</a>\n"},
      {"multi-line cdata verbatim", u"<t><![CDATA[\n  x\n]]></t>", 2, true, 2, "    <t><![CDATA[\n  x\n]]></t>\n"},
  };
  for (const WriteCase& c : cases) {
    cMarkupTag root;
    ASSERT_EQ(root.ParseString(c.input), 0) << c.what;
    EXPECT_EQ(N(Written(*root.Children().At(0), c.level, c.lineEnds, c.unit)), c.expected) << c.what;
  }
}

TEST(MarkupTag, WrittenTextReadsBackUnchanged) {
  // Every save followed by a load must give the same tree, texts with line feeds included.
  cMarkupTag root;
  cMarkupTag* doc = root.Append(new cMarkupTag(u"doc"));
  doc->Append(new cMarkupTag(u"plain"))->SetText(u"a < b & c > \"d\" 'e'");
  doc->Append(new cMarkupTag(u"lines"))->SetText(u"line 1\n  line 2\nline 3\n");
  cMarkupTag* cdata = doc->Append(new cMarkupTag(u"html"));
  cdata->SetText(u"\n<p>one</p>\n    <p>two</p>\n");
  cdata->SetTextKind(cMarkupTag::kTextCData);
  doc->Append(new cMarkupTag(u"quotes"))->SetAttribute(u"v", u"both \" and '");
  cMarkupTag first;
  std::u16string text;
  // The reloaded tree is written again and must match the first text, so line feeds in plain text
  // and CDATA survive unchanged.
  root.Write(text, 0, true, 2);
  ASSERT_GE(first.ParseString(text), 0);
  std::u16string again;
  first.Write(again, 0, true, 2);
  EXPECT_EQ(N(again), N(text));
  cMarkupTag* plain = nullptr;
  ASSERT_EQ(first.FindPath(u"doc<plain", plain), 0);
  EXPECT_EQ(plain->Text(), u"a < b & c > \"d\" 'e'");
  ASSERT_EQ(first.FindPath(u"doc<lines", plain), 0);
  EXPECT_EQ(plain->Text(), u"line 1\n  line 2\nline 3\n");
  ASSERT_EQ(first.FindPath(u"doc<html", plain), 0);
  EXPECT_EQ(plain->Text(), cdata->Text());
  ASSERT_EQ(first.FindPath(u"doc<quotes", plain), 0);
  std::u16string value;
  EXPECT_EQ(plain->GetAttribute(u"v", value), 0);
  EXPECT_EQ(N(value), "both \" and '");
}

// StoreTagAsText puts another tag's compact form into this tag's text as CDATA. ContentToText
// replaces the children with their markup, writing CDATA content bare, so <raw> appears unwrapped,
// and it marks the text as CDATA.
TEST(MarkupTag, StoreTagAsTextAndContentToText) {
  cMarkupTag source;
  ASSERT_EQ(source.ParseString(u"<p a='1'>x<b>y</b></p>"), 0);
  cMarkupTag holder(u"holder");
  holder.StoreTagAsText(*source.Children().At(0));
  EXPECT_EQ(N(holder.Text()), "<p a=\"1\">x<b>y</b></p>");
  EXPECT_EQ(holder.TextKind(), cMarkupTag::kTextCData);
  EXPECT_EQ(N(Written(holder, 0, false, 0)), "<holder><![CDATA[<p a=\"1\">x<b>y</b></p>]]></holder>");

  cMarkupTag root;
  ASSERT_EQ(root.ParseString(u"<n>Hello <b>bold</b><i><![CDATA[<raw>]]></i></n>"), 0);
  cMarkupTag* n = root.Children().At(0);
  n->ContentToText();
  EXPECT_EQ(N(n->Text()), "Hello <b>bold</b><i><raw></i>");
  EXPECT_EQ(n->ChildCount(), 0);
  EXPECT_EQ(n->TextKind(), cMarkupTag::kTextCData);
}

struct CountCase {
  const char16_t* text;
  i32 expected;
};

// A < followed by at least one character and then a > counts once, even across spaces as in 1 < 2
// and 3 > 2. An empty <> does not count, and no match at all gives kNoMatch rather than 0.
TEST(MarkupTag, CountMarkupCountsSectionsAndTags) {
  const CountCase cases[] = {
      {u"plain text", rc::kNoMatch},
      {u"<b>bold</b>", 2},
      {u"<![CDATA[x]]>", 3},  // the opening marker is also a
                              // "<...>" match
      {u"a <> b", rc::kNoMatch},
      {u"<<x>", 1},
      {u"<a>>", 1},
      {u"1 < 2 and 3 > 2", 1},
  };
  for (const CountCase& c : cases) EXPECT_EQ(cMarkupTag::CountMarkup(c.text), c.expected) << N(c.text);
}

// SaveToMarkup creates grid<cell as needed and stores the value percent-encoded, with no raw space
// and > as %3E, and LoadFromMarkup decodes it back. A missing path gives kNotFound and empties the
// string. An empty path writes to the given tag itself, and the null tag is refused with kInvalid.
TEST(MarkupTag, CharStringRoundTripsThroughMarkupPercentEncoded) {
  cMarkupTag root(u"Glimmerbox");
  cCharString value(u"x>y z;\"100%\"\n");
  ASSERT_EQ(value.SaveToMarkup(&root, u"grid<cell"), 0);
  cMarkupTag* cell = nullptr;
  ASSERT_EQ(root.FindPath(u"grid<cell", cell), 0);
  EXPECT_EQ(cell->Text().find(u' '), std::u16string::npos);
  EXPECT_NE(cell->Text().find(u"%3E"), std::u16string::npos);
  cCharString back(u"junk");
  EXPECT_EQ(back.LoadFromMarkup(&root, u"grid<cell"), 0);
  EXPECT_EQ(back, value);
  EXPECT_EQ(back.LoadFromMarkup(&root, u"grid<none"), rc::kNotFound);
  EXPECT_TRUE(back.empty());
  cCharString own(u"here");
  ASSERT_EQ(own.SaveToMarkup(cell, u""), 0);
  EXPECT_EQ(cell->Text(), u"here");
  EXPECT_EQ(own.SaveToMarkup(&NullTag(), u"x"), rc::kInvalid);
}
