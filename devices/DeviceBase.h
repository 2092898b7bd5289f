#pragma once
// cDeviceBase: what every device (file storage, network, e-mail, clipboard, keyboard, location,
// platform) shares: an open count and membership in the one global device list, which
// OpenAllDevices walks at start-up. Each device kind is a pair of classes: a ...Base with neutral
// default answers and a platform class that overrides what the platform offers.
// Devices are created by static initialisation and live until static finalisation; the list is
// created with the first device and destroyed with the last. UI thread only.
#include "foundation/ClassRoot.h"

class cDeviceBase : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0x301000;

  // Appends the device to the global device list.
  cDeviceBase();
  // Releases every use and closes (the base's Close: a derived class closes its own resources in
  // its destructor), then leaves the device list.
  ~cDeviceBase() override;
  cDeviceBase(const cDeviceBase&) = delete;
  cDeviceBase& operator=(const cDeviceBase&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"DeviceBase"; }

  // Prepares the device; the base answers 0.
  virtual i32 Open() { return 0; }
  // The base answers 0.
  virtual i32 Close() { return 0; }
  // Increments the open count; answers the new count.
  virtual i32 AddUse();
  // Decrements the open count when it is above 0; answers the new count.
  virtual i32 ReleaseUse();
  // ReleaseUse while the device reports itself in use; answers 0.
  virtual i32 ReleaseAll();
  virtual bool IsInUse() const { return open_count_ > 0; }

  i32 OpenCount() const { return open_count_; }

 private:
  i32 open_count_ = 0;
};

// Calls Open on every device of the list, in the order they were created; answers the OR of the
// results (so any failure makes it negative).
i32 OpenAllDevices();
// The device list, for checks and tests.
int DeviceCount();
cDeviceBase* DeviceAt(int index);
