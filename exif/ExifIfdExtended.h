#pragma once
// cExifIfdExtended: a numeric value of several elements (or none), held as the bytes read. They
// are written as read; when the output's byte order differs from the file's, each number is
// turned round (a rational's two halves separately), so the array keeps its meaning.
// cExifIfdGpsVersion (GPS tag 0): four bytes, the GPS version (new: 2, 2, 0, 0).
// Owned by its directory. UI thread only.
#include "exif/ExifIfdUnknown.h"

class cExifIfdExtended : public cExifIfdUnknown {
 public:
  explicit cExifIfdExtended(u16 tag);

 protected:
  cExifIfdExtended(u16 tag, u16 type, eEntryKind kind);
};

class cExifIfdGpsVersion : public cExifIfdExtended {
 public:
  explicit cExifIfdGpsVersion(u16 tag = 0);

  // First byte + second byte / 10 (0 without bytes).
  virtual double Version() const;
  i32 GetDouble(double& out) const override;
  // Version() as "%.12g".
  i32 GetText(std::u16string& out) const override;
};
