#include "visual/qt/ControlGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "support/QtApp.h"

namespace {

// Column 0 names, column 1 numbers; row 0 is the header.
struct ControlGridFixture : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    table = new QTableWidget(&window);
    table->setGeometry(0, 0, 400, 300);
    grid = std::make_unique<cControlGrid>(nullptr, table);
    grid->SetColumnCount(2);
    grid->SetRowCount(6);
    grid->SetCell(0, 0, u"Name");
    grid->SetCell(1, 0, u"Count");
    const char16_t* names[] = {u"", u"delta", u"alpha", u"echo", u"bravo", u"charlie"};
    const char16_t* counts[] = {u"", u"4", u"1", u"5", u"2", u"3"};
    for (int r = 1; r < 6; ++r) {
      grid->SetCell(0, r, names[r]);
      grid->SetCell(1, r, counts[r]);
    }
    window.resize(400, 300);
    window.show();
  }
  QString TableText(int column, int row) const {
    return row == 0 ? table->horizontalHeaderItem(column)->text() : table->item(row - 1, column)->text();
  }
  QApplication& app = EnsureQtApp();  // before any widget
  QWidget window;
  QTableWidget* table = nullptr;
  std::unique_ptr<cControlGrid> grid;
};

TEST_F(ControlGridFixture, ModelIsMirroredWithRowZeroAsTheHeader) {
  EXPECT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->rowCount(), 5);
  EXPECT_EQ(TableText(0, 0), QStringLiteral("Name"));
  EXPECT_EQ(TableText(1, 3), QStringLiteral("5"));
  grid->HideRow(3);
  EXPECT_TRUE(table->isRowHidden(2));
  EXPECT_EQ(table->rowCount(), 5);  // hidden rows stay counted
  grid->SetColumnWidth(1, 77);
  EXPECT_EQ(table->columnWidth(1), 77);
  grid->SetRowHeight(2, 41);
  EXPECT_EQ(table->rowHeight(1), 41);
  grid->SetCellColor(1, 2, 0xFFFF8000u);
  EXPECT_EQ(table->item(1, 1)->background().color(), QColor(0xFF, 0x80, 0x00));
  grid->SetCellFontSize(0, 2, 22);
  EXPECT_EQ(table->item(1, 0)->font().pointSize(), 22);
  grid->SetCellFontSize(0, 0, 18);  // the header row has its own font size
  EXPECT_EQ(table->horizontalHeaderItem(0)->font().pointSize(), 18);
  grid->SetReadOnly(1, true);
  EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
  grid->SetColumnType(1, cControlGridBase::kColumnNumber);
  EXPECT_TRUE(table->item(0, 1)->textAlignment() & Qt::AlignRight);
}

int ByCount(void*, const cControlGridBase& g, i32 a, i32 b) {
  return std::stoi(std::string(g.Cell(1, a).begin(), g.Cell(1, a).end())) -
         std::stoi(std::string(g.Cell(1, b).begin(), g.Cell(1, b).end()));
}

TEST_F(ControlGridFixture, SortWithACustomCompareReordersTheTable) {
  grid->HideRow(1);                       // "delta" stays hidden wherever it goes
  grid->SetCellColor(0, 3, 0xFF00FF00u);  // "echo" keeps its colour
  ASSERT_EQ(grid->SortRows(&ByCount, nullptr), 0);
  const QStringList expected = {"alpha", "bravo", "charlie", "delta", "echo"};
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(TableText(0, r), expected[r - 1]) << r;
  EXPECT_EQ(TableText(0, 0), QStringLiteral("Name"));
  EXPECT_TRUE(table->isRowHidden(3));
  EXPECT_FALSE(table->isRowHidden(0));
  EXPECT_EQ(table->item(4, 0)->background().color(), QColor(0, 0xFF, 0));
}

