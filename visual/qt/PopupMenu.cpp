#include "visual/qt/PopupMenu.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(PopupMenu)

QAction* sFrameworkTraits<QAction>::Create(const cVisibleBase* owner) {
  auto* menu =
      owner && owner->Platform() ? qobject_cast<QMenu*>(static_cast<QWidget*>(owner->Platform()->Native())) : nullptr;
  auto* action = new QAction(menu);
  if (menu) menu->addAction(action);
  return action;
}

cPopupItem::cPopupItem(cVisibleBase* parent, QAction* action) : cPopupItemBase(parent), action_(action) {
  QObject::connect(action, &QAction::triggered, action, [this] { Chosen(); });
  UpdateDebugName();
}

i32 cPopupItem::SetText(const std::u16string& text) {
  cPopupItemBase::SetText(text);
  if (action_) action_->setText(QString::fromStdU16String(text));
  return 0;
}

bool cPopupItem::IsChecked() const { return action_ ? action_->isChecked() : cPopupItemBase::IsChecked(); }

i32 cPopupItem::SetChecked(bool checked) {
  cPopupItemBase::SetChecked(checked);
  if (action_) {
    action_->setCheckable(true);
    action_->setChecked(checked);
  }
  return 0;
}

bool cPopupItem::IsEnabled() const { return action_ ? action_->isEnabled() : cPopupItemBase::IsEnabled(); }

i32 cPopupItem::SetEnabled(bool enabled) {
  cPopupItemBase::SetEnabled(enabled);
  if (action_) action_->setEnabled(enabled);
  return 0;
}

cControlPopupMenu::cControlPopupMenu(cVisibleBase* parent, QMenu* menu)
    : cControlPopupMenuBase(parent, std::make_unique<cQtPlatform>(menu)), menu_(menu) {
  UpdateDebugName();
}

cControlPopupMenu::~cControlPopupMenu() = default;

cPopupItemBase* cControlPopupMenu::CreateItem() {
  return new lcCreateDynamicClass<cPopupItem, cVisibleBase, QAction>(this);
}

i32 cControlPopupMenu::Popup(sPoint screen) {
  if (!menu_) return rc::kFail;
  menu_->popup(QPoint(screen.x, screen.y));
  return 0;
}
