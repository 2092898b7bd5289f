#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "exif/ExifApp1.h"
#include "exif/ExifSegmentApp1.h"
#include "photos/qt/PhotoFixture.h"
#include "visual/qt/QtBitmap.h"

using namespace photostest;

namespace {

struct ImagePhotoTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    cScriptedResponder::Instance().ClearAsked();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
};

const QImage& PictureOf(const cImageBase& photo) { return static_cast<const cQtBitmap&>(photo.Bitmap()).Image(); }

// A coarse grey pattern of the picture: 8 × 6 cells.
std::vector<int> Pattern(const QImage& image) {
  const QImage small = image.convertToFormat(QImage::Format_Grayscale8).scaled(8, 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  std::vector<int> out;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) out.push_back(qGray(small.pixel(x, y)));
  return out;
}

double MeanDifference(const std::vector<int>& a, const std::vector<int>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

}  // namespace

TEST_F(ImagePhotoTest, EveryOrientationLoadsUprightAndLandscapeShaped) {
  cImage reference(nullptr);
  ASSERT_EQ(reference.SetFile(Internal(Corpus("exif-samples/landscape_1.jpg"))), 0);
  ASSERT_EQ(reference.LoadFitted(320, 240), 0);
  const std::vector<int> upright = Pattern(PictureOf(reference));
  for (int value = 1; value <= 8; ++value) {
    cImage photo(nullptr);
    ASSERT_EQ(photo.SetFile(Internal(Corpus("exif-samples/landscape_" + std::to_string(value) + ".jpg"))), 0);
    EXPECT_EQ(photo.Orientation(), value);
    ASSERT_EQ(photo.LoadFitted(320, 240), 0) << value;
    const QImage& picture = PictureOf(photo);
    EXPECT_GT(picture.width(), picture.height()) << "orientation " << value;
    EXPECT_LE(picture.width(), 320);
    // The upright picture resembles landscape_1 (it carries its own number, so not exactly) more
    // than any other landscape-shaped arrangement of the same pixels does.
    const double asLoaded = MeanDifference(Pattern(picture), upright);
    for (const QImage& wrong : {picture.mirrored(true, false), picture.mirrored(false, true), picture.mirrored(true, true)})
      EXPECT_LT(asLoaded + 5.0, MeanDifference(Pattern(wrong), upright)) << "orientation " << value;
  }
}

TEST_F(ImagePhotoTest, LoadWithinKeepsSmallPicturesWholeAndReducesLargeOnes) {
  cImage photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(Corpus("exif-samples/DSCN0010.jpg"))), 0);
  i32 w = 0;
  i32 h = 0;
  ASSERT_TRUE(photo.WidthIfKnown(w) && photo.HeightIfKnown(h));
  ASSERT_EQ(photo.LoadWithin(1900, 1200), 0);
  EXPECT_EQ(photo.PictureWidth(), std::min(w, 1900));
  ASSERT_EQ(photo.LoadWithin(200, 100), 0);
  EXPECT_LE(photo.PictureWidth(), 200);
  EXPECT_LE(photo.PictureHeight(), 100);
  EXPECT_TRUE(photo.IsValid());
}

TEST_F(ImagePhotoTest, UnreadableFilesLeaveThePhotoInvalid) {
  const std::string dir = testsupport::MakeTempDir("unreadable");
  testsupport::WriteFile(dir + "/empty.jpg", "");
  testsupport::WriteFile(dir + "/text.jpg", "plain text, not a picture");
  for (const char* name : {"empty.jpg", "text.jpg"}) {
    cImage photo(nullptr);
    photo.SetFile(Internal(dir + "/" + name));
    EXPECT_LT(photo.LoadWithin(1900, 1200), 0) << name;
    EXPECT_FALSE(photo.IsValid()) << name;
    EXPECT_LT(photo.LoadFitted(320, 240), 0) << name;
  }
}

