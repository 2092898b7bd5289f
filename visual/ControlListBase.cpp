/*
 * Implements the list's item bookkeeping. Items come from the overridable CreateItem and are
 * appended in order, and an item's position is found by linear search. The selected index is kept
 * in step when items are deleted, cleared or clicked. Item events log, then notify through Changed
 * with the item's index.
 */
#include "visual/ControlListBase.h"

#include "foundation/Modules.h"

GB_MODULE(ControlListBase)

cListItemBase::cListItemBase(cControlListBase* list, std::unique_ptr<cPlatformObject> platform)
    : cVisibleBase(list, std::move(platform)), list_(list) {
  UpdateDebugName();
}

cListItemBase* cControlListBase::AddItem(const std::u16string& text) {
  cListItemBase* item = CreateItem();
  item->SetText(text);
  items_.Append(item);
  return item;
}

int cControlListBase::IndexOf(const cListItemBase* item) const {
  for (int i = 0; i < items_.Count(); ++i)
    if (items_.At(i) == item) return i;
  return -1;
}

i32 cControlListBase::DeleteItem(cListItemBase* item) {
  // The index is taken before the deletion, because afterwards the item is no longer found.
  // Example with item 3 selected: deleting item 1 moves the selection to 2, deleting item 3 clears
  // it to -1, and deleting item 5 leaves it at 3.
  const int index = IndexOf(item);
  const i32 result = items_.Delete(item);
  if (Succeeded(result) && selected_ >= index) selected_ = selected_ == index ? -1 : selected_ - 1;
  return result;
}

void cControlListBase::Clear() {
  items_.DeleteAll();
  selected_ = -1;
}

i32 cControlListBase::SetSelectedIndex(int index) {
  if (index < -1 || index >= items_.Count()) return rc::kInvalid;
  selected_ = index;
  return 0;
}

i32 cControlListBase::ItemClicked(cListItemBase* item) {
  const int index = IndexOf(item);
  // An item not in this list answers kNotFound without logging or touching the selection.
  if (index < 0) return rc::kNotFound;
  selected_ = index;
  LogEvent(u" clicked " + item->Text());
  return Changed(index);
}

i32 cControlListBase::ItemCheckChanged(cListItemBase* item, bool checked) {
  const int index = IndexOf(item);
  if (index < 0) return rc::kNotFound;
  LogEvent(u" checkbox " + item->Text() + (checked ? u" check=1" : u" check=0"));
  return Changed(index);
}

i32 cControlListBase::ItemDoubleClicked(cListItemBase* item) {
  const int index = IndexOf(item);
  if (index < 0) return rc::kNotFound;
  LogEvent(u" DoubleClick " + item->Text());
  return Changed(index);
}
