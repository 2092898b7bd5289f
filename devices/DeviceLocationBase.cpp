/*
 * Keeps the device position, the wanted accuracy and the position callback, and passes accuracy
 * and stop requests to a sensor only when a derived class reports one. Every new position, from
 * SetPosition or from a sensor report through OnSensorPosition, is checked, stored and then handed
 * to the callback. Location answers the slot's current device, or a fallback outside the slot when
 * there is none.
 */
#include "devices/DeviceLocationBase.h"

#include <cmath>

#include "devices/DeviceSlot.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

GB_MODULE(DeviceLocationBase)

namespace {

constinit cDeviceSlot<cDeviceLocationBase> gLocationSlot;

// Reported by a sensor binding that cannot start its sensor; this platform has no sensor.
constexpr const char16_t* kMessages[] = {u"location"};
[[maybe_unused]] constexpr sErrorTable kErrors = MakeErrorTable(u"DeviceLocation", kMessages);

// Rejects NaN, infinities and the cCoordinate unset and invalid markers, so none of them reaches
// the stored position.
bool IsUsableDegrees(double value) {
  return std::isfinite(value) && value != cCoordinate::kUnset && value != cCoordinate::kInvalid;
}

}  // namespace

cDeviceLocationBase& Location() {
  if (cDeviceLocationBase* device = gLocationSlot.Current()) return *device;
  static cDeviceLocationBase fallback{cDeviceLocationBase::sFallbackTag{}};
  return fallback;
}

cDeviceLocationBase::cDeviceLocationBase()
    : in_slot_(true), position_(kHomeLatitude, kHomeLongitude), callback_{&IgnorePosition, nullptr} {
  gLocationSlot.Enter(this);
  UpdateDebugName();
}

cDeviceLocationBase::cDeviceLocationBase(sFallbackTag)
    : in_slot_(false), position_(kHomeLatitude, kHomeLongitude), callback_{&IgnorePosition, nullptr} {
  UpdateDebugName();
}

cDeviceLocationBase::~cDeviceLocationBase() {
  if (in_slot_) gLocationSlot.Leave(this);
}

i32 cDeviceLocationBase::IgnorePosition(void*, const cCoordinate&) { return 0; }

// The accuracy is kept even with no active sensor, so Accuracy reports what was asked.
i32 cDeviceLocationBase::SetAccuracy(u32 metres) {
  accuracy_ = metres;
  if (HasSensor() && IsInUse()) SensorSetAccuracy(metres);
  return 0;
}

// With keepRunning the sensor stays on, yet the call still answers 0.
i32 cDeviceLocationBase::Stop(bool keepRunning) {
  if (!IsInUse() || !HasSensor()) return rc::kNotOpen;
  if (!keepRunning) SensorStop();
  return 0;
}

// Null becomes IgnorePosition, so SetPosition can always call callback_.function without a check.
i32 cDeviceLocationBase::SetPositionCallback(tPositionFn function, void* context) {
  if (function == nullptr) {
    callback_ = {&IgnorePosition, nullptr};
  } else {
    callback_ = {function, context};
  }
  return 0;
}

i32 cDeviceLocationBase::SetPosition(double latitude, double longitude, double altitude) {
  // A position that is no position must not reach a route being recorded.
  if (!IsUsableDegrees(latitude) || !IsUsableDegrees(longitude)) return rc::kInvalid;
  (void)position_.SetDegrees(latitude, longitude);
  // A non-finite altitude is stored as 0.0 instead of being rejected.
  position_.SetAltitudeMetres(std::isfinite(altitude) ? altitude : 0.0);
  (void)callback_.function(callback_.context, position_);
  return 0;
}

i32 cDeviceLocationBase::OnSensorPosition(double latitude, double longitude) {
  return SetPosition(latitude, longitude, kReportedAltitude);
}
