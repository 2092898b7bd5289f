#include "devices/qt/DeviceLocation.h"

#include "foundation/Modules.h"

namespace {

class cDeviceLocationModule : public cModules {
 public:
  cDeviceLocationModule() : cModules(u"DeviceLocation") { Register(); }
};
cDeviceLocationModule gDeviceLocationModule;

}  // namespace

cDeviceLocation::cDeviceLocation() { UpdateDebugName(); }
