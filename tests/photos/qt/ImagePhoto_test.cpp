#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/NativePath.h"
#include "photos/qt/PhotoFixture.h"
#include "photos/qt/QtBitmap.h"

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
  const QImage small =
      image.convertToFormat(QImage::Format_Grayscale8).scaled(8, 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
  ASSERT_EQ(reference.SetFile(Internal(Corpus("landscape_1.jpg"))), 0);
  ASSERT_EQ(reference.LoadFitted(320, 240), 0);
  const std::vector<int> upright = Pattern(PictureOf(reference));
  for (int value = 1; value <= 8; ++value) {
    cImage photo(nullptr);
    ASSERT_EQ(photo.SetFile(Internal(Corpus("landscape_" + std::to_string(value) + ".jpg"))), 0);
    EXPECT_EQ(photo.Orientation(), value);
    ASSERT_EQ(photo.LoadFitted(320, 240), 0) << value;
    const QImage& picture = PictureOf(photo);
    EXPECT_GT(picture.width(), picture.height()) << "orientation " << value;
    EXPECT_LE(picture.width(), 320);
    // The upright picture resembles landscape_1 (it carries its own number, so not exactly) more
    // than any other landscape-shaped arrangement of the same pixels does.
    const double asLoaded = MeanDifference(Pattern(picture), upright);
    for (const QImage& wrong :
         {picture.mirrored(true, false), picture.mirrored(false, true), picture.mirrored(true, true)})
      EXPECT_LT(asLoaded + 5.0, MeanDifference(Pattern(wrong), upright)) << "orientation " << value;
  }
}

TEST_F(ImagePhotoTest, LoadWithinKeepsSmallPicturesWholeAndReducesLargeOnes) {
  cImage photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(Corpus("DSCN0010.jpg"))), 0);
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
    (void)photo.SetFile(Internal(dir + "/" + name));
    EXPECT_LT(photo.LoadWithin(1900, 1200), 0) << name;
    EXPECT_FALSE(photo.IsValid()) << name;
    EXPECT_LT(photo.LoadFitted(320, 240), 0) << name;
  }
}

TEST_F(ImagePhotoTest, SavedTagIsReadBackByExiftoolAndByTheProgram) {
  // With full EXIF data, with EXIF data but no Exif directory, and with no EXIF segment at all.
  for (const char* name : {"DSCN0010.jpg", "landscape_1.jpg", "no_exif.jpg"}) {
    cWindowRig rig;
    std::string dir;
    rig.window->AddPhotos(CopyPhotos("savetag", {name}, &dir));
    ASSERT_EQ(rig.window->Count(), 1) << name;
    cImage* photo = rig.window->PhotoAt(0);
    cMarkupTag* grid = photo->Document()
                           .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
                           ->FindOrCreate(u"grid", cMarkupTag::kAddAppend);
    grid->FindOrCreate(u"Place", cMarkupTag::kAddAppend)->SetText(u"Lake%20Geneva");
    photo->SetChanged(true);
    EXPECT_TRUE(rig.window->PhotoChanged(true));
    ASSERT_EQ(rig.window->SaveChanged(), 0) << name;
    EXPECT_FALSE(photo->NeedsSaving());

    std::string out;
    ASSERT_EQ(testsupport::RunCommand("exiftool -s3 -UserComment '" + dir + "/" + name + "'", &out), 0);
    EXPECT_NE(out.find("<Place>Lake%20Geneva</Place>"), std::string::npos) << name << ": " << out;
    EXPECT_NE(out.find("<version>"), std::string::npos) << out;

    cImage again(nullptr);
    ASSERT_EQ(again.SetFile(photo->FileName()), 0);
    std::u16string tags;
    EXPECT_EQ(again.DescribeTags(tags), 2) << name;
    EXPECT_EQ(tags.substr(0, 24), u"Tag Place = Lake Geneva\n") << name;
    if (std::string(name) == "DSCN0010.jpg") {
      EXPECT_NE(tags.find(u"Taken: 2008"), std::u16string::npos);
    }
  }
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
    EXPECT_EQ(cScriptedResponder::Instance().Asked().front().buttons,
              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::NoToAll | QMessageBox::YesToAll);
  }
}

