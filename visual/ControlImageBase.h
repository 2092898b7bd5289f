#pragma once
// cControlImageBase: a control that shows one bitmap, scaled to fit. The photo classes derive from
// it. Without a framework control nothing is loaded. UI thread only.
#include "visual/ControlObject.h"

class cControlImageBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb03000;
  explicit cControlImageBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageBase"; }

  // Loads the bitmap from a file (internal path form); 0, or 0x80000000.
  virtual i32 LoadBitmap(const std::u16string& /*path*/) { return rc::kFail; }
  virtual i32 ClearBitmap() { return 0; }
  virtual bool HasBitmap() const { return false; }
  // The bitmap's size in pixels, {0, 0} without one.
  virtual sPoint BitmapSize() const { return {}; }
};
