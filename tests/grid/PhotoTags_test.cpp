// The tags of a photo document as the grid and the command line keep them.
#include "grid/PhotoTags.h"

#include <gtest/gtest.h>

#include "markup/MarkupTag.h"

namespace {

// Serialises the document's top-level children one after another into one string, so the tests can
// compare the resulting markup text.
std::u16string Text(const cMarkupTag& document) {
  std::u16string text;
  for (const cMarkupTag* child : document.Children()) child->WriteToString(text, 0, false, 0);
  return text;
}

// Flattens the tags in List order as "name=value;", giving one string to compare.
std::u16string Listed(const cPhotoTags& tags) {
  std::u16string out;
  for (const cPhotoTags::sTag& tag : tags.List()) out += tag.name + u"=" + tag.value + u";";
  return out;
}

// Escape percent-encodes space, '%', ';', markup characters, quotes and control characters, and
// leaves non-ASCII letters such as ü alone. Each case also stores the text as both the name and
// the value of a tag, reparses the serialised markup and expects the same tag back.
TEST(PhotoTags, EscapesWhatMarkupWouldMisreadAndReadsItBack) {
  struct Case {
    const char16_t* text;
    const char16_t* stored;
  };
  constexpr Case kCases[] = {
      {u"Place", u"Place"},
      {u"My Place", u"My%20Place"},
      {u"100%", u"100%25"},
      {u"a;b<c>&\"'", u"a%3Bb%3Cc%3E%26%22%27"},
      {u"tab\there\nline", u"tab%09here%0Aline"},
      {u"Zürich", u"Zürich"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(cPhotoTags::Escape(c.text), c.stored);
    EXPECT_EQ(cPhotoTags::Unescape(c.stored), c.text);
    // Written and read again as markup, a tag keeps its name and value.
    cMarkupTag document;
    ASSERT_EQ(cPhotoTags(document).Set(c.text, c.text), cPhotoTags::kChanged);
    cMarkupTag reread;
    // ParseString returns a non-negative value on success.
    EXPECT_GE(reread.ParseString(Text(document)), 0);
    EXPECT_EQ(Listed(cPhotoTags(reread)), std::u16string(c.text) + u"=" + c.text + u";");
  }
  // A cut escape is kept as written.
  EXPECT_EQ(cPhotoTags::Unescape(u"50%"), u"50%");
}

// Names that are empty, contain '/' or '=', or start with '!' or '?' are refused both by
// IsStorableName and by Set. A refused Set must leave the document without children. A '!' later
// in the name, and a leading '<' or space, are accepted.
TEST(PhotoTags, RefusesNamesThatWouldNotReadBack) {
  struct Case {
    const char16_t* name;
    bool storable;
  };
  constexpr Case kCases[] = {
      {u"Place", true}, {u"My Place", true}, {u"", false},  {u"a/b", false}, {u"a=b", false},
      {u"!x", false},   {u"?x", false},      {u"x!", true}, {u"<x", true},   {u" x", true},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(cPhotoTags::IsStorableName(c.name), c.storable);
    cMarkupTag document;
    // Set returns a negative value when it refuses a name.
    EXPECT_EQ(cPhotoTags(document).Set(c.name, u"v") >= 0, c.storable);
    if (!c.storable) {
      EXPECT_EQ(document.ChildCount(), 0);
    }
  }
}

// Setting an existing name changes its value in place, so Place stays first although Who was added
// in between. Setting the same value again reports kUnchanged. The expected text shows the tags
// inside a grid element under the root element, with escaped names and values.
TEST(PhotoTags, SetAppendsChangesInPlaceAndDeleteRemovesOnlyThatTag) {
  cMarkupTag document;
  cPhotoTags tags(document);
  EXPECT_TRUE(tags.List().empty());
  EXPECT_EQ(tags.Delete(u"Place"), cPhotoTags::kUnchanged);
  EXPECT_EQ(document.ChildCount(), 0) << "deleting from an empty document creates nothing";
  EXPECT_EQ(tags.Set(u"Place", u""), cPhotoTags::kChanged);
  EXPECT_EQ(tags.Set(u"Who", u"Ann"), cPhotoTags::kChanged);
  EXPECT_EQ(tags.Set(u"Place", u"Rome"), cPhotoTags::kChanged);
  EXPECT_EQ(tags.Set(u"Place", u"Rome"), cPhotoTags::kUnchanged);
  EXPECT_EQ(tags.Set(u"My Place", u"Piazza Navona"), cPhotoTags::kChanged);
  EXPECT_EQ(Text(document),
            u"<Glimmerbox><grid><Place>Rome</Place><Who>Ann</Who><My%20Place>Piazza%20Navona</My%20Place></grid>"
            u"</Glimmerbox>");
  std::u16string value;
  EXPECT_TRUE(tags.Get(u"My Place", value));
  EXPECT_EQ(value, u"Piazza Navona");
  EXPECT_FALSE(tags.Get(u"Missing", value));
  EXPECT_EQ(tags.Delete(u"Place"), cPhotoTags::kChanged);
  EXPECT_EQ(Listed(tags), u"Who=Ann;My Place=Piazza Navona;");
}

// Set appends the grid element after the children already parsed and leaves them as they were.
TEST(PhotoTags, KeepsTheRestOfTheDocument) {
  cMarkupTag document;
  ASSERT_GE(document.ParseString(u"<Glimmerbox><narrative><p>Hello</p></narrative><version>0.1</version></Glimmerbox>"),
            0);
  cPhotoTags tags(document);
  EXPECT_EQ(tags.Set(u"Place", u"Rome"), cPhotoTags::kChanged);
  EXPECT_EQ(Text(document),
            u"<Glimmerbox><narrative><p>Hello</p></narrative><version>0.1</version><grid><Place>Rome</Place></grid>"
            u"</Glimmerbox>");
}

TEST(PhotoTags, KnowsTheFixedColumns) {
  // Each entry of kFixedColumnNames must be recognised, and a tag name such as Place must not be.
  for (const char16_t* name : cPhotoTags::kFixedColumnNames) EXPECT_TRUE(cPhotoTags::IsFixedColumnName(name));
  EXPECT_FALSE(cPhotoTags::IsFixedColumnName(u"file name"));
  EXPECT_FALSE(cPhotoTags::IsFixedColumnName(u"Place"));
}

}  // namespace
