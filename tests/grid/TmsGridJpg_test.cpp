// The tag grid over the toolkit-neutral grid control, with real photos copied from the test data.
#include "grid/TmsGridJpg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "grid/PhotoTags.h"
#include "markup/MarkupTag.h"
#include "photos/Image.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using G = cTmsGrid;

// A photo of a fresh copy of a shared test photo, with `tags` in its document as if read from it.
std::unique_ptr<cImageBaseJpg> Photo(const std::string& name, const std::vector<cPhotoTags::sTag>& tags = {}) {
  static int n = 0;
  const std::string path =
      testsupport::MakeTempDir("grid-" + std::to_string(++n)) + "/" + fs::path(name).filename().string();
  fs::copy_file(testsupport::TestDataDir() + "/jpeg/" + name, path);
  std::u16string internal;
  EXPECT_TRUE(FromNativePath(path, internal));
  auto photo = std::make_unique<cImage>(nullptr);
  EXPECT_EQ(photo->SetFile(internal), 0);
  for (const cPhotoTags::sTag& tag : tags) cPhotoTags(photo->Document()).Set(tag.name, tag.value);
  return photo;
}

std::u16string Tag(const cImageBaseJpg& photo, const std::u16string& name) {
  std::u16string value;
  return cPhotoTags(photo.Document()).Get(name, value) ? value : u"<missing>";
}

std::u16string Stored(const cImageBaseJpg& photo) {
  std::u16string text;
  for (const cMarkupTag* child : photo.Document().Children()) child->WriteToString(text, 0, false, 0);
  return text;
}

class TmsGridJpg : public ::testing::Test {
 protected:
  void SetUp() override { tags_.ResetColumns(); }
  // Appends `count` photos without tags; answers nothing, the photos are PhotoOfRow(1..count).
  void AddPhotos(int count) {
    static const char* kNames[] = {"exif-samples/landscape_1.jpg", "exif-samples/Canon_40D.jpg",
                                   "exif-samples/DSCN0010.jpg",    "exif-samples/no_exif.jpg",
                                   "exif-samples/landscape_2.jpg", "exif-samples/Nikon_D70.jpg"};
    for (int i = 0; i < count; ++i) tags_.AppendPhotoRow(Photo(kNames[i % 6]));
  }
  void ClearChanged() {
    for (i32 r = 1; r < grid_.RowCount(); ++r) tags_.PhotoOfRow(r)->SetChanged(false);
  }

  cControlGridBase grid_{nullptr};
  cTmsGridJpg tags_{grid_};
};

TEST_F(TmsGridJpg, ANewGridShowsExactlyTheFiveGreyReadOnlyColumns) {
  ASSERT_EQ(grid_.ColumnCount(), 5);
  EXPECT_EQ(grid_.RowCount(), 1);
  for (i32 c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(grid_.Cell(c, 0), G::kFixedColumns[c].header);
    EXPECT_EQ(grid_.ColumnType(c), G::kFixedColumns[c].type);
    EXPECT_TRUE(grid_.IsReadOnly(c));
    EXPECT_EQ(grid_.CellColor(c, 0), G::kReadOnlyColor);
    EXPECT_EQ(grid_.CellFontSize(c, 0), 14);
    EXPECT_EQ(tags_.SortKind(c), c == 4 ? G::kSortCompare : G::kSortText);
  }
  EXPECT_FLOAT_EQ(tags_.Zoom(), 0.3888889f);
  std::vector<std::u16string> names;
  tags_.TagColumnNames(names);
  EXPECT_TRUE(names.empty());
}

