#include "visual/VisibleBase.h"

#include <gtest/gtest.h>

#include "LogTail.h"
#include "foundation/TextConvert.h"
#include "visual/ControlEditBase.h"

namespace {

TEST(VisibleBase, PinchAppliesOnlyStrictlyInsideTheScaleLimits) {
  struct Case {
    f32 start_scale;
    i32 start_extent;
    f64 start_distance, distance;
    bool applied;
    f32 scale;
    i32 extent;
  };
  const Case cases[] = {
      {1.0f, 400, 100, 200, true, 2.0f, 200},   // spreading the fingers doubles
      {2.0f, 400, 100, 150, true, 3.0f, 267},   // extent rounded to the nearest pixel
      {2.0f, 400, 100, 200, false, 0, 0},       // exactly 4.0: refused
      {3.0f, 400, 100, 200, false, 0, 0},       // beyond 4.0
      {1.0f, 400, 100, 25, false, 0, 0},        // exactly 0.25: refused
      {1.0f, 400, 100, 20, false, 0, 0},        // below 0.25
      {1.0f, 400, 100, 26, true, 0.26f, 1538},  // just inside the lower limit
      {1.0f, 400, 0, 50, false, 0, 0},          // no start distance
  };
  for (const Case& c : cases) {
    f32 scale = -1;
    i32 extent = -1;
    const bool applied =
        cVisibleBase::PinchStep({c.start_distance, c.start_scale, c.start_extent}, c.distance, scale, extent);
    EXPECT_EQ(applied, c.applied) << c.start_scale << " " << c.distance;
    if (applied) {
      EXPECT_FLOAT_EQ(scale, c.scale);
      EXPECT_EQ(extent, c.extent);
    }
  }
}

TEST(VisibleBase, RefusedPinchStepLeavesScaleAndExtentUnchanged) {
  cVisibleBase v(nullptr);
  v.SetSize(400, 300);
  v.SetScale(2.0f);
  v.ZoomBegin(100);
  EXPECT_EQ(v.ZoomStep(150), 1);
  EXPECT_FLOAT_EQ(v.Scale(), 3.0f);
  EXPECT_EQ(v.Width(), 267);
  EXPECT_EQ(v.ZoomStep(200), 0);  // would be 4.0
  EXPECT_FLOAT_EQ(v.Scale(), 3.0f);
  EXPECT_EQ(v.Width(), 267);
  EXPECT_EQ(v.Gesture().start_extent, 400);
}

TEST(VisibleBase, KeyLogTextKeepsCommandsAndDropsTypedText) {
  struct Case {
    i32 key;
    char16_t ch;
    u32 shift;
    const char16_t* text;
  };
  const Case cases[] = {
      // Typed text leaves no trace, whatever the character or the way it arrives.
      {32, u' ', 0, u""},
      {65, u'a', 0, u""},
      {65, u'A', shift::kShift, u""},
      {49, u'!', shift::kShift, u""},
      {65, u'\u00e4', 0, u""},
      {72, 0, 0, u""},
      {190, 0, 0, u""},
      {16, 0, shift::kShift, u""},  // Shift alone would tell where capitals were
      {17, 0, shift::kCtrl, u""},
      // Commands and shortcuts keep their key codes.
      {13, u'\r', 0, u"code 13"},
      {8, 8, 0, u"code 8"},
      {27, 27, 0, u"code 27"},
      {37, 0, 0, u"code 37"},
      {46, 0, shift::kShift, u"code 46"},
      {122, 0, 0, u"code 122"},
      {83, 19, shift::kCtrl, u"code 83 Ctrl"},
      {83, u's', shift::kCtrl | shift::kShift, u"code 83 Ctrl Shift"},
      {70, u'f', shift::kAlt, u"code 70 Alt"},
  };
  for (const Case& c : cases) EXPECT_EQ(cVisibleBase::KeyLogText(c.key, c.ch, c.shift), c.text) << c.key;
}

struct sKeySeen {
  i32 key = 0;
  char16_t ch = 0;
  u32 shift = 0;
  int calls = 0;
};

i32 RecordKey(void* context, cVisibleBase*, i32 key, char16_t ch, u32 shiftState) {
  auto* seen = static_cast<sKeySeen*>(context);
  *seen = {key, ch, shiftState, seen->calls + 1};
  return 0;
}

TEST(VisibleBase, KeyIsLoggedThenPassedToTheCallback) {
  cVisibleBase v(nullptr);
  sKeySeen seen;
  v.SetKeyCallback(&RecordKey, &seen);
  cLogTail tail;
  v.Character(65, u'a', shift::kShift);
  v.Key(13, u'\r', 0);
  v.Key(32, u' ', 0);
  EXPECT_EQ(tail.Since(), "code 13\n") << "typed text stays out of the log";
  EXPECT_EQ(seen.calls, 3);
  EXPECT_EQ(seen.key, 32);
  EXPECT_EQ(seen.ch, u' ');
}

TEST(VisibleBase, SecretKeysAreNeverLogged) {
  cControlEditBase password(nullptr);
  password.SetSecret(true);
  sKeySeen seen;
  password.SetKeyCallback(&RecordKey, &seen);
  cLogTail tail;
  password.Character(83, u's', 0);
  password.Key(9, 0, 0);
  EXPECT_EQ(tail.Since(), "");
  EXPECT_EQ(seen.calls, 2);  // the program still gets the keys
}

TEST(VisibleBase, MouseButtonsMergeAndWriteMouseRecords) {
  cVisibleBase v(nullptr);
  cLogTail tail;
  v.MouseDown(mouse::kPrimary, shift::kLeft, 10, 20);
  EXPECT_EQ(v.Input().buttons, 1u);
  v.MouseDown(mouse::kSecondary, shift::kLeft | shift::kRight, 11, 21);
  EXPECT_EQ(v.Input().buttons, 3u);
  v.MouseUp(mouse::kPrimary, shift::kRight, 12, 22);
  EXPECT_EQ(v.Input().buttons, 2u);
  v.MouseUp(mouse::kSecondary, 0, 13, 23);
  EXPECT_EQ(v.Input().buttons, 0u);
  const std::string where = Utf16ToUtf8(v.DebugName());
  EXPECT_EQ(tail.Since(), "L+=" + where + "\nLR=" + where + "\nL-=" + where + "\nR-=" + where + "\n");
}

TEST(VisibleBase, MouseMoveStoresTheMovementAndResetClearsIt) {
  cVisibleBase v(nullptr);
  v.MouseDown(mouse::kPrimary, shift::kShift, 10, 10);
  v.MouseMove(shift::kShift, 15, 7);
  EXPECT_EQ(v.Input().dx, 5);
  EXPECT_EQ(v.Input().dy, -3);
  v.ResetInput();
  EXPECT_EQ(v.Input().buttons, 0u);
  EXPECT_EQ(v.Input().shift, 0u);
  EXPECT_EQ(v.Input().dx, 0);
  EXPECT_EQ(v.Input().x, 15);
}

TEST(VisibleBase, RootIsFoundThroughTheParentsAndDescribeNamesThePlatform) {
  cVisibleBase root(nullptr);
  cVisibleBase child(&root);
  cVisibleBase grandchild(&child);
  EXPECT_EQ(root.Parent(), &root);
  EXPECT_EQ(grandchild.Parent(), &child);
  EXPECT_EQ(grandchild.Root(), &root);
  std::u16string text;
  grandchild.Describe(text);
  EXPECT_EQ(text, u"VisibleBase::NULL");
  EXPECT_TRUE(root.IsVisible());
  EXPECT_FLOAT_EQ(root.Scale(), 1.0f);
}

struct cCountingVisible : cVisibleBase {
  using cVisibleBase::cVisibleBase;
  i32 OnChange(i32 what) override {
    own += what;
    return 0;
  }
  int own = 0;
};

i32 CountChange(void* context, cVisibleBase*, i32 what) {
  *static_cast<int*>(context) += what;
  return 0;
}

TEST(VisibleBase, ChangeNotificationDefaultsToTheOwnHandler) {
  cCountingVisible v(nullptr);
  int installed = 0;
  v.Changed(1);
  v.SetChangeCallback(&CountChange, &installed);
  v.Changed(10);
  v.ClearChangeCallback();
  v.Changed(100);
  EXPECT_EQ(v.own, 101);
  EXPECT_EQ(installed, 10);
}

}  // namespace