// Only a JPEG holds the document: a picture of another kind is neither rewritten nor copied into
// a JPEG beside it behind the user's back; the photo keeps its change.
TEST_F(ImagePhotoTest, NonJpegPhotoIsNotSavedNorConverted) {
  const std::string dir = testsupport::MakeTempDir("png");
  QImage(800, 600, QImage::Format_RGB32).save(QString::fromStdString(dir + "/pic.png"));
  const std::string before = testsupport::ReadFile(dir + "/pic.png");
  cImage photo(nullptr);
  ASSERT_EQ(photo.SetFile(Internal(dir + "/pic.png")), 0);
  ASSERT_EQ(photo.LoadFitted(320, 240), 0);
  photo.Document().FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
  photo.SetChanged(true);
  EXPECT_LT(photo.Save(), 0);
  EXPECT_FALSE(testsupport::FileExists(dir + "/pic.jpg"));
  EXPECT_EQ(testsupport::ReadFile(dir + "/pic.png"), before);
  EXPECT_EQ(photo.FileName(), Internal(dir + "/pic.png"));
  EXPECT_TRUE(photo.IsChanged());
}

namespace {

// A photo of a fresh copy whose document holds one grid tag, marked changed. Its questions and
// messages go through `parent` (a window), as those of the collection's photos do.
std::unique_ptr<cImage> ChangedCopy(cVisibleBase* parent, const std::string& tag, const std::string& name,
                                    std::string& dir) {
  const auto paths = CopyPhotos(tag, {name}, &dir);
  auto photo = std::make_unique<cImage>(parent);
  EXPECT_EQ(photo->SetFile(paths[0]), 0);
  photo->Document()
      .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"Who", cMarkupTag::kAddAppend)
      ->SetText(u"Ann");
  photo->SetChanged(true);
  return photo;
}

// The grid tags of the document in the file, as the program reads them.
std::u16string TagsInFile(const std::string& path) {
  cImage reader(nullptr);
  if (reader.SetFile(Internal(path)) < 0) return u"(unreadable)";
  std::u16string tags;
  reader.DescribeTags(tags);
  return tags.substr(0, tags.find(u"Taken: "));
}

}  // namespace

TEST_F(ImagePhotoTest, SaveIfChangedAskingSavesOnlyOnYes) {
  struct Case {
    int answer;
    bool saved;
  };
  cWindowRig rig;
  for (const Case& c : {Case{dlg::kYes, true}, Case{dlg::kNo, false}, Case{dlg::kCancel, false}}) {
    std::string dir;
    auto photo = ChangedCopy(rig.window, "ifchanged", "landscape_3.jpg", dir);
    const std::string before = testsupport::ReadFile(dir + "/landscape_3.jpg");
    cScriptedResponder::Instance().ClearAsked();
    cScriptedResponder::Instance().PushAnswer(c.answer);
    EXPECT_EQ(photo->SaveIfChangedAsking() == 0, c.saved) << c.answer;
    ASSERT_EQ(cScriptedResponder::Instance().Asked().size(), 1u);
    EXPECT_EQ(cScriptedResponder::Instance().Asked().front().text.toStdU16String(),
              ShownPath(photo->FileName()) + u" changed.  Do you want to save?");
    EXPECT_EQ(TagsInFile(dir + "/landscape_3.jpg"), c.saved ? u"Tag Who = Ann\n" : u"") << c.answer;
    if (!c.saved) {
      EXPECT_EQ(testsupport::ReadFile(dir + "/landscape_3.jpg"), before);
    }
    EXPECT_EQ(photo->NeedsSaving(), !c.saved);
  }
  // Nothing to save: no question, and nothing is reported as saved.
  std::string dir;
  auto photo = ChangedCopy(rig.window, "unchanged", "landscape_3.jpg", dir);
  photo->SetChanged(false);
  cScriptedResponder::Instance().ClearAsked();
  EXPECT_LT(photo->SaveIfChangedAsking(), 0);
  EXPECT_TRUE(cScriptedResponder::Instance().Asked().empty());
}

