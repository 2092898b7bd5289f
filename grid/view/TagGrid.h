#pragma once
// cTagGrid: the tag grid of the photo collection: one row per photo (row r holds the photo of
// collection index r - 1) and one column per attribute. Fixed columns show the file and the photo
// (name, folder, file date, date taken, GPS position), EXIF columns a chosen EXIF entry, custom
// columns the photo's own tags (cPhotoTags) and the Windows columns the EXIF Windows text tags.
// Typing into a custom cell writes the value into that photo's document at once and marks the
// photo changed only when its document really changed; saving the file is the photo's business.
// The column layout is written to and read from album markup.
// Each row object owns its photo, or shows one that a collection keeps (AppendPhotoRowOf). The grid
// control and the owner (the collection whose selection and active photo the grid's clicks and
// keys change) are not owned; without an owner the grid works alone. The newest live instance is
// what the module's state dump shows. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "grid/view/TagGridBase.h"

class cImage;
class cPhoto;
class cImageOwnerBase;
class cMarkupTag;
class cTagGrid;
class cSearchReplaceAll;

// Called after a click on a photo row was handled, with the row's photo.
using tGridPhotoFn = i32 (*)(void* context, cTagGrid* grid, cPhoto* photo);

class cTagGrid : public cTagGridBase {
 public:
  // The height a photo row starts with and returns to when shown again.
  static constexpr i32 kDefaultRowHeight = 20;
  // The longest tag value a cell accepts. The photo document lives in the UserComment of an EXIF
  // segment of at most 64 KB; at up to two UTF-8 bytes a character, longer values could not be
  // saved. A longer value is refused with a message, never cut.
  static constexpr size_t kMaxTagLength = 32767;
  // The virtual-key numbers of the arrow keys that move through the photo rows.
  static constexpr i32 kKeyUp = 38;
  static constexpr i32 kKeyDown = 40;
  // Follows a "Photo Date" that is the file's date, for a photo that recorded no date taken.
  static constexpr const char16_t* kFileDateMark = u" (file)";

  explicit cTagGrid(cControlGridBase& grid);
  ~cTagGrid() override;
  const char16_t* ClassName() const override { return u"TmsGridJpg"; }

  i32 ResetColumns() override;
  // A row of a photo that is not a JPEG takes no tags: its cells get their old values back and one
  // message says why.
  i32 CommitCells(const sCellRange& range) override;
  // A value above kMaxTagLength: the cell gets back the photo's value and the user is told.
  void RefuseLongValue(i32 column, i32 row, cPhoto& photo);
  // Sizes columns and rows to their content, keeps the row heights and settles the hidden rows.
  // Sizes measured while the grid is not shown can be off, so the grid sizes itself once more
  // when it next receives the focus (unless it lost the focus in between).
  i32 Refresh() override;
  bool RefreshPending() const { return refresh_pending_; }

  // --- rows and photos ---
  // A new last row for `photo` (owned from now on), filled with its columns and tags (new tag
  // columns are created). Answers the row.
  i32 AppendPhotoRow(std::unique_ptr<cPhoto> photo);
  // A new row at index + 1 for `photo` (owned from now on), filled like AppendPhotoRow; the rows
  // from there on move down. 0x900000e3 (the photo is deleted) when index + 1 is beyond the rows.
  i32 AddPhotoRow(std::unique_ptr<cPhoto> photo, i32 index);
  // Deletes the row of `photo`, and with it the photo. 0, or 0x80000000 when no row holds it.
  i32 RemovePhotoRow(const cPhoto* photo);
  // Deletes the row of `photo` and hands the photo back; nullptr when no row holds it.
  std::unique_ptr<cPhoto> TakePhotoRow(const cPhoto* photo);
  // The photo of a row, or nullptr for the header row, a row outside the grid or without a photo.
  cPhoto* PhotoOfRow(i32 row) const;
  // The row of `photo`, or 0x80000000.
  i32 RowOfPhoto(const cPhoto* photo) const;
  // Deletes every row's photo (the rows stay, without photos).
  void ReleasePhotos();
  // The collection whose photos the rows show (not owned; nullptr: none).
  void SetOwner(cImageOwnerBase* owner) { owner_ = owner; }
  cImageOwnerBase* Owner() const { return owner_; }
  // Called after a click on a photo row was handled (not owned; nullptr clears it).
  void SetClickCallback(tGridPhotoFn fn, void* context) { click_ = {fn, context}; }

