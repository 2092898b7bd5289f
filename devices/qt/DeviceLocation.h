#pragma once
// cDeviceLocation: the location device of this platform. A desktop has no location sensor (Qt
// Positioning would bring in the whole QML stack), so positions come only from SetPosition: the
// main map's click. Stop therefore answers 0xa00000e0. It reports the base's class name.
// The controller creates it and owns it; while it lives, Location() answers it. UI thread only.
#include "devices/DeviceLocationBase.h"

class cDeviceLocation : public cDeviceLocationBase {
 public:
  static constexpr u32 kClassId = 0x30f000;

  cDeviceLocation();

  u32 ClassId() const override { return kClassId; }
};