TEST_F(ImagePhotoTest, SaveAsWritesTheNewJpegAndLeavesTheOriginal) {
  cWindowRig rig;
  std::string dir;
  auto photo = ChangedCopy(rig.window, "saveas", "DSCN0029.jpg", dir);
  const std::string before = testsupport::ReadFile(dir + "/DSCN0029.jpg");
  // The chosen name gets the extension "jpg" whatever was typed.
  cScriptedResponder::Instance().PushText(QString::fromStdString(dir + "/renamed.png"));
  ASSERT_EQ(photo->SaveAs(), 0);
  EXPECT_EQ(cScriptedResponder::Instance().Asked().back().title, QStringLiteral("Save Picture As"));
  EXPECT_EQ(static_cast<const std::u16string&>(photo->FileName()), Internal(dir + "/renamed.jpg"));
  EXPECT_EQ(TagsInFile(dir + "/renamed.jpg"), u"Tag Who = Ann\n");
  EXPECT_EQ(testsupport::ReadFile(dir + "/DSCN0029.jpg"), before);
  EXPECT_FALSE(photo->NeedsSaving());
  // A cancelled dialog saves nothing.
  cScriptedResponder::Instance().PushText(QString());
  EXPECT_LT(photo->SaveAs(), 0);
}

TEST_F(ImagePhotoTest, CopyToSavesFirstMakesTheFolderAndReplacesOnlyWhenTold) {
  cWindowRig rig;
  std::string dir;
  auto photo = ChangedCopy(rig.window, "copyto", "landscape_5.jpg", dir);
  const std::string target = dir + "/new/deeper/landscape_5.jpg";
  ASSERT_EQ(photo->CopyTo(Internal(target), false), 0);
  EXPECT_FALSE(photo->NeedsSaving());
  EXPECT_EQ(TagsInFile(target), u"Tag Who = Ann\n");
  EXPECT_EQ(testsupport::ReadFile(target), testsupport::ReadFile(dir + "/landscape_5.jpg"));
  // An existing destination stays unless it is to be replaced.
  testsupport::WriteFile(dir + "/other.jpg", "old content");
  EXPECT_LT(photo->CopyTo(Internal(dir + "/other.jpg"), false), 0);
  EXPECT_EQ(testsupport::ReadFile(dir + "/other.jpg"), "old content");
  ASSERT_EQ(photo->CopyTo(Internal(dir + "/other.jpg"), true), 0);
  EXPECT_EQ(testsupport::ReadFile(dir + "/other.jpg"), testsupport::ReadFile(dir + "/landscape_5.jpg"));
}

TEST_F(ImagePhotoTest, MalformedFilesNeverCrashAndAreShownValidOrLeftOut) {
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(testsupport::FixturesDir() + "/malformed-reported"))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 20u);
  const std::string dir = testsupport::MakeTempDir("malformed");
  cWindowRig rig;
  std::vector<std::u16string> paths;
  int n = 0;
  for (const std::string& f : files) {
    // Numbered names: several sources share a file name; every copy gets the ".jpg" extension so
    // that nothing is left out by its name alone.
    const std::string copy = dir + "/m" + std::to_string(n++) + ".jpg";
    std::filesystem::copy_file(f, copy);
    paths.push_back(Internal(copy));

    cImage photo(nullptr);
    (void)photo.SetFile(Internal(copy));
    const bool loaded = photo.LoadWithin(1900, 1200) == 0;
    EXPECT_EQ(photo.IsValid(), loaded) << f;
    if (loaded) {
      EXPECT_GT(photo.PictureWidth(), 0) << f;
    }
    std::u16string text;
    photo.DescribeTags(text);
    cMarkupTag state(u"state");
    photo.WriteStateMarkup(state);
    // A changed document is either written or refused with the file untouched.
    const std::string before = testsupport::ReadFile(copy);
    photo.SetValid(true);
    photo.Document()
        .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
        ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
        ->FindOrCreate(u"Tag", cMarkupTag::kAddAppend)
        ->SetText(u"x");
    photo.SetChanged(true);
    if (photo.Save() < 0) {
      EXPECT_EQ(testsupport::ReadFile(copy), before) << f;
    } else {
      EXPECT_EQ(TagsInFile(copy), u"Tag Tag = x\n") << f;
    }
  }
  const i32 added = rig.window->AddPhotos(paths);
  EXPECT_GT(added, 0);
  EXPECT_EQ(rig.window->Count(), added);
  EXPECT_EQ(rig.window->CheckPhotos(), 0);
  for (int i = 0; i < rig.window->Count(); ++i) {
    EXPECT_TRUE(rig.window->PhotoAt(i)->IsValid());
    EXPECT_GT(rig.window->PhotoAt(i)->PictureWidth(), 0);
  }
}

