#pragma once
// Character sinks: decode UTF-8, encode UTF-8, escape text for markup, percent-encode and decode.
// Settings: percent flag (1 after construction), strict flag (0), indent width (2).
// UTF-8 output writes characters outside the BMP (surrogate pairs) as one 4-byte sequence; input
// accepts both the 4-byte form and the older 3-bytes-per-surrogate form.
#include <string>
#include <string_view>

#include "foundation/ClassRoot.h"
#include "foundation/ErrorMsg.h"

class cTextConvertBase : public cClassRoot {
 public:
  cTextConvertBase() { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"TextConvertBase"; }

  u8 percent = 1;
  u8 strict = 0;
  i32 indent_width = 2;

  // Writes one character by the output rules; `level` is the indentation level after a line feed.
  void PutChar(char16_t c, int level = 0);
  // Writes text by the output rules.
  void PutText(std::u16string_view text, int level = 0);
  // Markup escaping (quotes, ampersand, angle brackets as entities) plus the output rules.
  void PutEscaped(std::u16string_view text, int level = 0);
  // Writes bytes (one character each) by the output rules; bytes of 128 and above become percent
  // escapes when the percent flag is set.
  void PutBytes(std::string_view bytes, int level = 0);

 protected:
  virtual void Emit(char16_t c) = 0;
};

class cTextConvert : public cTextConvertBase {
 public:
  cTextConvert() { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"TextConvert"; }

  // Decodes UTF-8 bytes and appends to the output; 0, or 0x80000000 on malformed input.
  i32 DecodeUtf8(std::string_view bytes);
  // Percent-decodes `text` and appends to the output; 0, or 0x80000000 for a cut escape.
  i32 PercentDecode(std::u16string_view text);
  bool HadByteOrderMark() const { return bom_; }
  // Empties the output and forgets the byte-order mark; the settings stay.
  void Reset() {
    output.clear();
    bom_ = false;
  }

  std::u16string output;

 protected:
  void Emit(char16_t c) override { output.push_back(c); }

 private:
  bool bom_ = false;
};

class cTextConvertUtf8 : public cTextConvertBase {
 public:
  cTextConvertUtf8() { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"TextConvertUtf8"; }

  // Encodes text as UTF-8 (no escaping) and appends to the output. A surrogate pair becomes one
  // 4-byte sequence, even when its halves arrive in separate calls; a lone surrogate keeps its
  // 3-byte form so that nothing is lost.
  void EncodeUtf8(std::u16string_view text);

  std::string output;

 protected:
  void Emit(char16_t c) override;

 private:
  char16_t pending_high_ = 0;
};

// The module's error table ("TextConvert") and the indices into it.
enum eTextConvertError : u32 { kTextNullBuffer = 0, kTextOverrun = 1, kTextMissingEndTag = 2, kTextFileSyntax = 3 };
const sErrorTable& TextConvertErrors();

// Convenience forms.
std::string Utf16ToUtf8(std::u16string_view text);
// Returns 0 or 0x80000000 (malformed input, decoded as far as possible).
i32 Utf8ToUtf16(std::string_view bytes, std::u16string& out);
// Strict percent-encoding (percent and strict flags on, indent 0) and decoding.
std::u16string PercentEncodeStrict(std::u16string_view text);
i32 PercentDecode(std::u16string_view text, std::u16string& out);
