#pragma once
// cControlLayoutBase: an invisible container that places its children. UI thread only.
#include "visual/ControlObject.h"

class cControlLayoutBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb04800;
  explicit cControlLayoutBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"LayoutBase"; }
};
