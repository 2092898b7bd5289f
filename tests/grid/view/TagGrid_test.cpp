// The tag grid over the toolkit-neutral grid control, with real photos copied from the test data.
#include "grid/view/TagGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "foundation/TextConvert.h"
#include "grid/PhotoTags.h"
#include "markup/MarkupTag.h"
#include "photos/view/Image.h"
#include "photos/view/ImageOwnerBase.h"
#include "support/TestSupport.h"
#include "visual/LogTail.h"
#include "visual/VisibleBase.h"

namespace {

namespace fs = std::filesystem;
using G = cTagGridBase;

// A photo of a fresh copy of a fixture photo, with `tags` in its document as if read from it.
std::unique_ptr<cPhoto> Photo(const std::string& name, const std::vector<cPhotoTags::sTag>& tags = {}) {
  static int n = 0;
  const std::string path =
      testsupport::MakeTempDir("grid-" + std::to_string(++n)) + "/" + fs::path(name).filename().string();
  fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + name, path);
  std::u16string internal;
  EXPECT_TRUE(FromNativePath(path, internal));
  auto photo = std::make_unique<cImage>(nullptr);
  EXPECT_EQ(photo->SetFile(internal), 0);
  for (const cPhotoTags::sTag& tag : tags) EXPECT_GE(cPhotoTags(photo->Document()).Set(tag.name, tag.value), 0);
  return photo;
}

std::u16string Tag(const cPhoto& photo, const std::u16string& name) {
  std::u16string value;
  return cPhotoTags(photo.Document()).Get(name, value) ? value : u"<missing>";
}

std::u16string Stored(const cPhoto& photo) {
  std::u16string text;
  for (const cMarkupTag* child : photo.Document().Children()) child->WriteToString(text, 0, false, 0);
  return text;
}

class TagGrid : public ::testing::Test {
 protected:
  void SetUp() override { tags_.ResetColumns(); }
  // Appends `count` photos without tags; answers nothing, the photos are PhotoOfRow(1..count).
  void AddPhotos(int count) {
    static const char* kNames[] = {"landscape_1.jpg", "Canon_40D.jpg",   "DSCN0010.jpg",
                                   "no_exif.jpg",     "landscape_2.jpg", "Nikon_D70.jpg"};
    for (int i = 0; i < count; ++i) tags_.AppendPhotoRow(Photo(kNames[i % 6]));
  }
  void ClearChanged() {
    for (i32 r = 1; r < grid_.RowCount(); ++r) tags_.PhotoOfRow(r)->SetChanged(false);
  }

  cControlGridBase grid_{nullptr};
  cTagGrid tags_{grid_};
};

