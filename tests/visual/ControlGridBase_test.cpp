/*
 * Tests cControlGridBase's toolkit-neutral grid model with no window behind it. MakeGrid builds a
 * grid whose row 0 is the header and whose column 0 holds "r1".."rN". Each test drives sorting,
 * deletion, selection, paste, copy, sizing, highlighting or events, then reads the state back
 * through Cell, Column and the selection and row accessors. Callbacks are plain functions whose
 * void* context points at a local record. The sizing tests give the grid a cFakePlatform, and
 * their expected widths follow its measurements.
 */
#include "visual/ControlGridBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"

namespace {

// A grid of 3 columns: header row and rows "r1".."rN" with column 0 = name, 1 = number, 2 = note.
std::unique_ptr<cControlGridBase> MakeGrid(int dataRows) {
  auto grid = std::make_unique<cControlGridBase>(nullptr);
  grid->SetColumnCount(3);
  // One extra row for the header, so MakeGrid(4) has a RowCount of 5.
  grid->SetRowCount(dataRows + 1);
  grid->SetCell(0, 0, u"Name");
  grid->SetCell(1, 0, u"Number");
  grid->SetCell(2, 0, u"Note");
  // The name uses a single character u'0' + r, so it is only a digit for r up to 9. MakeGrid(5)
  // gives "r5".
  for (int r = 1; r <= dataRows; ++r) grid->SetCell(0, r, u"r" + std::u16string(1, static_cast<char16_t>(u'0' + r)));
  return grid;
}

std::vector<std::u16string> Column(const cControlGridBase& grid, i32 column) {
  std::vector<std::u16string> out;
  // Every row is read, hidden ones and the header included, so each expected vector starts with
  // the header text.
  for (i32 r = 0; r < grid.RowCount(); ++r) out.push_back(grid.Cell(column, r));
  return out;
}

// Orders by the number in column 1, descending; the program's compare sees row numbers.
int ByNumberDescending(void*, const cControlGridBase& grid, i32 a, i32 b) {
  // Returns num(b) - num(a), so a row with the larger number sorts first. For a = 20 and b = 5 it
  // answers -15. std::stoi would throw on the header's "Number", so the test relies on SortRows
  // never passing row 0.
  return std::stoi(std::string(grid.Cell(1, b).begin(), grid.Cell(1, b).end())) -
         std::stoi(std::string(grid.Cell(1, a).begin(), grid.Cell(1, a).end()));
}

TEST(ControlGridBase, HiddenRowsStayCountedAndCellsOutsideAreRefused) {
  auto grid = MakeGrid(4);
  grid->HideRow(2);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->VisibleRowCount(), 4);
  EXPECT_TRUE(grid->IsRowHidden(2));
  EXPECT_EQ(grid->Cell(0, 2), u"r2");
  EXPECT_EQ(grid->SetCell(3, 1, u"x"), rc::kInvalid);
  EXPECT_EQ(grid->SetCell(0, 5, u"x"), rc::kInvalid);
  EXPECT_EQ(grid->Cell(-1, 0), u"");
  grid->UnhideRow(2);
  EXPECT_EQ(grid->VisibleRowCount(), 5);
}

TEST(ControlGridBase, SortWithTheProgramsCompareKeepsTheHeaderAndMovesWholeRows) {
  auto grid = MakeGrid(4);
  // Index 0 is a placeholder, so that numbers[r] lines up with row r.
  const char16_t* numbers[] = {u"", u"5", u"20", u"5", u"7"};
  for (int r = 1; r <= 4; ++r) grid->SetCell(1, r, numbers[r]);
  grid->SetCellColor(2, 3, 0xFFFF0000u);
  grid->SetRowHeight(3, 40);
  grid->HideRow(3);
  grid->MarkRow(2, true);
  grid->SelectCell(0, 3);
  // Rows r1..r4 hold 5, 20, 5, 7, so the order becomes r2, r4, r1, r3. The colour, height and
  // hidden state set on row 3 (r3) end up on row 4. The mark on row 2 (r2) moves to row 1, and the
  // selected cell (0,3) follows to (0,4).
  ASSERT_EQ(grid->SortRows(&ByNumberDescending, nullptr), 0);
  // 20, 7, then the two 5s in their old order (stable).
  EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"Name", u"r2", u"r4", u"r1", u"r3"}));
  EXPECT_EQ(grid->CellColor(2, 4), 0xFFFF0000u);
  EXPECT_EQ(grid->RowHeight(4), 40);
  EXPECT_TRUE(grid->IsRowHidden(4));
  EXPECT_FALSE(grid->IsRowHidden(3));
  // A mark (an unsaved photo's) goes with its row.
  EXPECT_TRUE(grid->IsRowMarked(1));
  for (i32 r : {0, 2, 3, 4}) EXPECT_FALSE(grid->IsRowMarked(r)) << r;
  EXPECT_EQ(grid->SelectedCell(0), (cControlGridBase::sCellRef{0, 4}));
  EXPECT_EQ(grid->SortRows(nullptr, nullptr), rc::kInvalid);
}