  // A click on a cell with the shift state (shift::k...): a photo row's photo becomes the current
  // photo. Ctrl alone toggles that photo's selection in the owner; Shift+Ctrl selects every photo
  // whose row lies between the owner's active photo's row and this one (both included, hidden
  // photos left as they are; without an active photo in the grid only this one); the rows it
  // touches are recoloured. Then the owner makes the photo active (when it is not) and the click
  // callback runs. Installed as the grid's cell-click callback; a window that installs
  // its own calls it from there. 0, or 0x80000000 for a row without a photo.
  i32 CellClicked(i32 column, i32 row, u32 shift = 0);
  // Up and Down (kKeyUp, kKeyDown) move from the owner's active photo (else the current photo,
  // else the selected cell) to the previous or next row whose photo is not hidden: that row's cell
  // in the selected cell's column becomes the selection and is scrolled into view, its photo the
  // current and the owner's active photo. With Ctrl the photo left is also selected in the owner
  // and its row recoloured. 0 when the key was used, 0x80000000 when not (another key, nowhere to
  // go).
  i32 KeyDown(i32 key, u32 shift);
  // The photo of the last photo row clicked while it is still in the grid, else nullptr.
  cPhoto* CurrentPhoto() const;
  // The find-and-replace engine over the selected cells (not owned; nullptr: none). A click or a
  // key that changes the selection resets its range, so it starts again at the first selected
  // cell with the counter at 1.
  void SetReplaceEngine(cSearchReplaceAll* engine) { engine_ = engine; }
  cSearchReplaceAll* ReplaceEngine() const { return engine_; }

  // --- sorting ---
  // Sorts the photo rows by the column (stable): the GPS column by distance from the current photo
  // (nearest first when ascending; without a current photo with a position nothing moves), any
  // other by its text with letter case ignored. Rows keep their photos, cells, colours, heights
  // and hidden state. Then Sorted(column). 0, or 0x900000e3 for a column outside the grid.
  i32 SortByColumn(i32 column, bool ascending = true);
  // After the rows were reordered by `column`: hidden rows settled again, the owner lays its
  // thumbnails out again, and the current photo's cell in that column is selected, scrolled into
  // view and handled as a plain click (no selection changes). 0, or 0x900000e3 for a column
  // outside the grid.
  i32 Sorted(i32 column);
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
  // filled block becomes the selection. Every written editable cell reaches its photo. The debug
  // log gets "pasting to <selection's rows> from rows <rows>, cols <columns>" (each first:last)
  // for the block the paste wrote. Answers the number of cells written, or the grid's code
  // (0xc00000e1 without a selection).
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
  i32 FillRow(i32 row, cPhoto& photo);
  // Sets the cell of column `name` (added when `create`, empty in the other rows) to `value`, makes
  // it a custom column and colours the cell editable. Answers the column or 0x80000000 (also for
  // a fixed column's header).
  [[nodiscard]] i32 SetTagCell(i32 row, const std::u16string& name, bool create, const std::u16string& value);
  // The first entry `kindId` of the photo's EXIF data fills the column of its name, which then
  // gets `type` and becomes read-only. Answers the column or 0x80000000.
  [[nodiscard]] i32 SetExifTagCell(i32 row, cPhoto& photo, bool create, i32 type, u32 kindId);
  // Every tag of the photo's document, then the five Windows text tags.
  i32 FillTags(i32 row, cPhoto& photo, bool create);
  // Every photo row filled again, hidden rows hidden, rows recoloured; then the zoom applied again.
  i32 Rebuild(bool create = false);
  // Colours every cell of the row by the photo's selection and the column's kind.
  i32 RecolourRow(const cPhoto& photo, i32 row);
  // Hides the rows of hidden photos (keeping their height) and shows the others again.
  i32 UpdateHidden();
  // Marks the rows of photos with unsaved changes and clears the others; answers how many are marked.
  i32 ShowUnsavedMarks();

