#pragma once
// cControlListBase: a list of items with optional check boxes; cListItemBase is one item (text,
// check mark). The list owns its items and knows the selected one. The bindings cControlList /
// cListItem show them in a framework list. UI thread only.
#include "foundation/VectorPtr.h"
#include "visual/ControlObject.h"

class cControlListBase;

class cListItemBase : public cVisibleBase {
 public:
  static constexpr u32 kClassId = 0xb05800;
  explicit cListItemBase(cControlListBase* list, std::unique_ptr<cPlatformObject> platform = nullptr);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ListItemBase"; }

  cControlListBase* List() const { return list_; }
  virtual std::u16string Text() const { return text_; }
  virtual i32 SetText(const std::u16string& text) {
    text_ = text;
    return 0;
  }
  virtual bool IsChecked() const { return checked_; }
  virtual i32 SetChecked(bool checked) {
    checked_ = checked;
    return 0;
  }

 private:
  cControlListBase* list_;
  std::u16string text_;
  bool checked_ = false;
};

class cControlListBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb05000;
  explicit cControlListBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  ~cControlListBase() override { items_.DeleteAll(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ListBase"; }

  cListItemBase* AddItem(const std::u16string& text);
  int ItemCount() const { return items_.Count(); }
  cListItemBase* Item(int index) const { return items_.At(index); }
  int IndexOf(const cListItemBase* item) const;
  i32 DeleteItem(cListItemBase* item);
  void Clear();
  // The selected item's index, or -1.
  virtual int SelectedIndex() const { return selected_; }
  virtual i32 SetSelectedIndex(int index);
  bool ShowsCheckboxes() const { return show_checks_; }
  virtual i32 SetShowCheckboxes(bool on) {
    show_checks_ = on;
    return 0;
  }

  // Events from the binding; each logs and then notifies through the change callback.
  virtual i32 ItemClicked(cListItemBase* item);
  virtual i32 ItemCheckChanged(cListItemBase* item, bool checked);
  virtual i32 ItemDoubleClicked(cListItemBase* item);

 protected:
  virtual cListItemBase* CreateItem() { return new cListItemBase(this); }

 private:
  lcVectorPtr<cListItemBase> items_;
  int selected_ = -1;
  bool show_checks_ = false;
};
