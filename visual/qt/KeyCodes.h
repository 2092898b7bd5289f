#pragma once
// Maps Qt key codes to the virtual-key numbers the program's logic uses (Backspace 8, Tab 9,
// Enter 13, arrows 37-40, letters 65-90, F1 112 ...), and Qt modifiers and buttons to the visual
// layer's shift bits. Constant tables; any thread.
#include <Qt>

#include "foundation/BaseDefs.h"

// The virtual-key number of a Qt key, or 0 for a key the program has no number for.
i32 VirtualKeyOf(int qtKey);
// shift::k... bits of the modifiers and held buttons.
u32 ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
// The mouse::k... bit of one button, or 0.
i32 MouseButtonOf(Qt::MouseButton button);
