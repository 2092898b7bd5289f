/*
 * Binds the tree control to a one-column QTreeWidget. Each branch owns one QTreeWidgetItem, made
 * under its parent branch's item or at the top of the tree. The branch stores its own address in
 * that item under kBranchRole, so Of can map the widget's signals back to branches. Getters read
 * state from the item, while setters store it in the base and then in the item. The itemChanged
 * handler reports a check change only when the item differs from the stored state.
 */
#include "visual/qt/ControlTree.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlTree)

namespace {

constexpr int kBranchRole = Qt::UserRole + 1;
using cTreeBranchBase = cControlTreeBase::cTreeBranchBase;

// A branch parent gives its tree; otherwise the parent must be the tree itself, or the result is
// nullptr.
cControlTreeBase* TreeOf(cVisibleBase* parent) {
  if (auto* branch = dynamic_cast<cTreeBranchBase*>(parent)) return branch->Tree();
  return dynamic_cast<cControlTreeBase*>(parent);
}

}  // namespace

QTreeWidgetItem* sFrameworkTraits<QTreeWidgetItem>::Create(const cVisibleBase* owner) {
  // A branch owner puts the new item under its own item and a tree owner puts it at the top level;
  // any other owner gives an item in no tree.
  if (auto* branch = dynamic_cast<const cControlTree::cTreeBranch*>(owner)) return new QTreeWidgetItem(branch->Item());
  auto* tree = dynamic_cast<const cControlTree*>(owner);
  return new QTreeWidgetItem(tree ? tree->Widget() : nullptr);
}

cControlTree::cTreeBranch::cTreeBranch(cVisibleBase* parent, QTreeWidgetItem* item)
    : cTreeBranchBase(parent, TreeOf(parent), dynamic_cast<cTreeBranchBase*>(parent)), item_(item) {
  // Column 0 holds the text, check mark and tooltip; the pointer is stored as the cTreeBranchBase
  // subobject, so Of casts it back to that type.
  item->setData(0, kBranchRole, QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<cTreeBranchBase*>(this))));
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Unchecked);
  UpdateDebugName();
}

cTreeBranchBase* cControlTree::cTreeBranch::Of(const QTreeWidgetItem* item) {
  if (!item) return nullptr;
  return reinterpret_cast<cTreeBranchBase*>(item->data(0, kBranchRole).value<quintptr>());
}

std::u16string cControlTree::cTreeBranch::Text() const { return item_->text(0).toStdU16String(); }

i32 cControlTree::cTreeBranch::SetText(const std::u16string& text) {
  cTreeBranchBase::SetText(text);
  item_->setText(0, QString::fromStdU16String(text));
  return 0;
}

// This reads the item, while the itemChanged handler compares against the qualified base version,
// which holds the stored state.
bool cControlTree::cTreeBranch::IsChecked() const { return item_->checkState(0) == Qt::Checked; }

i32 cControlTree::cTreeBranch::SetChecked(bool checked) {
  // Stored first, so the framework's change notice matches and is not taken for the user's.
  cTreeBranchBase::SetChecked(checked);
  item_->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  return 0;
}

bool cControlTree::cTreeBranch::IsExpanded() const { return item_->isExpanded(); }

i32 cControlTree::cTreeBranch::SetExpanded(bool expanded) {
  cTreeBranchBase::SetExpanded(expanded);
  item_->setExpanded(expanded);
  return 0;
}

bool cControlTree::cTreeBranch::IsHighlighted() const {
  // A branch whose item has left its tree is never highlighted.
  return item_->treeWidget() && item_->treeWidget()->currentItem() == item_;
}

i32 cControlTree::cTreeBranch::SetHighlighted(bool on) {
  cTreeBranchBase::SetHighlighted(on);
  QTreeWidget* tree = item_->treeWidget();
  // An item outside a tree cannot be current, so the base state is stored but kFail is returned.
  if (!tree) return rc::kFail;
  if (on)
    tree->setCurrentItem(item_);
  else if (tree->currentItem() == item_)
    tree->setCurrentItem(nullptr);
  return 0;
}

std::u16string cControlTree::cTreeBranch::Hint() const { return item_->toolTip(0).toStdU16String(); }

i32 cControlTree::cTreeBranch::SetHint(const std::u16string& hint) {
  cTreeBranchBase::SetHint(hint);
  item_->setToolTip(0, QString::fromStdU16String(hint));
  return 0;
}

i32 cControlTree::cTreeBranch::SetFontColor(u32 argb) {
  cTreeBranchBase::SetFontColor(argb);
  item_->setForeground(0, QBrush(QtColorOf(argb)));
  return 0;
}

cControlTree::cControlTree(cVisibleBase* parent, QTreeWidget* tree)
    : cControlTreeBase(parent, std::make_unique<cQtPlatform>(tree)), tree_(tree) {
  auto* platform = static_cast<cQtPlatform*>(Platform());
  platform->BindEvents(this);
  tree->setColumnCount(1);
  tree->setHeaderHidden(true);
  QObject* context = platform->Context();
  QObject::connect(tree, &QTreeWidget::itemChanged, context, [this](QTreeWidgetItem* item, int) {
    cTreeBranchBase* branch = cTreeBranch::Of(item);
    if (!branch) return;
    const bool checked = item->checkState(0) == Qt::Checked;
    // Equal states mean SetChecked stored the value first, or the change was not a check change;
    // neither is reported.
    if (checked == branch->cTreeBranchBase::IsChecked()) return;
    branch->cTreeBranchBase::SetChecked(checked);
    BranchCheckChanged(branch, checked);
  });
  QObject::connect(tree, &QTreeWidget::itemClicked, context, [this](QTreeWidgetItem* item, int) {
    if (cTreeBranchBase* branch = cTreeBranch::Of(item)) BranchClicked(branch);
  });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, context, [this](QTreeWidgetItem* item, int) {
    if (cTreeBranchBase* branch = cTreeBranch::Of(item)) BranchDoubleClicked(branch);
  });
  UpdateDebugName();
}

cControlTree::~cControlTree() {
  // Branches take their items with them while the tree widget still exists.
  Clear();
}

cTreeBranchBase* cControlTree::CreateBranch(cTreeBranchBase* parentBranch) {
  // Top-level branches take the tree as parent and others their parent branch; this decides both
  // TreeOf and where Create places the item.
  cVisibleBase* parent = parentBranch ? static_cast<cVisibleBase*>(parentBranch) : this;
  return new lcCreateDynamicClass<cTreeBranch, cVisibleBase, QTreeWidgetItem>(parent);
}
