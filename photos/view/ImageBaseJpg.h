#pragma once
// cImageBaseJpg: a JPEG photo in its control: a failed save is shown to the user ("Can't Save!"
// and the reason) through the control. UI thread only.
#include "photos/view/ImageBase.h"

class cImageBaseJpg : public cImageBase {
 public:
  static constexpr u32 kClassId = 0xB03803;

  explicit cImageBaseJpg(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);
  ~cImageBaseJpg() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageBaseJpg"; }

  // The data's save; a failure is shown in a message box. 0, or the failure.
  [[nodiscard]] i32 Save() override;
};
