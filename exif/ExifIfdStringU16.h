#pragma once
// cExifIfdStringU16: a Windows text tag (0x9C9B to 0x9C9F: title, comment, author, tags, subject):
// zero-terminated UTF-16 in little-endian order whatever the file's byte order, stored as type u8
// so that the count is a number of bytes. A changed text is written as its characters and two
// zero bytes (count = 2 x characters + 2); an unchanged one as it was read.
// Owned by its directory. UI thread only.
#include "exif/ExifIfdString.h"

class cExifIfdStringU16 : public cExifIfdString {
 public:
  explicit cExifIfdStringU16(u16 tag);

  // At most `count` bytes, up to the first zero character.
  i32 Decode(const u8* bytes) override;
  // The bytes up to the first zero character as UTF-16 little-endian text.
  i32 SetBytes(const u8* bytes, u32 count) override;

 protected:
  std::vector<u8> EncodeText() const override;
  void PrepareLayout() override;
  // The characters are little-endian in every file: never turned round.
  u32 SwapUnit() const override { return 1; }
};
