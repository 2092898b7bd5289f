#pragma once
// cTmsGridJpg: the tag grid of the photo collection: one row per photo (row r holds the photo of
// collection index r - 1) and one column per attribute. Fixed columns show the file and the photo
// (name, folder, file date, date taken, GPS position), EXIF columns a chosen EXIF entry, custom
// columns the photo's own tags (cPhotoTags) and the Windows columns the EXIF Windows text tags.
// Typing into a custom cell writes the value into that photo's document at once and marks the
// photo changed only when its document really changed; saving the file is the photo's business.
// The column layout is written to and read from album markup.
// Each row object owns its photo, or shows one that a collection keeps (AppendPhotoRowOf). The grid
// control is not owned. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "grid/TmsGrid.h"

class cImageBaseJpg;
class cMarkupTag;

class cTmsGridJpg : public cTmsGrid {
 public:
  // The height a photo row starts with and returns to when shown again.
  static constexpr i32 kDefaultRowHeight = 20;

  explicit cTmsGridJpg(cControlGridBase& grid);
  ~cTmsGridJpg() override;
  const char16_t* ClassName() const override { return u"TmsGridJpg"; }

  i32 ResetColumns() override;
  i32 CommitCells(const sCellRange& range) override;
  i32 Refresh() override;

  // --- rows and photos ---
  // A new last row for `photo` (owned from now on), filled with its columns and tags (new tag
  // columns are created). Answers the row.
  i32 AppendPhotoRow(std::unique_ptr<cImageBaseJpg> photo);
  // A new last row showing `photo`, which stays its owner's (a collection that keeps its photos
  // itself): the row never deletes it, and the owner removes the row (RemovePhotoRow) before the
  // photo goes. Filled like AppendPhotoRow. Answers the row.
  i32 AppendPhotoRowOf(cImageBaseJpg& photo);
  // A new row at index + 1 for `photo` (owned from now on), filled like AppendPhotoRow; the rows
  // from there on move down. 0x900000e3 (the photo is deleted) when index + 1 is beyond the rows.
  i32 AddPhotoRow(std::unique_ptr<cImageBaseJpg> photo, i32 index);
  // Deletes the row of `photo`, and with it the photo when the row owns it. 0, or 0x80000000 when
  // no row holds it.
  i32 RemovePhotoRow(const cImageBaseJpg* photo);
  // The row showing `photo` lets go of it (an owned photo is deleted) and stays, without a photo,
  // until RemoveEmptyRows. For a collection removing many photos: one RemoveEmptyRows afterwards
  // instead of moving the rows once per photo. 0, or 0x80000000 when no row holds it.
  i32 ForgetPhoto(const cImageBaseJpg* photo);
  // Deletes every photo row without a photo, the others keeping their order. Answers the number
  // deleted.
  i32 RemoveEmptyRows();
  // The photo of a row, or nullptr for the header row, a row outside the grid or without a photo.
  cImageBaseJpg* PhotoOfRow(i32 row) const;
  // The row of `photo`, or 0x80000000.
  i32 RowOfPhoto(const cImageBaseJpg* photo) const;
  // Deletes every row's photo (the rows stay, without photos).
  void ReleasePhotos();
  // A click on a cell: a photo row's photo becomes the current photo. Installed as the grid's
  // cell-click callback; a window that installs its own calls it from there. 0, or 0x80000000.
  i32 CellClicked(i32 column, i32 row);
  // The photo of the last photo row clicked while it is still in the grid, else nullptr.
  cImageBaseJpg* CurrentPhoto() const;

  // --- sorting ---
  // Sorts the photo rows by the column (stable): the GPS column by distance from the current photo
  // (nearest first when ascending; without a current photo with a position nothing moves), any
  // other by its text with letter case ignored. Rows keep their photos, cells, colours, heights
  // and hidden state. 0, or 0x900000e3 for a column outside the grid.
  i32 SortByColumn(i32 column, bool ascending = true);
  // The GPS column's comparison of two "lat, long" texts: -1, 0 or 1 by their distance from the
  // current photo's position; a text that is no position counts as farthest. 0 without a
  // current photo or position.
  int CompareGps(const std::u16string& a, const std::u16string& b) const;

