#include "scan/BranchRows.h"

#include <algorithm>

#include "foundation/Modules.h"

GB_MODULE(BranchRows)

using cRow = cBranchRowsInMemory::cRow;

cBranchRow* cRow::AddRow() {
  rows_.push_back(std::make_unique<cRow>());
  return rows_.back().get();
}

void cRow::DeleteRow(cBranchRow* row) {
  const auto it = std::find_if(rows_.begin(), rows_.end(), [row](const auto& r) { return r.get() == row; });
  if (it != rows_.end()) rows_.erase(it);
}

cRow* cRow::FindHighlighted() {
  if (highlighted_) return this;
  for (const auto& r : rows_)
    if (cRow* found = r->FindHighlighted()) return found;
  return nullptr;
}

cBranchRow* cBranchRowsInMemory::Highlighted() const {
  for (const auto& r : top_.rows_)
    if (cRow* found = r->FindHighlighted()) return found;
  return nullptr;
}