TEST_F(TmsGridJpg, LoadingPhotosFillsTheFixedColumnsAndChangesNoPhoto) {
  tags_.AppendPhotoRow(Photo("exif-samples/DSCN0010.jpg", {{u"Place", u"Lake"}, {u"My Place", u"Piazza Navona"}}));
  tags_.AppendPhotoRow(Photo("exif-samples/landscape_1.jpg", {{u"Who", u"Ann"}}));
  ASSERT_EQ(grid_.RowCount(), 3);
  EXPECT_EQ(grid_.Cell(0, 1), u"DSCN0010.jpg");
  EXPECT_EQ(grid_.Cell(0, 2), u"landscape_1.jpg");
  // The folder in the system's form, as the user knows it.
  EXPECT_EQ(Utf16ToUtf8(grid_.Cell(1, 1)) + "DSCN0010.jpg", ToNativePath(tags_.PhotoOfRow(1)->FileName()));
  EXPECT_EQ(grid_.Cell(1, 1).find(u'\\'), std::u16string::npos);
  EXPECT_FALSE(grid_.Cell(2, 1).empty()) << "file date";
  std::u16string taken;
  ASSERT_EQ(DateTakenText(tags_.PhotoOfRow(1)->ExifSegment(), taken), 0);
  EXPECT_EQ(grid_.Cell(3, 1), taken);
  // exiftool -n: 43.4674483333333, 11.8851266666639
  EXPECT_EQ(grid_.Cell(4, 1), u"43.4674483333, 11.8851266667") << "GPS as %.12g";
  EXPECT_EQ(grid_.Cell(4, 2), u"") << "no GPS position";
  // The documents' tags became custom columns, shown unescaped.
  ASSERT_EQ(grid_.ColumnCount(), 8);
  EXPECT_EQ(grid_.Cell(5, 0), u"Place");
  EXPECT_EQ(grid_.Cell(6, 0), u"My Place");
  EXPECT_EQ(grid_.Cell(7, 0), u"Who");
  EXPECT_EQ(grid_.Cell(6, 1), u"Piazza Navona");
  EXPECT_EQ(grid_.Cell(5, 2), u"");
  EXPECT_EQ(grid_.Cell(7, 1), u"");
  EXPECT_EQ(grid_.Cell(7, 2), u"Ann");
  EXPECT_EQ(Tag(*tags_.PhotoOfRow(1), u"Who"), u"<missing>") << "another photo's tag is not written into this one";
  EXPECT_FALSE(tags_.PhotoOfRow(2)->IsChanged());
  EXPECT_EQ(grid_.ColumnType(6), G::kTypeCustom);
  EXPECT_FALSE(grid_.IsReadOnly(6));
  EXPECT_EQ(grid_.CellColor(6, 1), G::kEditableColor);
  EXPECT_EQ(grid_.CellColor(0, 1), G::kReadOnlyColor);
  EXPECT_FALSE(tags_.PhotoOfRow(1)->IsChanged()) << "showing a photo's own tags changes nothing";
  EXPECT_EQ(tags_.RowOfPhoto(tags_.PhotoOfRow(2)), 2);
  EXPECT_EQ(tags_.PhotoOfRow(0), nullptr);
  EXPECT_EQ(tags_.PhotoOfRow(3), nullptr);
}

TEST_F(TmsGridJpg, AddingPlaceWritesAnEmptyElementEverywhereAndTypingChangesOnlyThatPhoto) {
  AddPhotos(3);
  ClearChanged();
  const i32 place = tags_.AddCustomColumn(u"Place");
  ASSERT_EQ(place, 5);
  EXPECT_EQ(grid_.ColumnType(place), G::kTypeCustom);
  EXPECT_FALSE(grid_.IsReadOnly(place));
  for (i32 r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Tag(*tags_.PhotoOfRow(r), u"Place"), u"");
    EXPECT_TRUE(tags_.PhotoOfRow(r)->IsChanged());
    EXPECT_EQ(grid_.CellColor(place, r), G::kEditableColor);
  }
  EXPECT_EQ(tags_.AddCustomColumn(u"Place"), place) << "an existing column is reused";
  ClearChanged();
  // The user types into row 2's cell.
  grid_.CellEditFinished(place, 2, u"Rome");
  EXPECT_EQ(Tag(*tags_.PhotoOfRow(2), u"Place"), u"Rome");
  EXPECT_TRUE(tags_.PhotoOfRow(2)->IsChanged());
  for (i32 r : {1, 3}) {
    EXPECT_EQ(Tag(*tags_.PhotoOfRow(r), u"Place"), u"");
    EXPECT_FALSE(tags_.PhotoOfRow(r)->IsChanged());
  }
  // The program sets a cell the same way; the same text again changes nothing.
  EXPECT_EQ(tags_.SetCell(place, 3, u"Paris"), 0);
  EXPECT_EQ(Tag(*tags_.PhotoOfRow(3), u"Place"), u"Paris");
  tags_.PhotoOfRow(3)->SetChanged(false);
  EXPECT_EQ(tags_.SetCell(place, 3, u"Paris"), 0);
  EXPECT_FALSE(tags_.PhotoOfRow(3)->IsChanged());
  // A read-only cell never reaches the document.
  grid_.CellEditFinished(0, 1, u"renamed.jpg");
  EXPECT_FALSE(tags_.PhotoOfRow(1)->IsChanged());
}

