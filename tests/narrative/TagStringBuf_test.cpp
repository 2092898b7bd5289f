/*
 * Tests cTagStringBuf, which keeps text with tags embedded as four characters: ESC, the two halves
 * of a table handle with the low half first, and SUB. A sequence is a tag only when it is well
 * formed and names a live entry of the buffer's tag table. NewTag makes table entries, AppendTag
 * and AppendEndTag place them, and an end pairs with the innermost open begin of its kind. Tags
 * are read backwards from their SUB. Destroying a tag zeroes its reference and unpairs its
 * partner.
 */
#include "narrative/TagStringBuf.h"

#include <gtest/gtest.h>

#include "foundation/ErrorMsg.h"
#include "narrative/FontMetrics.h"

namespace {

using Tag = cTextEmbeddedData;

sAttributes Bold() {
  sAttributes a;
  a.font.style = sFont::kBold;
  return a;
}

// Heights that tell the measured sets apart: 2 px per point, baseline at three quarters.
class cRulerMetrics : public cFontMetrics {
 public:
  // For size 30 this gives height 60 and baseline 45, which are the numbers AppendTag is expected
  // to store in the set.
  void MeasureFont(sFont& font) override {
    font.height = 2 * font.size;
    font.baseline = 3 * font.size / 2;
  }
};

void AppendText(cTagStringBuf& buf, std::u16string_view text) { buf.Append(text); }

TEST(Embedded, HoldsEscHandleLowHalfFirstAndSub) {
  // 0x00030002 is stored as 27, 2, 3, 26, with the low half 2 before the high half 3.
  const sEmbedded e = sEmbedded::Of(0x00030002u);
  EXPECT_EQ(e.View(), (std::u16string{27, 2, 3, 26}));
  EXPECT_EQ(sEmbedded::HandleAt(e.chars, 4), 0x00030002u);
  EXPECT_EQ(sEmbedded::HandleAt(e.chars, 3), 0u) << "cut short";
}

struct MalformedCase {
  const char* what;
  std::u16string chars;
};

// Each case appends "ab" and then a sequence that breaks one rule; no position may be a tag, and
// neither backward search may find one.
TEST(TagStringBuf, CharactersThatAreNoLiveTagReadAsText) {
  cTagStringBuf buf;
  const sEmbedded good = buf.NewTag(Tag::kBoldBegin, sAttributes{}, Bold());
  const MalformedCase cases[] = {
      {"no ESC", {u'x', good.chars[1], good.chars[2], 26}},
      {"no SUB", {27, good.chars[1], good.chars[2], u'x'}},
      {"zero reference", {27, 0, 0, 26}},
      {"reference outside the table", {27, 7, 0, 26}},
      {"reference far outside the table", {27, 0xFFFF, 0xFFFF, 26}},
      {"cut off at the end", {27, good.chars[1], good.chars[2]}},
  };
  for (const MalformedCase& c : cases) {
    // Assign(nullptr, 0) empties the text but keeps the table, so good's reference is still live
    // for the final check.
    buf.Assign(nullptr, 0);
    AppendText(buf, u"ab");
    AppendText(buf, c.chars);
    for (size_t i = 0; i < buf.Length(); ++i) EXPECT_FALSE(buf.IsTagAt(i)) << c.what << " at " << i;
    // The search starts at the last character, where a complete sequence has its SUB.
    buf.SetPosition(buf.Length() - 1);
    cTextEmbeddedData* found = nullptr;
    EXPECT_EQ(buf.ReadTagBackward(found), rc::kNotFound) << c.what;
    EXPECT_EQ(buf.FindTagBackward(Tag::kBoldBegin, found), rc::kNotFound) << c.what;
  }
  buf.Assign(nullptr, 0);
  AppendText(buf, good.View());
  EXPECT_TRUE(buf.IsTagAt(0)) << "the same reference, well formed, is a tag";
}

TEST(TagStringBuf, AppendTagMeasuresBothSetsAndRefusesNonTags) {
  cTagStringBuf buf;
  cRulerMetrics metrics;
  buf.SetFontMetrics(&metrics);
  sAttributes big;
  big.font.size = 30;
  const sEmbedded tag = buf.NewTag(Tag::kBlockBegin, sAttributes{}, big);
  ASSERT_EQ(buf.AppendTag(tag.View()), 0);
  EXPECT_EQ(buf.Length(), 4u);
  Tag* data = buf.TagAt(0);
  ASSERT_NE(data, nullptr);
  // The saved set keeps the default size 14, so the ruler gives it height 28.
  EXPECT_EQ(data->Saved().font.height, 28);
  EXPECT_EQ(data->Set().font.height, 60);
  EXPECT_EQ(data->Set().font.baseline, 45);

  // Each refused call reports one error: plain text, and a well-formed sequence whose handle 99
  // names no tag; neither changes the length.
  const u32 reported = ErrorReporter().ReportedCount();
  EXPECT_EQ(buf.AppendTag(u"abcd"), rc::kNotFound);
  EXPECT_EQ(buf.AppendTag(sEmbedded::Of(99).View()), rc::kNotFound);
  EXPECT_EQ(buf.Length(), 4u);
  EXPECT_EQ(ErrorReporter().ReportedCount(), reported + 2);
}

TEST(TagStringBuf, EndTagPairsWithTheInnermostOpenBeginOfItsKind) {
  cTagStringBuf buf;
  // <b>a<i>b<b>c</b>d</i></b>: the first </b> closes the inner bold, the second the outer one.
  const sEmbedded b1 = buf.NewTag(Tag::kBoldBegin, sAttributes{}, Bold());
  const sEmbedded i1 = buf.NewTag(Tag::kItalicBegin, Bold(), Bold());
  const sEmbedded b2 = buf.NewTag(Tag::kBoldBegin, Bold(), Bold());
  const sEmbedded e_b2 = buf.NewTag(Tag::kBoldEnd, sAttributes{}, sAttributes{});
  const sEmbedded e_i1 = buf.NewTag(Tag::kItalicEnd, sAttributes{}, sAttributes{});
  const sEmbedded e_b1 = buf.NewTag(Tag::kBoldEnd, sAttributes{}, sAttributes{});
  ASSERT_EQ(buf.AppendTag(b1.View()), 0);
  buf.Append(u'a');
  ASSERT_EQ(buf.AppendTag(i1.View()), 0);
  buf.Append(u'b');
  ASSERT_EQ(buf.AppendTag(b2.View()), 0);
  buf.Append(u'c');
  // The position is moved away from the end to show that the end tag's backward search puts it
  // back, while the tag itself still goes at the end.
  buf.SetPosition(2);
  ASSERT_EQ(buf.AppendEndTag(e_b2.View()), 0);
  EXPECT_EQ(buf.Position(), 2u) << "the search restores the position";
  buf.Append(u'd');
  ASSERT_EQ(buf.AppendEndTag(e_i1.View()), 0);
  ASSERT_EQ(buf.AppendEndTag(e_b1.View()), 0);

  const cTagTable& tags = buf.Tags();
  // Each sEmbedded is mapped to its table entry through the handle encoded in its characters.
  auto at = [&](const sEmbedded& e) { return tags.Find(sEmbedded::HandleAt(e.chars, 4)); };
  EXPECT_EQ(at(b2)->EndPartner(), at(e_b2));
  EXPECT_EQ(at(b1)->EndPartner(), at(e_b1));
  EXPECT_EQ(at(i1)->EndPartner(), at(e_i1));
  EXPECT_EQ(at(e_b1)->BeginPartner(), at(b1));
}

// Only an italic span is open, so the bold end is refused: the text stays "text" plus four tag
// characters, and the end exists in the table, unpaired.
TEST(TagStringBuf, EndTagWithoutOpenBeginIsNotAppended) {
  cTagStringBuf buf;
  buf.Append(u"text");
  const sEmbedded italic = buf.NewTag(Tag::kItalicBegin, sAttributes{}, sAttributes{});
  ASSERT_EQ(buf.AppendTag(italic.View()), 0);
  const sEmbedded end = buf.NewTag(Tag::kBoldEnd, sAttributes{}, sAttributes{});
  EXPECT_EQ(buf.AppendEndTag(end.View()), rc::kNotFound) << "an italic begin does not open a bold span";
  EXPECT_EQ(buf.Length(), 8u);
  EXPECT_FALSE(buf.Tags().Find(sEmbedded::HandleAt(end.chars, 4))->IsPairedEnd());
}

// The layout is x at 0, bold 1 to 4, italic 5 to 8, then y and z; reading backward from a SUB
// moves the position to that tag's ESC.
TEST(TagStringBuf, TagsReadBackwardsFromTheirSub) {
  cTagStringBuf buf;
  const sEmbedded bold = buf.NewTag(Tag::kBoldBegin, sAttributes{}, Bold());
  const sEmbedded italic = buf.NewTag(Tag::kItalicBegin, Bold(), Bold());
  buf.Append(u"x");
  ASSERT_EQ(buf.AppendTag(bold.View()), 0);
  ASSERT_EQ(buf.AppendTag(italic.View()), 0);
  buf.Append(u"yz");

  cTextEmbeddedData* tag = nullptr;
  buf.SetPosition(8);  // the italic tag's SUB
  ASSERT_EQ(buf.ReadTagBackward(tag), 0);
  EXPECT_EQ(tag->Kind(), Tag::kItalicBegin);
  EXPECT_EQ(buf.Position(), 5u);
  buf.SetPosition(4);  // the bold tag's SUB
  ASSERT_EQ(buf.ReadTagBackward(tag), 0);
  EXPECT_EQ(tag->Kind(), Tag::kBoldBegin);
  EXPECT_EQ(buf.Position(), 1u);
  buf.SetPosition(9);  // text
  // At plain text the read fails and the position stays where it was.
  EXPECT_EQ(buf.ReadTagBackward(tag), rc::kNotFound);
  EXPECT_EQ(buf.Position(), 9u);

  buf.SetPosition(buf.Length() - 1);
  ASSERT_EQ(buf.FindTagBackward(Tag::kBoldBegin, tag), 0) << "passes over the italic tag";
  EXPECT_EQ(tag->Kind(), Tag::kBoldBegin);
  EXPECT_EQ(buf.Position(), 1u);
  // From 3, the bold tag's SUB at 4 lies past the position, so it is not found.
  buf.SetPosition(3);
  EXPECT_EQ(buf.FindTagBackward(Tag::kBoldBegin, tag), rc::kNotFound) << "the tag ends after the position";
}

TEST(TagStringBuf, DestroyingATagUnpairsItsPartnerAndLeavesText) {
  cTagStringBuf buf;
  const sEmbedded begin = buf.NewTag(Tag::kBoldBegin, sAttributes{}, Bold());
  const sEmbedded end = buf.NewTag(Tag::kBoldEnd, sAttributes{}, sAttributes{});
  ASSERT_EQ(buf.AppendTag(begin.View()), 0);
  buf.Append(u"ab");
  ASSERT_EQ(buf.AppendEndTag(end.View()), 0);
  ASSERT_TRUE(buf.TagAt(6)->IsPairedEnd());

  ASSERT_EQ(buf.DestroyTagAt(0), 0);
  EXPECT_FALSE(buf.IsTagAt(0));
  EXPECT_EQ(buf.Content().substr(0, 4), (std::u16string{27, 0, 0, 26})) << "the reference is zeroed";
  Tag* orphan = buf.TagAt(6);
  ASSERT_NE(orphan, nullptr);
  EXPECT_FALSE(orphan->IsPairedEnd());
  sAttributes a = Bold();
  (void)orphan->Apply(a);
  EXPECT_EQ(a.font.style, sFont::kBold) << "an unpaired end tag changes nothing";
  // A second destroy at 0 fails, and so does a destroy at 2, which is inside the sequence.
  EXPECT_EQ(buf.DestroyTagAt(0), rc::kNotFound);
  EXPECT_EQ(buf.DestroyTagAt(2), rc::kNotFound);

  // A stale copy of the destroyed tag's characters names no tag, even after new tags were made.
  (void)buf.NewTag(Tag::kBoldBegin, sAttributes{}, Bold());
  buf.Append(begin.View());
  EXPECT_FALSE(buf.IsTagAt(buf.Length() - 4));
}

TEST(TagStringBuf, ClearBufferDestroysEveryTag) {
  cTagStringBuf buf;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(buf.AppendTag(buf.NewTag(Tag::kBlockBegin, sAttributes{}, Bold()).View()), 0);
    buf.Append(u"x");
  }
  buf.SetPosition(5);
  // ClearBuffer returns the number of tags it destroyed and resets the length and the position to
  // 0.
  EXPECT_EQ(buf.ClearBuffer(), 3);
  EXPECT_EQ(buf.Length(), 0u);
  EXPECT_EQ(buf.Position(), 0u);
  EXPECT_EQ(buf.Tags().LiveCount(), 0u);
}

}  // namespace