TEST(ControlGridBase, DeletingARowMovesTheRestUpWithTheirSelectionAndHighlight) {
  auto grid = MakeGrid(4);
  grid->SetRowHeight(4, 33);
  grid->HideRow(3);
  grid->MarkRow(4, true);
  grid->SelectCell(1, 2);
  grid->AddToSelection(0, 4);
  grid->HighlightText(0, 4, 0, 1);
  // Rows 3 and 4 move up to 2 and 3. The hidden state goes to row 2, and the height of 33 and the
  // mark go to row 3. Selected cell (1,2) lies on the deleted row and drops out, while (0,4) and
  // the highlight become (0,3).
  ASSERT_EQ(grid->DeleteRow(2), 0);
  EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"Name", u"r1", u"r3", u"r4"}));
  EXPECT_TRUE(grid->IsRowHidden(2));
  EXPECT_EQ(grid->RowHeight(3), 33);
  EXPECT_TRUE(grid->IsRowMarked(3));
  EXPECT_FALSE(grid->IsRowMarked(2));
  // The deleted row's cell leaves the selection; the others follow their rows.
  ASSERT_EQ(grid->SelectedCount(), 1);
  EXPECT_EQ(grid->SelectedCell(0), (cControlGridBase::sCellRef{0, 3}));
  EXPECT_EQ(grid->Highlight().cell, (cControlGridBase::sCellRef{0, 3}));
  ASSERT_EQ(grid->DeleteRow(3), 0);
  EXPECT_EQ(grid->SelectedCount(), 0);
  EXPECT_FALSE(grid->Highlight().IsSet());
  // After two deletions RowCount is 3, so row 3 is past the end. The header row 0 and -1 are
  // refused too.
  for (i32 row : {0, 3, -1}) EXPECT_EQ(grid->DeleteRow(row), rc::kInvalid) << row;
  EXPECT_EQ(grid->RowCount(), 3);
}

TEST(ControlGridBase, SelectionKeepsTheOrderCellsWereSelectedIn) {
  auto grid = MakeGrid(4);
  grid->SelectCell(2, 3);
  grid->AddToSelection(0, 1);
  grid->AddToSelection(2, 3);  // already selected: stays first
  ASSERT_EQ(grid->SelectedCount(), 2);
  EXPECT_EQ(grid->SelectedCell(0), (cControlGridBase::sCellRef{2, 3}));
  EXPECT_EQ(grid->SelectedCell(1), (cControlGridBase::sCellRef{0, 1}));
  // An index past the count answers a default sCellRef.
  EXPECT_EQ(grid->SelectedCell(2), (cControlGridBase::sCellRef{}));
  // The framework reports a new selection: kept cells keep their place, new ones follow.
  grid->SelectionChanged({{0, 1}, {1, 1}, {2, 3}, {1, 2}});
  ASSERT_EQ(grid->SelectedCount(), 4);
  EXPECT_EQ(grid->SelectedCell(0), (cControlGridBase::sCellRef{2, 3}));
  EXPECT_EQ(grid->SelectedCell(1), (cControlGridBase::sCellRef{0, 1}));
  EXPECT_EQ(grid->SelectedCell(2), (cControlGridBase::sCellRef{1, 1}));
  EXPECT_EQ(grid->SelectedCell(3), (cControlGridBase::sCellRef{1, 2}));
  // Only rows 0 and 1 remain, so (2,3) and (1,2) drop and (0,1) and (1,1) stay.
  grid->SetRowCount(2);  // shrinking drops the cells that are gone
  EXPECT_EQ(grid->SelectedCount(), 2);
}

struct sEdits {
  std::vector<cControlGridBase::sCellRef> cells;
};

// Logs each reported cell in call order. The final u32 is ignored.
i32 RecordEdit(void* context, cControlGridBase*, i32 column, i32 row, u32) {
  static_cast<sEdits*>(context)->cells.push_back({column, row});
  return 0;
}

