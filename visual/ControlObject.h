#pragma once
// cControlBase and cControlObject: a visible object bound to one framework control. Every control
// kind of the visual layer derives from cControlObject; hit testing, the popup menu and the hint
// go to the framework control. The popup menu is not owned. UI thread only.
#include "visual/VisibleObject.h"

class cControlPopupMenuBase;

class cControlBase : public cVisibleObject {
 public:
  static constexpr u32 kClassId = 0xb00800;
  explicit cControlBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cVisibleObject(parent, std::move(platform)) { UpdateDebugName(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ControlBase"; }
};

class cControlObject : public cControlBase {
 public:
  static constexpr u32 kClassId = 0xb00801;
  explicit cControlObject(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlBase(parent, std::move(platform)) { UpdateDebugName(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ControlObject"; }

  // The framework control, or nullptr.
  void* FrameworkControl() const { return Platform() ? Platform()->Native() : nullptr; }
  void SetPopupMenu(cControlPopupMenuBase* menu) { popup_menu_ = menu; }
  cControlPopupMenuBase* PopupMenu() const { return popup_menu_; }
  // Shows the popup menu at the pointer; 0x80000000 when there is none.
  virtual i32 ShowPopupMenu();

 private:
  cControlPopupMenuBase* popup_menu_ = nullptr;
};
