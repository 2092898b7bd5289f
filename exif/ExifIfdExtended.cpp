/*
 * Constructors for multi-element numeric entries and for the GPS version entry. The GPS version
 * entry's number is worked out from its kept bytes.
 */
#include "exif/ExifIfdExtended.h"

#include "foundation/Modules.h"

GB_MODULE(ExifIfdExtended)
GB_MODULE(ExifIfdGpsVersion)

cExifIfdExtended::cExifIfdExtended(u16 tag) : cExifIfdExtended(tag, 7, eEntryKind::kExtended) {}

cExifIfdExtended::cExifIfdExtended(u16 tag, u16 type, eEntryKind kind) : cExifIfdUnknown(tag, type, kind) {
  UpdateDebugName();
}

cExifIfdGpsVersion::cExifIfdGpsVersion(u16 tag) : cExifIfdExtended(tag, 1, eEntryKind::kGpsVersion) {
  const u8 version[] = {2, 2, 0, 0};
  StoreBytes(version, 4);
  UpdateDebugName();
}

double cExifIfdGpsVersion::Version() const {
  const std::vector<u8>& b = Kept();
  if (b.empty()) return 0;
  // Example: bytes 2, 3, 0, 0 give 2.3; a single byte 2 gives 2.0.
  return b[0] + (b.size() > 1 ? b[1] / 10.0 : 0.0);
}

i32 cExifIfdGpsVersion::GetDouble(double& out) const {
  out = Version();
  return 0;
}

i32 cExifIfdGpsVersion::GetText(std::u16string& out) const {
  out = NumberText12g(Version());
  return 0;
}