TEST(ControlGridBase, PasteSkipsHiddenRowsHeaderAndReadOnlyColumns) {
  auto grid = MakeGrid(5);
  grid->HideRow(2);
  grid->SetReadOnly(1, true);
  sEdits edits;
  grid->SetCellEditCallback(&RecordEdit, &edits);
  grid->SelectCell(0, 1);
  // Pasting from (0,1): the line ending "\r\n" splits like "\n", and the trailing newline adds no
  // line. Row 1 gets a1 and c1 (column 1 is read-only). Hidden row 2 is skipped, so the second
  // line lands on row 3 and the third on row 4. That makes a1, c1, a2, c2, a3: five cells.
  EXPECT_EQ(grid->PasteText(u"a1\tb1\tc1\r\na2\tb2\tc2\na3\n"), 5);
  EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"Name", u"a1", u"r2", u"a2", u"a3", u"r5"}));
  EXPECT_EQ(grid->Cell(1, 1), u"");  // read-only column untouched
  EXPECT_EQ(grid->Cell(2, 3), u"c2");
  EXPECT_EQ(grid->Cell(2, 2), u"");   // the hidden row got nothing
  ASSERT_EQ(edits.cells.size(), 5u);  // every written cell is reported like a user edit
  EXPECT_EQ(edits.cells[2], (cControlGridBase::sCellRef{0, 3}));
}

TEST(ControlGridBase, PasteCases) {
  struct Case {
    const char* name;
    std::vector<cControlGridBase::sCellRef> selection;
    const char16_t* text;
    i32 written;
    std::vector<std::u16string> column2;  // rows 0..4 afterwards
  };
  const Case cases[] = {
      {"one value fills the selection", {{2, 1}, {2, 3}, {2, 4}}, u"x\n", 3, {u"Note", u"x", u"", u"x", u"x"}},
      {"block from the top-left selected cell", {{2, 4}, {2, 3}}, u"p\nq", 2, {u"Note", u"", u"", u"p", u"q"}},
      {"rows past the end are dropped", {{2, 4}}, u"p\nq\nr", 1, {u"Note", u"", u"", u"", u"p"}},
      {"header row is never pasted into", {{2, 0}}, u"h", 1, {u"Note", u"h", u"", u"", u""}},
      {"empty clipboard writes nothing", {{2, 1}}, u"", 0, {u"Note", u"", u"", u"", u""}},
  };
  // Each case uses a fresh grid and builds its own selection from a cleared one. A single value
  // fills every selected cell. A block starts at the top-left selected cell, so {(2,4),(2,3)}
  // writes p to row 3 and q to row 4. Lines past the last row are dropped. A selected header sends
  // the paste to row 1.
  for (const Case& c : cases) {
    auto grid = MakeGrid(4);
    grid->ClearSelection();
    for (const auto& cell : c.selection) grid->AddToSelection(cell.column, cell.row);
    EXPECT_EQ(grid->PasteText(c.text), c.written) << c.name;
    EXPECT_EQ(Column(*grid, 2), c.column2) << c.name;
  }
  auto grid = MakeGrid(2);
  // A fresh grid given no selection answers kNotFound instead of a count.
  EXPECT_EQ(grid->PasteText(u"x"), rc::kNotFound);
}

TEST(ControlGridBase, SelectionTextCopiesTheVisibleBlock) {
  auto grid = MakeGrid(4);
  grid->SetCell(1, 1, u"10");
  grid->SetCell(1, 3, u"30");
  grid->HideRow(2);
  grid->SelectCell(0, 1);
  grid->AddToSelection(1, 3);
  grid->AddToSelection(1, 2);
  // The selection spans rows 1-3 and columns 0-1. Hidden row 2 is left out, even though (1,2) is
  // selected. Unselected cells inside the block, such as (1,1) holding "10", come out empty,
  // giving "r1\t" and "\t30", each ending in a line feed.
  EXPECT_EQ(grid->SelectionText(), u"r1\t\n\t30\n");
  grid->ClearSelection();
  EXPECT_EQ(grid->SelectionText(), u"");
}

TEST(ControlGridBase, AutoSizeMeasuresVisibleTextInEachCellsFontSize) {
  cControlGridBase grid(nullptr, std::make_unique<cFakePlatform>());
  grid.SetColumnCount(2);
  grid.SetRowCount(3);
  grid.SetCell(0, 1, u"abcd");        // 4 chars at 14 pt: 28
  grid.SetCell(0, 2, u"abcdefghij");  // hidden: ignored
  grid.HideRow(2);
  grid.SetCell(1, 1, u"ab");
  grid.SetCellFontSize(1, 1, 30);  // 2 chars at 30 pt: 30
  // Column 0 takes "abcd" as 4 × 7 = 28 and ignores the longer text in hidden row 2. Column 1
  // takes 30 from its 30 pt cell. Row 1 gets its height from that 30 pt cell, while the header row
  // uses the default size.
  grid.AutoSizeColumns();
  EXPECT_EQ(grid.ColumnWidth(0), 28 + cControlGridBase::kCellPaddingX);
  EXPECT_EQ(grid.ColumnWidth(1), 30 + cControlGridBase::kCellPaddingX);
  grid.AutoSizeRows();
  EXPECT_EQ(grid.RowHeight(1), 32 + cControlGridBase::kCellPaddingY);
  EXPECT_EQ(grid.RowHeight(0), 16 + cControlGridBase::kCellPaddingY);
}

