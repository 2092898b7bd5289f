#pragma once
// cTreeControlRows: the directory loader's rows shown in a tree control. Each row is one branch of
// the control, made and deleted with the row; what the row keeps (label, check mark, expanded,
// highlight...) lives in the control's branch, so a check or an expansion the user makes there is
// what the loader reads back. RowOf leads from a branch of the control (a click on it) back to its
// row. The control is not owned and must outlive the rows; the rows own the rows under them.
// UI thread only.
#include <memory>
#include <unordered_map>
#include <vector>

#include "scan/BranchRows.h"
#include "visual/ControlTreeBase.h"

class cTreeControlRows : public cBranchRows {
 public:
  explicit cTreeControlRows(cControlTreeBase& tree) : tree_(tree) {}
  ~cTreeControlRows() override;
  cTreeControlRows(const cTreeControlRows&) = delete;
  cTreeControlRows& operator=(const cTreeControlRows&) = delete;

  cBranchRow* AddRow() override;
  void DeleteRow(cBranchRow* row) override;
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  cBranchRow* Highlighted() const override { return RowOf(tree_.Highlighted()); }

  cControlTreeBase& Tree() const { return tree_; }
  // The row shown by `branch`, or nullptr.
  cBranchRow* RowOf(const cControlTreeBase::cTreeBranchBase* branch) const;
  // The control's branch of a row made here (or below), or nullptr.
  static cControlTreeBase::cTreeBranchBase* BranchOf(const cBranchRow* row);

 private:
  class cRow : public cBranchRow {
   public:
    cRow(cTreeControlRows& owner, cControlTreeBase::cTreeBranchBase* branch);
    ~cRow() override;
    cControlTreeBase::cTreeBranchBase* Branch() const { return branch_; }

    cBranchRow* AddRow() override;
    void DeleteRow(cBranchRow* row) override;
    int RowCount() const override { return static_cast<int>(children_.size()); }

    std::u16string Text() const override { return branch_->Text(); }
    void SetText(const std::u16string& text) override { (void)branch_->SetText(text); }
    std::u16string Hint() const override { return branch_->Hint(); }
    void SetHint(const std::u16string& hint) override { (void)branch_->SetHint(hint); }
    u32 FontColor() const override { return branch_->FontColor(); }
    void SetFontColor(u32 argb) override { (void)branch_->SetFontColor(argb); }
    bool IsChecked() const override { return branch_->IsChecked(); }
    void SetChecked(bool on) override { (void)branch_->SetChecked(on); }
    bool IsExpanded() const override { return branch_->IsExpanded(); }
    void SetExpanded(bool on) override { (void)branch_->SetExpanded(on); }
    bool IsHighlighted() const override { return branch_->IsHighlighted(); }
    void SetHighlighted(bool on) override { (void)branch_->SetHighlighted(on); }
    void SetHeight(int pixels) override { (void)branch_->SetSize(branch_->Width(), pixels); }

   private:
    cTreeControlRows& owner_;
    cControlTreeBase::cTreeBranchBase* branch_;  // owned by the parent's branch or the tree
    std::vector<std::unique_ptr<cRow>> children_;
  };
  cControlTreeBase& tree_;
  std::vector<std::unique_ptr<cRow>> rows_;
  std::unordered_map<const cControlTreeBase::cTreeBranchBase*, cRow*> by_branch_;
};
