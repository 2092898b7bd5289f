#pragma once
// cControlTreeBase: a tree of branches with check boxes; cControlTreeBase::cTreeBranchBase is one
// node: its parent branch (nullptr at the top level), its ordered children (owned) and its state
// (text, check mark, expanded, highlight, hint, font colour). The tree owns the top-level
// branches. The bindings cControlTree / cControlTree::cTreeBranch show them in a framework tree;
// a tree that needs its own branch class overrides CreateBranch. UI thread only.
#include "foundation/VectorPtr.h"
#include "visual/ControlObject.h"

class cControlTreeBase : public cControlObject {
 public:
  class cTreeBranchBase : public cVisibleBase {
   public:
    static constexpr u32 kClassId = 0xb09000;
    // `parent` is the parent branch, or the tree for a top-level branch.
    cTreeBranchBase(cVisibleBase* parent, cControlTreeBase* tree, cTreeBranchBase* parentBranch,
                    std::unique_ptr<cPlatformObject> platform = nullptr);
    u32 ClassId() const override { return kClassId; }
    const char16_t* ClassName() const override { return u"TreeBranchBase"; }

    cControlTreeBase* Tree() const { return tree_; }
    cTreeBranchBase* ParentBranch() const { return parent_branch_; }
    int ChildCount() const { return children_.Count(); }
    cTreeBranchBase* Child(int index) const { return children_.At(index); }
    const lcVectorPtr<cTreeBranchBase>& Children() const { return children_; }
    // Adds a child made by the tree's factory; answers it (owned by this branch).
    cTreeBranchBase* AddBranch(const std::u16string& text);
    // Deletes one child (0, or 0xc00000e1 when it is not a child) or all of them.
    i32 DeleteBranch(cTreeBranchBase* child);
    void DeleteChildren() { children_.DeleteAll(); }
    // Depth below the top level (0 for a top-level branch).
    int Depth() const;

    virtual std::u16string Text() const { return text_; }
    virtual i32 SetText(const std::u16string& text) {
      text_ = text;
      return 0;
    }
    virtual bool IsChecked() const { return checked_; }
    virtual i32 SetChecked(bool checked) {
      checked_ = checked;
      return 0;
    }
    virtual bool IsExpanded() const { return expanded_; }
    virtual i32 SetExpanded(bool expanded) {
      expanded_ = expanded;
      return 0;
    }
    virtual bool IsHighlighted() const { return highlighted_; }
    virtual i32 SetHighlighted(bool on) {
      highlighted_ = on;
      return 0;
    }
    virtual std::u16string Hint() const { return hint_; }
    i32 SetHint(const std::u16string& hint) override {
      hint_ = hint;
      return 0;
    }
    virtual u32 FontColor() const { return font_color_; }
    virtual i32 SetFontColor(u32 argb) {
      font_color_ = argb;
      return 0;
    }

   protected:
    // Takes a new child into the list (used by AddBranch and by factories of derived trees).
    void AdoptChild(cTreeBranchBase* child) { children_.Append(child); }

   private:
    cControlTreeBase* tree_;
    cTreeBranchBase* parent_branch_;
    lcVectorPtr<cTreeBranchBase> children_;
    std::u16string text_;
    std::u16string hint_;
    u32 font_color_ = 0xFF000000u;
    bool checked_ = false;
    bool expanded_ = false;
    bool highlighted_ = false;
  };

  static constexpr u32 kClassId = 0xb08800;
  explicit cControlTreeBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  ~cControlTreeBase() override;
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ControlTreeBase"; }

  // Adds a top-level branch; answers it (owned by the tree).
  cTreeBranchBase* AddBranch(const std::u16string& text);
  int BranchCount() const { return branches_.Count(); }
  cTreeBranchBase* Branch(int index) const { return branches_.At(index); }
  i32 DeleteBranch(cTreeBranchBase* branch) { return branches_.Delete(branch); }
  void Clear() { branches_.DeleteAll(); }
  // The highlighted (current) branch, or nullptr.
  virtual cTreeBranchBase* Highlighted() const;
  // Every branch, depth first, parents before children.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (cTreeBranchBase* b : branches_) Walk(b, fn);
  }

  // Events from the binding: each logs, then calls the change callback (with 1 for a check change,
  // 2 for a click, 3 for a double click).
  virtual i32 BranchCheckChanged(cTreeBranchBase* branch, bool checked);
  virtual i32 BranchClicked(cTreeBranchBase* branch);
  virtual i32 BranchDoubleClicked(cTreeBranchBase* branch);

  // The factory for new branches; `parentBranch` is nullptr for a top-level branch.
  virtual cTreeBranchBase* CreateBranch(cTreeBranchBase* parentBranch);

 private:
  template <typename Fn>
  static void Walk(cTreeBranchBase* b, Fn& fn) {
    fn(b);
    for (cTreeBranchBase* c : b->Children()) Walk(c, fn);
  }
  lcVectorPtr<cTreeBranchBase> branches_;
};
