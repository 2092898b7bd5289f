#pragma once
// cExifIfdValue: the common part of the entry kinds that hold a value of their own (numbers,
// rationals, texts, byte blocks). It knows which kind the factory chose (for the kind's default
// name and label pattern), keeps the value's bytes exactly as they were in the file together with
// the byte order they were read in, and lays out and writes whatever bytes the kind produces:
// inside the record when they fit 4 bytes, else out of line through cExifIfd::PlaceValue (padded
// to an even length, values start at even offsets) and written at the position CheckWritePosition
// brings the file to. A value that was never changed is written back from the kept bytes, so reading and
// writing a file loses nothing the program does not understand (each element is turned round when
// the output's byte order differs from the file's).
// Owned by its directory. UI thread only.
#include <vector>

#include "exif/ExifIfd.h"
#include "exif/ExifIfdFactory.h"

struct sErrorTable;

class cExifIfdValue : public cExifIfd {
 public:
  cExifIfdValue(u16 tag, u16 type, eEntryKind kind);

  eEntryKind Kind() const { return kind_; }
  // The dictionary name, else the kind's default name.
  const char16_t* ClassName() const override;
  // The dictionary name, else the kind's label pattern ("TagUnknown" count "_0x" tag, ...).
  i32 GetName(std::u16string& out) const override;

  // The kind's bytes: out of line above 4 bytes (an odd size padded by one zero byte).
  i32 Layout(i32& running) override;
  // The out-of-line bytes (and the padding byte) at the offset Layout gave; nothing for a value
  // that sits in the record.
  i32 Write(cBinaryFileBase& file) override;

  // The value was read from a file and has not been changed since: it is written back as read.
  bool HasKeptBytes() const { return has_kept_; }
  // The value in file form in the order `little`, exactly ValueSize() bytes, after the type and
  // count have been set for it (as the coming layout would).
  std::vector<u8> EncodeValue(bool little);

 protected:
  // The value's bytes in file form in the order `little`; their number is ValueSize().
  virtual std::vector<u8> ValueBytes(bool little) const = 0;
  // Sets type and count for the coming layout (a changed value may change its size). Default none.
  virtual void PrepareLayout() {}
  // Bytes per number inside an element, for turning kept bytes round. Default: the type's.
  virtual u32 SwapUnit() const { return TypeSwapUnit(Type()); }
  void FieldBytes(u8 out[4], bool little) const override;

  // The common decode, then the value's location (DecodeEntryHeader against the parent
  // directory); the value's bytes are kept. Answers the common decode's count or 0x80000000.
  i32 DecodeHeader(const u8* bytes, sEntryHeader& header);
  // The kept bytes in the order `little`.
  std::vector<u8> KeptBytes(bool little) const;
  const std::vector<u8>& Kept() const { return kept_; }
  bool KeptLittle() const { return kept_little_; }
  void Keep(const u8* bytes, u32 size, bool little);
  // Forgets the kept bytes: from now on the kind encodes its value afresh.
  void DropKept();

 private:
  eEntryKind kind_;
  std::vector<u8> kept_;
  bool kept_little_ = true;
  bool has_kept_ = false;
  bool padded_ = false;
};

// The "%.12g" text of a number, in the C locale.
std::u16string NumberText12g(double value);
