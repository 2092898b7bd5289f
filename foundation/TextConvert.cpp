#include "foundation/TextConvert.h"

#include "foundation/Modules.h"

GB_MODULE(TextConvert)

namespace {

constexpr const char16_t* kMessages[] = {u"Null buffer", u"Overrun", u"Missing end tag", u"File syntax"};
constexpr sErrorTable kErrors = MakeErrorTable(u"TextConvert", kMessages);

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Markup entities for the characters that would end a text or an attribute value.
struct sEntity {
  char16_t c;
  const char16_t* text;
};
constexpr sEntity kEntities[] = {
    {u'"', u"&quot;"}, {u'&', u"&amp;"}, {u'\'', u"&apos;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"},
};

// Characters that the strict setting writes as percent escapes (besides every control character).
constexpr bool IsStrictEscaped(char16_t c) {
  return c < 32 || c == u' ' || c == u'"' || c == u'&' || c == u'\'' || c == u';' || c == u'<' || c == u'>';
}

constexpr bool IsHighSurrogate(u32 c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(u32 c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The value of one hexadecimal digit, or -1. Lower-case letters are accepted too: other tools write
// them, and reading them by the upper-case arithmetic would silently give wrong characters.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

int LeadingOnes(u8 b) {
  int n = 0;
  while (n < 8 && (b & (0x80 >> n)) != 0) ++n;
  return n;
}

void AppendThreeBytes(std::string& out, u32 c) {
  out.push_back(static_cast<char>(0xE0 | (c >> 12)));
  out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

}  // namespace

const sErrorTable& TextConvertErrors() { return kErrors; }

// ---- output rules -------------------------------------------------------------------------------

void cTextConvertBase::PutChar(char16_t c, int level) {
  const auto escape = [this](char16_t ch) {
    Emit(u'%');
    Emit(static_cast<char16_t>(kHexDigits[(ch >> 4) & 0xF]));
    Emit(static_cast<char16_t>(kHexDigits[ch & 0xF]));
  };
  if (c == u'%') {
    if (percent)
      escape(c);
    else
      Emit(c);
    return;
  }
  if (strict) {
    if (IsStrictEscaped(c)) {
      escape(c);
      return;
    }
    Emit(c);
    return;
  }
  if (c == u'\t' || c == u'\r') {
    Emit(c);
  } else if (c == u'\n') {
    Emit(c);
    const i64 spaces = static_cast<i64>(level > 0 ? level : 0) * (indent_width > 0 ? indent_width : 0);
    for (i64 i = 0; i < spaces; ++i) Emit(u' ');
  } else if (c < 32 && percent) {
    escape(c);
  } else {
    Emit(c);
  }
}

void cTextConvertBase::PutText(std::u16string_view text, int level) {
  for (char16_t c : text) PutChar(c, level);
}

void cTextConvertBase::PutEscaped(std::u16string_view text, int level) {
  for (char16_t c : text) {
    const char16_t* entity = nullptr;
    for (const sEntity& e : kEntities)
      if (e.c == c) entity = e.text;
    if (entity == nullptr) {
      PutChar(c, level);
      continue;
    }
    // Entities go out as they are: their '&' and ';' must not be escaped again.
    for (; *entity; ++entity) Emit(*entity);
  }
}

void cTextConvertBase::PutBytes(std::string_view bytes, int level) {
  for (char ch : bytes) {
    const u8 b = static_cast<u8>(ch);
    if (b >= 128 && percent) {
      Emit(u'%');
      Emit(static_cast<char16_t>(kHexDigits[b >> 4]));
      Emit(static_cast<char16_t>(kHexDigits[b & 0xF]));
    } else {
      PutChar(b, level);
    }
  }
}

// ---- decoding -----------------------------------------------------------------------------------

i32 cTextConvert::DecodeUtf8(std::string_view bytes) {
  i32 result = rc::kOk;
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const u8 lead = static_cast<u8>(bytes[i]);
    const int ones = LeadingOnes(lead);
    if (ones == 0) {
      ++i;
      if (lead == 0) {
        output.push_back(u'?');
        result = rc::kFail;
      } else {
        output.push_back(lead);
      }
      continue;
    }
    // A lone continuation byte or an impossible lead byte: the byte is kept as the Latin-1
    // character of the same value (right for the common case of a Latin-1 text read as UTF-8).
    if (ones == 1 || ones > 4) {
      output.push_back(lead);
      result = rc::kFail;
      ++i;
      continue;
    }
    u32 c = lead & (0x7F >> ones);
    int taken = 0;
    size_t j = i + 1;
    while (taken < ones - 1 && j < n && (static_cast<u8>(bytes[j]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<u8>(bytes[j]) & 0x3F);
      ++taken;
      ++j;
    }
    if (taken != ones - 1) {
      // Truncated sequence: keep the lead byte as Latin-1 and go on with the byte after it, so a
      // following valid character is not swallowed.
      output.push_back(lead);
      result = rc::kFail;
      ++i;
      continue;
    }
    i = j;
    if (c > 0x10FFFF) {
      output.push_back(u'?');
      result = rc::kFail;
    } else if (c >= 0x10000) {
      c -= 0x10000;
      output.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      output.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else if (c == 0) {
      output.push_back(u'?');
      result = rc::kFail;
    } else if (c == 0xFEFF) {
      bom_ = true;
    } else {
      // Surrogates in their 3-byte form (the older encoding of a pair) pass through unit by unit.
      output.push_back(static_cast<char16_t>(c));
    }
  }
  SetCode(result);
  return result;
}

i32 cTextConvert::PercentDecode(std::u16string_view text) {
  i32 result = rc::kOk;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'%') {
      output.push_back(c);
      continue;
    }
    const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      // A cut or foreign escape stays as written, so a literal percent sign is not lost.
      output.push_back(c);
      result = rc::kFail;
      continue;
    }
    output.push_back(static_cast<char16_t>(high * 16 + low));
    i += 2;
  }
  SetCode(result);
  return result;
}

// ---- encoding -----------------------------------------------------------------------------------

void cTextConvertUtf8::EncodeUtf8(std::u16string_view text) {
  // Markup files are nearly all ASCII: runs of it are copied as they are (no surrogate is pending
  // after an ASCII character), the rest goes character by character.
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    while (run < text.size() && text[run] < 0x80) ++run;
    if (run > i) {
      const size_t at = output.size();
      output.resize(at + (run - i));
      for (size_t k = i; k < run; ++k) output[at + (k - i)] = static_cast<char>(text[k]);
      pending_high_ = 0;
      i = run;
      continue;
    }
    Emit(text[i++]);
  }
}

