#pragma once
// cControlList: cControlListBase on a QListWidget; its items are cListItem objects made at run
// time, each with its own QListWidgetItem. The user's click, double click and check changes are
// the list's events; the program's changes raise none. The QListWidget is owned by its Qt parent,
// the items by the list object. UI thread only.
#include <QListWidget>
#include <QPointer>

#include "visual/ControlListBase.h"
#include "visual/qt/DynamicClass.h"

class cListItem : public cListItemBase {
 public:
  cListItem(cControlListBase* list, QListWidgetItem* item);
  const char16_t* ClassName() const override { return u"ListItem"; }
  std::u16string Text() const override;
  i32 SetText(const std::u16string& text) override;
  i32 SetChecked(bool checked) override;
  QListWidgetItem* Item() const { return item_; }
  // The list item object of a framework item, or nullptr.
  static cListItemBase* Of(const QListWidgetItem* item);

 private:
  QListWidgetItem* item_;  // owned through the dynamic class; gone with the list widget
};

class cControlList : public cControlListBase {
 public:
  cControlList(cVisibleBase* parent, QListWidget* list);
  ~cControlList() override;
  const char16_t* ClassName() const override { return u"List"; }
  int SelectedIndex() const override;
  i32 SetSelectedIndex(int index) override;
  i32 SetShowCheckboxes(bool on) override;
  QListWidget* Widget() const { return list_.data(); }

 protected:
  cListItemBase* CreateItem() override;

 private:
  QPointer<QListWidget> list_;
};

template <>
struct sFrameworkTraits<QListWidgetItem> {
  static QListWidgetItem* Create(const cVisibleBase* owner);
  static QObject* Guard(QListWidgetItem* item) { return item->listWidget(); }
  static void Destroy(QListWidgetItem* item) { delete item; }
};