TEST_F(TmsGridJpg, ANameWithASpaceIsStoredEscapedAndShownWithTheSpace) {
  AddPhotos(1);
  const i32 column = tags_.AddCustomColumn(u"My Place");
  grid_.CellEditFinished(column, 1, u"Piazza Navona; 1 < 2");
  EXPECT_EQ(grid_.Cell(column, 0), u"My Place");
  EXPECT_NE(Stored(*tags_.PhotoOfRow(1)).find(u"<My%20Place>Piazza%20Navona%3B%201%20%3C%202</My%20Place>"),
            std::u16string::npos)
      << std::string(Stored(*tags_.PhotoOfRow(1)).begin(), Stored(*tags_.PhotoOfRow(1)).end());
}

TEST_F(TmsGridJpg, NamesThatCannotBeTagsAreRefused) {
  AddPhotos(1);
  for (const char16_t* name : {u"", u"a/b", u"x=y", u"File Name", u"GPS Lat, Long"}) {
    EXPECT_LT(tags_.AddCustomColumn(name), 0);
  }
  EXPECT_EQ(grid_.ColumnCount(), 5);
  EXPECT_EQ(grid_.ColumnType(0), G::kTypeFileName) << "a fixed column stays what it is";
  // A document tag named like a fixed column does not take it over either.
  tags_.AppendPhotoRow(Photo("exif-samples/landscape_1.jpg", {{u"File Name", u"fake.jpg"}}));
  EXPECT_EQ(grid_.Cell(0, 2), u"landscape_1.jpg");
  EXPECT_TRUE(grid_.IsReadOnly(0));
}

TEST_F(TmsGridJpg, DeletingTheColumnRemovesTheElementEverywhereAndOtherTagsStay) {
  AddPhotos(3);
  const i32 place = tags_.AddCustomColumn(u"Place");
  const i32 who = tags_.AddCustomColumn(u"Who");
  for (i32 r = 1; r <= 3; ++r) {
    grid_.CellEditFinished(place, r, u"P" + std::u16string(1, u'0' + r));
    grid_.CellEditFinished(who, r, u"W" + std::u16string(1, u'0' + r));
  }
  ClearChanged();
  // Not exactly one selected cell: nothing happens.
  grid_.SelectCell(place, 1);
  grid_.AddToSelection(place, 2);
  EXPECT_LT(tags_.DeleteSelectedColumn(), 0);
  EXPECT_EQ(grid_.ColumnCount(), 7);
  grid_.ClearSelection();
  EXPECT_LT(tags_.DeleteSelectedColumn(), 0);
  grid_.SelectCell(place, 2);
  EXPECT_EQ(tags_.DeleteSelectedColumn(), 0);
  ASSERT_EQ(grid_.ColumnCount(), 6);
  EXPECT_EQ(grid_.Cell(5, 0), u"Who");
  EXPECT_EQ(grid_.ColumnType(5), G::kTypeCustom);
  for (i32 r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    const cImageBaseJpg& photo = *tags_.PhotoOfRow(r);
    EXPECT_EQ(Tag(photo, u"Place"), u"<missing>");
    EXPECT_EQ(Tag(photo, u"Who"), u"W" + std::u16string(1, u'0' + r));
    EXPECT_EQ(grid_.Cell(5, r), u"W" + std::u16string(1, u'0' + r));
    EXPECT_TRUE(photo.IsChanged());
  }
}

