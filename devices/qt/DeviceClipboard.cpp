#include "devices/qt/DeviceClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include "foundation/Modules.h"
#include "markup/MarkupTag.h"

GB_MODULE(DeviceClipboard)

namespace {

QClipboard* SystemClipboard() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QGuiApplication::clipboard();
}

// The clipboard text as the clipboard holds it, or nothing when it holds no text.
bool ClipboardText(QString& text) {
  QClipboard* clipboard = SystemClipboard();
  if (clipboard == nullptr) return false;
  const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
  if (data == nullptr || !data->hasText()) return false;
  text = data->text();
  return true;
}

i32 WriteMarkupText(const std::u16string& text) { return Clipboard().SetText(text); }

cDeviceClipboard gDeviceClipboard;

}  // namespace

cDeviceClipboard::cDeviceClipboard() {
  cMarkupTag::SetClipboardWriter(&WriteMarkupText);
  UpdateDebugName();
}

cDeviceClipboard::~cDeviceClipboard() {
  if (this == &gDeviceClipboard) cMarkupTag::SetClipboardWriter(nullptr);
}

bool cDeviceClipboard::HasClipboard() const { return SystemClipboard() != nullptr; }

i32 cDeviceClipboard::PutText(const std::u16string& text) {
  QClipboard* clipboard = SystemClipboard();
  if (clipboard == nullptr) return rc::kFail;
  clipboard->setText(QString::fromStdU16String(text), QClipboard::Clipboard);
  return 0;
}

i32 cDeviceClipboard::GetText(std::u16string& out) {
  out.clear();
  QString text;
  if (!ClipboardText(text)) return rc::kFail;
  out = text.toStdU16String();
  return 0;
}

i32 cDeviceClipboard::HasText() {
  QString text;
  if (!ClipboardText(text)) return rc::kFail;
  return static_cast<i32>(text.size());
}