TEST_F(ImagePhotoTest, SavedTagIsReadBackByExiftoolAndByTheProgram) {
  cWindowRig rig;
  std::string dir;
  rig.window->AddPhotos(CopyPhotos("savetag", {"DSCN0010.jpg"}, &dir));
  ASSERT_EQ(rig.window->Count(), 1);
  cImage* photo = rig.window->PhotoAt(0);
  cMarkupTag* grid = photo->Document().FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)->FindOrCreate(u"grid", cMarkupTag::kAddAppend);
  grid->FindOrCreate(u"Place", cMarkupTag::kAddAppend)->SetText(u"Lake%20Geneva");
  photo->SetChanged(true);
  EXPECT_TRUE(rig.window->PhotoChanged(true));
  ASSERT_EQ(rig.window->SaveChanged(), 0);
  EXPECT_FALSE(photo->NeedsSaving());

  std::string out;
  ASSERT_EQ(testsupport::RunCommand("exiftool -s3 -UserComment '" + dir + "/DSCN0010.jpg'", &out), 0);
  EXPECT_NE(out.find("<Place>Lake%20Geneva</Place>"), std::string::npos) << out;
  EXPECT_NE(out.find("<version>"), std::string::npos) << out;

  cImage again(nullptr);
  ASSERT_EQ(again.SetFile(photo->FileName()), 0);
  std::u16string tags;
  EXPECT_EQ(again.DescribeTags(tags), 2);
  EXPECT_EQ(tags.substr(0, 24), u"Tag Place = Lake Geneva\n");
  EXPECT_NE(tags.find(u"Taken: 2008"), std::u16string::npos);
}

TEST_F(ImagePhotoTest, DocumentThatDoesNotFitIsRefusedAndTheFileStaysIdentical) {
  cWindowRig rig;
  std::string dir;
  rig.window->AddPhotos(CopyPhotos("toobig", {"landscape_2.jpg"}, &dir));
  ASSERT_EQ(rig.window->Count(), 1);
  const std::string before = testsupport::ReadFile(dir + "/landscape_2.jpg");
  cImage* photo = rig.window->PhotoAt(0);
  cMarkupTag* program = photo->Document().FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
  program->FindOrCreate(u"narrative", cMarkupTag::kAddAppend)->SetText(std::u16string(70000, u'x'));
  photo->SetChanged(true);
  EXPECT_LT(photo->Save(), 0);
  EXPECT_EQ(testsupport::ReadFile(dir + "/landscape_2.jpg"), before);
  EXPECT_TRUE(photo->NeedsSaving()) << "the changes are not lost";
  const auto& asked = cScriptedResponder::Instance().Asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().title, QStringLiteral("Can't Save!"));
  EXPECT_TRUE(asked.back().text.contains(QStringLiteral("% of available space"))) << asked.back().text.toStdString();
}

TEST_F(ImagePhotoTest, SaveChangedAskingStopsAtCancelAndSavesAllAtYesToAll) {
  struct Case {
    std::vector<int> answers;
    int saved;
  };
  const Case cases[] = {{{dlg::kCancel}, 0}, {{dlg::kNo, dlg::kYes}, 1}, {{dlg::kYesToAll}, 2}, {{dlg::kNoToAll}, 0}};
  for (const Case& c : cases) {
    cWindowRig rig;
    rig.window->AddPhotos(CopyPhotos("asking", {"landscape_1.jpg", "landscape_3.jpg"}));
    for (int i = 0; i < 2; ++i) {
      rig.window->PhotoAt(i)->Document().FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
      rig.window->PhotoAt(i)->SetChanged(true);
    }
    cScriptedResponder::Instance().ClearAsked();
    for (int a : c.answers) cScriptedResponder::Instance().PushAnswer(a);
    EXPECT_EQ(rig.window->SaveChangedAsking(), c.saved);
    EXPECT_TRUE(cScriptedResponder::Instance().Asked().front().text.endsWith(
        QStringLiteral(" changed.  Do you want to save?")));
  }
}

TEST_F(ImagePhotoTest, NonJpegPhotoIsSavedAsASiblingJpeg) {
  const std::string dir = testsupport::MakeTempDir("png");
  QImage(40, 30, QImage::Format_RGB32).save(QString::fromStdString(dir + "/pic.png"));
  cImage photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(dir + "/pic.png")), 0);
  photo.Document().FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
  photo.SetChanged(true);
  ASSERT_EQ(photo.Save(), 0);
  EXPECT_TRUE(testsupport::FileExists(dir + "/pic.jpg"));
  EXPECT_TRUE(cImageBase::HasJpegExtension(photo.FileName()));
  // The next photo given the ".png" name finds the ".jpg" sibling.
  cImage second(nullptr);
  ASSERT_EQ(second.SetFile(Internal(dir + "/pic.png")), 0);
  EXPECT_TRUE(cImageBase::HasJpegExtension(second.FileName()));
  EXPECT_EQ(second.Document().FindOrCreate(u"Glimmerbox")->FindOrCreate(u"version")->Text(), cImageBaseJpg::VersionText());
}
