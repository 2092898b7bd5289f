#pragma once
// Menus of the visual layer: cControlMenuBase (a menu element with a caption), cPopupItemBase (one
// entry of a popup menu; choosing it logs "Menu " and the caption, then calls the click callback)
// and cControlPopupMenuBase (a popup menu owning its items). The binding classes cPopupItem and
// cControlPopupMenu show them with the framework. UI thread only.
#include "foundation/VectorPtr.h"
#include "visual/VisibleBase.h"

class cControlMenuBase : public cVisibleBase {
 public:
  static constexpr u32 kClassId = 0xb09800;
  explicit cControlMenuBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cVisibleBase(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MenuBase"; }

  virtual std::u16string Text() const { return text_; }
  virtual i32 SetText(const std::u16string& text) {
    text_ = text;
    return 0;
  }

 private:
  std::u16string text_;
};

class cPopupItemBase : public cControlMenuBase {
 public:
  static constexpr u32 kClassId = 0xb0a800;
  explicit cPopupItemBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlMenuBase(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"PopupItemBase"; }

  // The user chose the item: logs "Menu <text>" and calls the click callback.
  virtual i32 Chosen();
  virtual bool IsChecked() const { return checked_; }
  virtual i32 SetChecked(bool checked) {
    checked_ = checked;
    return 0;
  }

 private:
  bool checked_ = false;
};

class cControlPopupMenuBase : public cControlMenuBase {
 public:
  static constexpr u32 kClassId = 0xb0a000;
  explicit cControlPopupMenuBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlMenuBase(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"PopupMenuBase"; }

  // Adds an item with `text` whose choice calls `fn(context, item)`; answers the item (owned here).
  cPopupItemBase* AddItem(const std::u16string& text, tClickFn fn, void* context);
  int ItemCount() const { return items_.Count(); }
  cPopupItemBase* Item(int index) const { return items_.At(index); }
  // The first item with this caption, or nullptr.
  cPopupItemBase* FindItem(const std::u16string& text) const;
  // Shows the menu at a screen position; 0x80000000 without a framework menu.
  virtual i32 Popup(sPoint /*screen*/) { return rc::kFail; }

 protected:
  // Makes one item; the binding makes one bound to a framework menu item.
  virtual cPopupItemBase* CreateItem() { return new cPopupItemBase(this); }

 private:
  lcVectorPtr<cPopupItemBase> items_;
};
