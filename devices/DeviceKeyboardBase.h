#pragma once
// cDeviceKeyboardBase: the keyboard device: the on-screen keyboard (which a desktop does not
// have: showing it answers 0x80000000, hiding it 0) and the state of the modifier keys and mouse
// buttons at this moment, for logic that runs outside an input event. It records no keys: key
// logging is the visual layer's, which leaves out whatever is typed into a password field.
// The toolkit layer (devices/qt/DeviceKeyboard) answers the modifier state.
//
// One object is created by static initialisation; Keyboard() answers it (a base object while
// there is none). UI thread only.
#include "devices/DeviceBase.h"

class cDeviceKeyboardBase : public cDeviceBase {
 public:
  static constexpr u32 kClassId = 0x30d800;

  cDeviceKeyboardBase();
  ~cDeviceKeyboardBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"KeyboardBase"; }

  // Shows the on-screen keyboard: 0x80000000, there is none on this platform.
  virtual i32 ShowVirtualKeyboard() { return rc::kFail; }
  // Hides it: 0.
  virtual i32 HideVirtualKeyboard() { return 0; }
  // The visual layer's shift::k... bits of the modifier keys and mouse buttons held now; the base
  // knows of none.
  virtual u32 ShiftState() { return 0; }

 protected:
  friend cDeviceKeyboardBase& Keyboard();
  struct sFallbackTag {};
  explicit cDeviceKeyboardBase(sFallbackTag);

 private:
  bool in_slot_;
};

// The keyboard device; never null.
cDeviceKeyboardBase& Keyboard();
