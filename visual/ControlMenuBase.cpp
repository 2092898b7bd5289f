/*
 * Builds popup menus. Items come from the overridable CreateItem and are appended in order;
 * choosing one logs its caption, then runs its click callback.
 */
#include "visual/ControlMenuBase.h"

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"

GB_MODULE(ControlMenuBase)

i32 cPopupItemBase::Chosen() {
  DebugLog().WriteLine(u"Menu " + Text());
  return CallClickCallback();
}

cPopupItemBase* cControlPopupMenuBase::AddItem(const std::u16string& text, tClickFn fn, void* context) {
  cPopupItemBase* item = CreateItem();
  item->SetText(text);
  if (fn) item->SetClickCallback(fn, context);
  items_.Append(item);
  return item;
}

cPopupItemBase* cControlPopupMenuBase::FindItem(const std::u16string& text) const {
  // Search runs in insertion order, so among duplicate captions the earliest wins.
  for (cPopupItemBase* item : items_)
    if (item->Text() == text) return item;
  return nullptr;
}