  // --- columns ---
  // The custom column `name` (found or added): editable, type 1024. Answers the column, or
  // 0x900000e3 for a name that cannot be a tag (empty, not storable, a fixed column's header).
  i32 AddCustomColumn(const std::u16string& name);
  // The EXIF column named by the part of `text` before the first "=" (the EXIF tree shows
  // "name = value"), trimmed: found or added, read-only, type 256, each photo row showing that
  // entry of its photo's EXIF data. Adding it writes nothing into the photos' documents. Answers
  // the column, or 0x900000e3 for an empty name or a fixed column's header.
  i32 AddExifColumn(const std::u16string& text);
  // Deletes the column of the only selected cell and removes its element from every photo's
  // document; the other tags stay. 0x80000000 unless exactly one cell is selected.
  i32 DeleteSelectedColumn();
  // Pastes tab-separated text at the selection as the grid does; a single pasted row is then
  // repeated into every further visible row of the selection (hidden rows are skipped), and the
  // filled block becomes the selection. Every written editable cell reaches its photo. Answers the
  // number of cells written, or the grid's code (0xc00000e1 without a selection).
  i32 PasteRows(const std::u16string& text);
  // "Paste Coordinate": with exactly one GPS cell of a photo row selected and a position ("lat,
  // long") on the clipboard, asks "Do you want to set the coordinates to <position>?" (six
  // decimals); on OK the photo gets that GPS position (marked changed) and the cell shows it.
  // Otherwise shows the "Paste Error" box naming what the clipboard holds. 0 when the position
  // was set, else 0x80000000 (also for Cancel, which changes nothing).
  i32 PasteCoordinate();
  // The header of every tag column (type with bit 0x400), appended to `out`.
  void TagColumnNames(std::vector<std::u16string>& out) const;

  // --- filling ---
  // The cells of every column that is not a tag column, from `photo`; those columns become
  // read-only and grey.
  i32 FillRow(i32 row, cImageBaseJpg& photo);
  // Sets the cell of column `name` (added when `create`, empty in the other rows) to `value`, makes
  // it a custom column and colours the cell editable. Answers the column or 0x80000000 (also for
  // a fixed column's header).
  i32 SetTagCell(i32 row, const std::u16string& name, bool create, const std::u16string& value);
  // The first entry `kindId` of the photo's EXIF data fills the column of its name, which then
  // gets `type` and becomes read-only. Answers the column or 0x80000000.
  i32 SetExifTagCell(i32 row, cImageBaseJpg& photo, bool create, i32 type, u32 kindId);
  // Every tag of the photo's document, then the five Windows text tags.
  i32 FillTags(i32 row, cImageBaseJpg& photo, bool create);
  // Every photo row filled again, hidden rows hidden, rows recoloured; then the zoom applied again.
  i32 Rebuild(bool create = false);
  // Colours every cell of the row by the photo's selection and the column's kind.
  i32 RecolourRow(const cImageBaseJpg& photo, i32 row);
  // Hides the rows of hidden photos (keeping their height) and shows the others again.
  i32 UpdateHidden();

  // --- layout (albums) ---
  // Below `markup`: "grid<columns" with one "ColumnId" per column (attributes type, hide, width;
  // the escaped header as text).
  i32 SaveColumns(cMarkupTag& markup) const;
  // The layout of "grid<columns" below `markup`: replaces the columns of a grid without photo
  // rows, or adds the missing columns to one with photos; no layout and no photos: ResetColumns.
  i32 LoadColumns(cMarkupTag& markup);

  // The saved height of a photo row (the height it gets when shown again).
  i32 SavedRowHeight(i32 row) const;

 protected:
  void ScaleRowHeight(i32 row, double q) override;

 private:
  struct sRowObject {
    std::unique_ptr<cImageBaseJpg> owned;  // empty for a photo its collection keeps
    cImageBaseJpg* photo = nullptr;        // the row's photo, owned or not
    i32 height = kDefaultRowHeight;
  };

  i32 AppendRow(std::unique_ptr<cImageBaseJpg> owned, cImageBaseJpg& shown);

  // A finished edit of the user (typing, pasting) reaches the photo.
  static i32 OnCellEdited(void* context, cControlGridBase* grid, i32 column, i32 row, u32 shift);
  static i32 OnCellClicked(void* context, cControlGridBase* grid, i32 column, i32 row, u32 shift);
  void SyncRows();
  // Moves photo row `from` to position `to`, the rows between shifting by one (cells, colours,
  // heights, hidden state and row objects alike).
  i32 MoveRow(i32 from, i32 to);
  // Puts the photo rows in `order` (old row numbers, first to last), row objects alike.
  i32 ApplyRowOrder(const std::vector<i32>& order);
  u32 ColorFor(const cImageBaseJpg& photo, i32 column) const;

  std::vector<sRowObject> rows_;
  const cImageBaseJpg* current_ = nullptr;
};