TEST_F(TmsGridJpg, PastingOneRowFillsEveryVisibleRowOfTheSelection) {
  AddPhotos(6);
  const i32 place = tags_.AddCustomColumn(u"Place");
  const i32 who = tags_.AddCustomColumn(u"Who");
  tags_.PhotoOfRow(3)->SetHidden(true);
  tags_.UpdateHidden();
  ClearChanged();
  // Rows 1 to 6 selected in both columns; row 3 is hidden, so five visible rows.
  grid_.SelectCell(place, 1);
  for (i32 r = 1; r <= 6; ++r)
    for (i32 c : {place, who}) grid_.AddToSelection(c, r);
  EXPECT_EQ(tags_.PasteRows(u"Rome\tAnn\n"), 10);
  for (i32 r = 1; r <= 6; ++r) {
    SCOPED_TRACE(r);
    const bool filled = r != 3;
    EXPECT_EQ(grid_.Cell(place, r), filled ? u"Rome" : u"");
    EXPECT_EQ(grid_.Cell(who, r), filled ? u"Ann" : u"");
    EXPECT_EQ(Tag(*tags_.PhotoOfRow(r), u"Place"), filled ? u"Rome" : u"");
    EXPECT_EQ(tags_.PhotoOfRow(r)->IsChanged(), filled);
  }
  EXPECT_EQ(grid_.SelectedCount(), 10) << "the filled block is selected";
  // Without a selection nothing is pasted.
  grid_.ClearSelection();
  EXPECT_LT(tags_.PasteRows(u"x\ty"), 0);
}

std::u16string FileNameOf(const cImageBaseJpg* photo) {
  std::u16string name;
  if (photo != nullptr) photo->FileName().FileName(name);
  return name;
}

TEST_F(TmsGridJpg, SortingACustomColumnMovesEachPhotoWithItsRow) {
  AddPhotos(4);
  const i32 place = tags_.AddCustomColumn(u"Place");
  const char16_t* values[] = {u"", u"b", u"C", u"a", u""};
  for (i32 r = 1; r <= 4; ++r) grid_.CellEditFinished(place, r, values[r]);
  tags_.PhotoOfRow(3)->SetHidden(true);  // "C"
  tags_.UpdateHidden();
  struct Case {
    bool ascending;
    const char16_t* order[4];
  };
  const Case kCases[] = {{true, {u"", u"a", u"b", u"C"}}, {false, {u"C", u"b", u"a", u""}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ascending);
    ASSERT_EQ(tags_.SortByColumn(place, c.ascending), 0);
    for (i32 r = 1; r <= 4; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(grid_.Cell(place, r), c.order[r - 1]);
      const cImageBaseJpg& photo = *tags_.PhotoOfRow(r);
      // The row still shows its own photo: its file name and its document's tag.
      EXPECT_EQ(grid_.Cell(0, r), FileNameOf(&photo));
      EXPECT_EQ(Tag(photo, u"Place"), c.order[r - 1]);
      EXPECT_EQ(grid_.IsRowHidden(r), photo.IsHidden());
    }
  }
  EXPECT_EQ(tags_.SortByColumn(99), rc::kInvalid);
}

TEST_F(TmsGridJpg, SortingTheGpsColumnPutsTheCurrentPhotoFirst) {
  // Helsinki, Tuscany, Kenya and a photo without a position.
  for (const char* name : {"exif-samples/landscape_1.jpg", "exif-samples/Kodak_CX7530.jpg", "exif-samples/DSCN0010.jpg",
                           "exif-samples/HMD_Nokia_8.3_5G.jpg"})
    tags_.AppendPhotoRow(Photo(name));
  // Without a current photo nothing moves.
  ASSERT_EQ(tags_.SortByColumn(4), 0);
  EXPECT_EQ(grid_.Cell(0, 1), u"landscape_1.jpg");
  struct Case {
    const char16_t* clicked;
    const char16_t* order[4];
  };
  const Case kCases[] = {
      {u"HMD_Nokia_8.3_5G.jpg", {u"HMD_Nokia_8.3_5G.jpg", u"DSCN0010.jpg", u"Kodak_CX7530.jpg", u"landscape_1.jpg"}},
      {u"DSCN0010.jpg", {u"DSCN0010.jpg", u"HMD_Nokia_8.3_5G.jpg", u"Kodak_CX7530.jpg", u"landscape_1.jpg"}},
      {u"Kodak_CX7530.jpg", {u"Kodak_CX7530.jpg", u"DSCN0010.jpg", u"HMD_Nokia_8.3_5G.jpg", u"landscape_1.jpg"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.clicked, c.clicked + std::char_traits<char16_t>::length(c.clicked)));
    i32 row = 1;
    while (row < grid_.RowCount() && grid_.Cell(0, row) != c.clicked) ++row;
    ASSERT_LT(row, grid_.RowCount());
    grid_.CellClicked(2, row, 0);  // as the binding reports a click
    EXPECT_EQ(FileNameOf(tags_.CurrentPhoto()), c.clicked);
    ASSERT_EQ(tags_.SortByColumn(4), 0);
    for (i32 r = 1; r <= 4; ++r) {
      EXPECT_EQ(grid_.Cell(0, r), c.order[r - 1]);
      EXPECT_EQ(FileNameOf(tags_.PhotoOfRow(r)), c.order[r - 1]);
    }
  }
  // A click on the header row is no photo.
  EXPECT_LT(tags_.CellClicked(0, 0), 0);
  tags_.ReleasePhotos();
  EXPECT_EQ(tags_.CurrentPhoto(), nullptr);
}

