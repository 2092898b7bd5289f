#pragma once
// cExifIfdString: a text entry (type ascii), held as wide characters. The file's bytes are kept
// until the text is changed, so an unchanged text is written back byte for byte (its count, its
// padding, bytes that are not UTF-8); a changed text is written as UTF-8 with a terminating zero
// (inside the record when it fits 4 bytes, else out of line).
// Owned by its directory. UI thread only.
#include <string>

#include "exif/ExifIfdValue.h"

class cExifIfdString : public cExifIfdValue {
 public:
  explicit cExifIfdString(u16 tag);

  const std::u16string& Text() const { return text_; }

  // The text at the value: at most `count` bytes, up to the first zero byte, decoded from UTF-8.
  i32 Decode(const u8* bytes) override;
  i32 GetText(std::u16string& out) const override;
  // The bytes the entry writes (the text as UTF-8 with its terminating zero when changed).
  std::span<const u8> RawBytes() const override;
  // 8-bit text is UTF-8.
  i32 SetText(const char* text) override;
  i32 SetText(const std::u16string& text) override;
  // The bytes up to the first zero (at most `count`) as UTF-8 text.
  i32 SetBytes(const u8* bytes, u32 count) override;

 protected:
  cExifIfdString(u16 tag, u16 type, eEntryKind kind);
  std::vector<u8> ValueBytes(bool little) const override;
  void PrepareLayout() override;
  // Stores a new text: the kept bytes are dropped.
  void StoreText(std::u16string text);
  // The text in file form for a changed value (UTF-8 and a zero byte).
  virtual std::vector<u8> EncodeText() const;

 private:
  std::u16string text_;
  std::vector<u8> encoded_;  // EncodeText() of the last change
};
