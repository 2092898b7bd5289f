// The tag grid's benchmark on the toolkit-neutral grid (see GridBench.h).
#include <cstdlib>

#include "grid/view/GridBench.h"

namespace {

TEST(TagGridBench, RebuildAndSortFiveThousandRows) {
  if (std::getenv("GLIMMERBOX_BENCH_GRID") == nullptr) GTEST_SKIP() << "set GLIMMERBOX_BENCH_GRID to measure";
  cControlGridBase grid(nullptr);
  gridbench::RebuildAndSortFiveThousandRows(grid, "neutral grid");
}

}  // namespace
