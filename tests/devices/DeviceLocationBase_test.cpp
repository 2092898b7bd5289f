#include "devices/DeviceLocationBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct sSeen {
  std::vector<cCoordinate> positions;
  std::vector<const cCoordinate*> addresses;
};

i32 RecordPosition(void* context, const cCoordinate& position) {
  auto* seen = static_cast<sSeen*>(context);
  seen->positions.push_back(position);
  seen->addresses.push_back(&position);
  return 5;
}

// A device with a sensor, recording what is asked of it.
class cSensorLocation : public cDeviceLocationBase {
 public:
  std::vector<u32> accuracies;
  int stops = 0;
  i32 Report(double latitude, double longitude) { return OnSensorPosition(latitude, longitude); }

 protected:
  bool HasSensor() const override { return true; }
  void SensorSetAccuracy(u32 metres) override { accuracies.push_back(metres); }
  void SensorStop() override { ++stops; }
};

TEST(DeviceLocationBase, StartsAtHomeWithAccuracy3AndNoSensor) {
  cDeviceLocationBase location;
  EXPECT_EQ(&Location(), &location);
  EXPECT_EQ(std::u16string(location.ClassName()), u"LocationBase");
  EXPECT_NEAR(location.Position().LatitudeDegrees(), cDeviceLocationBase::kHomeLatitude, 1e-9);
  EXPECT_NEAR(location.Position().LongitudeDegrees(), cDeviceLocationBase::kHomeLongitude, 1e-9);
  EXPECT_EQ(location.Accuracy(), 3u);
  EXPECT_EQ(location.Stop(false), rc::kNotOpen);
  location.AddUse();
  EXPECT_EQ(location.Stop(false), rc::kNotOpen) << "no sensor";
  EXPECT_EQ(location.SetAccuracy(10), 0);
  EXPECT_EQ(location.Accuracy(), 10u);
  // The default callback does nothing.
  EXPECT_EQ(location.SetPosition(1.0, 2.0, 3.0), 0);
}

TEST(DeviceLocationBase, SetPositionStoresItAndCallsTheCallbackWithIt) {
  cDeviceLocationBase location;
  sSeen seen;
  EXPECT_EQ(location.SetPositionCallback(&RecordPosition, &seen), 0);
  EXPECT_EQ(location.SetPosition(-33.86, 151.21, 150.0), 0);
  ASSERT_EQ(seen.positions.size(), 1u);
  EXPECT_EQ(seen.addresses[0], &location.Position()) << "called with the device's own coordinate";
  EXPECT_NEAR(seen.positions[0].LatitudeDegrees(), -33.86, 1e-9);
  EXPECT_NEAR(seen.positions[0].LongitudeDegrees(), 151.21, 1e-9);
  EXPECT_DOUBLE_EQ(seen.positions[0].AltitudeMetres(), 150.0);
  EXPECT_TRUE(location.Position().IsValid());

  location.SetPositionCallback(nullptr, nullptr);
  EXPECT_EQ(location.SetPosition(10.0, 20.0, 0.0), 0);
  EXPECT_EQ(seen.positions.size(), 1u) << "back to the default callback";
}

TEST(DeviceLocationBase, RefusesPositionsThatAreNone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double latitude;
    double longitude;
  };
  const Case cases[] = {{nan, 8.5},
                        {47.0, nan},
                        {inf, 8.5},
                        {cCoordinate::kUnset, 8.5},
                        {47.0, cCoordinate::kUnset},
                        {cCoordinate::kInvalid, cCoordinate::kInvalid}};
  cDeviceLocationBase location;
  sSeen seen;
  location.SetPositionCallback(&RecordPosition, &seen);
  for (const Case& c : cases) {
    EXPECT_EQ(location.SetPosition(c.latitude, c.longitude, 0.0), rc::kInvalid) << c.latitude << "," << c.longitude;
  }
  EXPECT_TRUE(seen.positions.empty());
  EXPECT_NEAR(location.Position().LatitudeDegrees(), cDeviceLocationBase::kHomeLatitude, 1e-9);
}

TEST(DeviceLocationBase, SensorIsDrivenOnlyWhileInUse) {
  cSensorLocation location;
  sSeen seen;
  location.SetPositionCallback(&RecordPosition, &seen);
  EXPECT_EQ(location.Stop(false), rc::kNotOpen) << "not in use";
  location.SetAccuracy(25);
  EXPECT_TRUE(location.accuracies.empty());
  location.AddUse();
  location.SetAccuracy(50);
  EXPECT_EQ(location.accuracies, std::vector<u32>{50});
  EXPECT_EQ(location.Stop(true), 0);
  EXPECT_EQ(location.stops, 0) << "asked to keep running";
  EXPECT_EQ(location.Stop(false), 0);
  EXPECT_EQ(location.stops, 1);

  EXPECT_EQ(location.Report(48.1, 11.6), 0);
  ASSERT_EQ(seen.positions.size(), 1u);
  EXPECT_DOUBLE_EQ(seen.positions[0].AltitudeMetres(), cDeviceLocationBase::kReportedAltitude);
}

}  // namespace
