/*
 * Holds one position as latitude and longitude in radians, altitude in metres and a capture time,
 * and converts to degrees at each public boundary. Text comes in through three readers of
 * different strictness: lenient lon,lat; strict lat,lon; and lon,lat,feet with all three required.
 * All three share one number reader and one separator skipper. The degree and text setters stamp
 * the time, then normalise longitude into [-π, π] and latitude into [-π/2, π/2]. The unset and
 * invalid markers bypass the degree conversions, and IsValid gates normalising, distance and
 * display. Markup round-trips through a "location" child holding degrees, altitude in feet and the
 * time in seconds.
 */
#include "markup/Coordinate.h"

#include <charconv>
#include <cmath>

#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "foundation/SubString.h"
#include "markup/MarkupTag.h"

GB_MODULE(Coordinate)

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

// Both markers lie far outside any real angle, so the converters pass them through exactly, and a
// value read back in degrees still compares equal to kUnset or kInvalid.
bool IsMarker(double v) { return v == cCoordinate::kUnset || v == cCoordinate::kInvalid; }
double ToRadians(double deg) { return IsMarker(deg) ? deg : deg * kPi / 180.0; }
double ToDegrees(double rad) { return IsMarker(rad) ? rad : rad * 180.0 / kPi; }

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

// The C library's decimal conversion at `pos`: skips white space, reads sign, digits, point and
// exponent in the C locale. Answers the characters consumed (0 when no number stands there; then
// `out` is 0).
size_t ReadNumberAt(std::u16string_view text, size_t pos, double& out) {
  out = 0.0;
  size_t i = pos;
  while (i < text.size() && IsSpace(text[i])) ++i;
  // Only ASCII characters that can belong to a decimal number are copied, at most 64, so
  // from_chars can work on narrow characters. The scan stops at the first other character, such as
  // a comma.
  std::string ascii;
  size_t j = i;
  while (j < text.size() && text[j] < 0x80 && ascii.size() < 64) {
    const char c = static_cast<char>(text[j]);
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) break;
    ascii.push_back(c);
    ++j;
  }
  const char* first = ascii.data();
  const char* last = ascii.data() + ascii.size();
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  // from_chars rejects a second sign and "inf"/"nan" text, which strtod would take; neither is a
  // coordinate.
  if (first == last || *first == '+' || *first == '-') return 0;
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc()) return 0;
  out = negative ? -value : value;
  // Counts the skipped white space plus what from_chars consumed. The stripped sign is included
  // because the pointer is measured from the buffer's start: "  -8.5,47" gives 2 + 4 = 6.
  return (i - pos) + static_cast<size_t>(result.ptr - ascii.data());
}

// Skips white space and commas (first only white space when `commas` is false).
size_t Skip(std::u16string_view text, size_t pos, bool commas) {
  while (pos < text.size() && (IsSpace(text[pos]) || (commas && text[pos] == u','))) ++pos;
  return pos;
}

// Strict read: blanks and tabs, then an optional sign and a digit are required.
bool ReadStrict(std::u16string_view text, size_t& pos, double& out) {
  size_t i = pos;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  size_t k = i;
  if (k < text.size() && (text[k] == u'+' || text[k] == u'-')) ++k;
  // Unlike ReadNumberAt, a leading point (".5") or no number at all fails here, so the caller can
  // tell an absent value from zero.
  if (k >= text.size() || text[k] < u'0' || text[k] > u'9') return false;
  const size_t n = ReadNumberAt(text, i, out);
  if (n == 0) return false;
  pos = i + n;
  return true;
}

void AppendNumber(std::u16string& text, const char* format, double value) {
  cCharString s;
  s.AppendFormatted(format, value);
  text += s;
}

}  // namespace

cCoordinate::cCoordinate() { UpdateDebugName(); }

cCoordinate::cCoordinate(double latitudeDeg, double longitudeDeg, double altitudeM)
    : latitude_(ToRadians(latitudeDeg)), longitude_(ToRadians(longitudeDeg)), altitude_(altitudeM) {
  (void)Normalize();
  UpdateDebugName();
}

cCoordinate::cCoordinate(std::u16string_view lonLatText) {
  SetFromLonLatText(lonLatText);
  // SetFromLonLatText stamped the current time; resetting it leaves a position built from text
  // without a valid time, so Less orders it by distance.
  time_.Reset();
  UpdateDebugName();
}