TEST_F(ImagePhotoTest, GpsLocationIsWrittenWithTheDocument) {
  cWindowRig rig;
  std::string dir;
  auto photo = ChangedCopy(rig.window, "gps", "landscape_4.jpg", dir);
  cCoordinate none;
  EXPECT_FALSE(photo->GetLocation(none));
  ASSERT_EQ(photo->SetGpsLocation(cCoordinate(46.5197, -6.6323)), 0);
  EXPECT_TRUE(photo->NeedsSaving());
  ASSERT_EQ(photo->Save(), 0);
  std::string out;
  ASSERT_EQ(testsupport::RunCommand("exiftool -n -s3 -GPSLatitude -GPSLongitude '" + dir + "/landscape_4.jpg'", &out),
            0);
  double lat = 0;
  double lon = 0;
  ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &lat, &lon), 2) << out;
  EXPECT_NEAR(lat, 46.5197, 1e-4);
  EXPECT_NEAR(lon, -6.6323, 1e-4);
  // A photo of that file finds the position in its EXIF data.
  cImage again(nullptr);
  ASSERT_EQ(again.SetFile(photo->FileName()), 0);
  cCoordinate where;
  ASSERT_TRUE(again.GetLocation(where));
  EXPECT_NEAR(where.LatitudeDegrees(), 46.5197, 1e-4);
  EXPECT_EQ(TagsInFile(dir + "/landscape_4.jpg"), u"Tag Who = Ann\n");
}

TEST_F(ImagePhotoTest, DocumentJustBelowTheShareLimitIsWrittenAndOneByteMoreIsRefused) {
  // The room is what the file's EXIF segment leaves: 65535 - (segment size - comment size).
  const auto room = [](const std::string& path) {
    cExifFile file;
    EXPECT_EQ(file.Load(Internal(path), 0), 0);
    cExifSegmentApp1* app1 = file.FindApp1();
    EXPECT_GE(EnsureStructure(*app1), 0);
    return 65535.0f - (static_cast<float>(app1->Size()) - static_cast<float>(UserCommentSize(*app1)));
  };
  cWindowRig rig;
  // The document of a photo with a narrative of n letters, as it is stored.
  const auto withNarrative = [&rig](const std::u16string& path, size_t n) {
    auto photo = std::make_unique<cImage>(rig.window);
    EXPECT_EQ(photo->SetFile(path), 0);
    cMarkupTag* program = photo->Document().FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
    program->FindOrCreate(u"narrative", cMarkupTag::kAddAppend)->SetText(std::u16string(n, u'x'));
    program->FindOrCreate(u"version", cMarkupTag::kAddAppend)->SetText(cImageBaseJpg::VersionText());
    photo->SetChanged(true);
    return photo;
  };
  std::string dirA;
  std::string dirB;
  const auto a = CopyPhotos("sharea", {"DSCN0010.jpg"}, &dirA);
  const auto b = CopyPhotos("shareb", {"DSCN0010.jpg"}, &dirB);
  const float r = room(dirA + "/DSCN0010.jpg");
  // The longest text whose share stays below 99 percent (single precision, as the check itself).
  size_t longest = static_cast<size_t>(r * 0.99f) + 2;
  while (static_cast<float>(longest) * 100.0f / r >= 99.0f) --longest;
  const size_t base = withNarrative(a[0], 1)->DocumentUtf8().size();
  ASSERT_LT(base, longest);

  auto fits = withNarrative(a[0], longest - base + 1);
  ASSERT_EQ(fits->DocumentUtf8().size(), longest);
  EXPECT_EQ(fits->Save(), 0);
  std::string out;
  ASSERT_EQ(testsupport::RunCommand("exiftool -b -UserComment '" + dirA + "/DSCN0010.jpg' | wc -c", &out), 0);
  EXPECT_EQ(std::stoul(out), longest) << "exiftool gives the text without its character code";

  const std::string before = testsupport::ReadFile(dirB + "/DSCN0010.jpg");
  auto tooLong = withNarrative(b[0], longest - base + 2);
  cScriptedResponder::Instance().ClearAsked();
  EXPECT_LT(tooLong->Save(), 0);
  EXPECT_EQ(testsupport::ReadFile(dirB + "/DSCN0010.jpg"), before);
  ASSERT_EQ(cScriptedResponder::Instance().Asked().size(), 1u);
  EXPECT_EQ(cScriptedResponder::Instance().Asked().front().title, QStringLiteral("Can't Save!"));
  EXPECT_TRUE(
      cScriptedResponder::Instance().Asked().front().text.contains(QStringLiteral("Size is 99% of available space")))
      << cScriptedResponder::Instance().Asked().front().text.toStdString();
}

