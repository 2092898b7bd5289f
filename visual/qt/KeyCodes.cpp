#include "visual/qt/KeyCodes.h"

#include "foundation/Modules.h"
#include "visual/VisibleBase.h"

GB_MODULE(KeyCodes)

namespace {

struct sKeyCode {
  int qt;
  i32 vk;
};

constexpr sKeyCode kKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},      {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},     {Qt::Key_Up, 38},       {Qt::Key_Right, 39},       {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},    {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},      {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},     {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145}, {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},   {Qt::Key_Minus, 189},   {Qt::Key_Period, 190},
};

// Contiguous ranges: digits, letters and function keys keep their order in both numberings.
struct sKeyRange {
  int qt_first;
  int qt_last;
  i32 vk_first;
};
constexpr sKeyRange kRanges[] = {
    {Qt::Key_0, Qt::Key_9, 48},
    {Qt::Key_A, Qt::Key_Z, 65},
    {Qt::Key_F1, Qt::Key_F24, 112},
};

struct sButtonBit {
  Qt::MouseButton button;
  i32 bit;
  u32 shift_bit;
};
constexpr sButtonBit kButtons[] = {
    {Qt::LeftButton, mouse::kPrimary, shift::kLeft},
    {Qt::RightButton, mouse::kSecondary, shift::kRight},
    {Qt::MiddleButton, mouse::kMiddle, shift::kMiddle},
};

struct sModifierBit {
  Qt::KeyboardModifier modifier;
  u32 bit;
};
constexpr sModifierBit kModifiers[] = {
    {Qt::ShiftModifier, shift::kShift},
    {Qt::AltModifier, shift::kAlt},
    {Qt::ControlModifier, shift::kCtrl},
};

}  // namespace

i32 VirtualKeyOf(int qtKey) {
  for (const sKeyCode& k : kKeys)
    if (k.qt == qtKey) return k.vk;
  for (const sKeyRange& r : kRanges)
    if (qtKey >= r.qt_first && qtKey <= r.qt_last) return r.vk_first + (qtKey - r.qt_first);
  return 0;
}

u32 ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  u32 bits = 0;
  for (const sModifierBit& m : kModifiers)
    if (modifiers.testFlag(m.modifier)) bits |= m.bit;
  for (const sButtonBit& b : kButtons)
    if (buttons.testFlag(b.button)) bits |= b.shift_bit;
  return bits;
}

i32 MouseButtonOf(Qt::MouseButton button) {
  for (const sButtonBit& b : kButtons)
    if (b.button == button) return b.bit;
  return 0;
}
