/*
 * Tests the base device: its use count, a program-wide list that each device joins when
 * constructed and leaves when destroyed, and OpenAllDevices, which calls Open on the listed
 * devices and combines their results. cProbeDevice counts its Open calls and returns a chosen
 * result. IndexOf finds a device's place in the list through DeviceCount and DeviceAt. The list
 * also holds the program's own devices, so counts are compared against a value taken at the start.
 */
#include "devices/DeviceBase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class cProbeDevice : public cDeviceBase {
 public:
  explicit cProbeDevice(i32 openResult = 0) : open_result(openResult) {}
  i32 Open() override {
    ++opened;
    return open_result;
  }
  i32 open_result;
  int opened = 0;
};

int IndexOf(const cDeviceBase* device) {
  for (int i = 0; i < DeviceCount(); ++i)
    if (DeviceAt(i) == device) return i;
  return -1;
}

TEST(DeviceBase, CountsUses) {
  cProbeDevice device;
  EXPECT_FALSE(device.IsInUse());
  // Releasing at zero leaves the count at 0 rather than going negative.
  EXPECT_EQ(device.ReleaseUse(), 0) << "never below 0";
  EXPECT_EQ(device.AddUse(), 1);
  EXPECT_EQ(device.AddUse(), 2);
  EXPECT_EQ(device.AddUse(), 3);
  EXPECT_TRUE(device.IsInUse());
  EXPECT_EQ(device.ReleaseUse(), 2);
  device.AddUse();
  // ReleaseAll drops the count to zero whatever its value, here 3, and answers the new count.
  EXPECT_EQ(device.ReleaseAll(), 0);
  EXPECT_EQ(device.OpenCount(), 0);
  EXPECT_FALSE(device.IsInUse());
}

TEST(DeviceBase, DevicesJoinAndLeaveTheListInCreationOrder) {
  const int before = DeviceCount();
  auto first = std::make_unique<cProbeDevice>();
  auto second = std::make_unique<cProbeDevice>();
  EXPECT_EQ(DeviceCount(), before + 2);
  EXPECT_LT(IndexOf(first.get()), IndexOf(second.get()));
  EXPECT_EQ(first->ClassName(), std::u16string(u"DeviceBase"));
  // DeviceCount must rise by exactly 2 here, which shows that constructing a probe is enough to
  // join the list.
  EXPECT_EQ(first->ClassId(), 0x301000u);
  first->AddUse();
  const cDeviceBase* gone = first.get();
  first.reset();
  EXPECT_EQ(DeviceCount(), before + 1);
  EXPECT_EQ(IndexOf(gone), -1);
  // An index equal to the count, one past the last device, answers nullptr.
  EXPECT_EQ(DeviceAt(DeviceCount()), nullptr);
}

TEST(DeviceBase, OpenAllDevicesOpensEachAndCombinesResults) {
  cProbeDevice good;
  EXPECT_GE(OpenAllDevices(), 0) << "the program's own devices open";
  EXPECT_EQ(good.opened, 1);
  cProbeDevice bad(rc::kFail);
  // A single device answering kFail makes the combined result negative. The good device is still
  // opened a second time, so each listed device gets its Open call.
  EXPECT_LT(OpenAllDevices(), 0);
  EXPECT_EQ(good.opened, 2);
  EXPECT_EQ(bad.opened, 1);
}

}  // namespace