TEST_F(ControlGridFixture, UserEditsAndClicksComeBackAsEvents) {
  struct sSeen {
    int edits = 0, clicks = 0;
    i32 column = -1, row = -1;
  } seen;
  grid->SetCellEditCallback(
      [](void* c, cControlGridBase*, i32 column, i32 row, u32) {
        auto* s = static_cast<sSeen*>(c);
        ++s->edits;
        s->column = column;
        s->row = row;
        return 0;
      },
      &seen);
  grid->SetCellClickCallback([](void* c, cControlGridBase*, i32, i32, u32) { return ++static_cast<sSeen*>(c)->clicks; },
                             &seen);
  grid->SetCell(0, 1, u"program");  // the program's change is no edit event
  EXPECT_EQ(seen.edits, 0);
  table->item(2, 0)->setText(QStringLiteral("typed"));  // what the editor does when the user commits
  EXPECT_EQ(seen.edits, 1);
  EXPECT_EQ(seen.column, 0);
  EXPECT_EQ(seen.row, 3);
  EXPECT_EQ(grid->Cell(0, 3), u"typed");
  const QRect cell = table->visualItemRect(table->item(0, 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(seen.clicks, 1);
}

TEST_F(ControlGridFixture, EndingAnOpenEditKeepsWhatWasTyped) {
  int edits = 0;
  grid->SetCellEditCallback([](void* c, cControlGridBase*, i32, i32, u32) { return ++*static_cast<int*>(c); }, &edits);
  EXPECT_EQ(grid->EndEdit(), rc::kFail) << "no editor open";
  QApplication::setActiveWindow(&window);
  table->editItem(table->item(1, 0));
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, table);
  QTest::keyClicks(editor, "zulu");
  EXPECT_EQ(grid->Cell(0, 2), u"alpha") << "nothing committed while typing";
  ASSERT_EQ(grid->EndEdit(), 0);
  EXPECT_EQ(grid->Cell(0, 2), u"zulu");  // the editor starts with its text selected
  EXPECT_EQ(edits, 1);
  for (const QWidget* w : table->viewport()->findChildren<QWidget*>()) EXPECT_FALSE(w->isVisible()) << "editor closed";
  EXPECT_EQ(grid->EndEdit(), rc::kFail);
}

TEST_F(ControlGridFixture, AHeaderClickIsRowZeroAndSelectsNoColumn) {
  struct sSeen {
    i32 column = -1, row = -1;
  } seen;
  grid->SetCellClickCallback(
      [](void* c, cControlGridBase*, i32 column, i32 row, u32) {
        static_cast<sSeen*>(c)->column = column;
        static_cast<sSeen*>(c)->row = row;
        return 0;
      },
      &seen);
  grid->SelectCell(0, 2);
  QHeaderView* header = table->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2));
  EXPECT_EQ(seen.column, 1);
  EXPECT_EQ(seen.row, 0);
  EXPECT_EQ(table->selectionModel()->selectedIndexes().size(), 1) << "the column was selected";
  ASSERT_EQ(grid->SelectedCount(), 1);
  EXPECT_EQ(grid->SelectedCell(0), (cControlGridBase::sCellRef{0, 2}));
}

TEST_F(ControlGridFixture, SelectionIsKeptInTheOrderTheUserSelected) {
  QItemSelectionModel* model = table->selectionModel();
  model->setCurrentIndex(table->model()->index(3, 1), QItemSelectionModel::ClearAndSelect);
  model->setCurrentIndex(table->model()->index(0, 0), QItemSelectionModel::Select);
  model->setCurrentIndex(table->model()->index(2, 1), QItemSelectionModel::Select);
  ASSERT_EQ(grid->SelectedCount(), 3);
  EXPECT_EQ(grid->SelectedCell(0), (cControlGridBase::sCellRef{1, 4}));
  EXPECT_EQ(grid->SelectedCell(1), (cControlGridBase::sCellRef{0, 1}));
  EXPECT_EQ(grid->SelectedCell(2), (cControlGridBase::sCellRef{1, 3}));
  // Selecting a cell from the program replaces the selection in the table too.
  grid->SelectCell(1, 5);
  EXPECT_EQ(grid->SelectedCount(), 1);
  ASSERT_EQ(model->selectedIndexes().size(), 1);
  EXPECT_EQ(model->selectedIndexes().front(), table->model()->index(4, 1));
  EXPECT_EQ(table->currentRow(), 4);
}

