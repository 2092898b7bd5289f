#pragma once
// cDeviceClipboard: the clipboard device over QClipboard. Text only: an image on the clipboard
// is no text (GetText answers 0x80000000). It also becomes the writer through which markup trees
// copy themselves to the clipboard.
//
// One object is created by static initialisation; the clipboard is reached only while a
// QGuiApplication exists (before and after, the base's answers hold). UI thread only.
#include "devices/DeviceClipboardBase.h"

class cDeviceClipboard : public cDeviceClipboardBase {
 public:
  static constexpr u32 kClassId = 0x30d000;

  cDeviceClipboard();
  ~cDeviceClipboard() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Clipboard"; }

  i32 GetText(std::u16string& out) override;
  i32 HasText() override;

 protected:
  bool HasClipboard() const override;
  i32 PutText(const std::u16string& text) override;
};
