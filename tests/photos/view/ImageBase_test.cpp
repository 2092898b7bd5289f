#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif/ExifApp1.h"
#include "exif/ExifBase.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/NativePath.h"
#include "photos/view/Image.h"
#include "support/TestSupport.h"

namespace {

// A bitmap that records what was done to it, installed as the photo platform's.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class cRecordingBitmap : public cBitmapBase {
 public:
  i32 LoadScaled(const std::u16string&, i32 w, i32 h) override {
    Journal().push_back("scaled " + std::to_string(w) + "x" + std::to_string(h));
    width_ = w;
    height_ = h;
    return 0;
  }
  i32 LoadFull(const std::u16string&) override {
    Journal().push_back("full");
    width_ = 100;
    height_ = 50;
    return 0;
  }
  i32 Width() const override { return width_; }
  i32 Height() const override { return height_; }
  void Reset(i32 w, i32 h) override {
    width_ = w;
    height_ = h;
  }
  i32 FlipHorizontal() override {
    Journal().push_back("flipH");
    return 0;
  }
  i32 FlipVertical() override {
    Journal().push_back("flipV");
    return 0;
  }
  i32 Rotate(i32 degrees) override {
    Journal().push_back("rotate" + std::to_string(degrees));
    return 0;
  }
  i32 SaveJpeg(const std::u16string&, i32) const override { return rc::kFail; }

 private:
  i32 width_ = 0;
  i32 height_ = 0;
};

class cRecordingPlatform : public cPhotoPlatformBase {
 public:
  std::unique_ptr<cBitmapBase> NewBitmap() override { return std::make_unique<cRecordingBitmap>(); }
};

// A photo whose orientation is given.
class cOrientedPhoto : public cImage {
 public:
  explicit cOrientedPhoto(i32 orientation) : cImage(nullptr), orientation_(orientation) {}
  i32 Orientation() const override { return orientation_; }

 private:
  i32 orientation_;
};

using testsupport::Internal;

}  // namespace

TEST(ImageBase, OrientationTurnsFirstAndFlipsAfterwards) {
  cRecordingPlatform platform;
  struct Case {
    i32 value;
    std::vector<std::string> steps;
    i32 result;
  };
  const Case cases[] = {
      {1, {}, 0},
      {2, {"flipH"}, 0},
      {3, {"flipH", "flipV"}, 0},
      {4, {"flipV"}, 0},
      {5, {"rotate270", "flipV"}, 0},
      {6, {"rotate90"}, 0},
      {7, {"rotate90", "flipV"}, 0},
      {8, {"rotate270"}, 0},
      {0, {}, rc::kFail},
      {9, {}, rc::kFail},
  };
  for (const Case& c : cases) {
    cOrientedPhoto photo(c.value);
    Journal().clear();
    EXPECT_EQ(photo.ApplyOrientation(), c.result) << c.value;
    EXPECT_EQ(Journal(), c.steps) << c.value;
  }
}

TEST(ImageBase, ThumbnailBoxKeepsTheProportions) {
  struct Case {
    u32 w, h, boxW, boxH, outW, outH;
  };
  const Case cases[] = {
      {4000, 3000, 320, 240, 320, 240},  // same shape
      {4000, 2000, 320, 240, 320, 160},  // wider
      {3000, 4000, 320, 240, 180, 240},  // taller
      {0, 0, 320, 240, 320, 240},        // unknown size
  };
  for (const Case& c : cases) {
    u32 w = 0;
    u32 h = 0;
    cImageBase::FitToBox(c.w, c.h, c.boxW, c.boxH, w, h);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
  }
  i32 w = 4000;
  i32 h = 3000;
  EXPECT_TRUE(cImageBase::FitWithin(w, h, 1900, 1200));
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 1200);
  w = 800;
  h = 600;
  EXPECT_FALSE(cImageBase::FitWithin(w, h, 1900, 1200));
}

