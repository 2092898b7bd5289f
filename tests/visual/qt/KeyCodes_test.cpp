#include "visual/qt/KeyCodes.h"

#include <gtest/gtest.h>

#include "visual/VisibleBase.h"

namespace {

TEST(KeyCodes, QtKeysMapToTheProgramsVirtualKeys) {
  struct Case {
    int qt;
    i32 vk;
  };
  const Case cases[] = {
      {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},  {Qt::Key_Shift, 16},
      {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},    {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},
      {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},      {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},    {Qt::Key_Down, 40},   {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46}, {Qt::Key_0, 48},
      {Qt::Key_9, 57},        {Qt::Key_A, 65},      {Qt::Key_M, 77},         {Qt::Key_Z, 90},      {Qt::Key_F1, 112},
      {Qt::Key_F12, 123},     {Qt::Key_unknown, 0}, {Qt::Key_Adiaeresis, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.qt), c.vk) << std::hex << c.qt;
}

TEST(KeyCodes, ModifiersAndButtonsBecomeShiftBits) {
  EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), shift::kShift | shift::kCtrl);
  EXPECT_EQ(ShiftStateOf(Qt::AltModifier, Qt::LeftButton | Qt::RightButton),
            shift::kAlt | shift::kLeft | shift::kRight);
  EXPECT_EQ(MouseButtonOf(Qt::LeftButton), mouse::kPrimary);
  EXPECT_EQ(MouseButtonOf(Qt::RightButton), mouse::kSecondary);
  EXPECT_EQ(MouseButtonOf(Qt::BackButton), 0);
}

}  // namespace
