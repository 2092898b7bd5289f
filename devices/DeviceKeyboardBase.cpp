#include "devices/DeviceKeyboardBase.h"

#include "devices/DeviceSlot.h"
#include "foundation/Modules.h"

namespace {

constinit cDeviceSlot<cDeviceKeyboardBase> gKeyboardSlot;

class cDeviceKeyboardBaseModule : public cModules {
 public:
  cDeviceKeyboardBaseModule() : cModules(u"DeviceKeyboardBase") { Register(); }
};
cDeviceKeyboardBaseModule gDeviceKeyboardBaseModule;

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
