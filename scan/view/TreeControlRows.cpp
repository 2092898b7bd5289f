#include "scan/view/TreeControlRows.h"

#include <algorithm>

#include "foundation/Modules.h"

GB_MODULE(TreeControlRows)

using cTreeBranchBase = cControlTreeBase::cTreeBranchBase;

cTreeControlRows::cRow::cRow(cTreeControlRows& owner, cTreeBranchBase* branch) : owner_(owner), branch_(branch) {
  owner_.by_branch_[branch_] = this;
}

cTreeControlRows::cRow::~cRow() {
  // The rows below first: their branches live inside this one's.
  children_.clear();
  owner_.by_branch_.erase(branch_);
}

cBranchRow* cTreeControlRows::cRow::AddRow() {
  children_.push_back(std::make_unique<cRow>(owner_, branch_->AddBranch(std::u16string())));
  return children_.back().get();
}

void cTreeControlRows::cRow::DeleteRow(cBranchRow* row) {
  const auto it = std::find_if(children_.begin(), children_.end(), [row](const auto& r) { return r.get() == row; });
  if (it == children_.end()) return;
  cTreeBranchBase* branch = (*it)->Branch();
  children_.erase(it);
  (void)branch_->DeleteBranch(branch);
}

cTreeControlRows::~cTreeControlRows() {
  while (!rows_.empty()) DeleteRow(rows_.back().get());
}

cBranchRow* cTreeControlRows::AddRow() {
  rows_.push_back(std::make_unique<cRow>(*this, tree_.AddBranch(std::u16string())));
  return rows_.back().get();
}

void cTreeControlRows::DeleteRow(cBranchRow* row) {
  const auto it = std::find_if(rows_.begin(), rows_.end(), [row](const auto& r) { return r.get() == row; });
  if (it == rows_.end()) return;
  cTreeBranchBase* branch = (*it)->Branch();
  rows_.erase(it);
  (void)tree_.DeleteBranch(branch);
}

cBranchRow* cTreeControlRows::RowOf(const cTreeBranchBase* branch) const {
  const auto it = by_branch_.find(branch);
  return it == by_branch_.end() ? nullptr : it->second;
}

cTreeBranchBase* cTreeControlRows::BranchOf(const cBranchRow* row) {
  const auto* shown = dynamic_cast<const cRow*>(row);
  return shown ? shown->Branch() : nullptr;
}
