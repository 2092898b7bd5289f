#pragma once
// cControlTabs: cControlTabsBase on a QTabWidget; cControlTabItem is one tab page. The user's
// change of tab is the tab-change event; SetActiveIndex from the program raises none. Pages made
// through AddTab are owned by the tab control object and removed with it. UI thread only.
#include <QPointer>
#include <QTabWidget>

#include "visual/ControlTabsBase.h"

class cControlTabItem : public cControlTabItemBase {
 public:
  // `page` must already be a page of `tabs`, or becomes one. With `ownsPage` the page is deleted
  // with the item.
  cControlTabItem(cVisibleBase* parent, QTabWidget* tabs, QWidget* page, bool ownsPage);
  const char16_t* ClassName() const override { return u"TabItem"; }
  std::u16string Text() const override;
  i32 SetText(const std::u16string& text) override;
  QWidget* Page() const { return page_.data(); }

 private:
  QPointer<QTabWidget> tabs_;
  QPointer<QWidget> page_;
};

class cControlTabs : public cControlTabsBase {
 public:
  cControlTabs(cVisibleBase* parent, QTabWidget* tabs);
  ~cControlTabs() override;
  const char16_t* ClassName() const override { return u"Tabs"; }
  int ActiveIndex() const override;
  i32 SetActiveIndex(int index) override;

 protected:
  cControlTabItemBase* CreateTab() override;

 private:
  QPointer<QTabWidget> tabs_;
  QMetaObject::Connection changed_;
  bool programmatic_ = false;
};
