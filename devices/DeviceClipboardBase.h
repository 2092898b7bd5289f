#pragma once
// cDeviceClipboardBase: the clipboard device. Text is collected in one pending buffer (Append) and
// put on the clipboard in one go (Flush), so a caller can build a long text piece by piece. The
// base has no clipboard: Append keeps the text but answers 0x80000000, Flush only empties the
// buffer, GetText and HasText answer 0x80000000. The toolkit layer (devices/qt/DeviceClipboard)
// overrides the clipboard access.
//
// One object is created by static initialisation; Clipboard() answers it (a base object while
// there is none). The pending buffer is shared by all clipboard objects. UI thread only.
#include <sstream>
#include <string>
#include <string_view>

#include "devices/DeviceBase.h"

class cDeviceClipboardBase : public cDeviceBase {
 public:
  static constexpr u32 kClassId = 0x30c800;

  cDeviceClipboardBase();
  ~cDeviceClipboardBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ClipboardBase"; }

  // Appends to the pending buffer; 0 when there is a clipboard to flush it to, else 0x80000000.
  virtual i32 Append(std::u16string_view text);
  i32 Append(const char16_t* text, size_t length);
  i32 Append(const std::basic_ostringstream<char16_t>& stream);
  // Puts the pending text on the clipboard when there is one, then empties the buffer. Answers 0.
  virtual i32 Flush();
  // Append, then Flush: 0, or Append's failure.
  i32 SetText(std::u16string_view text);
  // Empties `out`; when the clipboard holds text, copies it: 0, else 0x80000000 (also when it holds
  // only an image).
  virtual i32 GetText(std::u16string& out);
  // The length of the clipboard's text, or 0x80000000 when it holds none.
  virtual i32 HasText();
  // The text collected since the last Flush.
  static const std::u16string& Pending();

 protected:
  friend cDeviceClipboardBase& Clipboard();
  struct sFallbackTag {};
  explicit cDeviceClipboardBase(sFallbackTag);
  // Whether a clipboard is there to receive text; the base has none.
  virtual bool HasClipboard() const { return false; }
  // Replaces the clipboard's content by `text`: 0, or 0x80000000.
  virtual i32 PutText(const std::u16string& text);

 private:
  bool in_slot_;
};

// The clipboard device; never null.
cDeviceClipboardBase& Clipboard();