TEST(ControlGridBase, AColumnWidensForATextThatDoesNotFitAndNeverNarrows) {
  cControlGridBase grid(nullptr, std::make_unique<cFakePlatform>());
  grid.SetColumnCount(1);
  grid.SetRowCount(2);
  grid.SetColumnWidth(0, 40);
  // 7 pixels a character at 14 pt, plus the padding.
  const struct {
    const char16_t* text;
    i32 width;
  } kCases[] = {{u"ab", 40},
                {u"a much longer", 13 * 7 + cControlGridBase::kCellPaddingX},
                {u"x", 13 * 7 + cControlGridBase::kCellPaddingX}};
  // "ab" fits inside the width of 40, which stays. "a much longer" has 13 characters and widens
  // the column to 13 × 7 plus padding. The short "x" afterwards leaves that width as it is.
  for (const auto& c : kCases) {
    grid.SetCell(0, 1, c.text);
    ASSERT_EQ(grid.WidenColumnFor(0, 1), 0);
    EXPECT_EQ(grid.ColumnWidth(0), c.width) << c.width;
  }
  // Column 1 does not exist in a one-column grid.
  EXPECT_EQ(grid.WidenColumnFor(1, 1), rc::kInvalid);
}

TEST(ControlGridBase, HighlightMustLieInsideTheCellsText) {
  auto grid = MakeGrid(2);
  grid->SetCell(2, 1, u"hello world");
  // "hello world" has 11 characters, so start 6 with length 5 ends exactly at its end. Start 7
  // runs one past it, and length 0 is refused, as is column 5, which lies outside the grid.
  EXPECT_EQ(grid->HighlightText(2, 1, 6, 5), 0);
  EXPECT_TRUE(grid->Highlight().IsSet());
  EXPECT_EQ(grid->Highlight().start, 6);
  EXPECT_EQ(grid->HighlightText(2, 1, 7, 5), rc::kInvalid);
  EXPECT_EQ(grid->HighlightText(2, 1, 0, 0), rc::kInvalid);
  EXPECT_EQ(grid->HighlightText(5, 1, 0, 1), rc::kInvalid);
  grid->ClearHighlight();
  EXPECT_FALSE(grid->Highlight().IsSet());
}

struct sClicks {
  int clicks = 0, entered = 0, left = 0;
  u32 shift = 0;
};

// Counts clicks and keeps only the last shift state.
i32 RecordClick(void* context, cControlGridBase*, i32, i32, u32 shiftState) {
  auto* s = static_cast<sClicks*>(context);
  ++s->clicks;
  s->shift = shiftState;
  return 0;
}
i32 RecordEnter(void* context, cControlGridBase*) { return ++static_cast<sClicks*>(context)->entered; }
i32 RecordLeave(void* context, cControlGridBase*) { return ++static_cast<sClicks*>(context)->left; }

TEST(ControlGridBase, EventsReachTheirCallbacks) {
  auto grid = MakeGrid(2);
  sClicks seen;
  grid->SetCellClickCallback(&RecordClick, &seen);
  grid->SetEnterCallback(&RecordEnter, &seen);
  grid->SetLeaveCallback(&RecordLeave, &seen);
  // CellClicked, FocusEntered and FocusLeft are the entry points the framework calls. Each one
  // reaches its callback with the registered context.
  grid->CellClicked(1, 2, shift::kCtrl);
  grid->FocusEntered();
  grid->FocusLeft();
  EXPECT_EQ(seen.clicks, 1);
  EXPECT_EQ(seen.shift, shift::kCtrl);
  EXPECT_EQ(seen.entered, 1);
  EXPECT_EQ(seen.left, 1);
  // A finished edit writes the typed text into the cell. A column past the grid, such as 9, is
  // refused.
  EXPECT_EQ(grid->CellEditFinished(0, 2, u"typed"), 0);
  EXPECT_EQ(grid->Cell(0, 2), u"typed");
  EXPECT_EQ(grid->CellEditFinished(9, 2, u"x"), rc::kInvalid);
}

}  // namespace
