#pragma once
// cControlBase and cControlObject: a visible object bound to one framework control. Every control
// kind of the visual layer derives from cControlObject; hit testing and the hint go to the
// framework control. UI thread only.
#include "visual/VisibleObject.h"

class cControlBase : public cVisibleObject {
 public:
  static constexpr u32 kClassId = 0xb00800;
  explicit cControlBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cVisibleObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ControlBase"; }
};

class cControlObject : public cControlBase {
 public:
  static constexpr u32 kClassId = 0xb00801;
  explicit cControlObject(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlBase(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ControlObject"; }

  // The framework control, or nullptr.
  void* FrameworkControl() const { return Platform() ? Platform()->Native() : nullptr; }
};