TEST(ImageBase, LoadWithinLoadsWholeWhenTheExifSizeFits) {
  cRecordingPlatform platform;
  cImage photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(testsupport::FixturesDir() + "/jpeg/Canon_40D.jpg")), 0);
  i32 w = 0;
  ASSERT_TRUE(photo.WidthIfKnown(w));
  Journal().clear();
  ASSERT_EQ(photo.LoadWithin(w, 10000), 0);
  EXPECT_EQ(Journal().front(), "full");
  Journal().clear();
  ASSERT_EQ(photo.LoadWithin(w / 2, 10000), 0);
  EXPECT_EQ(Journal().front().rfind("scaled ", 0), 0u);
}

TEST(ImageBaseJpg, CameraCommentLeavesTheDocumentEmpty) {
  // NikonD70.jpg carries a camera's own UserComment.
  cImage photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(testsupport::FixturesDir() + "/jpeg/NikonD70.jpg")), 0);
  EXPECT_TRUE(photo.IsValid());
  EXPECT_EQ(photo.Document().ChildCount(), 0);
  EXPECT_GT(UserCommentSize(photo.ExifSegment()), 9u);
}

TEST(ImageBaseJpg, OrdersBySortColumnElseByFileName) {
  auto tagged = [](const char16_t* file, const char16_t* place) {
    auto* photo = new cImage(nullptr);
    photo->SetFileNameOnly(file);
    if (place != nullptr) {
      cMarkupTag* grid = photo->Document().FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)->FindOrCreate(u"grid");
      grid->FindOrCreate(u"Place%20Name", cMarkupTag::kAddAppend)->SetText(place);
    }
    return std::unique_ptr<cImage>(photo);
  };
  auto a = tagged(u"\\p\\b.jpg", u"zurich");
  auto b = tagged(u"\\p\\a.jpg", u"Bern");
  auto none = tagged(u"\\p\\0.jpg", nullptr);
  cImageBaseJpg::SetSortColumn(u"");
  EXPECT_TRUE(b->OrdersBefore(*a));
  EXPECT_FALSE(a->OrdersBefore(*b));
  cImageBaseJpg::SetSortColumn(u"Place Name");
  EXPECT_TRUE(b->OrdersBefore(*a)) << "letter case does not count";
  EXPECT_FALSE(a->OrdersBefore(*b));
  EXPECT_FALSE(none->OrdersBefore(*a)) << "a photo without a key never comes first";
  EXPECT_TRUE(a->OrdersBefore(*none));
  std::u16string text;
  EXPECT_EQ(a->DescribeTags(text), 2);
  EXPECT_EQ(text, u"Tag Place Name = zurich\nTaken: \r\n");
  cImageBaseJpg::SetSortColumn(u"");
}

TEST(ImageBaseJpg, ShareMessageRoundsHalfUp) {
  EXPECT_EQ(cImageBaseJpg::ShareMessage(112.6f), u"Size is 113% of available space");
  EXPECT_EQ(cImageBaseJpg::ShareMessage(99.0f), u"Size is 99% of available space");
}

TEST(ImageBase, IsPhotoNeedsAValidPhotoThatIsNotThePlaceholder) {
  cImage photo(nullptr);
  EXPECT_FALSE(IsPhoto(&photo));
  photo.SetValid(true);
  EXPECT_TRUE(IsPhoto(&photo));
  EXPECT_FALSE(IsPhoto(&PlaceholderPhoto()));
  EXPECT_FALSE(IsPhoto(nullptr));
  EXPECT_TRUE(PlaceholderPhoto().IsHidden());
}

