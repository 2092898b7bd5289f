/*
 * Answers which modifier keys and mouse buttons are held, read from the toolkit and converted by
 * ShiftStateOf.
 */
#include "devices/qt/DeviceKeyboard.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "foundation/Modules.h"
#include "visual/qt/KeyCodes.h"

GB_MODULE(DeviceKeyboard)

namespace {

cDeviceKeyboard gDeviceKeyboard;

}  // namespace

cDeviceKeyboard::cDeviceKeyboard() { UpdateDebugName(); }

u32 cDeviceKeyboard::ShiftState() {
  // Without a GUI application there is no input state to read.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  return ShiftStateOf(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons());
}