cCoordinate::cCoordinate(const cCoordinate& other)
    : cClassRoot(other),
      latitude_(other.latitude_),
      longitude_(other.longitude_),
      altitude_(other.altitude_),
      time_(other.time_) {
  UpdateDebugName();
}

void cCoordinate::Assign(const cCoordinate& other) {
  latitude_ = other.latitude_;
  longitude_ = other.longitude_;
  altitude_ = other.altitude_;
  time_ = other.time_;
}

i32 cCoordinate::SetDegrees(double latitudeDeg, double longitudeDeg) {
  time_.SetNow();
  latitude_ = ToRadians(latitudeDeg);
  longitude_ = ToRadians(longitudeDeg);
  (void)Normalize();
  // Both values are stored and normalised even when one is kUnset; only the returned code, Ok of
  // whether both differ from kUnset, reflects it.
  return Ok(latitudeDeg != kUnset && longitudeDeg != kUnset);
}

i32 cCoordinate::SetFromLonLatText(std::u16string_view text) {
  time_.SetNow();
  size_t pos = Skip(text, 0, false);
  double lon = 0.0, lat = 0.0;
  // Lenient: a missing number reads as 0, so "8.5" alone gives longitude 8.5 and latitude 0, and
  // "8.5, 47.25, 300" gives longitude 8.5, latitude 47.25 and 300 metres.
  pos += ReadNumberAt(text, pos, lon);
  pos = Skip(text, pos, true);
  pos += ReadNumberAt(text, pos, lat);
  latitude_ = ToRadians(lat);
  longitude_ = ToRadians(lon);
  (void)Normalize();
  altitude_ = 0.0;
  // Altitude is read only when text follows the latitude; without a number there it stays 0.
  if (pos < text.size()) {
    pos = Skip(text, pos, true);
    if (pos < text.size()) {
      double alt = 0.0;
      ReadNumberAt(text, pos, alt);
      altitude_ = alt;
    }
  }
  return 0;
}

i32 cCoordinate::SetFromLatLonText(std::u16string_view text) {
  time_.SetNow();
  size_t pos = Skip(text, 0, false);
  double lat = kUnset, lon = kUnset;
  // A value that fails the strict read becomes kUnset, which ToRadians keeps unchanged; Normalize
  // then fails on the unset position and leaves the markers in place.
  if (!ReadStrict(text, pos, lat)) lat = kUnset;
  pos = Skip(text, pos, true);
  if (!ReadStrict(text, pos, lon)) lon = kUnset;
  latitude_ = ToRadians(lat);
  longitude_ = ToRadians(lon);
  (void)Normalize();
  altitude_ = 0.0;
  if (pos < text.size()) {
    pos = Skip(text, pos, true);
    double alt = 0.0;
    if (ReadStrict(text, pos, alt)) altitude_ = alt;
  }
  return 0;
}

bool cCoordinate::IsSet() const { return latitude_ != kUnset && longitude_ != kUnset; }

// Goes through SetDegrees, so clearing also stamps the current time.
void cCoordinate::Clear() { (void)SetDegrees(kUnset, kUnset); }

bool cCoordinate::IsValid() const { return IsSet() && latitude_ != kInvalid && longitude_ != kInvalid; }

i32 cCoordinate::Normalize() {
  // Markers are never wrapped; a position holding one stays as it is.
  if (!IsValid()) return rc::kFail;
  // A non-finite value would never leave the loops below.
  if (!std::isfinite(latitude_) || !std::isfinite(longitude_)) return rc::kFail;
  // Values beyond a million radians are first reduced with remainder, so the stepping loops run
  // only a few times; 1e6 would otherwise take about 159000 steps.
  if (std::fabs(longitude_) > 1e6) longitude_ = std::remainder(longitude_, kTwoPi);
  while (longitude_ > kPi) longitude_ -= kTwoPi;
  while (longitude_ < -kPi) longitude_ += kTwoPi;
  if (std::fabs(latitude_) > 1e6) latitude_ = std::remainder(latitude_, kTwoPi);
  // Latitude past a pole is reflected back: 100° (1.745 rad) becomes π − 1.745 = 1.396 rad, which
  // is 80°, and −100° becomes −80°. The reflection leaves longitude unchanged.
  while (std::fabs(latitude_) > kHalfPi) {
    if (latitude_ > kHalfPi)
      latitude_ = kPi - latitude_;
    else if (latitude_ < -kHalfPi)
      latitude_ = -latitude_ - kPi;
  }
  return 0;
}