namespace {

// A save that fails when the program closes never loses the edit unasked: the user tries again,
// keeps the program open, or drops that photo's changes knowingly.
TEST_F(ImagePhotoTest, AFailedSaveBeforeClosingAsksToRetryKeepOpenOrDrop) {
  struct Case {
    const char* name;
    std::vector<int> answers;  // save?, then the answers after each failure
    i32 result;
    bool still_changed;
  };
  const Case cases[] = {
      {"cancel keeps the program open", {dlg::kYes, dlg::kCancel}, dlg::kCancel, true},
      {"a box closed without an answer keeps it open too", {dlg::kYes, dlg::kNone}, dlg::kCancel, true},
      {"retry fails again, then the changes are dropped", {dlg::kYes, dlg::kYes, dlg::kNo}, 0, true},
      {"no save at all", {dlg::kNo}, 0, true},
      {"cancel at the first question", {dlg::kCancel}, dlg::kCancel, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cWindowRig rig;
    std::string dir;
    rig.window->AddPhotos(CopyPhotos("close", {"landscape_2.jpg"}, &dir));
    ASSERT_EQ(rig.window->Count(), 1);
    const std::string before = testsupport::ReadFile(dir + "/landscape_2.jpg");
    cImage* photo = rig.window->PhotoAt(0);
    // A document too large for the EXIF data: its save fails every time.
    cMarkupTag* program = photo->Document().FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
    program->FindOrCreate(u"narrative", cMarkupTag::kAddAppend)->SetText(std::u16string(70000, u'x'));
    photo->SetChanged(true);
    cScriptedResponder::Instance().ClearAsked();
    // The "Can't Save!" message of each failed save takes an OK.
    for (size_t i = 0; i < c.answers.size(); ++i) {
      cScriptedResponder::Instance().PushAnswer(c.answers[i]);
      if (c.answers[0] == dlg::kYes && i + 1 < c.answers.size()) cScriptedResponder::Instance().PushAnswer(dlg::kOk);
    }
    EXPECT_EQ(rig.window->SaveChangedBeforeClose(), c.result);
    EXPECT_EQ(photo->NeedsSaving(), c.still_changed);
    EXPECT_EQ(testsupport::ReadFile(dir + "/landscape_2.jpg"), before);
    const auto& asked = cScriptedResponder::Instance().Asked();
    ASSERT_FALSE(asked.empty());
    if (c.answers[0] == dlg::kYes) {
      EXPECT_TRUE(asked.back().text.contains(QStringLiteral("could not be saved"))) << asked.back().text.toStdString();
      EXPECT_TRUE(asked.back().text.contains(QStringLiteral("/landscape_2.jpg"))) << "named in the system's form";
    }
  }
}

}  // namespace
