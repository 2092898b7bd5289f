// The tag grid's benchmark on the Qt grid binding, offscreen (see GridBench.h): every cell change is
// copied into the table widget, so this is what the window pays.
#include <QTableWidget>
#include <cstdlib>

#include "grid/view/GridBench.h"
#include "support/QtApp.h"
#include "visual/qt/ControlGrid.h"

namespace {

TEST(TagGridBenchQt, RebuildAndSortFiveThousandRows) {
  if (std::getenv("GLIMMERBOX_BENCH_GRID") == nullptr) GTEST_SKIP() << "set GLIMMERBOX_BENCH_GRID to measure";
  EnsureQtApp();  // before any widget
  QTableWidget table;
  table.resize(900, 400);
  table.show();
  cControlGrid grid(nullptr, &table);
  gridbench::RebuildAndSortFiveThousandRows(grid, "Qt grid");
}

}  // namespace
