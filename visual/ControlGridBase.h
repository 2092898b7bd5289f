#pragma once
// cControlGridBase: the toolkit-neutral grid under the tag grid and the quest. It keeps the cells
// (text, background colour, font size), the columns (type, read-only flag, width) and the rows
// (height, hidden flag) itself, so the grid logic runs and is tested without a framework; row 0 is
// the header row, and hidden rows stay counted. It also keeps the selected cells in the order the
// user selected them and one highlighted character range. The binding cControlGrid mirrors every
// change into the framework grid through the Present... hooks and reports the user's clicks, edits
// and selections back through the event operations. UI thread only.
#include <string>
#include <vector>

#include "visual/ControlObject.h"

class cControlGridBase;

using tGridCellFn = i32 (*)(void* context, cControlGridBase* grid, i32 column, i32 row, u32 shift);
using tGridFn = i32 (*)(void* context, cControlGridBase* grid);
// Orders two data rows: negative, 0 or positive. Row numbers are those before the sort.
using tGridCompareFn = int (*)(void* context, const cControlGridBase& grid, i32 rowA, i32 rowB);

class cControlGridBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb02800;
  static constexpr i32 kDefaultColumnWidth = 64;
  static constexpr i32 kDefaultRowHeight = 24;
  // Space around a cell's text that automatic sizing adds.
  static constexpr i32 kCellPaddingX = 8;
  static constexpr i32 kCellPaddingY = 4;

  enum eColumnType : i32 { kColumnText = 0, kColumnNumber = 1, kColumnDate = 2, kColumnCheck = 3 };

  struct sCellRef {
    i32 column = -1;
    i32 row = -1;
    bool operator==(const sCellRef&) const = default;
  };
  struct sHighlight {
    sCellRef cell;
    i32 start = 0;
    i32 length = 0;
    bool IsSet() const { return cell.row >= 0 && length > 0; }
  };

  explicit cControlGridBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"GridBase"; }

  // Size. New cells are empty; shrinking drops cells, selection and highlight beyond the end.
  i32 ColumnCount() const { return static_cast<i32>(columns_.size()); }
  i32 RowCount() const { return static_cast<i32>(rows_.size()); }
  i32 SetColumnCount(i32 count);
  i32 SetRowCount(i32 count);
  bool IsCell(i32 column, i32 row) const;
  // Deletes data row `row` (1 .. count-1); the rows after it move up one, the selection and the
  // highlight follow their cells and lose those of the deleted row. 0x900000e3 for another row.
  i32 DeleteRow(i32 row);

  // Cells; out-of-range cells answer the empty text / 0 and refuse changes with 0x900000e3.
  const std::u16string& Cell(i32 column, i32 row) const;
  i32 SetCell(i32 column, i32 row, const std::u16string& text);
  u32 CellColor(i32 column, i32 row) const;  // 0: the grid's default
  i32 SetCellColor(i32 column, i32 row, u32 argb);
  i32 CellFontSize(i32 column, i32 row) const;  // 0: the grid's default
  i32 SetCellFontSize(i32 column, i32 row, i32 points);

  // Columns.
  i32 ColumnType(i32 column) const;
  i32 SetColumnType(i32 column, i32 type);
  bool IsReadOnly(i32 column) const;
  i32 SetReadOnly(i32 column, bool on);
  i32 ColumnWidth(i32 column) const;
  i32 SetColumnWidth(i32 column, i32 width);

  // Rows.
  i32 RowHeight(i32 row) const;
  i32 SetRowHeight(i32 row, i32 height);
  bool IsRowHidden(i32 row) const;
  i32 HideRow(i32 row);
  i32 UnhideRow(i32 row);
  i32 VisibleRowCount() const;
  // A mark at the row's edge (the tag grid's unsaved photos); it moves with its row.
  bool IsRowMarked(i32 row) const;
  i32 MarkRow(i32 row, bool on);

  // Sizes columns to their widest visible text and rows to their tallest, measured in each cell's
  // font size through the visible object's text measuring.
  i32 AutoSizeColumns();
  i32 AutoSizeRows();
  // Widens the column when the cell's text does not fit it (never narrows). 0, or 0x900000e3
  // outside the grid.
  i32 WidenColumnFor(i32 column, i32 row);

  // Selection, in the order the cells were selected.
  i32 SelectedCount() const { return static_cast<i32>(selection_.size()); }
  // The i-th selected cell; {-1, -1} when out of range.
  sCellRef SelectedCell(i32 index) const;
  // Makes the cell the only selected one and the current cell.
  i32 SelectCell(i32 column, i32 row);
  // Adds a cell at the end of the selection (nothing when it is already selected).
  i32 AddToSelection(i32 column, i32 row);
  i32 ClearSelection();
  virtual i32 ScrollIntoView(i32 /*column*/, i32 /*row*/) { return 0; }

  // One highlighted character range inside a cell's text (find results).
  i32 HighlightText(i32 column, i32 row, i32 start, i32 length);
  i32 ClearHighlight();
  const sHighlight& Highlight() const { return highlight_; }

  // The selection's bounding block as text: visible rows only, cells separated by tabs, rows ended
  // by line feeds; cells inside the block that are not selected are empty.
  std::u16string SelectionText() const;
  // Writes `text` (tab-separated cells, one line per row) into the grid from the selection's
  // top-left cell, skipping hidden rows, the header row and read-only columns; a single value and
  // a selection of several cells fills every selected cell. Each written cell goes through
  // CellEdited as if the user had typed it. Answers the number of cells written, or 0xc00000e1
  // without a selection.
  i32 PasteText(const std::u16string& text);
  // The clipboard: the binding implements these; 0x80000000 here.
  virtual i32 CopyToClipboard() { return rc::kFail; }
  virtual i32 PasteFromClipboard() { return rc::kFail; }
  // Ends a cell edit the user has open, keeping what was typed (it arrives through
  // CellEditFinished). 0 when an edit was ended, 0x80000000 when none was open.
  virtual i32 EndEdit() { return rc::kFail; }

  // Sorts the data rows (1 .. count-1) with the program's compare; stable. Every row keeps its
  // cells, colours, font sizes, height and hidden flag; the selection follows its cells.
  i32 SortRows(tGridCompareFn compare, void* context);

  // Events from the binding (or the program). Each logs, then calls its callback.
  virtual i32 CellClicked(i32 column, i32 row, u32 shiftState);
  // The user finished editing a cell with `text`.
  virtual i32 CellEditFinished(i32 column, i32 row, const std::u16string& text);
  // The grid was entered (received the focus) and left.
  i32 FocusEntered() override;
  i32 FocusLeft() override;
  // The binding reports the framework's selection; new cells go to the end in the given order.
  i32 SelectionChanged(const std::vector<sCellRef>& selected);

  void SetCellClickCallback(tGridCellFn fn, void* context) { cell_click_ = {fn, context}; }
  void SetCellEditCallback(tGridCellFn fn, void* context) { cell_edit_ = {fn, context}; }
  void SetEnterCallback(tGridFn fn, void* context) { enter_ = {fn, context}; }
  void SetLeaveCallback(tGridFn fn, void* context) { leave_ = {fn, context}; }

 protected:
  // Mirror hooks for the binding; nothing here.
  virtual void PresentAll() {}
  // The row count changed from `previous`; a binding may present just the rows that came or went.
  virtual void PresentRowCount(i32 /*previous*/) { PresentAll(); }
  virtual void PresentCell(i32 /*column*/, i32 /*row*/) {}
  // Data row `row` was deleted; a binding may drop just that row.
  virtual void PresentRowDeleted(i32 /*row*/) { PresentAll(); }
  virtual void PresentColumn(i32 /*column*/) {}
  virtual void PresentRow(i32 /*row*/) {}
  virtual void PresentSelection() {}
  virtual void PresentHighlight() {}

 private:
  struct sCell {
    std::u16string text;
    u32 color = 0;
    i32 font_size = 0;
  };
  struct sColumn {
    i32 type = kColumnText;
    bool read_only = false;
    i32 width = kDefaultColumnWidth;
  };
  struct sRow {
    std::vector<sCell> cells;
    i32 height = kDefaultRowHeight;
    bool hidden = false;
    bool marked = false;
  };

  sCell* At(i32 column, i32 row);
  const sCell* At(i32 column, i32 row) const;
  bool Writable(i32 column, i32 row) const;
  sFont CellFont(i32 column, i32 row) const;
  void DropOutside();

  std::vector<sColumn> columns_;
  std::vector<sRow> rows_;
  std::vector<sCellRef> selection_;
  sHighlight highlight_;
  sCallback<tGridCellFn> cell_click_;
  sCallback<tGridCellFn> cell_edit_;
  sCallback<tGridFn> enter_;
  sCallback<tGridFn> leave_;
};
