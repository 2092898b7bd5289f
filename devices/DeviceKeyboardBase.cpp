/*
 * Ties keyboard devices to a slot: each ordinary one enters it for its lifetime, and Keyboard
 * answers the slot's current device or a lazily built fallback that never enters it.
 */
#include "devices/DeviceKeyboardBase.h"

#include "devices/DeviceSlot.h"
#include "foundation/Modules.h"

GB_MODULE(DeviceKeyboardBase)

namespace {

constinit cDeviceSlot<cDeviceKeyboardBase> gKeyboardSlot;

}  // namespace

cDeviceKeyboardBase& Keyboard() {
  if (cDeviceKeyboardBase* device = gKeyboardSlot.Current()) return *device;
  static cDeviceKeyboardBase fallback{cDeviceKeyboardBase::sFallbackTag{}};
  return fallback;
}

cDeviceKeyboardBase::cDeviceKeyboardBase() : in_slot_(true) {
  gKeyboardSlot.Enter(this);
  UpdateDebugName();
}

cDeviceKeyboardBase::cDeviceKeyboardBase(sFallbackTag) : in_slot_(false) { UpdateDebugName(); }

cDeviceKeyboardBase::~cDeviceKeyboardBase() {
  if (in_slot_) gKeyboardSlot.Leave(this);
}
