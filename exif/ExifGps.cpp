/*
 * Writes and reads a signed GPS latitude or longitude as the EXIF pair of an unsigned magnitude
 * entry and a reference-letter entry. Setting works on a GPS pointer node whose two entries
 * already exist: the value is wrapped into [-180, 180], its magnitude goes into the value entry
 * and its sign picks the letter. Reading starts at a document or APP1 node, finds the GPS pointer
 * (0x8825), refuses a void GPSStatus, then combines the value with an upper-cased reference
 * letter. The plain-double readers and GpsToCoordinate fall back to kGpsUnset when reading fails.
 */
#include "exif/ExifGps.h"

#include <cmath>

#include "exif/ExifIfd.h"
#include "foundation/Modules.h"
#include "markup/Coordinate.h"

GB_MODULE(ExifGps)

namespace {

constexpr u16 kGpsStatusTag = 0x0009;

// x brought into [-180, 180] by whole turns.
double IntoHalfTurn(double x) {
  x = std::fmod(x, 360.0);
  if (x > 180.0) x -= 360.0;
  if (x < -180.0) x += 360.0;
  return x;
}

i32 SetCoordinate(cExifBase& gps, double x, u16 valueTag, u16 refTag, const char* negative, const char* positive) {
  // NaN or infinity is refused before any entry is looked up, so nothing is changed.
  if (!std::isfinite(x)) return rc::kFail;
  x = IntoHalfTurn(x);
  cExifBase* value = nullptr;
  cExifBase* ref = nullptr;
  const i32 found_value = gps.Find(exifkind::Entry(valueTag), value);
  const i32 found_ref = gps.Find(exifkind::Entry(refTag), ref);
  // Both lookups happen before either write, so a missing letter entry also leaves the value entry
  // untouched.
  if (found_value < 0 || found_ref < 0) return rc::kFail;
  // Only the letter carries the sign: -33.5 writes 33.5 into the value entry and the negative
  // letter into the reference entry.
  GB_RETURN_IF_FAILED(value->SetDouble(std::fabs(x)));
  return ref->SetText(x < 0 ? negative : positive);
}

i32 ReadCoordinate(const cExifBase& node, double& out, u16 valueTag, u16 refTag, char16_t negative, char16_t positive) {
  // Set first so that every failure path below leaves the unset marker in out.
  out = kGpsUnset;
  cExifBase* gps = nullptr;
  cExifBase* value = nullptr;
  cExifBase* ref = nullptr;
  GB_RETURN_IF_FAILED(node.FindById(exifkind::Entry(0x8825), gps));
  // A receiver that had no fix says so ("V", measurement void): whatever else the directory holds
  // is no position.
  cExifBase* status = nullptr;
  std::u16string text;
  if (gps->FindById(exifkind::Entry(kGpsStatusTag), status) == 0 && status->GetText(text) >= 0 && !text.empty() &&
      (text[0] == u'V' || text[0] == u'v'))
    return rc::kFail;
  GB_RETURN_IF_FAILED(gps->FindById(exifkind::Entry(valueTag), value));
  const auto* entry = dynamic_cast<const cExifIfd*>(value);
  // An entry with no elements counts as no position.
  if (entry == nullptr || entry->Count() == 0) return rc::kFail;
  double v = 0;
  GB_RETURN_IF_FAILED(value->GetDouble(v));
  if (!std::isfinite(v)) return rc::kFail;
  // Without its reference letter a value has no side of the equator or meridian.
  GB_RETURN_IF_FAILED(gps->FindById(exifkind::Entry(refTag), ref));
  std::u16string letter;
  if (ref->GetText(letter) < 0 || letter.empty()) return rc::kFail;
  // A lower-case letter is shifted to upper case by subtracting 32, so 's' matches 'S'.
  const char16_t side = letter[0] >= u'a' && letter[0] <= u'z' ? static_cast<char16_t>(letter[0] - 32) : letter[0];
  if (side != negative && side != positive) return rc::kFail;
  // Example: value 33.5 with reference 'S' gives -33.5.
  out = side == negative ? -v : v;
  return 0;
}

}  // namespace

i32 GpsPointerSetLatitude(cExifBase& gps, double x) { return SetCoordinate(gps, x, 2, 1, "S", "N"); }
i32 GpsPointerSetLongitude(cExifBase& gps, double x) { return SetCoordinate(gps, x, 4, 3, "W", "E"); }
i32 GpsPointerSetPosition(cExifBase& gps, double latitude, double longitude) {
  // This is a bitwise OR rather than ||, so both setters always run, and the high failure bit is
  // set when either of them failed.
  return GpsPointerSetLatitude(gps, latitude) | GpsPointerSetLongitude(gps, longitude);
}

i32 GpsLatitude(const cExifBase& node, double& out) { return ReadCoordinate(node, out, 2, 1, u'S', u'N'); }
i32 GpsLongitude(const cExifBase& node, double& out) { return ReadCoordinate(node, out, 4, 3, u'W', u'E'); }

double GpsLatitude(const cExifBase& node) {
  double out = kGpsUnset;
  // The code is dropped, and out is only assigned on success, so a failure leaves kGpsUnset.
  GpsLatitude(node, out);
  return out;
}

double GpsLongitude(const cExifBase& node) {
  double out = kGpsUnset;
  GpsLongitude(node, out);
  return out;
}

i32 GpsToCoordinate(const cExifBase& node, cCoordinate& coordinate) {
  // A missing coordinate reaches SetDegrees as kGpsUnset, so SetDegrees decides how the marker is
  // treated.
  return coordinate.SetDegrees(GpsLatitude(node), GpsLongitude(node));
}