TEST(ImageBase, AlbumEntryKeepsPathAndMarksInBothForms) {
  cImage photo(nullptr);
  photo.SetFileNameOnly(u"\\pics\\trip\\a b.jpg");
  photo.SetValid(true);
  photo.SetSelected(true);
  photo.SetHidden(true);
  photo.SetReadOnly(false);
  cMarkupTag photos(u"photos");
  ASSERT_EQ(photo.WriteAlbumEntry(photos), 0);
  ASSERT_EQ(photos.ChildCount(), 1);
  cMarkupTag* img = photos.Children().At(0);
  EXPECT_EQ(img->Name(), u"img");
  ASSERT_EQ(img->ChildCount(), 1);
  cMarkupTag* name = img->Children().At(0);
  EXPECT_EQ(name->Name(), u"filename");
  EXPECT_EQ(name->Text(), u"\\pics\\trip\\a b.jpg");
  for (const auto& [key, value] : {std::pair{u"selected", 1}, {u"hidden", 1}, {u"ReadOnly", 0}}) {
    i64 v = -1;
    EXPECT_EQ(name->GetAttributeInt(key, v), 0);
    EXPECT_EQ(v, value);
  }
  // Read back from the "img" element and from a bare "filename" element.
  for (cMarkupTag* entry : {img, name}) {
    cImage read(nullptr);
    ASSERT_EQ(read.ReadAlbumEntry(*entry), 0);
    EXPECT_EQ(static_cast<const std::u16string&>(read.FileName()), u"\\pics\\trip\\a b.jpg");
    EXPECT_TRUE(read.IsSelected());
    EXPECT_TRUE(read.IsHidden());
    EXPECT_FALSE(read.IsReadOnly());
  }
  cMarkupTag stray(u"img");
  cImage none(nullptr);
  EXPECT_LT(none.ReadAlbumEntry(stray), 0) << "an entry without a file name";
}

TEST(ImageBase, DebugTextShowsTheMarksOnlyOfValidPhotos) {
  cImage photo(nullptr);
  photo.SetFileNameOnly(u"\\p\\x.jpg");
  std::u16string text;
  photo.WriteDebugText(text);
  EXPECT_EQ(text, u"Filename=\"\\p\\x.jpg\", Valid=0");
  photo.SetValid(true);
  photo.SetSelected(true);
  photo.SetPosition({12, 34});
  text.clear();
  photo.WriteDebugText(text);
  EXPECT_EQ(text, u"Filename=\"\\p\\x.jpg\", Valid=1, Selected=1, Changed=0, Hidden=0, Y=34, X=12");
}

TEST(ImageBaseJpg, StateMarkupHoldsNameExifDocumentAndSegment) {
  cImage photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(testsupport::FixturesDir() + "/jpeg/Canon_40D.jpg")), 0);
  photo.Document()
      .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"Place", cMarkupTag::kAddAppend)
      ->SetText(u"Bern");
  photo.SetSelected(true);
  cMarkupTag state(u"state");
  ASSERT_EQ(photo.WriteStateMarkup(state), 0);
  std::vector<std::u16string> names;
  for (cMarkupTag* child : state.Children()) names.push_back(child->Name());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"FileName", u"Exif", u"Comment", u"App1"}));
  cMarkupTag* fileName = state.Children().At(0);
  i64 selected = 0;
  EXPECT_EQ(fileName->GetAttributeInt(u"selected", selected), 0);
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(fileName->HasAttribute(u"hidden"));
  EXPECT_GT(state.Children().At(1)->ChildCount(), 0) << "the file's EXIF data";
  std::u16string comment;
  state.Children().At(2)->WriteToString(comment, 0, false, 0);
  EXPECT_NE(comment.find(u"<Place>Bern</Place>"), std::u16string::npos);
  EXPECT_GT(state.Children().At(3)->ChildCount(), 0) << "the photo's own segment";
}

TEST(ImageBaseJpg, PixelSizeIsTheSizeKnownBeforeLoadingAndMarksTheChange) {
  cImage photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(testsupport::FixturesDir() + "/jpeg/landscape_3.jpg")), 0);
  EXPECT_FALSE(photo.NeedsSaving());
  ASSERT_EQ(photo.SetPixelSize(1234, 567), 0);
  i32 w = 0;
  i32 h = 0;
  ASSERT_TRUE(photo.WidthIfKnown(w));
  ASSERT_TRUE(photo.HeightIfKnown(h));
  EXPECT_EQ(w, 1234);
  EXPECT_EQ(h, 567);
  EXPECT_TRUE(photo.NeedsSaving());
}
