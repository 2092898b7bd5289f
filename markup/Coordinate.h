#pragma once
// cCoordinate: the one value type for a place on Earth (a photo's GPS position, a marker, a track
// point, a sieve centre, a quest location): latitude and longitude in radians, altitude in metres
// and the time the position was taken. Missing values are marked by -999999.0 (unset) or +999999.0
// (invalid); the markers pass through every conversion unchanged. Copied by value; every owner
// embeds its own instance. Not thread-safe.
// It lives in markup, below the devices (location) and the EXIF engine (GPS entries) that carry
// positions, because it reads and writes itself as markup tags.
#include <string>
#include <string_view>

#include "foundation/ClassRoot.h"
#include "foundation/DateTime.h"

class cMarkupTag;
class cSubString;

class cCoordinate : public cClassRoot {
 public:
  static constexpr double kUnset = -999999.0;
  static constexpr double kInvalid = 999999.0;
  static constexpr double kEarthRadiusKm = 6378.137;
  static constexpr double kMilesPerKm = 0.62137;
  static constexpr double kFeetPerMetre = 3.28084;
  static constexpr double kNoDistance = 30000.0;
  static constexpr double kNearTolerance = 1e-8;

  // Latitude 0, longitude 0, altitude 0, time not valid: a valid position. Owners that need an
  // empty position call Clear.
  cCoordinate();
  // Degrees and metres; normalised; time not valid.
  cCoordinate(double latitudeDeg, double longitudeDeg, double altitudeM = 0.0);
  // KML order text "lon,lat[,alt]"; time not valid.
  explicit cCoordinate(std::u16string_view lonLatText);
  cCoordinate(const cCoordinate& other);
  cCoordinate& operator=(const cCoordinate& other) {
    Assign(other);
    return *this;
  }
  ~cCoordinate() override = default;

  const char16_t* ClassName() const override { return u"Coordinate"; }

  virtual void Assign(const cCoordinate& other);
  // Stamps the time, stores both values (converted), normalises. Fails when either is unset.
  virtual i32 SetDegrees(double latitudeDeg, double longitudeDeg);
  virtual i32 SetFromLonLatText(std::u16string_view text);
  virtual i32 SetFromLatLonText(std::u16string_view text);
  virtual bool IsSet() const;
  virtual void Clear();
  virtual bool IsValid() const;
  virtual i32 Normalize();
  virtual double LatitudeDegrees() const;
  virtual double LongitudeDegrees() const;
  virtual void AppendLatitude(std::u16string& text, int decimals) const;
  virtual void AppendLongitude(std::u16string& text, int decimals) const;
  virtual void AppendLatLon(std::u16string& text, int decimals) const;
  // Haversine distance in miles; 30000 when either position is missing.
  virtual double DistanceMiles(const cCoordinate& other) const;
  virtual void SetAltitudeMetres(double metres) { altitude_ = metres; }
  virtual double AltitudeMetres() const { return altitude_; }
  virtual void SetAltitudeFeet(double feet) { altitude_ = feet / kFeetPerMetre; }
  virtual double AltitudeFeet() const { return altitude_ * kFeetPerMetre; }
  virtual void SetTime(const cDateTime& time) { time_ = time; }
  virtual i32 SetTimeSeconds(i64 seconds) { return time_.SetSeconds(seconds); }
  virtual const cDateTime& Time() const { return time_; }
  // Display form "8.500000°lon, 47.250000°lat" or "Unknown location"; KML form "lon,lat,alt".
  virtual void AppendText(std::u16string& text, bool kml) const;
  virtual i32 ReadMarkup(cMarkupTag* parent);
  virtual i32 WriteMarkup(cMarkupTag* parent) const;
  // Longitude, latitude and altitude in feet, all three required.
  virtual i32 ParseLonLatAltFeet(cSubString& buffer);
  virtual i32 ParseLonLatAltFeetText(std::u16string_view text);
  virtual bool Equals(const cCoordinate& other) const;
  virtual bool IsNear(double latitudeDeg, double longitudeDeg) const;
  virtual bool IsNear(double latitudeDeg, double longitudeDeg, double altitudeFeet) const;
  // Earlier time first when both times are valid, else nearer to 0,0 first.
  virtual bool Less(const cCoordinate& other) const;

  bool operator==(const cCoordinate& other) const { return Equals(other); }
  bool operator<(const cCoordinate& other) const { return Less(other); }

  double LatitudeRadians() const { return latitude_; }

 private:
  double latitude_ = 0.0;
  double longitude_ = 0.0;
  double altitude_ = 0.0;
  cDateTime time_;
};
