#pragma once
// The tag grid's benchmark body, shared by the toolkit-neutral grid and the Qt binding: 5,000 photo
// rows (copies of one real photo's data, each with its own "Place" tag); prints the time of appending
// the rows, of Rebuild, of sorting the custom column and of removing every other row. The tests that call it skip
// themselves without GLIMMERBOX_BENCH_GRID in the environment (a measurement, not a check).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/CharString.h"
#include "foundation/NativePath.h"
#include "grid/PhotoTags.h"
#include "grid/view/TagGrid.h"
#include "grid/view/TagGridPhotoRows.h"
#include "photos/view/Image.h"
#include "support/TestSupport.h"

namespace gridbench {

inline double SecondsOf(const std::chrono::steady_clock::time_point& from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

inline void RebuildAndSortFiveThousandRows(cControlGridBase& grid, const char* label) {
  constexpr int kRows = 5000;
  const std::string path = testsupport::MakeTempDir("grid-bench") + "/DSCN0010.jpg";
  std::filesystem::copy_file(testsupport::FixturesDir() + "/jpeg/DSCN0010.jpg", path);
  std::u16string internal;
  ASSERT_TRUE(FromNativePath(path, internal));
  cTagGrid tags(grid);
  tags.ResetColumns();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRows; ++i) {
    auto photo = std::make_unique<cImage>(nullptr);
    ASSERT_EQ(photo->SetFile(internal), 0);
    // Values in a scrambled order, so that the sort has work to do.
    const int key = static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % 100000u);
    ASSERT_GE(cPhotoTags(photo->Document())
                  .Set(u"Place", u"Place " + std::u16string(1, u'A' + key % 26) +
                                     cCharString::FromAscii(std::to_string(key).c_str())),
              0);
    tags.AppendPhotoRow(std::move(photo));
  }
  const double append = SecondsOf(start);
  ASSERT_EQ(grid.RowCount(), kRows + 1);
  start = std::chrono::steady_clock::now();
  ASSERT_EQ(tags.Rebuild(), 0);
  const double rebuild = SecondsOf(start);
  const i32 place = tags.FindColumn(u"Place");
  ASSERT_GE(place, 0);
  start = std::chrono::steady_clock::now();
  ASSERT_EQ(tags.SortByColumn(place), 0);
  const double sort = SecondsOf(start);
  for (i32 r = 2; r <= kRows; ++r)
    ASSERT_LE(cCharString::CompareNoCase(grid.Cell(place, r - 1), grid.Cell(place, r)), 0);
  // Removing every other photo as the collection does (from the last index down), through the
  // rows the collection keeps its photos in.
  cTagGridPhotoRows rows(tags);
  start = std::chrono::steady_clock::now();
  for (int i = kRows - 1; i >= 0; i -= 2) ASSERT_EQ(rows.DeleteAt(i), 0);
  const double remove = SecondsOf(start);
  ASSERT_EQ(rows.Count(), kRows / 2);
  std::printf(
      "[ grid bench ] %s, %d rows: append %.3f s, Rebuild %.3f s, sort custom column %.3f s, remove every other %.3f "
      "s\n",
      label, kRows, append, rebuild, sort, remove);
}

}  // namespace gridbench
