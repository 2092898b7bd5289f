/*
 * Tab bookkeeping: tabs come from the overridable CreateTab and the first tab added becomes
 * active. A user's tab change logs the index and notifies through Changed.
 */
#include "visual/ControlTabsBase.h"

#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ControlTabsBase)

cControlTabItemBase* cControlTabsBase::AddTab(const std::u16string& text) {
  cControlTabItemBase* tab = CreateTab();
  tab->SetText(text);
  tabs_.Append(tab);
  // Only the first tab sets the active index; later tabs leave it unchanged.
  if (active_ < 0) active_ = 0;
  return tab;
}

i32 cControlTabsBase::SetActiveIndex(int index) {
  if (index < 0 || index >= tabs_.Count()) return rc::kInvalid;
  active_ = index;
  return 0;
}

i32 cControlTabsBase::TabChanged(int index) {
  // Out-of-range indexes answer kInvalid without logging or notifying.
  if (index < 0 || index >= tabs_.Count()) return rc::kInvalid;
  active_ = index;
  LogEvent(u" tab=" + DecimalText(index));
  return Changed(index);
}
