// The main collection keeping its photos in the tag grid's rows: one order for both, rows that
// come and go with the photos, and photos that survive handing the rows back.
#include "grid/view/TagGridPhotoRows.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTableWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/NativePath.h"
#include "grid/view/TagGrid.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ControlGrid.h"
#include "visual/qt/ControlScroller.h"
#include "visual/qt/QtPlatform.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::u16string> CopyPhotos(const std::vector<std::string>& names) {
  const std::string dir = testsupport::MakeTempDir("photo-rows");
  std::vector<std::u16string> out;
  for (const std::string& n : names) {
    fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + n, dir + "/" + n);
    std::u16string internal;
    EXPECT_TRUE(FromNativePath(dir + "/" + n, internal));
    out.push_back(internal);
  }
  return out;
}

std::u16string NameOf(const cPhoto* photo) {
  std::u16string name;
  if (photo != nullptr) photo->FileName().FileName(name);
  return name;
}

struct PhotoRowsFixture : ::testing::Test {
  void SetUp() override {
    area.resize(600, 300);
    area.setWidget(cover);
    cover->resize(570, 100);
    auto platform = std::make_unique<cQtPlatform>(cover);
    cQtPlatform* raw = platform.get();
    collection = std::make_unique<cImageWindowGrid>(nullptr, std::move(platform),
                                                    std::make_unique<cControlScroller>(nullptr, &area));
    raw->BindEvents(collection.get());
    tags.ResetColumns();
  }
  void TearDown() override {
    // The rows go back before the grid does; the collection then deletes the photos itself.
    collection->KeepPhotosIn(nullptr);
  }
  // Collection order and grid order, by file name; they must always agree.
  std::vector<std::u16string> CollectionNames() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < collection->Count(); ++i) out.push_back(NameOf(collection->PhotoAt(i)));
    return out;
  }
  std::vector<std::u16string> GridNames() const {
    std::vector<std::u16string> out;
    for (i32 r = 1; r < control.RowCount(); ++r) {
      EXPECT_EQ(tags.PhotoOfRow(r), collection->PhotoAt(r - 1)) << "row " << r;
      out.push_back(control.Cell(0, r));
    }
    return out;
  }

  bool app_ready = (EnsureQtApp(), true);
  QScrollArea area;
  QWidget* cover = new QWidget;
  QTableWidget table;
  cControlGrid control{nullptr, &table};
  cTagGrid tags{control};
  cTagGridPhotoRows rows{tags};
  std::unique_ptr<cImageWindowGrid> collection;
};

TEST_F(PhotoRowsFixture, PhotosMoveIntoTheRowsInOrderAndNewOnesGetFilledRows) {
  const auto paths = CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg", "landscape_1.jpg"});
  ASSERT_EQ(collection->AddPhotos(std::vector<std::u16string>{paths[0], paths[1]}), 2);
  collection->MakeActive(collection->PhotoAt(1));
  ASSERT_EQ(collection->KeepPhotosIn(&rows), 0);
  EXPECT_FALSE(collection->KeepsOwnPhotos());
  EXPECT_EQ(CollectionNames(), (std::vector<std::u16string>{u"Canon_40D.jpg", u"DSCN0010.jpg"}));
  EXPECT_EQ(GridNames(), CollectionNames());
  EXPECT_EQ(NameOf(collection->ActivePhoto()), u"DSCN0010.jpg");
  // A photo joining the collection gets its row, filled like any other.
  ASSERT_EQ(collection->AddPhotos(std::vector<std::u16string>{paths[2]}), 1);
  EXPECT_EQ(GridNames(), (std::vector<std::u16string>{u"Canon_40D.jpg", u"DSCN0010.jpg", u"landscape_1.jpg"}));
  EXPECT_EQ(table.rowCount(), 3);
  EXPECT_EQ(collection->IndexOf(collection->PhotoAt(2)), 2);
  EXPECT_EQ(collection->PhotoAt(3), &PlaceholderPhoto());
}

TEST_F(PhotoRowsFixture, SortingTheGridSortsTheCollectionAndTheActivePhotoStaysActive) {
  ASSERT_EQ(collection->KeepPhotosIn(&rows), 0);
  const auto paths = CopyPhotos({"DSCN0010.jpg", "Canon_40D.jpg", "landscape_1.jpg"});
  ASSERT_EQ(collection->AddPhotos(paths), 3);
  cImage* active = collection->PhotoAt(0);
  collection->MakeActive(active);
  ASSERT_EQ(tags.SortByColumn(0, true), 0);
  ASSERT_EQ(collection->OrderChanged(active), 0);
  EXPECT_EQ(CollectionNames(), (std::vector<std::u16string>{u"Canon_40D.jpg", u"DSCN0010.jpg", u"landscape_1.jpg"}));
  EXPECT_EQ(GridNames(), CollectionNames());
  EXPECT_EQ(collection->ActivePhoto(), active);
}

TEST_F(PhotoRowsFixture, RemovingPhotosTakesTheirRowsAndHandingBackKeepsThePhotos) {
  ASSERT_EQ(collection->KeepPhotosIn(&rows), 0);
  const auto paths = CopyPhotos({"Canon_40D.jpg", "DSCN0010.jpg", "landscape_1.jpg", "landscape_2.jpg"});
  ASSERT_EQ(collection->AddPhotos(paths), 4);
  collection->PhotoAt(1)->SetSelected(true);
  collection->PhotoAt(3)->SetSelected(true);
  EXPECT_EQ(collection->RemoveSelected(), 2);
  EXPECT_EQ(GridNames(), (std::vector<std::u16string>{u"Canon_40D.jpg", u"landscape_1.jpg"}));
  EXPECT_EQ(table.rowCount(), 2);
  // Detaching hands a photo to the caller: its row goes, the photo lives on.
  std::unique_ptr<cImage> detached(collection->PhotoAt(0));
  ASSERT_EQ(collection->DetachPhoto(detached.get()), 0);
  EXPECT_EQ(NameOf(detached.get()), u"Canon_40D.jpg");
  EXPECT_EQ(GridNames(), (std::vector<std::u16string>{u"landscape_1.jpg"}));
  // Back into the collection's own list: the grid has no photo rows left, the photo is intact.
  ASSERT_EQ(collection->KeepPhotosIn(nullptr), 0);
  EXPECT_TRUE(collection->KeepsOwnPhotos());
  EXPECT_EQ(control.RowCount(), 1);
  EXPECT_EQ(CollectionNames(), (std::vector<std::u16string>{u"landscape_1.jpg"}));
}

}  // namespace
