// Find and replace over the tag grid's selected cells: tag cells, and photo files renamed and
// moved through the "File Name" and "File Path" cells, on copies of real photos.
#include "grid/view/GridReplaceJpg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ErrorMsg.h"
#include "foundation/MessageTarget.h"
#include "foundation/NativePath.h"
#include "grid/PhotoTags.h"
#include "grid/view/TagGrid.h"
#include "photos/view/Image.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Records the boxes and answers the questions (folder, start over) with `answer`.
class cUser : public cMessageTarget {
 public:
  cUser() : previous_(ErrorReporter().RootVisible()) { ErrorReporter().SetRootVisible(this); }
  ~cUser() override { ErrorReporter().SetRootVisible(previous_); }
  i32 ShowMessage(const std::u16string& title, const std::u16string& text) override {
    shown.emplace_back(title, text);
    return dlg::kOk;
  }
  i32 AskQuestion(const std::u16string& text, eQuestion) override {
    asked.push_back(text);
    return answer;
  }
  std::vector<std::pair<std::u16string, std::u16string>> shown;
  std::vector<std::u16string> asked;
  i32 answer = dlg::kNo;

 private:
  cMessageTarget* previous_;
};

struct sRenamed {
  cPhoto* photo;
  std::u16string old_path;
};
std::vector<sRenamed> gRenamed;

class GridReplaceJpg : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeTempDir("grid-replace");
    tags_.ResetColumns();
    tag_column_ = tags_.AddCustomColumn(u"Place");
    gRenamed.clear();
    cPhoto::SetRenameListener(
        [](void*, cPhoto& photo, const std::u16string& old) {
          gRenamed.push_back({&photo, old});
        },
        nullptr);
  }
  void TearDown() override { cPhoto::SetRenameListener(nullptr, nullptr); }

  // A copy of `fixture` named `name`, as a new photo row; answers the row.
  i32 AddPhoto(const std::string& fixture, const std::string& name, const std::u16string& place = u"") {
    const std::string path = dir_ + "/" + name;
    testsupport::CopyFixture("jpeg/" + fixture, path);
    bytes_[name] = testsupport::ReadFile(path);
    auto photo = std::make_unique<cImage>(nullptr);
    EXPECT_EQ(photo->SetFile(testsupport::Internal(path)), 0);
    if (!place.empty()) {
      EXPECT_GE(cPhotoTags(photo->Document()).Set(u"Place", place), 0);
    }
    const i32 row = tags_.AppendPhotoRow(std::move(photo));
    tags_.FillTags(row, *tags_.PhotoOfRow(row), true);
    return row;
  }
  void Select(i32 column, const std::vector<i32>& rows) {
    grid_.ClearSelection();
    for (i32 row : rows) grid_.AddToSelection(column, row);
    engine_.ResetRange();
  }
  std::set<std::string> Files(const std::string& dir) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  std::string Native(const cPhoto& photo) const { return ToNativePath(photo.FileName()); }

  std::string dir_;
  std::map<std::string, std::string> bytes_;
  cControlGridBase grid_{nullptr};
  cTagGrid tags_{grid_};
  cGridReplaceJpg engine_{tags_};
  i32 tag_column_ = -1;
};

TEST_F(GridReplaceJpg, TagCellsGetCountersAndPreviewChangesNothing) {
  const i32 a = AddPhoto("Canon_40D.jpg", "a.jpg", u"x");
  const i32 b = AddPhoto("Pentax_K10D.jpg", "b.jpg", u"x");
  const i32 c = AddPhoto("Sony.jpg", "c.jpg", u"x");
  Select(tag_column_, {a, b, c});
  engine_.SetSearchText(u"*");
  engine_.SetPreview(true);
  engine_.ReplaceAllItems(u"IMG_%3");
  EXPECT_EQ(grid_.Cell(tag_column_, a), u"x");
  EXPECT_EQ(engine_.Log(), u"x => IMG_001\nx => IMG_002\nx => IMG_003\n");

  engine_.SetPreview(false);
  engine_.Rewind();
  engine_.ResetCounter();
  engine_.ReplaceAllItems(u"IMG_%3");
  EXPECT_EQ(grid_.Cell(tag_column_, c), u"IMG_003");
  std::u16string value;
  ASSERT_TRUE(cPhotoTags(tags_.PhotoOfRow(b)->Document()).Get(u"Place", value));
  EXPECT_EQ(value, u"IMG_002");
  EXPECT_TRUE(tags_.PhotoOfRow(b)->IsChanged());
}

TEST_F(GridReplaceJpg, FileNameCellRenamesKeepingTheExtensionAndTheBytes) {
  const i32 row = AddPhoto("Canon_40D.jpg", "IMG_0001.jpg");
  Select(0, {row});
  cUser user;
  engine_.SetSearchText(u"IMG_0001.jpg");
  EXPECT_GE(engine_.ReplaceNext(u"Trip_%Y-%m-%d.jpeg"), 0);
  cPhoto& photo = *tags_.PhotoOfRow(row);
  EXPECT_EQ(Files(dir_), (std::set<std::string>{"Trip_2008-05-30.jpg"}));
  EXPECT_EQ(Native(photo), dir_ + "/Trip_2008-05-30.jpg");
  EXPECT_EQ(grid_.Cell(0, row), u"Trip_2008-05-30.jpg");
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/Trip_2008-05-30.jpg"), bytes_["IMG_0001.jpg"]);
  ASSERT_EQ(gRenamed.size(), 1u);
  EXPECT_EQ(gRenamed[0].photo, &photo);
  EXPECT_EQ(ToNativePath(gRenamed[0].old_path), dir_ + "/IMG_0001.jpg");
  EXPECT_TRUE(user.shown.empty());
}

