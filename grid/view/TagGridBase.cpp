#include "grid/view/TagGridBase.h"

#include <algorithm>
#include <cmath>

#include "foundation/Modules.h"

GB_MODULE(TmsGrid)

namespace {

i32 Scaled(i32 value, double q) { return static_cast<i32>(std::lround(value * q)); }

}  // namespace

cTagGridBase::cTagGridBase(cControlGridBase& grid) : grid_(grid) { UpdateDebugName(); }

i32 cTagGridBase::ResetColumns() {
  grid_.ClearSelection();
  grid_.SetRowCount(0);
  grid_.SetColumnCount(0);
  const i32 count = static_cast<i32>(std::size(kFixedColumns));
  grid_.SetColumnCount(count);
  grid_.SetRowCount(1);
  for (i32 c = 0; c < count; ++c) {
    grid_.SetCell(c, 0, kFixedColumns[c].header);
    grid_.SetCellFontSize(c, 0, kHeaderFontSize);
    grid_.SetCellColor(c, 0, kReadOnlyColor);
    grid_.SetColumnType(c, kFixedColumns[c].type);
    grid_.SetReadOnly(c, true);
  }
  Refresh();
  zoom_ = kDefaultZoom;
  return 0;
}

i32 cTagGridBase::FindColumn(std::u16string_view name) const {
  for (i32 c = 0; c < grid_.ColumnCount(); ++c)
    if (grid_.Cell(c, 0) == name) return c;
  return rc::kFail;
}

i32 cTagGridBase::FindOrAddColumn(const std::u16string& name) {
  const i32 column = FindColumn(name);
  return column >= 0 ? column : InsertColumn(name);
}

i32 cTagGridBase::AppendColumn(const std::u16string& name, i32 type, bool readOnly) {
  const i32 column = grid_.ColumnCount();
  grid_.SetColumnCount(column + 1);
  grid_.SetColumnType(column, type);
  grid_.SetReadOnly(column, readOnly);
  grid_.SetCell(column, 0, name);
  grid_.SetCellFontSize(column, 0, kHeaderFontSize);
  ReapplyZoom();
  return column;
}

i32 cTagGridBase::InsertColumn(const std::u16string& name) {
  const i32 column = AppendColumn(name, cControlGridBase::kColumnText, false);
  if (grid_.RowCount() > 1) CommitCells({column, 1, column, grid_.RowCount() - 1});
  return column;
}

i32 cTagGridBase::RemoveColumn(i32 column) {
  const i32 count = grid_.ColumnCount();
  if (column < 0 || column >= count) return rc::kInvalid;
  grid_.ClearSelection();
  grid_.ClearHighlight();
  for (i32 c = column; c + 1 < count; ++c) {
    grid_.SetColumnType(c, grid_.ColumnType(c + 1));
    grid_.SetReadOnly(c, grid_.IsReadOnly(c + 1));
    grid_.SetColumnWidth(c, grid_.ColumnWidth(c + 1));
    for (i32 r = 0; r < grid_.RowCount(); ++r) {
      grid_.SetCell(c, r, grid_.Cell(c + 1, r));
      grid_.SetCellColor(c, r, grid_.CellColor(c + 1, r));
      grid_.SetCellFontSize(c, r, grid_.CellFontSize(c + 1, r));
    }
  }
  grid_.SetColumnCount(count - 1);
  return 0;
}

i32 cTagGridBase::SetCell(i32 column, i32 row, const std::u16string& text) {
  if (!grid_.IsCell(column, row)) return rc::kInvalid;
  if (grid_.Cell(column, row) == text) return 0;
  grid_.SetCell(column, row, text);
  return CommitCells({column, row, column, row});
}

void cTagGridBase::ScaleRowHeight(i32 row, double q) { grid_.SetRowHeight(row, Scaled(grid_.RowHeight(row), q)); }

i32 cTagGridBase::ApplyZoom(float factor) {
  zoom_ = factor;
  grid_.ScrollIntoView(0, 0);
  const i32 f =
      std::clamp(static_cast<i32>(std::lround(static_cast<double>(factor) * kMaxFontSize)), kMinFontSize, kMaxFontSize);
  if (grid_.ColumnCount() == 0 || grid_.RowCount() == 0) return f;
  i32 current = grid_.CellFontSize(0, 0);
  if (current <= 0) current = kHeaderFontSize;
  const double q = static_cast<double>(f) / current;
  grid_.SetRowHeight(0, Scaled(grid_.RowHeight(0), q));
  for (i32 c = 0; c < grid_.ColumnCount(); ++c) grid_.SetColumnWidth(c, Scaled(grid_.ColumnWidth(c), q));
  for (i32 r = 1; r < grid_.RowCount(); ++r) ScaleRowHeight(r, q);
  for (i32 r = 0; r < grid_.RowCount(); ++r)
    for (i32 c = 0; c < grid_.ColumnCount(); ++c) grid_.SetCellFontSize(c, r, f);
  Refresh();
  return f;
}

i32 cTagGridBase::Refresh() {
  grid_.AutoSizeColumns();
  grid_.AutoSizeRows();
  return 0;
}
