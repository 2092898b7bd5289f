/*
 * Tests storing a narrative in a photo's markup document beside its other tags. Setting HTML
 * stores it in the editor's normal form without script, keeps the grid tags, marks the photo
 * changed and returns 1; the same HTML again returns 0 and leaves the flag alone. An empty body
 * still counts as a change but then yields no text, and an older narrative stored as text is read
 * as one line.
 */
#include "narrative/PhotoNarrative.h"

#include <gtest/gtest.h>

#include "markup/MarkupTag.h"
#include "photos/Photo.h"

namespace {

TEST(PhotoNarrative, IsKeptBesideTheGridTagsAndMarksThePhotoChanged) {
  cPhoto photo;
  ASSERT_EQ(photo.Document().ParseString(u"<Glimmerbox><grid><Place>Rome</Place></grid></Glimmerbox>"), 0);
  std::u16string html;
  EXPECT_EQ(PhotoNarrativeHtml(photo, html), rc::kNotFound);

  EXPECT_EQ(SetPhotoNarrativeHtml(photo, u"<b>Sunset</b> <script>x()</script>at the pier"), 1);
  EXPECT_TRUE(photo.IsChanged());
  EXPECT_EQ(PhotoNarrativeHtml(photo, html), 0);
  EXPECT_EQ(html,
            u"<html><body style=\"color:Black;font-family:Arial;font-size:14pt;align:left\"><div "
            u"style=\"font-weight:bold\">Sunset</div> at the pier</body></html>")
      << "stored as the editor writes it";
  std::u16string text;
  EXPECT_EQ(PhotoNarrativeText(photo, text), 0);
  EXPECT_EQ(text, u"Sunset at the pier");
  cMarkupTag* place = nullptr;
  EXPECT_EQ(photo.Document().FindPath(u"Glimmerbox<grid<Place", place), 0);

  photo.SetChanged(false);
  EXPECT_EQ(SetPhotoNarrativeHtml(photo, html), 0) << "the same narrative again changes nothing";
  EXPECT_FALSE(photo.IsChanged());
  EXPECT_EQ(SetPhotoNarrativeHtml(photo, u"<html><body></body></html>"), 1);
  EXPECT_TRUE(photo.IsChanged());
  EXPECT_EQ(PhotoNarrativeText(photo, text), rc::kNotFound);
  // After the empty body, setting an empty string returns 0.
  EXPECT_EQ(SetPhotoNarrativeHtml(photo, u""), 0);
}

TEST(PhotoNarrative, AnOlderNarrativeStoredAsTextIsRead) {
  cPhoto photo;
  ASSERT_EQ(photo.Document().ParseString(
                u"<Glimmerbox><narrative format=\"text\"><text>first line\nsecond</text></narrative></Glimmerbox>"),
            0);
  std::u16string text;
  EXPECT_EQ(PhotoNarrativeText(photo, text), 0);
  EXPECT_EQ(text, u"first line second");
}

}  // namespace
