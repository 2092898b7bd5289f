#pragma once
// The GPS position inside EXIF data: the setters of a GPS sub-directory pointer (reference letter
// and three-rational coordinate) and the readers that find a signed latitude or longitude below a
// document or an APP1 segment. The APP1 segment's own GPS setters, which create or repair the GPS
// sub-directory, are in ExifApp1.h.
// Free functions over nodes the caller owns. UI thread only.
#include "exif/ExifBase.h"

class cCoordinate;

// The unset marker of a coordinate (as cCoordinate uses it).
constexpr double kGpsUnset = -999999.0;

// On a GPS pointer (tag 0x8825): x is brought into [-180, 180]; |x| goes into the entry with tag 2
// (SetDouble) and "S" or "N" into tag 1 (SetText). Both entries must exist: otherwise nothing is
// changed and the answer is 0x80000000 (nothing is created). A value that is not a finite number
// answers 0x80000000.
i32 GpsPointerSetLatitude(cExifBase& gps, double x);
// The same with tags 4 and 3 and the letters "W" (negative) and "E".
i32 GpsPointerSetLongitude(cExifBase& gps, double x);
// Both; the OR of the two codes.
i32 GpsPointerSetPosition(cExifBase& gps, double latitude, double longitude);

// The signed latitude below `node` (a document or an APP1 segment): the GPS pointer's tag 2
// negated for the reference "S". `out` is kGpsUnset, and the answer 0x80000000, when there is no
// usable position: no value, an empty or unspecified one (0/0), a reference that is missing or no
// "N"/"S", or a GPSStatus "V" (the receiver had no fix).
i32 GpsLatitude(const cExifBase& node, double& out);
i32 GpsLongitude(const cExifBase& node, double& out);
// The same without a code.
double GpsLatitude(const cExifBase& node);
double GpsLongitude(const cExifBase& node);
// SetDegrees(GpsLatitude(node), GpsLongitude(node)) on `coordinate`; answers its code.
i32 GpsToCoordinate(const cExifBase& node, cCoordinate& coordinate);
