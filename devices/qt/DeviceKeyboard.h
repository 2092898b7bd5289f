#pragma once
// cDeviceKeyboard: the keyboard device over Qt. A desktop has no on-screen keyboard (the base's
// answers stand); the modifier keys and mouse buttons held now come from the toolkit's last input
// event, in the visual layer's shift bits (visual/qt/KeyCodes). It records no keys.
// One object is created by static initialisation. UI thread only.
#include "devices/DeviceKeyboardBase.h"

class cDeviceKeyboard : public cDeviceKeyboardBase {
 public:
  static constexpr u32 kClassId = 0x30e000;

  cDeviceKeyboard();

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Keyboard"; }

  // 0 without a QGuiApplication.
  u32 ShiftState() override;
};
