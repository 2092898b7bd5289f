#pragma once
// cDeviceSlot: the global pointer through which the program reaches the one device of a kind
// (platform, clipboard, keyboard, location). A device enters the slot when its base class is
// constructed and leaves it when destroyed; the slot answers the most recently constructed device
// still alive, so a test double shadows the program's device for its lifetime and the program's
// device is answered again afterwards. The slot holds no device of its own and owns nothing.
//
// Slots are constant-initialised globals (declare them `constinit`): devices are created during
// static initialisation in link order, and the slot must work before any constructor ran and
// after every destructor. UI thread only.
#include <algorithm>
#include <vector>

template <class T>
class cDeviceSlot {
 public:
  constexpr cDeviceSlot() = default;

  void Enter(T* device) {
    if (devices_ == nullptr) devices_ = new std::vector<T*>();
    devices_->push_back(device);
  }

  void Leave(T* device) {
    if (devices_ == nullptr) return;
    devices_->erase(std::remove(devices_->begin(), devices_->end(), device), devices_->end());
    if (devices_->empty()) {
      delete devices_;
      devices_ = nullptr;
    }
  }

  // The newest device, or nullptr when there is none.
  T* Current() const { return devices_ == nullptr ? nullptr : devices_->back(); }

 private:
  std::vector<T*>* devices_ = nullptr;
};
