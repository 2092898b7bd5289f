#pragma once
// cControlPopupMenu: cControlPopupMenuBase on a QMenu; its items are cPopupItem objects made at
// run time, each with its own QAction in the menu. Triggering an action is the item's choice
// ("Menu <text>" in the log, then its click callback). The QMenu is owned by its Qt parent; the
// items and their actions by the menu object. UI thread only.
#include <QAction>
#include <QMenu>
#include <QPointer>

#include "visual/ControlMenuBase.h"
#include "visual/qt/DynamicClass.h"

class cPopupItem : public cPopupItemBase {
 public:
  cPopupItem(cVisibleBase* parent, QAction* action);
  const char16_t* ClassName() const override { return u"PopupItem"; }
  i32 SetText(const std::u16string& text) override;
  bool IsChecked() const override;
  i32 SetChecked(bool checked) override;
  i32 SetEnabled(bool enabled) override;
  bool IsEnabled() const override;
  QAction* Action() const { return action_.data(); }

 private:
  QPointer<QAction> action_;
};

class cControlPopupMenu : public cControlPopupMenuBase {
 public:
  cControlPopupMenu(cVisibleBase* parent, QMenu* menu);
  ~cControlPopupMenu() override;
  const char16_t* ClassName() const override { return u"PopupMenu"; }
  i32 Popup(sPoint screen) override;
  QMenu* Menu() const { return menu_.data(); }

 protected:
  cPopupItemBase* CreateItem() override;

 private:
  QPointer<QMenu> menu_;
};

template <>
struct sFrameworkTraits<QAction> {
  static QAction* Create(const cVisibleBase* owner);
  static QObject* Guard(QAction* action) { return action; }
  static void Destroy(QAction* action) { delete action; }
};
