/*
 * Binds the tab control to a QTabWidget, with each page wrapped in a cControlTabItem. Pages
 * already in the widget are adopted, not owned, when the control is built; CreateTab makes new
 * page widgets that their items own. The currentChanged connection raises TabChanged only for user
 * switches, because programmatic_ is set around SetActiveIndex and CreateTab. The destructor
 * disconnects it before the tabs are deleted.
 */
#include "visual/qt/ControlTabs.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlTabs)

cControlTabItem::cControlTabItem(cVisibleBase* parent, QTabWidget* tabs, QWidget* page, bool ownsPage)
    : cControlTabItemBase(parent, std::make_unique<cQtPlatform>(page, ownsPage)), tabs_(tabs), page_(page) {
  // Adding the page only when it is absent lets the constructor adopt existing pages without
  // duplicating them.
  if (tabs->indexOf(page) < 0) tabs->addTab(page, QString());
  UpdateDebugName();
}

std::u16string cControlTabItem::Text() const {
  if (!tabs_ || !page_) return cControlTabItemBase::Text();
  // Looking the page up by its index each time keeps the text right after tabs move or are
  // removed.
  return tabs_->tabText(tabs_->indexOf(page_.data())).toStdU16String();
}

i32 cControlTabItem::SetText(const std::u16string& text) {
  cControlTabItemBase::SetText(text);
  if (tabs_ && page_) tabs_->setTabText(tabs_->indexOf(page_.data()), QString::fromStdU16String(text));
  return 0;
}

cControlTabs::cControlTabs(cVisibleBase* parent, QTabWidget* tabs)
    : cControlTabsBase(parent, std::make_unique<cQtPlatform>(tabs)), tabs_(tabs) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  for (int i = 0; i < tabs->count(); ++i) AdoptTab(new cControlTabItem(this, tabs, tabs->widget(i), false));
  changed_ = QObject::connect(tabs, &QTabWidget::currentChanged, static_cast<cQtPlatform*>(Platform())->Context(),
                              [this](int index) {
                                // Indices outside the adopted tabs, such as -1 for an empty
                                // widget, are not reported.
                                if (!programmatic_ && index >= 0 && index < TabCount()) TabChanged(index);
                              });
  UpdateDebugName();
}

cControlTabs::~cControlTabs() {
  // Removing our pages changes the current tab; nobody may hear of it from a half-destroyed object.
  QObject::disconnect(changed_);
  DeleteTabs();
}

int cControlTabs::ActiveIndex() const { return tabs_ ? tabs_->currentIndex() : cControlTabsBase::ActiveIndex(); }

i32 cControlTabs::SetActiveIndex(int index) {
  const i32 result = cControlTabsBase::SetActiveIndex(index);
  if (Failed(result) || !tabs_) return result;
  programmatic_ = true;
  tabs_->setCurrentIndex(index);
  programmatic_ = false;
  return 0;
}

cControlTabItemBase* cControlTabs::CreateTab() {
  if (!tabs_) return cControlTabsBase::CreateTab();
  // Adding the first page makes it current and emits currentChanged; the flag keeps that from
  // being reported as the user's.
  programmatic_ = true;
  auto* item = new cControlTabItem(this, tabs_.data(), new QWidget, true);
  programmatic_ = false;
  return item;
}