TEST_F(GridReplaceJpg, InvalidNamesAreMarkedInThePreviewAndNeverGiven) {
  const i32 row = AddPhoto("Canon_40D.jpg", "a.jpg");
  Select(0, {row});
  engine_.SetSearchText(u"a");
  engine_.SetPreview(true);
  engine_.ReplaceNext(u"what?");
  EXPECT_EQ(engine_.Log(), u"a.jpg => <Invalid filename>what?.jpg\n");
  engine_.SetPreview(false);
  engine_.Rewind();
  EXPECT_LT(engine_.ReplaceNext(u"what?"), 0);
  EXPECT_EQ(Files(dir_), (std::set<std::string>{"a.jpg"}));
  EXPECT_EQ(grid_.Cell(0, row), u"a.jpg");
}

TEST_F(GridReplaceJpg, AnExistingFileIsNeverReplaced) {
  const i32 a = AddPhoto("Canon_40D.jpg", "a.jpg");
  AddPhoto("Sony.jpg", "b.jpg");
  Select(0, {a});
  cUser user;
  engine_.SetSearchText(u"a");
  EXPECT_EQ(engine_.ReplaceNext(u"b"), rc::kNotFound);
  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_EQ(user.shown[0].first, u"Rename Error");
  EXPECT_EQ(user.shown[0].second, ShownPath(testsupport::Internal(dir_ + "/b.jpg")) + u" exists. " +
                                      ShownPath(testsupport::Internal(dir_ + "/a.jpg")) + u" not renamed");
  EXPECT_EQ(Native(*tags_.PhotoOfRow(a)), dir_ + "/a.jpg");
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/b.jpg"), bytes_["b.jpg"]);
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/a.jpg"), bytes_["a.jpg"]);
}

TEST_F(GridReplaceJpg, ReplaceAllSwapsAndRefusesTheSecondOfTwoEqualNames) {
  const i32 a = AddPhoto("Canon_40D.jpg", "x_1.jpg");
  const i32 b = AddPhoto("Sony.jpg", "x_2.jpg");
  const i32 c = AddPhoto("Pentax_K10D.jpg", "y.jpg");
  const i32 d = AddPhoto("DSCN0010.jpg", "z.jpg");
  cUser user;
  // Counters in selection order b, a swap the names: x_2 -> x_1 while x_1 -> x_2.
  Select(0, {b, a});
  engine_.SetRegex(true);
  engine_.SetSearchText(u"x_[12]");
  engine_.ReplaceAllItems(u"x_%1");
  EXPECT_EQ(Native(*tags_.PhotoOfRow(b)), dir_ + "/x_1.jpg");
  EXPECT_EQ(Native(*tags_.PhotoOfRow(a)), dir_ + "/x_2.jpg");
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/x_1.jpg"), bytes_["x_2.jpg"]);
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/x_2.jpg"), bytes_["x_1.jpg"]);
  EXPECT_TRUE(user.shown.empty());

  // y and z both to "same": the second is refused with its reason.
  Select(0, {c, d});
  engine_.SetRegex(false);
  engine_.SetSearchText(u"*");
  engine_.ReplaceAllItems(u"same");
  EXPECT_EQ(Native(*tags_.PhotoOfRow(c)), dir_ + "/same.jpg");
  EXPECT_EQ(Native(*tags_.PhotoOfRow(d)), dir_ + "/z.jpg");
  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_NE(user.shown[0].second.find(u"another photo of this batch"), std::u16string::npos);
  EXPECT_EQ(Files(dir_), (std::set<std::string>{"x_1.jpg", "x_2.jpg", "same.jpg", "z.jpg"}));
}

TEST_F(GridReplaceJpg, AMoveAsksBeforeCreatingTheFolderAndCancelStopsUntilRewind) {
  const i32 a = AddPhoto("Canon_40D.jpg", "a.jpg");
  const i32 b = AddPhoto("Sony.jpg", "b.jpg");
  Select(1, {a, b});
  cUser user;
  user.answer = dlg::kCancel;
  engine_.SetSearchText(u"*");
  const std::u16string target = ShownPath(testsupport::Internal(dir_ + "/sub"));
  EXPECT_EQ(engine_.ReplaceNext(target), rc::kFolderCancelled);
  ASSERT_EQ(user.asked.size(), 1u);
  EXPECT_NE(user.asked[0].find(u"Create folder"), std::u16string::npos);
  // Cancel holds for the next rename without asking again.
  engine_.Next();
  EXPECT_EQ(engine_.ReplaceNext(target), rc::kFolderCancelled);
  EXPECT_EQ(user.asked.size(), 1u);
  EXPECT_FALSE(fs::exists(dir_ + "/sub"));

  user.answer = dlg::kYes;
  engine_.Rewind();
  EXPECT_GE(engine_.ReplaceNext(target), 0);
  EXPECT_EQ(Native(*tags_.PhotoOfRow(a)), dir_ + "/sub/a.jpg");
  EXPECT_EQ(Files(dir_ + "/sub"), (std::set<std::string>{"a.jpg"}));
  EXPECT_EQ(grid_.Cell(1, a), ShownPath(testsupport::Internal(dir_ + "/sub/")));
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/sub/a.jpg"), bytes_["a.jpg"]);
}

}  // namespace