double cCoordinate::LatitudeDegrees() const { return ToDegrees(latitude_); }
double cCoordinate::LongitudeDegrees() const { return ToDegrees(longitude_); }

void cCoordinate::AppendLatitude(std::u16string& text, int decimals) const {
  cCharString s;
  // Decimal places are capped at 99; the value is in degrees.
  s.AppendFixed(decimals > 99 ? 99 : decimals, LatitudeDegrees());
  text += s;
}

void cCoordinate::AppendLongitude(std::u16string& text, int decimals) const {
  cCharString s;
  s.AppendFixed(decimals > 99 ? 99 : decimals, LongitudeDegrees());
  text += s;
}

void cCoordinate::AppendLatLon(std::u16string& text, int decimals) const {
  AppendLatitude(text, decimals);
  text += u", ";
  AppendLongitude(text, decimals);
}

double cCoordinate::DistanceMiles(const cCoordinate& other) const {
  // Either side missing or flagged answers kNoDistance (30000). That is more than the largest
  // haversine result, π × 6378.137 × 0.62137 ≈ 12451 miles, so missing positions count as the
  // farthest.
  if (!IsSet() || !IsValid() || !other.IsSet() || !other.IsValid()) return kNoDistance;
  const double dlat = other.latitude_ - latitude_;
  const double dlon = other.longitude_ - longitude_;
  // Haversine on radians: from 0,0 to 0,1° dlon is 0.017453 and a ≈ 7.615e-5. The central angle
  // 2·asin(√a) ≈ 0.017453 gives 111.32 km, about 69.2 miles.
  const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(latitude_) * std::cos(other.latitude_) * std::sin(dlon / 2) * std::sin(dlon / 2);
  // Rounding can push a hair above 1 for antipodes; asin would answer NaN.
  return 2 * kEarthRadiusKm * std::asin(std::sqrt(std::fmin(1.0, a))) * kMilesPerKm;
}

void cCoordinate::AppendText(std::u16string& text, bool kml) const {
  // An unknown position appends nothing in KML form and a readable phrase otherwise.
  if (!IsValid()) {
    if (!kml) text += u"Unknown location";
    return;
  }
  // KML order is longitude, latitude, then altitude in metres, each with up to 12 significant
  // digits.
  if (kml) {
    AppendNumber(text, "%.12g", LongitudeDegrees());
    text += u",";
    AppendNumber(text, "%.12g", LatitudeDegrees());
    text += u",";
    AppendNumber(text, "%.12g", altitude_);
    return;
  }
  AppendNumber(text, "%.6f", LongitudeDegrees());
  text += u"\u00B0lon, ";
  AppendNumber(text, "%.6f", LatitudeDegrees());
  text += u"\u00B0lat";
}

i32 cCoordinate::WriteMarkup(cMarkupTag* parent) const {
  if (parent == nullptr) return rc::kInvalid;
  // An existing "location" child is reused and cleared, so its earlier attributes and time child
  // do not survive a rewrite.
  cMarkupTag* location = parent->FindOrCreate(u"location");
  if (location->IsNullTag()) return rc::kInvalid;
  location->Clear();
  location->SetName(u"location");
  std::u16string lat, lon, alt;
  AppendNumber(lat, "%.12g", LatitudeDegrees());
  AppendNumber(lon, "%.12g", LongitudeDegrees());
  // Altitude is written in feet although it is held in metres; ReadMarkup converts it back with
  // SetAltitudeFeet.
  AppendNumber(alt, "%.12g", AltitudeFeet());
  location->SetAttribute(u"format", u"deg");
  location->SetAttribute(u"lat", lat);
  location->SetAttribute(u"long", lon);
  location->SetAttribute(u"alt", alt);
  cMarkupTag* time = location->FindOrCreate(cDateTime::kMarkupTag);
  time->SetAttribute(cDateTime::kMarkupFormatAttr, cDateTime::kMarkupFormatSecs);
  time->SetAttribute(cDateTime::kMarkupSecsAttr, time_.SecsText());
  return 0;
}