TEST_F(TmsGridJpg, PhotoRowsAreInsertedAndRemovedWithTheirPhotos) {
  tags_.AppendPhotoRow(Photo("exif-samples/landscape_1.jpg"));
  tags_.AppendPhotoRow(Photo("exif-samples/Canon_40D.jpg"));
  const i32 place = tags_.AddCustomColumn(u"Place");
  grid_.CellEditFinished(place, 2, u"Canon");
  EXPECT_EQ(tags_.AddPhotoRow(Photo("exif-samples/DSCN0010.jpg"), 0), 1);
  EXPECT_EQ(tags_.AddPhotoRow(Photo("exif-samples/DSCN0029.jpg"), 2), 3);
  EXPECT_EQ(tags_.AddPhotoRow(Photo("exif-samples/Nikon_D70.jpg"), 9), rc::kInvalid);
  const std::u16string expected[] = {u"DSCN0010.jpg", u"landscape_1.jpg", u"DSCN0029.jpg", u"Canon_40D.jpg"};
  ASSERT_EQ(grid_.RowCount(), 5);
  for (i32 r = 1; r <= 4; ++r) {
    EXPECT_EQ(grid_.Cell(0, r), expected[r - 1]);
    EXPECT_EQ(FileNameOf(tags_.PhotoOfRow(r)), expected[r - 1]);
  }
  EXPECT_EQ(grid_.Cell(place, 4), u"Canon");
  cImageBaseJpg* landscape = tags_.PhotoOfRow(2);
  grid_.CellClicked(0, 2, 0);
  EXPECT_EQ(tags_.RemovePhotoRow(landscape), 0);
  EXPECT_EQ(tags_.RemovePhotoRow(landscape), rc::kFail);
  EXPECT_EQ(tags_.CurrentPhoto(), nullptr);
  ASSERT_EQ(grid_.RowCount(), 4);
  EXPECT_EQ(FileNameOf(tags_.PhotoOfRow(2)), u"DSCN0029.jpg");
  EXPECT_EQ(grid_.Cell(place, 3), u"Canon");
  EXPECT_EQ(Tag(*tags_.PhotoOfRow(3), u"Place"), u"Canon");
}

TEST_F(TmsGridJpg, ApplyZoomSetsTheFontSizeWithinSixToThirtySix) {
  AddPhotos(2);
  tags_.AddCustomColumn(u"Place");
  struct Case {
    float factor;
    i32 font;
  };
  constexpr Case kCases[] = {{2.0f, 36}, {0.1f, 6}, {0.3888889f, 14}, {0.5f, 18}, {1.0f, 36}, {0.16f, 6}, {0.2f, 7}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(tags_.ApplyZoom(c.factor), c.font);
    EXPECT_FLOAT_EQ(tags_.Zoom(), c.factor);
    for (i32 r = 0; r < grid_.RowCount(); ++r)
      for (i32 col = 0; col < grid_.ColumnCount(); ++col) ASSERT_EQ(grid_.CellFontSize(col, r), c.font);
  }
}

