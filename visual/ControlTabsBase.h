#pragma once
// cControlTabsBase: a tab control; cControlTabItemBase is one tab (its caption and page). The tab
// control owns the tabs it adds; a change of tab by the user notifies through the change callback
// with the new index. The bindings cControlTabs / cControlTabItem show them. UI thread only.
#include "foundation/VectorPtr.h"
#include "visual/ControlObject.h"

class cControlTabItemBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb07000;
  explicit cControlTabItemBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TabItemBase"; }

  virtual std::u16string Text() const { return text_; }
  virtual i32 SetText(const std::u16string& text) {
    text_ = text;
    return 0;
  }

 private:
  std::u16string text_;
};

class cControlTabsBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb06800;
  explicit cControlTabsBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  ~cControlTabsBase() override { tabs_.DeleteAll(); }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TabsBase"; }

  cControlTabItemBase* AddTab(const std::u16string& text);
  int TabCount() const { return tabs_.Count(); }
  cControlTabItemBase* Tab(int index) const { return tabs_.At(index); }
  virtual int ActiveIndex() const { return active_; }
  virtual i32 SetActiveIndex(int index);
  // Event: the user chose another tab.
  virtual i32 TabChanged(int index);

 protected:
  virtual cControlTabItemBase* CreateTab() { return new cControlTabItemBase(this); }
  // Takes a tab made elsewhere (a binding registering the pages its control already has).
  void AdoptTab(cControlTabItemBase* tab) {
    tabs_.Append(tab);
    if (active_ < 0) active_ = 0;
  }
  void DeleteTabs() { tabs_.DeleteAll(); }

 private:
  lcVectorPtr<cControlTabItemBase> tabs_;
  int active_ = -1;
};
