#include "visual/ControlTreeBase.h"

#include "foundation/Modules.h"

GB_MODULE(ControlTreeBase)

using cTreeBranchBase = cControlTreeBase::cTreeBranchBase;

cTreeBranchBase::cTreeBranchBase(cVisibleBase* parent, cControlTreeBase* tree, cTreeBranchBase* parentBranch,
                                 std::unique_ptr<cPlatformObject> platform)
    : cVisibleBase(parent, std::move(platform)), tree_(tree), parent_branch_(parentBranch) {
  UpdateDebugName();
}

cTreeBranchBase* cTreeBranchBase::AddBranch(const std::u16string& text) {
  cTreeBranchBase* child = tree_->CreateBranch(this);
  child->SetText(text);
  AdoptChild(child);
  return child;
}

i32 cTreeBranchBase::DeleteBranch(cTreeBranchBase* child) { return children_.Delete(child); }

int cTreeBranchBase::Depth() const {
  int depth = 0;
  for (const cTreeBranchBase* b = parent_branch_; b; b = b->parent_branch_) ++depth;
  return depth;
}

cControlTreeBase::~cControlTreeBase() {
  // Children go before the tree's own framework control (owned by the binding) disappears.
  branches_.DeleteAll();
}

cTreeBranchBase* cControlTreeBase::CreateBranch(cTreeBranchBase* parentBranch) {
  return new cTreeBranchBase(parentBranch ? static_cast<cVisibleBase*>(parentBranch) : this, this, parentBranch);
}

cTreeBranchBase* cControlTreeBase::AddBranch(const std::u16string& text) {
  cTreeBranchBase* branch = CreateBranch(nullptr);
  branch->SetText(text);
  branches_.Append(branch);
  return branch;
}

cTreeBranchBase* cControlTreeBase::Highlighted() const {
  cTreeBranchBase* found = nullptr;
  ForEach([&](cTreeBranchBase* b) {
    if (!found && b->IsHighlighted()) found = b;
  });
  return found;
}

i32 cControlTreeBase::BranchCheckChanged(cTreeBranchBase* branch, bool checked) {
  if (!branch) return rc::kInvalid;
  LogEvent(u" checkbox " + branch->Text() + (checked ? u" check=1" : u" check=0"));
  return Changed(1);
}

i32 cControlTreeBase::BranchClicked(cTreeBranchBase* branch) {
  if (!branch) return rc::kInvalid;
  LogEvent(u" clicked " + branch->Text());
  return Changed(2);
}

i32 cControlTreeBase::BranchDoubleClicked(cTreeBranchBase* branch) {
  if (!branch) return rc::kInvalid;
  LogEvent(u" DoubleClick " + branch->Text());
  return Changed(3);
}