TEST_F(TmsGridJpg, HiddenPhotosHideTheirRowsAndComeBackWithTheirHeight) {
  AddPhotos(3);
  tags_.AddCustomColumn(u"Place");
  grid_.SetRowHeight(2, 33);
  tags_.PhotoOfRow(2)->SetHidden(true);
  tags_.UpdateHidden();
  EXPECT_TRUE(grid_.IsRowHidden(2));
  EXPECT_FALSE(grid_.IsRowHidden(1));
  EXPECT_EQ(tags_.SavedRowHeight(2), 33);
  tags_.PhotoOfRow(2)->SetHidden(false);
  tags_.PhotoOfRow(2)->SetSelected(true);
  tags_.UpdateHidden();
  EXPECT_FALSE(grid_.IsRowHidden(2));
  EXPECT_EQ(grid_.RowHeight(2), 33);
  // Shown rows are recoloured by selection and column kind.
  EXPECT_EQ(grid_.CellColor(0, 2), G::kSelectedReadOnlyColor);
  EXPECT_EQ(grid_.CellColor(5, 2), G::kSelectedEditableColor);
  EXPECT_EQ(grid_.CellColor(0, 1), G::kReadOnlyColor);
  EXPECT_EQ(grid_.CellColor(5, 1), G::kEditableColor);
}

TEST_F(TmsGridJpg, RebuildShowsTheDocumentsAsTheyAreNow) {
  AddPhotos(2);
  const i32 place = tags_.AddCustomColumn(u"Place");
  grid_.CellEditFinished(place, 1, u"Rome");
  // The document changes behind the grid's back (another view, a reload).
  cPhotoTags(tags_.PhotoOfRow(1)->Document()).Delete(u"Place");
  cPhotoTags(tags_.PhotoOfRow(2)->Document()).Set(u"Place", u"Oslo");
  tags_.PhotoOfRow(2)->SetHidden(true);
  EXPECT_EQ(tags_.Rebuild(), 0);
  EXPECT_EQ(grid_.Cell(place, 1), u"") << "a tag the document lost is not shown (and not written back)";
  EXPECT_EQ(grid_.Cell(place, 2), u"Oslo");
  EXPECT_TRUE(grid_.IsRowHidden(2));
}

TEST_F(TmsGridJpg, SaveColumnsWritesTheLayoutAndLoadColumnsRestoresIt) {
  AddPhotos(1);
  tags_.AddCustomColumn(u"My Place");
  grid_.SetColumnWidth(5, 123);
  cMarkupTag album;
  tags_.SaveColumns(album);
  tags_.SaveColumns(album);  // saving twice keeps one layout
  std::u16string text;
  for (const cMarkupTag* child : album.Children()) child->WriteToString(text, 0, false, 0);
  EXPECT_NE(text.find(u"<ColumnId type=\"1024\" hide=\"0\" width=\"123\">My%20Place</ColumnId></columns></grid>"),
            std::u16string::npos);
  cMarkupTag* columns = nullptr;
  ASSERT_EQ(album.FindPath(u"grid<columns", columns), 0);
  EXPECT_EQ(columns->ChildCount(), 6);

  cControlGridBase other_grid(nullptr);
  cTmsGridJpg other(other_grid);
  EXPECT_EQ(other.LoadColumns(album), 0);
  ASSERT_EQ(other_grid.ColumnCount(), 6);
  EXPECT_EQ(other_grid.RowCount(), 1);
  for (i32 c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(other_grid.Cell(c, 0), grid_.Cell(c, 0));
    EXPECT_EQ(other_grid.ColumnType(c), grid_.ColumnType(c));
    EXPECT_EQ(other_grid.IsReadOnly(c), c < 5);
    EXPECT_EQ(other_grid.CellFontSize(c, 0), 14);
  }
  EXPECT_EQ(other_grid.ColumnWidth(5), 123);
  EXPECT_EQ(other.SortKind(4), G::kSortCompare);

  // No layout and no photos: the five fixed columns.
  cMarkupTag empty;
  EXPECT_EQ(other.LoadColumns(empty), 0);
  EXPECT_EQ(other_grid.ColumnCount(), 5);
}

