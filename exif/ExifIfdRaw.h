#pragma once
// cExifIfdRaw: an entry held as the bytes of its value, as they were in the file, together with
// its type and count, and written back unchanged. It stands for every entry kind that has no class
// of its own yet and remembers which kind the factory chose (for its name and label). When the tree
// is written in the other byte order than it was read in, each number inside the value is turned
// round (two 32-bit halves of a rational separately), so the value keeps its meaning.
// Owned by its directory. UI thread only.
#include <vector>

#include "exif/ExifIfd.h"
#include "exif/ExifIfdFactory.h"

class cExifIfdRaw : public cExifIfd {
 public:
  cExifIfdRaw(u16 tag, eEntryKind kind);

  eEntryKind Kind() const { return kind_; }
  // The dictionary name, else the chosen kind's default name.
  const char16_t* ClassName() const override;
  // The dictionary name, else the kind's label pattern ("TagUnknown" count "_0x" tag, ...).
  i32 GetName(std::u16string& out) const override;

  // The common decode, then a copy of the value's count x element-size bytes.
  i32 Decode(const u8* bytes) override;
  // Own bytes: an entry's value is its data.
  const u8* Data() const override { return bytes_.data(); }
  u32 DataSize() const override { return static_cast<u32>(bytes_.size()); }
  std::span<const u8> RawBytes() const override { return bytes_; }

  // A single integer element: its value (sign-extended for the signed types); otherwise the field.
  i32 GetInt(i32& out) const override;
  // Up to 4 printable bytes (32..126) as characters; otherwise the default.
  i32 GetText(std::u16string& out) const override;
  // New bytes in the current byte order; the count follows (a size that is no whole number of
  // elements answers 0x80000000).
  i32 SetBytes(const u8* bytes, u32 count) override;
  i32 FreeBody() override;

  // Out of line above 4 bytes, padded to an even length; else inside the record.
  i32 Layout(i32& running) override;
  // The out-of-line bytes (and the padding byte) at the offset Layout gave.
  i32 Write(cBinaryFileBase& file) override;

 protected:
  void FieldBytes(u8 out[4], bool little) const override;

 private:
  // The value's bytes in the order `little`.
  std::vector<u8> BytesInOrder(bool little) const;

  eEntryKind kind_;
  std::vector<u8> bytes_;
  bool bytes_little_;
};
