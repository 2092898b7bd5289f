#pragma once
// cControlTree: cControlTreeBase on a QTreeWidget (one column, check boxes on every branch);
// cControlTree::cTreeBranch is a branch with its own QTreeWidgetItem, made at run time. The
// branch's check mark, expanded state, text, hint and font colour live in the item; its highlight
// is the tree's current item. The user's check changes, clicks and double clicks are the tree's
// events; the program's changes raise none. The QTreeWidget is owned by its Qt parent, the
// branches (and their items) by the tree object and their parent branches. UI thread only.
#include <QPointer>
#include <QTreeWidget>

#include "visual/ControlTreeBase.h"
#include "visual/qt/DynamicClass.h"

class cControlTree : public cControlTreeBase {
 public:
  class cTreeBranch : public cTreeBranchBase {
   public:
    // `parent` is the parent branch or, for a top-level branch, the tree.
    cTreeBranch(cVisibleBase* parent, QTreeWidgetItem* item);
    const char16_t* ClassName() const override { return u"TreeBranch"; }

    std::u16string Text() const override;
    i32 SetText(const std::u16string& text) override;
    bool IsChecked() const override;
    i32 SetChecked(bool checked) override;
    bool IsExpanded() const override;
    i32 SetExpanded(bool expanded) override;
    bool IsHighlighted() const override;
    i32 SetHighlighted(bool on) override;
    std::u16string Hint() const override;
    i32 SetHint(const std::u16string& hint) override;
    i32 SetFontColor(u32 argb) override;
    QTreeWidgetItem* Item() const { return item_; }
    // The branch object of a framework item, or nullptr.
    static cTreeBranchBase* Of(const QTreeWidgetItem* item);

   private:
    QTreeWidgetItem* item_;  // destroyed through the dynamic class, or with the tree widget
  };

  cControlTree(cVisibleBase* parent, QTreeWidget* tree);
  ~cControlTree() override;
  const char16_t* ClassName() const override { return u"ControlTree"; }
  QTreeWidget* Widget() const { return tree_.data(); }
  cTreeBranchBase* CreateBranch(cTreeBranchBase* parentBranch) override;

 private:
  QPointer<QTreeWidget> tree_;
};

template <>
struct sFrameworkTraits<QTreeWidgetItem> {
  static QTreeWidgetItem* Create(const cVisibleBase* owner);
  static QObject* Guard(QTreeWidgetItem* item) { return item->treeWidget(); }
  // The children's items belong to the child branches, which are destroyed after this one.
  static void Destroy(QTreeWidgetItem* item) {
    (void)item->takeChildren();
    delete item;
  }
};