TEST_F(ControlGridFixture, CopyAndPasteGoThroughTheClipboardSkippingHiddenRows) {
  grid->SelectCell(0, 2);
  grid->AddToSelection(1, 3);
  ASSERT_EQ(grid->CopyToClipboard(), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha\t\n\t5\n"));

  grid->HideRow(3);
  QGuiApplication::clipboard()->setText(QStringLiteral("X1\t91\nX2\t92\nX3\t93\n"));
  grid->SelectCell(0, 2);
  EXPECT_EQ(grid->PasteFromClipboard(), 6);
  EXPECT_EQ(TableText(0, 2), QStringLiteral("X1"));
  EXPECT_EQ(TableText(0, 3), QStringLiteral("echo"));  // hidden: skipped
  EXPECT_EQ(TableText(0, 4), QStringLiteral("X2"));
  EXPECT_EQ(TableText(1, 5), QStringLiteral("93"));
}

TEST_F(ControlGridFixture, AutoSizeFitsTheWidestTextAndScrollBringsACellIntoView) {
  grid->SetCell(0, 4, u"a considerably longer name than the others");
  grid->AutoSizeColumns();
  const int needed =
      table->fontMetrics().horizontalAdvance(QStringLiteral("a considerably longer name than the others"));
  EXPECT_GE(table->columnWidth(0), needed);
  EXPECT_LT(table->columnWidth(0), needed + 40);
  grid->AutoSizeRows();
  EXPECT_GE(table->rowHeight(0), table->fontMetrics().height());

  grid->SetRowCount(200);
  QApplication::processEvents();
  EXPECT_EQ(table->verticalScrollBar()->value(), 0);
  ASSERT_EQ(grid->ScrollIntoView(0, 190), 0);
  EXPECT_GT(table->verticalScrollBar()->value(), 0);
  const QRect rect = table->visualRect(table->model()->index(189, 0));
  EXPECT_TRUE(table->viewport()->rect().intersects(rect));
}

// Counts pixels of the highlight colour inside a cell's area of the rendered table.
int HighlightPixels(QTableWidget* table, int row, int column) {
  QImage image(table->viewport()->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  table->viewport()->render(&image);
  const QRect rect = table->visualRect(table->model()->index(row, column));
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixel(x, y) == 0xFFFFFF00u) ++count;
  return count;
}

TEST_F(ControlGridFixture, HighlightedRangeIsPaintedAndCanBeRemoved) {
  grid->SetColumnWidth(0, 200);
  grid->SetCell(0, 2, u"find the needle here");
  EXPECT_EQ(HighlightPixels(table, 1, 0), 0);
  ASSERT_EQ(grid->HighlightText(0, 2, 9, 6), 0);
  EXPECT_GT(HighlightPixels(table, 1, 0), 20);
  EXPECT_EQ(HighlightPixels(table, 2, 0), 0);
  grid->ClearHighlight();
  EXPECT_EQ(HighlightPixels(table, 1, 0), 0);
}

}  // namespace

namespace {

// A grid that counts the cells it hands to the table.
class cCountingGrid : public cControlGrid {
 public:
  using cControlGrid::cControlGrid;
  void PresentCell(i32 column, i32 row) override {
    ++presented;
    cControlGrid::PresentCell(column, row);
  }
  int presented = 0;
};

// Rows are appended one photo at a time: each append may touch its own row, not the whole table
// again (that made 5,000 photos take minutes). Setting a column to what it already is touches nothing.
TEST(ControlGridPresenting, AppendingARowPresentsOnlyThatRow) {
  EnsureQtApp();
  QTableWidget table;
  cCountingGrid grid(nullptr, &table);
  grid.SetColumnCount(3);
  grid.SetRowCount(1);
  for (i32 r = 1; r <= 200; ++r) ASSERT_EQ(grid.SetRowCount(r + 1), 0);
  grid.presented = 0;
  ASSERT_EQ(grid.SetRowCount(202), 0);
  EXPECT_EQ(grid.presented, 3) << "the new row's three cells";
  ASSERT_EQ(grid.SetCell(1, 201, u"new"), 0);
  EXPECT_EQ(table.rowCount(), 201);
  EXPECT_EQ(table.item(200, 1)->text(), QString("new"));
  grid.presented = 0;
  ASSERT_EQ(grid.SetReadOnly(2, grid.IsReadOnly(2)), 0);
  ASSERT_EQ(grid.SetColumnType(2, grid.ColumnType(2)), 0);
  ASSERT_EQ(grid.SetColumnWidth(2, grid.ColumnWidth(2)), 0);
  EXPECT_EQ(grid.presented, 0);
  // A real change still reaches every row of the column.
  ASSERT_EQ(grid.SetReadOnly(2, !grid.IsReadOnly(2)), 0);
  EXPECT_EQ(grid.presented, 202);
  // Deleting a row drops that row only; the rows below move up in the table as in the model.
  grid.SetCell(0, 5, u"five");
  grid.SetCell(0, 6, u"six");
  grid.presented = 0;
  ASSERT_EQ(grid.DeleteRow(5), 0);
  EXPECT_EQ(grid.presented, 0);
  EXPECT_EQ(table.rowCount(), 200);
  EXPECT_EQ(table.item(4, 0)->text(), QString("six"));
  // The table's selection follows the model's: the deleted row's cell goes, the one below moves up.
  grid.SelectCell(0, 4);
  grid.AddToSelection(0, 5);
  grid.AddToSelection(1, 6);
  ASSERT_EQ(grid.DeleteRow(5), 0);
  ASSERT_EQ(grid.SelectedCount(), 2);
  QModelIndexList shown = table.selectionModel()->selectedIndexes();
  std::sort(shown.begin(), shown.end());
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].row(), grid.SelectedCell(0).row - 1);
  EXPECT_EQ(shown[0].column(), grid.SelectedCell(0).column);
  EXPECT_EQ(shown[1].row(), grid.SelectedCell(1).row - 1);
  EXPECT_EQ(shown[1].column(), grid.SelectedCell(1).column);
  // Fewer rows: the table follows.
  ASSERT_EQ(grid.SetRowCount(10), 0);
  EXPECT_EQ(table.rowCount(), 9);
}

}  // namespace