void cTextConvertUtf8::Emit(char16_t c) {
  if (IsLowSurrogate(c) && pending_high_ != 0 && output.size() >= 3) {
    // The high half went out in its 3-byte form; together with this low half it becomes one
    // 4-byte sequence.
    std::string lone;
    AppendThreeBytes(lone, pending_high_);
    if (output.compare(output.size() - 3, 3, lone) == 0) {
      const u32 cp = 0x10000 + ((static_cast<u32>(pending_high_) - 0xD800) << 10) + (c - 0xDC00);
      output.resize(output.size() - 3);
      output.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      output.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      output.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      output.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      pending_high_ = 0;
      return;
    }
  }
  pending_high_ = IsHighSurrogate(c) ? c : 0;
  if (c < 0x80) {
    output.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    output.push_back(static_cast<char>(0xC0 | (c >> 6)));
    output.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    AppendThreeBytes(output, c);
  }
}

// ---- convenience forms --------------------------------------------------------------------------

std::string Utf16ToUtf8(std::u16string_view text) {
  cTextConvertUtf8 conv;
  conv.output.reserve(text.size());
  conv.EncodeUtf8(text);
  return std::move(conv.output);
}

i32 Utf8ToUtf16(std::string_view bytes, std::u16string& out) {
  cTextConvert conv;
  conv.output.reserve(bytes.size());
  const i32 result = conv.DecodeUtf8(bytes);
  out = std::move(conv.output);
  return result;
}

std::u16string PercentEncodeStrict(std::u16string_view text) {
  cTextConvert conv;
  conv.percent = 1;
  conv.strict = 1;
  conv.indent_width = 0;
  conv.PutText(text);
  return std::move(conv.output);
}

i32 PercentDecode(std::u16string_view text, std::u16string& out) {
  cTextConvert conv;
  const i32 result = conv.PercentDecode(text);
  out = std::move(conv.output);
  return result;
}
