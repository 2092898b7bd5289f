#include "visual/ControlGridBase.h"

#include <algorithm>
#include <numeric>

#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ControlGridBase)

namespace {
const std::u16string kEmpty;

// Splits clipboard text into rows of cells; a final line end does not start another row.
std::vector<std::vector<std::u16string>> ParseBlock(const std::u16string& text) {
  std::vector<std::vector<std::u16string>> rows;
  std::vector<std::u16string> row(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\t') {
      row.emplace_back();
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      rows.push_back(std::move(row));
      row.assign(1, std::u16string());
    } else {
      row.back().push_back(c);
    }
  }
  if (row.size() > 1 || !row.front().empty()) rows.push_back(std::move(row));
  return rows;
}
}  // namespace

cControlGridBase::cControlGridBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cControlObject(parent, std::move(platform)) {
  UpdateDebugName();
}

bool cControlGridBase::IsCell(i32 column, i32 row) const {
  return column >= 0 && row >= 0 && column < ColumnCount() && row < RowCount();
}

cControlGridBase::sCell* cControlGridBase::At(i32 column, i32 row) {
  return IsCell(column, row) ? &rows_[row].cells[column] : nullptr;
}

const cControlGridBase::sCell* cControlGridBase::At(i32 column, i32 row) const {
  return IsCell(column, row) ? &rows_[row].cells[column] : nullptr;
}

void cControlGridBase::DropOutside() {
  std::erase_if(selection_, [this](const sCellRef& c) { return !IsCell(c.column, c.row); });
  if (highlight_.IsSet() && !IsCell(highlight_.cell.column, highlight_.cell.row)) highlight_ = sHighlight{};
}

i32 cControlGridBase::SetColumnCount(i32 count) {
  if (count < 0) return rc::kInvalid;
  columns_.resize(count);
  for (sRow& r : rows_) r.cells.resize(count);
  DropOutside();
  PresentAll();
  return 0;
}

i32 cControlGridBase::SetRowCount(i32 count) {
  if (count < 0) return rc::kInvalid;
  const size_t old = rows_.size();
  rows_.resize(count);
  for (size_t r = old; r < rows_.size(); ++r) rows_[r].cells.resize(columns_.size());
  DropOutside();
  PresentRowCount(static_cast<i32>(old));
  return 0;
}

i32 cControlGridBase::DeleteRow(i32 row) {
  if (row < 1 || row >= RowCount()) return rc::kInvalid;
  rows_.erase(rows_.begin() + row);
  std::erase_if(selection_, [row](const sCellRef& c) { return c.row == row; });
  for (sCellRef& c : selection_)
    if (c.row > row) --c.row;
  if (highlight_.IsSet()) {
    if (highlight_.cell.row == row)
      highlight_ = sHighlight{};
    else if (highlight_.cell.row > row)
      --highlight_.cell.row;
  }
  PresentRowDeleted(row);
  return 0;
}

const std::u16string& cControlGridBase::Cell(i32 column, i32 row) const {
  const sCell* c = At(column, row);
  return c ? c->text : kEmpty;
}

i32 cControlGridBase::SetCell(i32 column, i32 row, const std::u16string& text) {
  sCell* c = At(column, row);
  if (!c) return rc::kInvalid;
  c->text = text;
  PresentCell(column, row);
  return 0;
}

u32 cControlGridBase::CellColor(i32 column, i32 row) const {
  const sCell* c = At(column, row);
  return c ? c->color : 0;
}

i32 cControlGridBase::SetCellColor(i32 column, i32 row, u32 argb) {
  sCell* c = At(column, row);
  if (!c) return rc::kInvalid;
  c->color = argb;
  PresentCell(column, row);
  return 0;
}

i32 cControlGridBase::CellFontSize(i32 column, i32 row) const {
  const sCell* c = At(column, row);
  return c ? c->font_size : 0;
}

i32 cControlGridBase::SetCellFontSize(i32 column, i32 row, i32 points) {
  sCell* c = At(column, row);
  if (!c || points < 0) return rc::kInvalid;
  c->font_size = points;
  PresentCell(column, row);
  return 0;
}

i32 cControlGridBase::ColumnType(i32 column) const {
  return column >= 0 && column < ColumnCount() ? columns_[column].type : kColumnText;
}

i32 cControlGridBase::SetColumnType(i32 column, i32 type) {
  if (column < 0 || column >= ColumnCount()) return rc::kInvalid;
  // Presenting a column touches every row: only a real change is worth it (callers set the type
  // again and again while filling rows).
  if (columns_[column].type == type) return 0;
  columns_[column].type = type;
  PresentColumn(column);
  return 0;
}

bool cControlGridBase::IsReadOnly(i32 column) const {
  return column >= 0 && column < ColumnCount() && columns_[column].read_only;
}