TEST_F(TmsGridJpg, ALayoutLoadedIntoAGridWithPhotosAddsTheMissingColumns) {
  AddPhotos(2);
  cMarkupTag album;
  ASSERT_GE(album.ParseString(u"<grid><columns><ColumnId type=\"513\" hide=\"0\" width=\"80\">File%20Name</ColumnId>"
                              u"<ColumnId type=\"1024\" hide=\"0\" width=\"90\">Who</ColumnId></columns></grid>"),
            0);
  ClearChanged();
  EXPECT_EQ(tags_.LoadColumns(album), 0);
  ASSERT_EQ(grid_.ColumnCount(), 6);
  EXPECT_EQ(grid_.Cell(5, 0), u"Who");
  EXPECT_FALSE(grid_.IsReadOnly(5));
  EXPECT_EQ(grid_.ColumnWidth(0), 80);
  EXPECT_EQ(grid_.ColumnWidth(5), 90);
  EXPECT_EQ(Tag(*tags_.PhotoOfRow(1), u"Who"), u"") << "a new editable column writes its empty element";
}

TEST_F(TmsGridJpg, AWindowsColumnFromALayoutIsEditableUntilTheRowsAreFilled) {
  cMarkupTag album;
  ASSERT_GE(album.ParseString(u"<grid><columns><ColumnId type=\"513\" hide=\"0\" width=\"80\">File%20Name</ColumnId>"
                              u"<ColumnId type=\"1025\" hide=\"0\" width=\"90\">Windows%20Title</ColumnId>"
                              u"</columns></grid>"),
            0);
  cControlGridBase empty_grid(nullptr);
  cTmsGridJpg empty(empty_grid);
  ASSERT_EQ(empty.LoadColumns(album), 0);
  ASSERT_EQ(empty_grid.ColumnCount(), 2);
  EXPECT_EQ(empty_grid.ColumnType(1), 1025);
  EXPECT_FALSE(empty_grid.IsReadOnly(1));
  std::unique_ptr<cImageBaseJpg> photo = Photo("exif-samples/landscape_1.jpg");
  ASSERT_EQ(SetWindowsText(photo->ExifSegment(), 0x580000 + 0x9C9B, std::u16string(u"Sunset")), 0);
  photo->SetChanged(false);
  cImageBaseJpg* shown = photo.get();
  empty.AppendPhotoRow(std::move(photo));
  EXPECT_EQ(empty_grid.Cell(1, 1), u"Sunset");
  EXPECT_TRUE(empty_grid.IsReadOnly(1));
  EXPECT_EQ(empty_grid.ColumnType(1), 1025);
  EXPECT_EQ(empty_grid.ColumnCount(), 2) << "the Windows tag found its column";
  EXPECT_EQ(Tag(*shown, u"Windows Title"), u"<missing>") << "an EXIF value is no document tag";
  EXPECT_FALSE(shown->IsChanged());
}

TEST_F(TmsGridJpg, TheWindowsTextTagsOfAPhotoGetReadOnlyColumns) {
  // exiftool: XP Title "Der Goalie bin ig", XP Author "CREDIT", XP Keywords "tag", XP Subject "Cinema".
  tags_.AppendPhotoRow(Photo("exif-samples/landscape_1.jpg"));
  tags_.AppendPhotoRow(Photo("exif-samples/no_exif.jpg"));
  struct Case {
    const char16_t* header;
    const char16_t* value;
    i32 type;
  };
  constexpr Case kCases[] = {{u"Windows Title", u"Der Goalie bin ig", 1025},
                             {u"Windows Author", u"CREDIT", 1027},
                             {u"Windows Tags", u"tag", 1028},
                             {u"Windows Subject", u"Cinema", 1029}};
  for (const Case& c : kCases) {
    const i32 column = tags_.FindColumn(c.header);
    ASSERT_GE(column, 5);
    EXPECT_EQ(grid_.Cell(column, 2), c.value);
    EXPECT_EQ(grid_.Cell(column, 1), u"");
    EXPECT_EQ(grid_.ColumnType(column), c.type);
    EXPECT_TRUE(grid_.IsReadOnly(column));
    EXPECT_EQ(grid_.CellColor(column, 2), G::kReadOnlyColor);
  }
  std::vector<std::u16string> names;
  tags_.TagColumnNames(names);
  EXPECT_EQ(names.size(), 5u);
  for (i32 r : {1, 2}) {
    EXPECT_FALSE(tags_.PhotoOfRow(r)->IsChanged());
    EXPECT_EQ(Stored(*tags_.PhotoOfRow(r)), u"") << "EXIF values are not copied into the document";
  }
}

}  // namespace
