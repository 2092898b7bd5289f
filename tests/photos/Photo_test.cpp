// The photo as data: it loads, changes and saves its file with no window or control anywhere.
#include "photos/Photo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/NativePath.h"
#include "markup/MarkupTag.h"
#include "support/TestSupport.h"

class cVisibleBase;

namespace {

using testsupport::Internal;

cMarkupTag& GridOf(cPhoto& photo) {
  return *photo.Document()
              .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
              ->FindOrCreate(u"grid", cMarkupTag::kAddAppend);
}

// A photo that counts the times its picture changed, as a view would repaint.
class cWatchedPhoto : public cPhoto {
 public:
  int repaints = 0;

 protected:
  void PictureChanged() override { ++repaints; }
};

}  // namespace

TEST(Photo, IsNoControl) {
  static_assert(!std::is_base_of_v<cVisibleBase, cPhoto>, "a photo is data, not a control");
  cPhoto photo;
  EXPECT_FALSE(photo.IsValid());
  EXPECT_TRUE(photo.IsReadOnly());
  EXPECT_FALSE(photo.NeedsSaving());
}

TEST(Photo, SavesATagIntoItsFileAndReadsItBack) {
  const std::string dir = testsupport::MakeTempDir("photo-save");
  const std::string path = testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/a.jpg");
  {
    cPhoto photo;
    ASSERT_EQ(photo.SetFile(Internal(path)), 0);
    ASSERT_TRUE(photo.IsValid());
    GridOf(photo).FindOrCreate(u"Place", cMarkupTag::kAddAppend)->SetText(u"Bern");
    photo.SetChanged(true);
    ASSERT_TRUE(photo.NeedsSaving());
    ASSERT_EQ(photo.Save(), 0) << std::string(photo.SaveMessage().begin(), photo.SaveMessage().end());
    EXPECT_FALSE(photo.IsChanged());
    EXPECT_TRUE(photo.SaveMessage().empty());
  }
  cPhoto again;
  ASSERT_EQ(again.SetFile(Internal(path)), 0);
  std::u16string tags;
  EXPECT_EQ(again.DescribeTags(tags), 2);
  EXPECT_EQ(tags.rfind(u"Tag Place = Bern\n", 0), 0u) << std::string(tags.begin(), tags.end());
  cMarkupTag* version = nullptr;
  ASSERT_EQ(again.Document().FindPath(u"Glimmerbox<version", version), 0);
  EXPECT_EQ(version->Text(), cPhoto::VersionText());
}

TEST(Photo, AFailedSaveKeepsItsReasonAndLeavesTheFileAlone) {
  const std::string dir = testsupport::MakeTempDir("photo-refused");
  const std::string path = testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/a.jpg");
  const std::string before = testsupport::ReadFile(path);
  cPhoto photo;
  ASSERT_EQ(photo.SetFile(Internal(path)), 0);
  GridOf(photo).FindOrCreate(u"Story", cMarkupTag::kAddAppend)->SetText(std::u16string(70000, u'x'));
  photo.SetChanged(true);
  EXPECT_LT(photo.Save(), 0);
  const std::u16string& reason = photo.SaveMessage();
  EXPECT_EQ(reason.rfind(ShownPath(Internal(path)) + u": the photo's tags and text do not fit", 0), 0u);
  EXPECT_NE(reason.find(u"% of available space); file left unchanged"), std::u16string::npos);
  EXPECT_TRUE(photo.IsChanged()) << "the change stays for another try";
  EXPECT_TRUE(testsupport::ReadFile(path) == before) << "the refused file was changed";

  cPhoto other;
  other.SetFileNameOnly(u"\\p\\scan.png");
  other.SetValid(true);
  other.SetChanged(true);
  EXPECT_LT(other.Save(), 0);
  EXPECT_EQ(other.SaveMessage(), u"/p/scan.png is not a JPEG file: its tags cannot be stored in it");
}

TEST(Photo, MarksAndPositionNeedNoView) {
  cPhoto photo;
  photo.SetFileNameOnly(u"\\p\\x.jpg");
  photo.SetValid(true);
  ASSERT_EQ(photo.SetHidden(true), 0);
  ASSERT_EQ(photo.SetSelected(true), 0);
  EXPECT_TRUE(photo.IsHidden());
  EXPECT_TRUE(photo.IsSelected());
  cCoordinate where;
  EXPECT_FALSE(photo.GetLocation(where)) << "no position of its own and no EXIF data";
  cCoordinate bern;
  ASSERT_EQ(bern.SetFromLatLonText(u"46.948, 7.4474"), 0);
  ASSERT_EQ(photo.SetGpsLocation(bern), 0);
  EXPECT_TRUE(photo.IsChanged());
  ASSERT_TRUE(photo.GetLocation(where));
  EXPECT_NEAR(where.LatitudeDegrees(), 46.948, 1e-9);
}

TEST(Photo, TellsItsViewWhenThePictureChanges) {
  cWatchedPhoto photo;
  photo.ClearPicture();
  EXPECT_EQ(photo.repaints, 1);
  EXPECT_EQ(photo.PictureWidth(), 1);
  // Without a framework the file decodes to nothing, which the view still hears of.
  EXPECT_LT(photo.LoadScaledFromFile(u"\\no\\such.jpg", 10, 10), 0);
  EXPECT_EQ(photo.repaints, 2);
}

// The photo and its platform are built without the visual layer: nothing their objects call is a
// control, a window's platform object or a view of a photo.
TEST(Photo, ItsObjectsCallNoViewCode) {
  std::vector<std::string> objects;
  std::istringstream list(GLIMMERBOX_PHOTO_OBJECTS);
  for (std::string object; list >> object;) {
    const std::string name = std::filesystem::path(object).filename().string();
    if (name.rfind("Photo.", 0) == 0 || name.rfind("PhotoPlatform.", 0) == 0) objects.push_back(object);
  }
  ASSERT_EQ(objects.size(), 2u) << GLIMMERBOX_PHOTO_OBJECTS;
  const std::regex view(R"(\b(cVisible\w*|cControl\w*|cPlatformObject|cImage\w*|cPhotoViewParts\w*)\b)");
  for (const std::string& object : objects) {
    std::string undefined;
    ASSERT_EQ(testsupport::RunCommand("nm -C --undefined-only '" + object + "'", &undefined), 0) << object;
    // Each registers its module: the symbol list was really read.
    EXPECT_NE(undefined.find("cModules::"), std::string::npos) << object;
    std::smatch found;
    EXPECT_FALSE(std::regex_search(undefined, found, view)) << object << " calls " << found.str();
  }
}