  // --- layout (albums) ---
  // Below `markup`: "grid<columns" with one "ColumnId" per column (attributes type, hide, width;
  // the escaped header as text).
  [[nodiscard]] i32 SaveColumns(cMarkupTag& markup) const;
  // The layout of "grid<columns" below `markup`: replaces the columns of a grid without photo
  // rows, or adds the missing columns to one with photos; no layout and no photos: ResetColumns.
  [[nodiscard]] i32 LoadColumns(cMarkupTag& markup);

  // The saved height of a photo row (the height it gets when shown again).
  i32 SavedRowHeight(i32 row) const;

  // --- state dump ---
  // Appends "TmsGridJpg" to `parent`: "Row0" with one "Column" per column (index, tag = column
  // type, ReadOnly, width; the header as text), then one "Row" per photo row (height, 0 when
  // hidden; img = the photo's class and index; the photo's path as text) with one "Column" per cell (select; the
  // cell's text as text). Answers the new element.
  cMarkupTag* DataDump(cMarkupTag& parent) const;
  // The instance the module's state dump shows: the newest one still alive, or nullptr.
  static cTagGrid* LiveInstance();

 protected:
  void ScaleRowHeight(i32 row, double q) override;

 private:
  struct sRowObject {
    std::unique_ptr<cPhoto> photo;
    i32 height = kDefaultRowHeight;
  };

  // A finished edit of the user (typing, pasting) reaches the photo.
  static i32 OnCellEdited(void* context, cControlGridBase* grid, i32 column, i32 row, u32 shift);
  static i32 OnCellClicked(void* context, cControlGridBase* grid, i32 column, i32 row, u32 shift);
  static i32 OnEnter(void* context, cControlGridBase* grid);
  static i32 OnLeave(void* context, cControlGridBase* grid);
  // The owner's member for a row's photo, or nullptr (no owner, not one of its photos).
  cImage* Member(const cPhoto* photo) const;
  // Selects (or toggles) a photo in the owner and recolours its row; true when its selection changed.
  bool SelectInOwner(i32 row, bool toggle);
  // The row the keys move from, or 0x80000000.
  i32 KeyStartRow() const;
  // Writes the paste line of the debug log.
  static void LogPaste(i32 selFirst, i32 selLast, const sCellRange& range);
  void SyncRows();
  // The row's editable cells in `range` show the photo's stored values again.
  i32 RestoreRowCells(i32 row, const sCellRange& range, cPhoto& photo);
  // Moves photo row `from` to position `to`, the rows between shifting by one (cells, colours,
  // heights, hidden state and row objects alike).
  i32 MoveRow(i32 from, i32 to);
  // Puts the photo rows in `order` (old row numbers, first to last), row objects alike.
  i32 ApplyRowOrder(const std::vector<i32>& order);
  u32 ColorFor(const cPhoto& photo, i32 column) const;

  std::vector<sRowObject> rows_;
  const cPhoto* current_ = nullptr;
  cSearchReplaceAll* engine_ = nullptr;
  cImageOwnerBase* owner_ = nullptr;
  sCallback<tGridPhotoFn> click_;
  bool refresh_pending_ = false;
  // The cells a running paste wrote (row -1: none yet); nullptr outside a paste.
  sCellRange* paste_range_ = nullptr;
};
