#include "devices/DeviceBase.h"

#include <algorithm>
#include <vector>

#include "foundation/Modules.h"

GB_MODULE(DeviceBase)

namespace {

// A plain pointer, constant-initialised: devices are constructed during static initialisation in
// any order, and the list must exist before the first of them and outlive the last.
std::vector<cDeviceBase*>* gDevices = nullptr;

}  // namespace

cDeviceBase::cDeviceBase() {
  if (gDevices == nullptr) gDevices = new std::vector<cDeviceBase*>();
  gDevices->push_back(this);
  UpdateDebugName();
}

cDeviceBase::~cDeviceBase() {
  ReleaseAll();
  Close();
  if (gDevices == nullptr) return;
  gDevices->erase(std::remove(gDevices->begin(), gDevices->end(), this), gDevices->end());
  if (gDevices->empty()) {
    delete gDevices;
    gDevices = nullptr;
  }
}

i32 cDeviceBase::AddUse() { return ++open_count_; }

i32 cDeviceBase::ReleaseUse() {
  if (open_count_ > 0) --open_count_;
  return open_count_;
}

i32 cDeviceBase::ReleaseAll() {
  // Bounded by the count, so a device that keeps reporting itself in use cannot loop forever.
  for (i32 n = open_count_; IsInUse() && n > 0; --n) ReleaseUse();
  return 0;
}

i32 OpenAllDevices() {
  if (gDevices == nullptr) return 0;
  i32 result = 0;
  // A copy: opening a device may create another one.
  const std::vector<cDeviceBase*> devices = *gDevices;
  for (cDeviceBase* device : devices) result |= device->Open();
  return result;
}

int DeviceCount() { return gDevices == nullptr ? 0 : static_cast<int>(gDevices->size()); }

cDeviceBase* DeviceAt(int index) {
  if (gDevices == nullptr || index < 0 || index >= static_cast<int>(gDevices->size())) return nullptr;
  return (*gDevices)[static_cast<size_t>(index)];
}