TEST_F(TagGrid, ANewGridShowsExactlyTheFiveGreyReadOnlyColumns) {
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

TEST_F(TagGrid, LoadingPhotosFillsTheFixedColumnsAndChangesNoPhoto) {
  tags_.AppendPhotoRow(Photo("DSCN0010.jpg", {{u"Place", u"Lake"}, {u"My Place", u"Piazza Navona"}}));
  tags_.AppendPhotoRow(Photo("landscape_1.jpg", {{u"Who", u"Ann"}}));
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

TEST_F(TagGrid, AddingPlaceWritesAnEmptyElementEverywhereAndTypingChangesOnlyThatPhoto) {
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

TEST_F(TagGrid, ANameWithASpaceIsStoredEscapedAndShownWithTheSpace) {
  AddPhotos(1);
  const i32 column = tags_.AddCustomColumn(u"My Place");
  grid_.CellEditFinished(column, 1, u"Piazza Navona; 1 < 2");
  EXPECT_EQ(grid_.Cell(column, 0), u"My Place");
  EXPECT_NE(Stored(*tags_.PhotoOfRow(1)).find(u"<My%20Place>Piazza%20Navona%3B%201%20%3C%202</My%20Place>"),
            std::u16string::npos)
      << std::string(Stored(*tags_.PhotoOfRow(1)).begin(), Stored(*tags_.PhotoOfRow(1)).end());
}

TEST_F(TagGrid, NamesThatCannotBeTagsAreRefused) {
  AddPhotos(1);
  for (const char16_t* name : {u"", u"a/b", u"x=y", u"File Name", u"GPS Lat, Long"}) {
    EXPECT_LT(tags_.AddCustomColumn(name), 0);
  }
  EXPECT_EQ(grid_.ColumnCount(), 5);
  EXPECT_EQ(grid_.ColumnType(0), G::kTypeFileName) << "a fixed column stays what it is";
  // A document tag named like a fixed column does not take it over either.
  tags_.AppendPhotoRow(Photo("landscape_1.jpg", {{u"File Name", u"fake.jpg"}}));
  EXPECT_EQ(grid_.Cell(0, 2), u"landscape_1.jpg");
  EXPECT_TRUE(grid_.IsReadOnly(0));
}

TEST_F(TagGrid, DeletingTheColumnRemovesTheElementEverywhereAndOtherTagsStay) {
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
    const cPhoto& photo = *tags_.PhotoOfRow(r);
    EXPECT_EQ(Tag(photo, u"Place"), u"<missing>");
    EXPECT_EQ(Tag(photo, u"Who"), u"W" + std::u16string(1, u'0' + r));
    EXPECT_EQ(grid_.Cell(5, r), u"W" + std::u16string(1, u'0' + r));
    EXPECT_TRUE(photo.IsChanged());
  }
}

TEST_F(TagGrid, PastingOneRowFillsEveryVisibleRowOfTheSelection) {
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

std::u16string FileNameOf(const cPhoto* photo) {
  std::u16string name;
  if (photo != nullptr) photo->FileName().FileName(name);
  return name;
}

TEST_F(TagGrid, SortingACustomColumnMovesEachPhotoWithItsRow) {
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
      const cPhoto& photo = *tags_.PhotoOfRow(r);
      // The row still shows its own photo: its file name and its document's tag.
      EXPECT_EQ(grid_.Cell(0, r), FileNameOf(&photo));
      EXPECT_EQ(Tag(photo, u"Place"), c.order[r - 1]);
      EXPECT_EQ(grid_.IsRowHidden(r), photo.IsHidden());
    }
  }
  EXPECT_EQ(tags_.SortByColumn(99), rc::kInvalid);
}

TEST_F(TagGrid, SortingTheGpsColumnPutsTheCurrentPhotoFirst) {
  // Kenya, Tuscany, Death Valley and a photo without a position.
  for (const char* name : {"landscape_1.jpg", "Kodak_CX7530.jpg", "DSCN0010.jpg", "FurnaceCreekInn.jpg"})
    tags_.AppendPhotoRow(Photo(name));
  // Without a current photo nothing moves.
  ASSERT_EQ(tags_.SortByColumn(4), 0);
  EXPECT_EQ(grid_.Cell(0, 1), u"landscape_1.jpg");
  struct Case {
    const char16_t* clicked;
    const char16_t* order[4];
  };
  const Case kCases[] = {
      {u"FurnaceCreekInn.jpg", {u"FurnaceCreekInn.jpg", u"DSCN0010.jpg", u"Kodak_CX7530.jpg", u"landscape_1.jpg"}},
      {u"DSCN0010.jpg", {u"DSCN0010.jpg", u"Kodak_CX7530.jpg", u"FurnaceCreekInn.jpg", u"landscape_1.jpg"}},
      {u"Kodak_CX7530.jpg", {u"Kodak_CX7530.jpg", u"DSCN0010.jpg", u"FurnaceCreekInn.jpg", u"landscape_1.jpg"}},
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

TEST_F(TagGrid, PhotoRowsAreInsertedAndRemovedWithTheirPhotos) {
  tags_.AppendPhotoRow(Photo("landscape_1.jpg"));
  tags_.AppendPhotoRow(Photo("Canon_40D.jpg"));
  const i32 place = tags_.AddCustomColumn(u"Place");
  grid_.CellEditFinished(place, 2, u"Canon");
  EXPECT_EQ(tags_.AddPhotoRow(Photo("DSCN0010.jpg"), 0), 1);
  EXPECT_EQ(tags_.AddPhotoRow(Photo("DSCN0029.jpg"), 2), 3);
  EXPECT_EQ(tags_.AddPhotoRow(Photo("Nikon_D70.jpg"), 9), rc::kInvalid);
  const std::u16string expected[] = {u"DSCN0010.jpg", u"landscape_1.jpg", u"DSCN0029.jpg", u"Canon_40D.jpg"};
  ASSERT_EQ(grid_.RowCount(), 5);
  for (i32 r = 1; r <= 4; ++r) {
    EXPECT_EQ(grid_.Cell(0, r), expected[r - 1]);
    EXPECT_EQ(FileNameOf(tags_.PhotoOfRow(r)), expected[r - 1]);
  }
  EXPECT_EQ(grid_.Cell(place, 4), u"Canon");
  cPhoto* landscape = tags_.PhotoOfRow(2);
  grid_.CellClicked(0, 2, 0);
  EXPECT_EQ(tags_.RemovePhotoRow(landscape), 0);
  EXPECT_EQ(tags_.RemovePhotoRow(landscape), rc::kFail);
  EXPECT_EQ(tags_.CurrentPhoto(), nullptr);
  ASSERT_EQ(grid_.RowCount(), 4);
  EXPECT_EQ(FileNameOf(tags_.PhotoOfRow(2)), u"DSCN0029.jpg");
  EXPECT_EQ(grid_.Cell(place, 3), u"Canon");
  EXPECT_EQ(Tag(*tags_.PhotoOfRow(3), u"Place"), u"Canon");
}

TEST_F(TagGrid, ApplyZoomSetsTheFontSizeWithinSixToThirtySix) {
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

TEST_F(TagGrid, HiddenPhotosHideTheirRowsAndComeBackWithTheirHeight) {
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

TEST_F(TagGrid, RebuildShowsTheDocumentsAsTheyAreNow) {
  AddPhotos(2);
  const i32 place = tags_.AddCustomColumn(u"Place");
  grid_.CellEditFinished(place, 1, u"Rome");
  // The document changes behind the grid's back (another view, a reload).
  cPhotoTags(tags_.PhotoOfRow(1)->Document()).Delete(u"Place");
  ASSERT_GE(cPhotoTags(tags_.PhotoOfRow(2)->Document()).Set(u"Place", u"Oslo"), 0);
  tags_.PhotoOfRow(2)->SetHidden(true);
  EXPECT_EQ(tags_.Rebuild(), 0);
  EXPECT_EQ(grid_.Cell(place, 1), u"") << "a tag the document lost is not shown (and not written back)";
  EXPECT_EQ(grid_.Cell(place, 2), u"Oslo");
  EXPECT_TRUE(grid_.IsRowHidden(2));
}

TEST_F(TagGrid, SaveColumnsWritesTheLayoutAndLoadColumnsRestoresIt) {
  AddPhotos(1);
  tags_.AddCustomColumn(u"My Place");
  grid_.SetColumnWidth(5, 123);
  cMarkupTag album;
  ASSERT_GE(tags_.SaveColumns(album), 0);
  ASSERT_GE(tags_.SaveColumns(album), 0);  // saving twice keeps one layout
  std::u16string text;
  for (const cMarkupTag* child : album.Children()) child->WriteToString(text, 0, false, 0);
  EXPECT_NE(text.find(u"<ColumnId type=\"1024\" hide=\"0\" width=\"123\">My%20Place</ColumnId></columns></grid>"),
            std::u16string::npos);
  cMarkupTag* columns = nullptr;
  ASSERT_EQ(album.FindPath(u"grid<columns", columns), 0);
  EXPECT_EQ(columns->ChildCount(), 6);

  cControlGridBase other_grid(nullptr);
  cTagGrid other(other_grid);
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

TEST_F(TagGrid, ALayoutLoadedIntoAGridWithPhotosAddsTheMissingColumns) {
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

TEST_F(TagGrid, AWindowsColumnFromALayoutIsEditableUntilTheRowsAreFilled) {
  cMarkupTag album;
  ASSERT_GE(album.ParseString(u"<grid><columns><ColumnId type=\"513\" hide=\"0\" width=\"80\">File%20Name</ColumnId>"
                              u"<ColumnId type=\"1025\" hide=\"0\" width=\"90\">Windows%20Title</ColumnId>"
                              u"</columns></grid>"),
            0);
  cControlGridBase empty_grid(nullptr);
  cTagGrid empty(empty_grid);
  ASSERT_EQ(empty.LoadColumns(album), 0);
  ASSERT_EQ(empty_grid.ColumnCount(), 2);
  EXPECT_EQ(empty_grid.ColumnType(1), 1025);
  EXPECT_FALSE(empty_grid.IsReadOnly(1));
  std::unique_ptr<cPhoto> photo = Photo("landscape_1.jpg");
  ASSERT_EQ(SetWindowsText(photo->ExifSegment(), 0x580000 + 0x9C9B, std::u16string(u"Sunset")), 0);
  photo->SetChanged(false);
  cPhoto* shown = photo.get();
  empty.AppendPhotoRow(std::move(photo));
  EXPECT_EQ(empty_grid.Cell(1, 1), u"Sunset");
  EXPECT_TRUE(empty_grid.IsReadOnly(1));
  EXPECT_EQ(empty_grid.ColumnType(1), 1025);
  EXPECT_EQ(empty_grid.ColumnCount(), 2) << "the Windows tag found its column";
  EXPECT_EQ(Tag(*shown, u"Windows Title"), u"<missing>") << "an EXIF value is no document tag";
  EXPECT_FALSE(shown->IsChanged());
}

TEST_F(TagGrid, TheWindowsTextTagsOfAPhotoGetReadOnlyColumns) {
  // exiftool: XP Title "Der Goalie bin ig", XP Author "CREDIT", XP Keywords "tag", XP Subject "Cinema".
  tags_.AppendPhotoRow(Photo("landscape_1.jpg"));
  tags_.AppendPhotoRow(Photo("no_exif.jpg"));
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

// ---- the grid with its collection --------------------------------------------------------------

// A collection that lists the grid's photos without owning them (the rows own them here), and
// counts its layouts.
class cListOwner : public cImageOwnerBase {
 public:
  cListOwner() : cImageOwnerBase(nullptr) {}
  cImage* NewTile() override { return new cImage(nullptr); }
  int Count() const override { return static_cast<int>(photos.size()); }
  cImage* PhotoAt(int index) const override {
    return index >= 0 && index < Count() ? photos[static_cast<size_t>(index)] : &PlaceholderPhoto();
  }
  int IndexOf(const cImage* photo) const override {
    const auto it = std::find(photos.begin(), photos.end(), photo);
    return it == photos.end() ? -1 : static_cast<int>(it - photos.begin());
  }
  i32 AppendPhoto(cImage* photo) override {
    photos.push_back(photo);
    return 0;
  }
  i32 PrepareTile(cImage* /*photo*/) override { return 0; }
  i32 DeletePhoto(cImage* photo) override { return DetachPhoto(photo); }
  i32 InsertPhotoAt(cImage* photo, int index) override {
    photos.insert(photos.begin() + std::clamp(index, 0, Count()), photo);
    return 0;
  }
  i32 DeletePhotoAt(int index) override { return DetachPhoto(PhotoAt(index)); }
  i32 DetachPhoto(cImage* photo) override {
    const int index = IndexOf(photo);
    if (index < 0) return rc::kFail;
    photos.erase(photos.begin() + index);
    return 0;
  }
  i32 Reset() override { return 0; }
  i32 ScrollTo(cImage* /*photo*/) override { return 0; }
  i32 Layout(bool /*force*/) override {
    ++layouts;
    return 0;
  }

  std::vector<cImage*> photos;
  int layouts = 0;
};

constexpr u32 kCtrl = shift::kCtrl;
constexpr u32 kShiftCtrl = shift::kShift | shift::kCtrl;
// A colour no recolouring gives, to see which rows were recoloured.
constexpr u32 kUntouched = 0xFF123456;

class TagGridOwned : public TagGrid {
 protected:
  // Five photos, in the collection in row order; the photo of row 3 is hidden. Column 5 is "Place".
  void SetUp() override {
    TagGrid::SetUp();
    AddPhotos(5);
    for (i32 r = 1; r <= 5; ++r) owner_.AppendPhoto(Row(r));
    place_ = tags_.AddCustomColumn(u"Place");
    Row(3)->SetHidden(true);
    tags_.UpdateHidden();
    tags_.SetOwner(&owner_);
    owner_.SetActiveChangedHook(
        [](void* context, cImageOwnerBase*, cImage*) {
          ++*static_cast<int*>(context);
          return 0;
        },
        &active_changes_);
    tags_.SetClickCallback(
        [](void* context, cTagGrid*, cPhoto* photo) {
          static_cast<std::vector<cPhoto*>*>(context)->push_back(photo);
          return 0;
        },
        &clicked_);
  }
  cImage* Row(i32 row) const { return static_cast<cImage*>(tags_.PhotoOfRow(row)); }
  i32 ActiveRow() const { return tags_.RowOfPhoto(owner_.ActivePhoto()); }
  std::set<i32> SelectedRows() const {
    std::set<i32> rows;
    for (i32 r = 1; r <= 5; ++r)
      if (Row(r)->IsSelected()) rows.insert(r);
    return rows;
  }
  void PaintUntouched() {
    for (i32 r = 1; r <= 5; ++r)
      for (i32 c = 0; c < grid_.ColumnCount(); ++c) grid_.SetCellColor(c, r, kUntouched);
  }
  // Whether every cell of the row shows the photo's selection (else it still shows kUntouched).
  bool Recoloured(i32 row) const {
    const bool selected = Row(row)->IsSelected();
    return grid_.CellColor(0, row) == (selected ? G::kSelectedReadOnlyColor : G::kReadOnlyColor) &&
           grid_.CellColor(place_, row) == (selected ? G::kSelectedEditableColor : G::kEditableColor);
  }

  cListOwner owner_;
  i32 place_ = -1;
  int active_changes_ = 0;
  std::vector<cPhoto*> clicked_;
};

TEST_F(TagGridOwned, ClickingARowMakesItsPhotoActiveAndCtrlChangesTheSelection) {
  struct Case {
    const char* name;
    i32 active;  // row of the active photo before the click; 0: none
    std::set<i32> before;
    i32 row;
    u32 shift;
    std::set<i32> after;
    std::set<i32> recoloured;
  };
  const Case kCases[] = {
      {"plain", 1, {2}, 4, 0, {2}, {}},
      {"shift alone", 1, {}, 4, shift::kShift, {}, {}},
      {"ctrl selects", 1, {5}, 2, kCtrl, {2, 5}, {2}},
      {"ctrl unselects", 1, {2, 5}, 2, kCtrl, {5}, {2}},
      {"ctrl on the active photo", 2, {}, 2, kCtrl, {2}, {2}},
      {"range down skips the hidden photo", 1, {}, 5, kShiftCtrl, {1, 2, 4, 5}, {1, 2, 4, 5}},
      {"range up adds to the selection", 5, {1}, 2, kShiftCtrl, {1, 2, 4, 5}, {2, 4, 5}},
      {"range without an active photo", 0, {}, 4, kShiftCtrl, {4}, {4}},
  };
  Row(3)->SetSelected(false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (i32 r = 1; r <= 5; ++r) Row(r)->SetSelected(c.before.count(r) != 0);
    owner_.MakeActive(c.active > 0 ? Row(c.active) : &PlaceholderPhoto());
    PaintUntouched();
    active_changes_ = 0;
    clicked_.clear();
    // As the grid control reports a click: the shift state reaches the tag grid.
    ASSERT_EQ(grid_.CellClicked(place_, c.row, c.shift), 0);
    EXPECT_EQ(SelectedRows(), c.after);
    EXPECT_FALSE(Row(3)->IsSelected()) << "a hidden photo is left as it is";
    for (i32 r = 1; r <= 5; ++r) {
      SCOPED_TRACE(r);
      if (c.recoloured.count(r) != 0) {
        EXPECT_TRUE(Recoloured(r));
      } else {
        EXPECT_EQ(grid_.CellColor(0, r), kUntouched) << "only the rows named are recoloured";
      }
    }
    EXPECT_EQ(ActiveRow(), c.row);
    EXPECT_EQ(active_changes_, c.active == c.row ? 0 : 1) << "an active photo is not made active again";
    EXPECT_EQ(tags_.CurrentPhoto(), Row(c.row));
    EXPECT_EQ(clicked_, std::vector<cPhoto*>{Row(c.row)});
  }
  // The header row and a row outside the grid are no photo: nothing changes, nothing is called.
  clicked_.clear();
  for (i32 row : {0, 6, -1}) EXPECT_EQ(tags_.CellClicked(0, row, kCtrl), rc::kFail);
  EXPECT_TRUE(clicked_.empty());
  EXPECT_EQ(ActiveRow(), 4);
}

TEST_F(TagGridOwned, WithoutAnOwnerAClickOnlyMovesTheCurrentPhoto) {
  tags_.SetOwner(nullptr);
  EXPECT_EQ(tags_.Owner(), nullptr);
  owner_.MakeActive(Row(1));
  active_changes_ = 0;
  for (u32 shift : {0u, kCtrl, kShiftCtrl}) {
    EXPECT_EQ(tags_.CellClicked(0, 4, shift), 0);
    EXPECT_EQ(tags_.CurrentPhoto(), Row(4));
  }
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_EQ(active_changes_, 0);
  EXPECT_EQ(ActiveRow(), 1);
  EXPECT_EQ(clicked_.size(), 3u) << "the click callback does not need an owner";
  // A row whose photo is not the collection's: the owner is left alone.
  tags_.SetOwner(&owner_);
  owner_.DetachPhoto(Row(2));
  EXPECT_EQ(tags_.CellClicked(0, 2, kCtrl), 0);
  EXPECT_FALSE(Row(2)->IsSelected());
  EXPECT_EQ(ActiveRow(), 1);
  EXPECT_EQ(tags_.CurrentPhoto(), Row(2));
}

TEST_F(TagGridOwned, UpAndDownMoveToTheNextVisiblePhoto) {
  struct Case {
    const char* name;
    i32 active;
    i32 key;
    u32 shift;
    i32 result;
    i32 row;  // the active row afterwards
    std::set<i32> selected;
  };
  const Case kCases[] = {
      {"down skips the hidden row", 2, cTagGrid::kKeyDown, 0, 0, 4, {}},
      {"up skips the hidden row", 4, cTagGrid::kKeyUp, 0, 0, 2, {}},
      {"down", 4, cTagGrid::kKeyDown, 0, 0, 5, {}},
      {"up to the first", 2, cTagGrid::kKeyUp, 0, 0, 1, {}},
      {"ctrl selects the photo left", 2, cTagGrid::kKeyDown, kCtrl, 0, 4, {2}},
      {"ctrl up", 5, cTagGrid::kKeyUp, kCtrl, 0, 4, {5}},
      {"shift alone selects nothing", 4, cTagGrid::kKeyUp, shift::kShift, 0, 2, {}},
      {"past the last", 5, cTagGrid::kKeyDown, kCtrl, rc::kFail, 5, {}},
      {"before the first", 1, cTagGrid::kKeyUp, 0, rc::kFail, 1, {}},
      {"left is not used", 2, 37, 0, rc::kFail, 2, {}},
      {"a letter is not used", 2, 'A', 0, rc::kFail, 2, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (i32 r = 1; r <= 5; ++r) Row(r)->SetSelected(false);
    owner_.MakeActive(Row(c.active));
    grid_.SelectCell(place_, c.active);
    PaintUntouched();
    EXPECT_EQ(tags_.KeyDown(c.key, c.shift), c.result);
    EXPECT_EQ(ActiveRow(), c.row);
    EXPECT_EQ(SelectedRows(), c.selected);
    ASSERT_EQ(grid_.SelectedCount(), 1);
    EXPECT_EQ(grid_.SelectedCell(0), (cControlGridBase::sCellRef{place_, c.row})) << "the same column, the new row";
    if (c.result == 0) {
      EXPECT_EQ(tags_.CurrentPhoto(), Row(c.row));
    }
    for (i32 r : c.selected) EXPECT_TRUE(Recoloured(r)) << r;
  }
}

TEST_F(TagGridOwned, KeysMoveFromTheCurrentPhotoWithoutAnOwner) {
  tags_.SetOwner(nullptr);
  // Nothing clicked and no cell selected: Down starts at the first row, Up at the last.
  grid_.ClearSelection();
  EXPECT_EQ(tags_.KeyDown(cTagGrid::kKeyDown, 0), 0);
  EXPECT_EQ(tags_.CurrentPhoto(), Row(1));
  EXPECT_EQ(grid_.SelectedCell(0), (cControlGridBase::sCellRef{0, 1}));
  tags_.ReleasePhotos();
  grid_.ClearSelection();
  EXPECT_EQ(tags_.KeyDown(cTagGrid::kKeyUp, 0), rc::kFail) << "no photo rows left";

  cControlGridBase other_grid(nullptr);
  cTagGrid other(other_grid);
  other.ResetColumns();
  EXPECT_EQ(other.KeyDown(cTagGrid::kKeyDown, 0), rc::kFail);
  other.AppendPhotoRow(Photo("Canon_40D.jpg"));
  other.AppendPhotoRow(Photo("DSCN0010.jpg"));
  other.AppendPhotoRow(Photo("Nikon_D70.jpg"));
  other.CellClicked(3, 2);
  other_grid.SelectCell(3, 2);
  EXPECT_EQ(other.KeyDown(cTagGrid::kKeyUp, kCtrl), 0);
  EXPECT_EQ(other.CurrentPhoto(), other.PhotoOfRow(1));
  EXPECT_FALSE(other.PhotoOfRow(2)->IsSelected()) << "selecting is the collection's business";
  EXPECT_EQ(other_grid.SelectedCell(0), (cControlGridBase::sCellRef{3, 1}));
}

TEST_F(TagGridOwned, SortingSelectsTheCurrentPhotosCellAndLaysTheCollectionOutAgain) {
  const char16_t* values[] = {u"", u"d", u"b", u"a", u"e", u"c"};
  for (i32 r = 1; r <= 5; ++r) grid_.CellEditFinished(place_, r, values[r]);
  cImage* current = Row(2);  // "b"
  Row(4)->SetSelected(true);
  ASSERT_EQ(tags_.CellClicked(0, 2, 0), 0);
  owner_.MakeActive(Row(5));
  const int layouts = owner_.layouts;
  clicked_.clear();
  ASSERT_EQ(tags_.SortByColumn(place_), 0);
  // a (hidden), b, c, d, e
  ASSERT_EQ(tags_.PhotoOfRow(2), current);
  EXPECT_EQ(owner_.layouts, layouts + 1);
  ASSERT_EQ(grid_.SelectedCount(), 1);
  EXPECT_EQ(grid_.SelectedCell(0), (cControlGridBase::sCellRef{place_, 2}));
  EXPECT_EQ(owner_.ActivePhoto(), current) << "the sorted-to cell counts as clicked";
  EXPECT_EQ(clicked_, std::vector<cPhoto*>{current});
  EXPECT_EQ(SelectedRows(), std::set<i32>{5}) << "the photo of e is still the only selected one";
  EXPECT_TRUE(grid_.IsRowHidden(1));
  EXPECT_EQ(grid_.Cell(place_, 1), u"a");
  // Without a current photo only the hidden rows and the layout are settled.
  tags_.ReleasePhotos();
  grid_.ClearSelection();
  EXPECT_EQ(tags_.Sorted(place_), 0);
  EXPECT_EQ(grid_.SelectedCount(), 0);
  EXPECT_EQ(owner_.layouts, layouts + 2);
  EXPECT_EQ(tags_.Sorted(99), rc::kInvalid);
  EXPECT_EQ(tags_.Sorted(-1), rc::kInvalid);
}

TEST_F(TagGrid, ARefreshIsRepeatedOnceWhenTheGridIsNextEntered) {
  AddPhotos(2);
  const auto resized = [this] { return grid_.ColumnWidth(0) != 999; };
  struct Case {
    const char* name;
    bool refresh;  // the program refreshes first
    bool leave;    // the grid loses the focus before it is entered again
    bool sized;
  };
  const Case kCases[] = {{"refreshed, entered", true, false, true},
                         {"entered again", false, false, false},
                         {"refreshed, left, entered", true, true, false},
                         {"refreshed again, entered", true, false, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.refresh) {
      EXPECT_EQ(tags_.Refresh(), 0);
      EXPECT_TRUE(tags_.RefreshPending());
    }
    if (c.leave) {
      grid_.FocusLeft();
      EXPECT_FALSE(tags_.RefreshPending());
    }
    grid_.SetColumnWidth(0, 999);
    grid_.FocusEntered();
    EXPECT_EQ(resized(), c.sized);
    EXPECT_FALSE(tags_.RefreshPending()) << "the refresh on entering asks for no further one";
  }
}

// The lines of the debug log written since `tail` was made that start with `prefix`.
std::vector<std::string> LogLines(const cLogTail& tail, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(tail.Since());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST_F(TagGrid, APasteWritesTheSelectionAndThePastedBlockToTheLog) {
  AddPhotos(6);
  const i32 place = tags_.AddCustomColumn(u"Place");
  const i32 who = tags_.AddCustomColumn(u"Who");
  ASSERT_EQ(who, grid_.ColumnCount() - 1) << "the last column";
  tags_.PhotoOfRow(3)->SetHidden(true);
  tags_.UpdateHidden();
  struct Case {
    const char* name;
    std::vector<cControlGridBase::sCellRef> selection;
    const char16_t* text;
    // The line's numbers: selected rows, pasted rows, pasted columns.
    i32 numbers[6];
  };
  const Case kCases[] = {
      {"one row into six", {{place, 1}, {who, 6}}, u"Rome\tAnn\n", {1, 6, 1, 1, place, who}},
      {"three lines over a hidden row", {{place, 2}, {place, 4}}, u"x\ny\nz", {2, 4, 2, 5, place, place}},
      {"from a hidden first row", {{place, 3}, {who, 5}}, u"k\tl\n", {3, 5, 4, 4, place, who}},
      {"past the last column", {{who, 4}}, u"a\tb", {4, 4, 4, 4, who, who}},
      {"one value into several cells", {{who, 5}, {place, 2}}, u"v", {2, 5, 2, 5, place, who}},
      {"onto read-only cells", {{1, 2}, {0, 1}}, u"q", {1, 2, 1, 1, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    grid_.ClearSelection();
    for (const cControlGridBase::sCellRef& cell : c.selection) grid_.AddToSelection(cell.column, cell.row);
    const auto n = [&c](int i) { return std::to_string(c.numbers[i]); };
    const std::string line =
        "pasting to " + n(0) + ":" + n(1) + " from rows " + n(2) + ":" + n(3) + ", cols " + n(4) + ":" + n(5);
    cLogTail tail;
    EXPECT_GE(tags_.PasteRows(c.text), 0);
    EXPECT_EQ(LogLines(tail, "pasting"), std::vector<std::string>{line});
  }
  // Without a selection nothing is pasted and nothing logged.
  grid_.ClearSelection();
  cLogTail tail;
  EXPECT_LT(tags_.PasteRows(u"x"), 0);
  EXPECT_TRUE(LogLines(tail, "pasting").empty());
}

// ---- state dump ---------------------------------------------------------------------------------

std::u16string Attribute(const cMarkupTag& tag, const char16_t* key) {
  std::u16string value;
  return tag.GetAttribute(key, value) >= 0 ? value : u"<none>";
}

cMarkupTag* DumpOf(cMarkupTag& all) {
  for (cMarkupTag* child : all.Children())
    if (child->Name() == u"TmsGridJpg") return child;
  return nullptr;
}

TEST(TagGridDump, TheLiveGridDumpsItsColumnsAndPhotoRows) {
  cControlGridBase grid(nullptr);
  {
    cTagGrid tags(grid);
    tags.ResetColumns();
    tags.AppendPhotoRow(Photo("DSCN0010.jpg", {{u"Place", u"Lake & <hill>"}}));
    tags.AppendPhotoRow(Photo("no_exif.jpg"));
    const i32 place = tags.FindColumn(u"Place");
    ASSERT_EQ(place, 5);
    const i32 columns = grid.ColumnCount();
    grid.SetColumnWidth(place, 77);
    grid.SetRowHeight(1, 31);
    tags.PhotoOfRow(2)->SetHidden(true);
    tags.UpdateHidden();
    grid.SelectCell(place, 1);
    grid.AddToSelection(0, 2);
    ASSERT_EQ(cTagGrid::LiveInstance(), &tags);

    cMarkupTag all(u"DataDumpAll");
    DataDumpAll(&all);
    cMarkupTag* dump = DumpOf(all);
    ASSERT_NE(dump, nullptr) << "the module dumps the live grid";
    ASSERT_EQ(dump->ChildCount(), 3);
    const cMarkupTag& header = *dump->Children()[0];
    EXPECT_EQ(header.Name(), u"Row0");
    ASSERT_EQ(header.ChildCount(), columns);
    for (i32 c = 0; c < columns; ++c) {
      SCOPED_TRACE(c);
      const cMarkupTag& column = *header.Children()[c];
      EXPECT_EQ(column.Name(), u"Column");
      EXPECT_EQ(column.Text(), grid.Cell(c, 0));
      EXPECT_EQ(Attribute(column, u"index"), DecimalText(c));
      EXPECT_EQ(Attribute(column, u"tag"), DecimalText(grid.ColumnType(c)));
      EXPECT_EQ(Attribute(column, u"ReadOnly"), grid.IsReadOnly(c) ? u"1" : u"0");
      EXPECT_EQ(Attribute(column, u"width"), DecimalText(grid.ColumnWidth(c)));
    }
    EXPECT_EQ(Attribute(*header.Children()[place], u"width"), u"77");
    EXPECT_EQ(Attribute(*header.Children()[place], u"ReadOnly"), u"0");
    EXPECT_EQ(Attribute(*header.Children()[4], u"tag"), u"2049");
    struct RowCase {
      const char16_t* height;
      const char16_t* img;
      std::set<i32> selected;
    };
    const RowCase kRows[] = {{u"31", u"Image #0", {place}}, {u"0", u"Image #1", {0}}};
    for (i32 r = 1; r <= 2; ++r) {
      SCOPED_TRACE(r);
      const cMarkupTag& row = *dump->Children()[r];
      EXPECT_EQ(row.Name(), u"Row");
      EXPECT_EQ(Attribute(row, u"height"), kRows[r - 1].height);
      EXPECT_EQ(Attribute(row, u"img"), kRows[r - 1].img);
      EXPECT_EQ(row.Text(), std::u16string(tags.PhotoOfRow(r)->FileName()));
      ASSERT_EQ(row.ChildCount(), columns);
      for (i32 c = 0; c < columns; ++c) {
        const cMarkupTag& cell = *row.Children()[c];
        EXPECT_EQ(cell.Name(), u"Column");
        EXPECT_EQ(cell.Text(), grid.Cell(c, r)) << c;
        EXPECT_EQ(Attribute(cell, u"select"), kRows[r - 1].selected.count(c) ? u"1" : u"0") << c;
      }
    }
    EXPECT_EQ(dump->Children()[1]->Children()[place]->Text(), u"Lake & <hill>");
    // Written out, the path comes before the cells and the cell text is escaped.
    std::u16string text;
    dump->Children()[1]->WriteToString(text, 0, false, 0);
    const std::u16string opening =
        u"<Row height=\"31\" img=\"Image #0\">" + std::u16string(tags.PhotoOfRow(1)->FileName()) + u"<Column";
    EXPECT_EQ(text.rfind(opening, 0), 0u) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(u">Lake &amp; &lt;hill&gt;</Column>"), std::u16string::npos);
  }
  // The grid is gone: the dump leaves it out.
  EXPECT_EQ(cTagGrid::LiveInstance(), nullptr);
  cMarkupTag all(u"DataDumpAll");
  DataDumpAll(&all);
  EXPECT_EQ(DumpOf(all), nullptr);
  DataDumpAll(nullptr);  // a dump without a target tag is harmless
}

}  // namespace
