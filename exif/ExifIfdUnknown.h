#pragma once
// cExifIfdUnknown: an entry held as the bytes of its value (type undefined, or any value the
// program does not interpret), written back as read: inside the record up to 4 bytes, else out of
// line. Its sub-kinds:
// - cExifIfdComment (UserComment 0x9286): a character-code prefix and the text; the program keeps
//   its own photo document here. SetBytes stores "ASCII", three zero bytes and the given bytes.
// - cExifIfdThumbnail (JPEGInterchangeFormat 0x0201, and StripOffsets 0x0111 of a one-strip
//   thumbnail): the IFD1 thumbnail's bytes, written out of line with a record that points at them
//   (type u32, count 1).
// (cExifIfdExtended, cExifIfdGpsVersion: ExifIfdExtended.h.)
// Owned by its directory. UI thread only.
#include "exif/ExifIfdValue.h"

class cExifIfdUnknown : public cExifIfdValue {
 public:
  explicit cExifIfdUnknown(u16 tag);

  // A copy of the count x element-size bytes at the value.
  i32 Decode(const u8* bytes) override;
  // Up to 4 bytes that all print (32..126) as characters; otherwise the value-or-offset field.
  i32 GetText(std::u16string& out) const override;
  std::span<const u8> RawBytes() const override { return Kept(); }
  // Own bytes: an entry's value is its data.
  const u8* Data() const override { return Kept().data(); }
  u32 DataSize() const override { return static_cast<u32>(Kept().size()); }
  i32 FreeBody() override;
  // New bytes (in the current byte order); the count follows. A size that is not a whole number of
  // elements, or a null pointer, answers 0x80000000.
  i32 SetBytes(const u8* bytes, u32 count) override;

 protected:
  cExifIfdUnknown(u16 tag, u16 type, eEntryKind kind);
  std::vector<u8> ValueBytes(bool little) const override { return KeptBytes(little); }
  // The count follows the bytes (a whole number of elements).
  void PrepareLayout() override;
  // Replaces the bytes (in the current byte order).
  void StoreBytes(const u8* bytes, u32 count);
};

class cExifIfdComment : public cExifIfdUnknown {
 public:
  // The character-code prefix of a text in the UserComment.
  static constexpr u8 kAsciiCode[8] = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};

  explicit cExifIfdComment(u16 tag = 0x9286);

  // The text after the character-code prefix: UTF-16 in the entry's byte order for "UNICODE",
  // else UTF-8 (which covers ASCII and what the program stores); trailing zeros and spaces, which
  // cameras pad the field with, are dropped. Empty without a prefix.
  i32 GetText(std::u16string& out) const override;

  // Type undefined; the bytes become "ASCII", three zero bytes and the n bytes; count n + 8.
  // A null pointer answers 0x80000000.
  i32 SetBytes(const u8* bytes, u32 count) override;
};

class cExifIfdThumbnail : public cExifIfdUnknown {
 public:
  explicit cExifIfdThumbnail(u16 tag = 0x0201);

  // The bytes from the TIFF header + the entry's offset to the end of the segment body (none when
  // the offset lies beyond it); type undefined, count = the bytes copied.
  i32 Decode(const u8* bytes) override;
  // Once the directory is complete, the copy is cut to the thumbnail's length (entry 0x0202, for a
  // strip 0x0117) when
  // that is shorter, so the bytes that followed the thumbnail in the body are not duplicated.
  i32 CheckAfterRead() override;
  // Tag, type u32, count 1 and the offset at which the bytes are written (the offset read when
  // there are none).
  i32 WriteEntry(cBinaryFileBase& file) override;
  // The thumbnail's offset from the TIFF header as the file gave it.
  u32 OffsetAsRead() const { return offset_as_read_; }

 private:
  u32 offset_as_read_ = 0;
};
