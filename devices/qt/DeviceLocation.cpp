/*
 * Builds the location device, which only refreshes its debug name.
 */
#include "devices/qt/DeviceLocation.h"

#include "foundation/Modules.h"

GB_MODULE(DeviceLocation)

cDeviceLocation::cDeviceLocation() { UpdateDebugName(); }