i32 cControlGridBase::SetReadOnly(i32 column, bool on) {
  if (column < 0 || column >= ColumnCount()) return rc::kInvalid;
  if (columns_[column].read_only == on) return 0;
  columns_[column].read_only = on;
  PresentColumn(column);
  return 0;
}

i32 cControlGridBase::ColumnWidth(i32 column) const {
  return column >= 0 && column < ColumnCount() ? columns_[column].width : 0;
}

i32 cControlGridBase::SetColumnWidth(i32 column, i32 width) {
  if (column < 0 || column >= ColumnCount() || width < 0) return rc::kInvalid;
  if (columns_[column].width == width) return 0;
  columns_[column].width = width;
  PresentColumn(column);
  return 0;
}

i32 cControlGridBase::RowHeight(i32 row) const { return row >= 0 && row < RowCount() ? rows_[row].height : 0; }

i32 cControlGridBase::SetRowHeight(i32 row, i32 height) {
  if (row < 0 || row >= RowCount() || height < 0) return rc::kInvalid;
  rows_[row].height = height;
  PresentRow(row);
  return 0;
}

bool cControlGridBase::IsRowHidden(i32 row) const { return row >= 0 && row < RowCount() && rows_[row].hidden; }

i32 cControlGridBase::HideRow(i32 row) {
  if (row < 0 || row >= RowCount()) return rc::kInvalid;
  rows_[row].hidden = true;
  PresentRow(row);
  return 0;
}

i32 cControlGridBase::UnhideRow(i32 row) {
  if (row < 0 || row >= RowCount()) return rc::kInvalid;
  rows_[row].hidden = false;
  PresentRow(row);
  return 0;
}

bool cControlGridBase::IsRowMarked(i32 row) const { return row >= 0 && row < RowCount() && rows_[row].marked; }

i32 cControlGridBase::MarkRow(i32 row, bool on) {
  if (row < 0 || row >= RowCount()) return rc::kInvalid;
  if (rows_[row].marked == on) return 0;
  rows_[row].marked = on;
  PresentRow(row);
  return 0;
}

i32 cControlGridBase::VisibleRowCount() const {
  return static_cast<i32>(std::count_if(rows_.begin(), rows_.end(), [](const sRow& r) { return !r.hidden; }));
}

sFont cControlGridBase::CellFont(i32 column, i32 row) const {
  sFont font = Attributes().font;
  const i32 size = CellFontSize(column, row);
  if (size > 0) font.size = size;
  return font;
}

i32 cControlGridBase::AutoSizeColumns() {
  for (i32 c = 0; c < ColumnCount(); ++c) {
    i32 widest = 0;
    for (i32 r = 0; r < RowCount(); ++r) {
      if (rows_[r].hidden) continue;
      widest = std::max(widest, TextWidth(rows_[r].cells[c].text, CellFont(c, r)));
    }
    columns_[c].width = widest + kCellPaddingX;
    PresentColumn(c);
  }
  return 0;
}

i32 cControlGridBase::WidenColumnFor(i32 column, i32 row) {
  if (!IsCell(column, row)) return rc::kInvalid;
  const i32 needed = TextWidth(rows_[row].cells[column].text, CellFont(column, row)) + kCellPaddingX;
  if (needed > columns_[column].width) {
    columns_[column].width = needed;
    PresentColumn(column);
  }
  return 0;
}

i32 cControlGridBase::AutoSizeRows() {
  for (i32 r = 0; r < RowCount(); ++r) {
    i32 tallest = 0;
    for (i32 c = 0; c < ColumnCount(); ++c) {
      const std::u16string& text = rows_[r].cells[c].text;
      // An empty cell still holds a line in its font.
      tallest = std::max(tallest, TextHeight(text.empty() ? std::u16string_view(u"X") : text, CellFont(c, r)));
    }
    rows_[r].height = tallest + kCellPaddingY;
    PresentRow(r);
  }
  return 0;
}

cControlGridBase::sCellRef cControlGridBase::SelectedCell(i32 index) const {
  if (index < 0 || index >= SelectedCount()) return {};
  return selection_[index];
}

i32 cControlGridBase::SelectCell(i32 column, i32 row) {
  if (!IsCell(column, row)) return rc::kInvalid;
  selection_.assign(1, sCellRef{column, row});
  PresentSelection();
  return 0;
}

i32 cControlGridBase::AddToSelection(i32 column, i32 row) {
  if (!IsCell(column, row)) return rc::kInvalid;
  const sCellRef ref{column, row};
  if (std::find(selection_.begin(), selection_.end(), ref) == selection_.end()) selection_.push_back(ref);
  PresentSelection();
  return 0;
}

i32 cControlGridBase::ClearSelection() {
  selection_.clear();
  PresentSelection();
  return 0;
}