i32 cCoordinate::ReadMarkup(cMarkupTag* parent) {
  // Clearing first leaves the position unset when the tag lacks lat or long. Clear also stamps the
  // current time, which a stored time replaces below.
  Clear();
  altitude_ = 0.0;
  if (parent == nullptr) return rc::kFail;
  cMarkupTag* location = nullptr;
  if (Failed(parent->FindPath(u"location", location))) return rc::kFail;
  cRetCode result;
  double lat = 0.0, lon = 0.0, alt = 0.0;
  // Both attributes are needed; the result starts from SetDegrees' code, or from a failure when
  // either one is missing.
  if (Succeeded(location->GetAttributeDouble(u"lat", lat)) && Succeeded(location->GetAttributeDouble(u"long", lon)))
    result.SetCode(SetDegrees(lat, lon));
  else
    result.SetCode(rc::kFail);
  if (Succeeded(location->GetAttributeDouble(u"alt", alt))) SetAltitudeFeet(alt);
  cMarkupTag* time = nullptr;
  std::u16string secs;
  // A missing time child or seconds attribute fails the whole read, though the position already
  // read stays in place.
  if (Succeeded(location->FindPath(cDateTime::kMarkupTag, time)) &&
      Succeeded(time->GetAttribute(cDateTime::kMarkupSecsAttr, secs)))
    result.KeepWorst(time_.LoadFromSecsText(secs));
  else
    result.KeepWorst(rc::kFail);
  return result.Code() < 0 ? rc::kFail : 0;
}

i32 cCoordinate::ParseLonLatAltFeet(cSubString& buffer) {
  const std::u16string_view text = buffer.View();
  size_t pos = Skip(text, buffer.Position(), false);
  // Both are unset first, so a parse that stops early leaves the position unset rather than half
  // updated.
  latitude_ = kUnset;
  longitude_ = kUnset;
  double values[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) pos = Skip(text, pos, true);
    const size_t n = ReadNumberAt(text, pos, values[i]);
    if (n == 0) {
      // On failure the buffer stops at the value that was missing, after any separators skipped
      // before it.
      buffer.SetPosition(pos);
      return rc::kFail;
    }
    pos += n;
  }
  buffer.SetPosition(pos);
  // Values arrive as longitude, latitude, feet: "8.5,47.25,1000" gives latitude 47.25, longitude
  // 8.5 and 1000 / 3.28084 ≈ 304.8 metres.
  const i32 result = SetDegrees(values[1], values[0]);
  SetAltitudeFeet(values[2]);
  return result;
}

i32 cCoordinate::ParseLonLatAltFeetText(std::u16string_view text) {
  cSubString buffer(text);
  return ParseLonLatAltFeet(buffer);
}

bool cCoordinate::Equals(const cCoordinate& other) const {
  // Exact comparison with the time's seconds included, so two readings of the same place at
  // different times differ.
  return latitude_ == other.latitude_ && longitude_ == other.longitude_ && altitude_ == other.altitude_ &&
         time_.Seconds() == other.time_.Seconds();
}

bool cCoordinate::IsNear(double latitudeDeg, double longitudeDeg) const {
  // The tolerance is 1e-8 in the units compared: degrees here, and feet for the altitude in the
  // overload below.
  return std::fabs(LatitudeDegrees() - latitudeDeg) < kNearTolerance &&
         std::fabs(LongitudeDegrees() - longitudeDeg) < kNearTolerance;
}

bool cCoordinate::IsNear(double latitudeDeg, double longitudeDeg, double altitudeFeet) const {
  return IsNear(latitudeDeg, longitudeDeg) && std::fabs(AltitudeFeet() - altitudeFeet) < kNearTolerance;
}

bool cCoordinate::Less(const cCoordinate& other) const {
  // Falls back to distance from latitude 0, longitude 0 when either time is invalid; missing
  // positions get kNoDistance and sort last.
  if (time_.IsValid() && other.time_.IsValid()) return time_.IsBefore(other.time_);
  const cCoordinate origin(0.0, 0.0);
  return DistanceMiles(origin) < other.DistanceMiles(origin);
}
