#pragma once
// cDeviceLocationBase: the location device: the device's current position (a cCoordinate that
// starts at the program's home position), the accuracy wanted from a sensor, and the position
// callback through which a new position reaches its listener (the controller, which adds it to a
// route being recorded). Positions come from a location sensor when the platform has one, and from
// the main map's click through SetPosition. The base has no sensor.
//
// The controller creates the program's location device; Location() answers the newest one alive
// (a base object while there is none). The device does not own its callback's context. UI thread
// only; a sensor's reports arrive through the toolkit's event dispatch on that thread.
#include "devices/DeviceBase.h"
#include "markup/Coordinate.h"

// Called with the context first and the device's new position.
using tPositionFn = i32 (*)(void* context, const cCoordinate& position);

class cDeviceLocationBase : public cDeviceBase {
 public:
  static constexpr u32 kClassId = 0x30e800;
  // The program's home position (degrees): the device's first position and the map's home.
  static constexpr double kHomeLatitude = 47.25;
  static constexpr double kHomeLongitude = 8.5;
  static constexpr u32 kDefaultAccuracy = 3;
  // The altitude (metres) given to positions that arrive without one (sensor reports, map clicks).
  static constexpr double kReportedAltitude = 150.0;

  cDeviceLocationBase();
  ~cDeviceLocationBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"LocationBase"; }

  // Stores the accuracy (metres) and passes it to an active sensor. Answers 0.
  virtual i32 SetAccuracy(u32 metres);
  u32 Accuracy() const { return accuracy_; }
  // 0xa00000e0 when the device is not in use or has no sensor; otherwise stops the sensor unless
  // `keepRunning`, and answers 0.
  virtual i32 Stop(bool keepRunning);
  // A null function restores the default callback, which does nothing and answers 0.
  i32 SetPositionCallback(tPositionFn function, void* context);
  // Stores the position (degrees, metres), marks it valid and calls the position callback with it.
  // Answers 0; 0x900000e3 for a latitude or longitude that is no number or is the unset or invalid
  // marker (the stored position and the callback are then left alone).
  i32 SetPosition(double latitude, double longitude, double altitude);
  const cCoordinate& Position() const { return position_; }

 protected:
  friend cDeviceLocationBase& Location();
  struct sFallbackTag {};
  explicit cDeviceLocationBase(sFallbackTag);
  // Whether a sensor exists (the base has none), and the sensor's operations.
  virtual bool HasSensor() const { return false; }
  virtual void SensorSetAccuracy(u32 /*metres*/) {}
  virtual void SensorStop() {}
  // A sensor reported a new position: it becomes the device's position at kReportedAltitude.
  i32 OnSensorPosition(double latitude, double longitude);

 private:
  static i32 IgnorePosition(void* context, const cCoordinate& position);

  bool in_slot_;
  cCoordinate position_;
  u32 accuracy_ = kDefaultAccuracy;
  sCallback<tPositionFn> callback_;
};

// The location device; never null.
cDeviceLocationBase& Location();
