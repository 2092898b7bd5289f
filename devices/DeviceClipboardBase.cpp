/*
 * Holds the clipboard's shared pending text and the base behaviour. Append collects into one
 * function-local buffer common to all clipboard objects. Flush hands that buffer to PutText only
 * when HasClipboard is true, and empties it either way; in the base, collected text is therefore
 * discarded. Clipboard() answers the object in the slot or, when the slot is empty, a
 * function-local object built with the fallback tag, which never enters the slot.
 */
#include "devices/DeviceClipboardBase.h"

#include "devices/DeviceSlot.h"
#include "foundation/Modules.h"

GB_MODULE(DeviceClipboardBase)

namespace {

constinit cDeviceSlot<cDeviceClipboardBase> gClipboardSlot;

// Function-local, so it is built on first use, whatever order static initialisation constructs the
// devices that append to it.
std::u16string& PendingBuffer() {
  static std::u16string buffer;
  return buffer;
}

}  // namespace

cDeviceClipboardBase& Clipboard() {
  if (cDeviceClipboardBase* device = gClipboardSlot.Current()) return *device;
  static cDeviceClipboardBase fallback{cDeviceClipboardBase::sFallbackTag{}};
  return fallback;
}

cDeviceClipboardBase::cDeviceClipboardBase() : in_slot_(true) {
  gClipboardSlot.Enter(this);
  UpdateDebugName();
}

cDeviceClipboardBase::cDeviceClipboardBase(sFallbackTag) : in_slot_(false) { UpdateDebugName(); }

cDeviceClipboardBase::~cDeviceClipboardBase() {
  if (in_slot_) gClipboardSlot.Leave(this);
}

i32 cDeviceClipboardBase::Append(std::u16string_view text) {
  PendingBuffer() += text;
  return HasClipboard() ? 0 : rc::kFail;
}

i32 cDeviceClipboardBase::Append(const char16_t* text, size_t length) {
  return Append(text == nullptr ? std::u16string_view() : std::u16string_view(text, length));
}

i32 cDeviceClipboardBase::Append(const std::basic_ostringstream<char16_t>& stream) { return Append(stream.str()); }

i32 cDeviceClipboardBase::Flush() {
  if (HasClipboard()) (void)PutText(PendingBuffer());
  PendingBuffer().clear();
  return 0;
}

i32 cDeviceClipboardBase::SetText(std::u16string_view text) {
  // Append's failure is answered, but Flush still runs, so the buffer is emptied even when there
  // is no clipboard.
  const i32 appended = Append(text);
  (void)Flush();
  return appended < 0 ? appended : 0;
}

i32 cDeviceClipboardBase::GetText(std::u16string& out) {
  out.clear();
  return rc::kFail;
}

i32 cDeviceClipboardBase::HasText() { return rc::kFail; }

const std::u16string& cDeviceClipboardBase::Pending() { return PendingBuffer(); }

i32 cDeviceClipboardBase::PutText(const std::u16string&) { return rc::kFail; }
