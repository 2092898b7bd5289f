/*
 * Binds the list control to a QListWidget. Each cListItem stores its own address in its
 * QListWidgetItem under kItemRole, and Of reads it back, so the widget's click, double-click and
 * change signals can be mapped to item objects. The check state is kept in the base item as well
 * as in the widget item. The itemChanged handler compares the two and reports only the changes not
 * already stored, which makes them user check changes. Items come from CreateItem, and the
 * destructor removes them with Clear.
 */
#include "visual/qt/ControlList.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlList)

namespace {
// The data role under which each widget item holds the address of its list item object.
constexpr int kItemRole = Qt::UserRole + 1;
}

QListWidgetItem* sFrameworkTraits<QListWidgetItem>::Create(const cVisibleBase* owner) {
  // The new item joins the owner's QListWidget only when the owner has a platform whose native
  // widget is a QListWidget; otherwise it is made outside any list.
  auto* list = owner && owner->Platform()
                   ? qobject_cast<QListWidget*>(static_cast<QWidget*>(owner->Platform()->Native()))
                   : nullptr;
  return new QListWidgetItem(list);
}

cListItem::cListItem(cControlListBase* list, QListWidgetItem* item) : cListItemBase(list), item_(item) {
  // The pointer is stored as the cListItemBase subobject, so Of can cast it back to that same
  // type.
  item->setData(kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<cListItemBase*>(this))));
  // A new item gets an unchecked box only if the list shows check boxes at creation;
  // SetShowCheckboxes updates items that already exist.
  if (list->ShowsCheckboxes()) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  UpdateDebugName();
}

cListItemBase* cListItem::Of(const QListWidgetItem* item) {
  if (!item) return nullptr;
  // An item without the role gives a zero quintptr, so Of returns nullptr for widget items not
  // made by cListItem.
  return reinterpret_cast<cListItemBase*>(item->data(kItemRole).value<quintptr>());
}

std::u16string cListItem::Text() const { return item_->text().toStdU16String(); }

i32 cListItem::SetText(const std::u16string& text) {
  cListItemBase::SetText(text);
  item_->setText(QString::fromStdU16String(text));
  return 0;
}

i32 cListItem::SetChecked(bool checked) {
  // Stored first, so the framework's change notice matches and is not taken for the user's.
  cListItemBase::SetChecked(checked);
  item_->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return 0;
}

cControlList::cControlList(cVisibleBase* parent, QListWidget* list)
    : cControlListBase(parent, std::make_unique<cQtPlatform>(list)), list_(list) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  QObject::connect(list, &QListWidget::itemClicked, static_cast<cQtPlatform*>(Platform())->Context(),
                   [this](QListWidgetItem* item) {
                     if (cListItemBase* it = cListItem::Of(item)) ItemClicked(it);
                   });
  QObject::connect(list, &QListWidget::itemDoubleClicked, static_cast<cQtPlatform*>(Platform())->Context(),
                   [this](QListWidgetItem* item) {
                     if (cListItemBase* it = cListItem::Of(item)) ItemDoubleClicked(it);
                   });
  QObject::connect(list, &QListWidget::itemChanged, static_cast<cQtPlatform*>(Platform())->Context(),
                   [this](QListWidgetItem* item) {
                     cListItemBase* it = cListItem::Of(item);
                     if (!it || !ShowsCheckboxes()) return;
                     const bool checked = item->checkState() == Qt::Checked;
                     // Equal states mean either SetChecked already stored the value or the change
                     // was not a check change (such as a text edit); neither is reported.
                     if (checked == it->cListItemBase::IsChecked()) return;
                     // Qualified base calls update the stored state without setting the widget
                     // item again.
                     it->cListItemBase::SetChecked(checked);
                     ItemCheckChanged(it, checked);
                   });
  UpdateDebugName();
}

cControlList::~cControlList() { Clear(); }

cListItemBase* cControlList::CreateItem() {
  return new lcCreateDynamicClass<cListItem, cControlListBase, QListWidgetItem>(this);
}

int cControlList::SelectedIndex() const {
  // Once the widget is gone, the base class's stored index is used.
  if (!list_) return cControlListBase::SelectedIndex();
  return IndexOf(cListItem::Of(list_->currentItem()));
}

i32 cControlList::SetSelectedIndex(int index) {
  const i32 result = cControlListBase::SetSelectedIndex(index);
  if (Failed(result) || !list_) return result;
  // A negative index clears the current item; any other index has already passed the base class's
  // check.
  list_->setCurrentItem(index < 0 ? nullptr : static_cast<cListItem*>(Item(index))->Item());
  return 0;
}

i32 cControlList::SetShowCheckboxes(bool on) {
  cControlListBase::SetShowCheckboxes(on);
  for (int i = 0; i < ItemCount(); ++i) {
    QListWidgetItem* item = static_cast<cListItem*>(Item(i))->Item();
    // Turning boxes on restores each one from the stored check state; turning them off only drops
    // the flag and keeps the stored state.
    item->setFlags(on ? item->flags() | Qt::ItemIsUserCheckable : item->flags() & ~Qt::ItemIsUserCheckable);
    if (on) item->setCheckState(Item(i)->IsChecked() ? Qt::Checked : Qt::Unchecked);
  }
  return 0;
}