i32 cControlGridBase::SelectionChanged(const std::vector<sCellRef>& selected) {
  std::vector<sCellRef> kept;
  for (const sCellRef& c : selection_)
    if (std::find(selected.begin(), selected.end(), c) != selected.end()) kept.push_back(c);
  for (const sCellRef& c : selected)
    if (IsCell(c.column, c.row) && std::find(kept.begin(), kept.end(), c) == kept.end()) kept.push_back(c);
  selection_ = std::move(kept);
  return 0;
}

i32 cControlGridBase::HighlightText(i32 column, i32 row, i32 start, i32 length) {
  const sCell* c = At(column, row);
  if (!c || start < 0 || length <= 0 || static_cast<size_t>(start) + length > c->text.size()) return rc::kInvalid;
  highlight_ = {{column, row}, start, length};
  PresentHighlight();
  return 0;
}

i32 cControlGridBase::ClearHighlight() {
  const bool was = highlight_.IsSet();
  highlight_ = sHighlight{};
  if (was) PresentHighlight();
  return 0;
}

std::u16string cControlGridBase::SelectionText() const {
  if (selection_.empty()) return {};
  i32 left = ColumnCount(), right = -1, top = RowCount(), bottom = -1;
  for (const sCellRef& c : selection_) {
    left = std::min(left, c.column);
    right = std::max(right, c.column);
    top = std::min(top, c.row);
    bottom = std::max(bottom, c.row);
  }
  std::u16string out;
  for (i32 r = top; r <= bottom; ++r) {
    if (rows_[r].hidden) continue;
    for (i32 c = left; c <= right; ++c) {
      if (c > left) out += u'\t';
      if (std::find(selection_.begin(), selection_.end(), sCellRef{c, r}) != selection_.end())
        out += rows_[r].cells[c].text;
    }
    out += u'\n';
  }
  return out;
}

bool cControlGridBase::Writable(i32 column, i32 row) const {
  return IsCell(column, row) && row > 0 && !rows_[row].hidden && !columns_[column].read_only;
}

i32 cControlGridBase::PasteText(const std::u16string& text) {
  if (selection_.empty()) return rc::kNotFound;
  const auto block = ParseBlock(text);
  if (block.empty()) return 0;
  i32 written = 0;
  if (block.size() == 1 && block[0].size() == 1 && selection_.size() > 1) {
    const std::vector<sCellRef> targets = selection_;
    for (const sCellRef& c : targets) {
      if (!Writable(c.column, c.row)) continue;
      CellEditFinished(c.column, c.row, block[0][0]);
      ++written;
    }
    return written;
  }
  i32 left = ColumnCount(), top = RowCount();
  for (const sCellRef& c : selection_) {
    left = std::min(left, c.column);
    top = std::min(top, c.row);
  }
  i32 row = top;
  for (const auto& line : block) {
    while (row < RowCount() && (row == 0 || rows_[row].hidden)) ++row;
    if (row >= RowCount()) break;
    for (size_t j = 0; j < line.size(); ++j) {
      const i32 column = left + static_cast<i32>(j);
      if (!Writable(column, row)) continue;
      CellEditFinished(column, row, line[j]);
      ++written;
    }
    ++row;
  }
  return written;
}

i32 cControlGridBase::SortRows(tGridCompareFn compare, void* context) {
  if (!compare) return rc::kInvalid;
  if (RowCount() < 3) return 0;
  std::vector<i32> order(RowCount() - 1);
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](i32 a, i32 b) { return compare(context, *this, a, b) < 0; });
  std::vector<sRow> sorted;
  sorted.reserve(rows_.size());
  sorted.push_back(std::move(rows_[0]));
  std::vector<i32> new_index(RowCount(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    sorted.push_back(std::move(rows_[order[i]]));
    new_index[order[i]] = static_cast<i32>(i) + 1;
  }
  rows_ = std::move(sorted);
  for (sCellRef& c : selection_) c.row = new_index[c.row];
  if (highlight_.IsSet()) highlight_.cell.row = new_index[highlight_.cell.row];
  PresentAll();
  return 0;
}

i32 cControlGridBase::CellClicked(i32 column, i32 row, u32 shiftState) {
  LogEvent(u" clicked col=" + DecimalText(column) + u" row=" + DecimalText(row));
  return cell_click_.IsSet() ? cell_click_.function(cell_click_.context, this, column, row, shiftState) : 0;
}

i32 cControlGridBase::CellEditFinished(i32 column, i32 row, const std::u16string& text) {
  if (!IsCell(column, row)) return rc::kInvalid;
  SetCell(column, row, text);
  return cell_edit_.IsSet() ? cell_edit_.function(cell_edit_.context, this, column, row, Input().shift) : 0;
}

i32 cControlGridBase::FocusEntered() { return enter_.IsSet() ? enter_.function(enter_.context, this) : 0; }

i32 cControlGridBase::FocusLeft() { return leave_.IsSet() ? leave_.function(leave_.context, this) : 0; }
