#pragma once
// cVisibleBase: the toolkit-neutral base of every window element the program's logic addresses.
// It keeps the parent link (a root object is its own parent), the platform object it is bound to
// (owned; see PlatformObject.h), the text attributes, the input and pinch-gesture state and the
// callbacks. The binding classes translate framework events into the event operations below,
// which log and then call the installed callback. Without a platform object the geometry
// operations keep their values locally and the framework operations do nothing.
// UI thread only.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/ClassRoot.h"
#include "visual/Attributes.h"
#include "visual/Geometry.h"
#include "visual/PlatformObject.h"

class cVisibleBase;

using tChangeFn = i32 (*)(void* context, cVisibleBase* sender, i32 what);
using tDialogResultFn = i32 (*)(void* context, cVisibleBase* sender, i32 result);
using tMouseFn = i32 (*)(void* context, cVisibleBase* sender, i32 button, u32 shift, i32 x, i32 y, bool down);
using tScrollFn = i32 (*)(void* context, cVisibleBase* sender, i32 delta, u32 shift);
using tKeyFn = i32 (*)(void* context, cVisibleBase* sender, i32 key, char16_t character, u32 shift);
using tClickFn = i32 (*)(void* context, cVisibleBase* sender);

// Shift state bits, as the program's logic tests them.
namespace shift {
constexpr u32 kShift = 0x01;
constexpr u32 kAlt = 0x02;
constexpr u32 kCtrl = 0x04;
constexpr u32 kLeft = 0x08;
constexpr u32 kRight = 0x10;
constexpr u32 kMiddle = 0x20;
constexpr u32 kDouble = 0x40;
}  // namespace shift

// Mouse button bits.
namespace mouse {
constexpr i32 kPrimary = 1;
constexpr i32 kSecondary = 2;
constexpr i32 kMiddle = 4;
}  // namespace mouse

struct sInputState {
  u32 buttons = 0;  // held mouse buttons (mouse::k...)
  u32 shift = 0;    // shift::k... of the last event
  i32 x = 0;
  i32 y = 0;
  i32 dx = 0;  // movement since the previous event
  i32 dy = 0;
};

struct sGestureState {
  f64 start_distance = 0;
  f32 start_scale = 1.0f;
  i32 start_extent = 0;
};

class cVisibleBase : public cClassRoot {
 public:
  using sFont = ::sFont;
  using sAttributes = ::sAttributes;

  static constexpr u32 kClassId = 0xb00000;
  // A pinch applies only scales strictly between these.
  static constexpr f32 kMinScale = 0.25f;
  static constexpr f32 kMaxScale = 4.0f;

  // `parent` nullptr makes a root object (its own parent). The platform object may come later
  // through SetPlatform.
  explicit cVisibleBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);
  ~cVisibleBase() override;
  cVisibleBase(const cVisibleBase&) = delete;
  cVisibleBase& operator=(const cVisibleBase&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"VisibleBase"; }
  // Class name, "::" and the platform object's name, or "NULL" without one.
  i32 Describe(std::u16string& out) const override;

  cVisibleBase* Parent() const { return parent_; }
  cVisibleBase* Root() const;
  cPlatformObject* Platform() const { return platform_.get(); }
  void SetPlatform(std::unique_ptr<cPlatformObject> platform);

  // Visibility: 1 after construction; a bound object answers its framework control's flag.
  virtual bool IsVisible() const;
  virtual i32 SetVisible(bool visible);
  virtual bool IsEnabled() const;
  virtual i32 SetEnabled(bool enabled);

  // Geometry in whole pixels.
  virtual sRect Bounds() const;
  virtual i32 SetBounds(const sRect& bounds);
  sPoint Position() const {
    const sRect b = Bounds();
    return {b.x, b.y};
  }
  i32 SetPosition(sPoint p);
  i32 Width() const { return Bounds().width; }
  i32 Height() const { return Bounds().height; }
  i32 SetSize(i32 width, i32 height);
  virtual sPoint LocalToAbsolute(sPoint p) const;
  virtual sPoint AbsoluteToLocal(sPoint p) const;
  virtual sPoint ClientToScreen(sPoint p) const;
  virtual sPoint ScreenToClient(sPoint p) const;
  virtual sPoint MousePosition() const;
  virtual bool HitTest(sPoint local) const;
  virtual i32 Invalidate();
  virtual i32 SetHint(const std::u16string& hint);
  virtual i32 SetFocus();
  // Width and height of `text` in `font` (0 without a platform object).
  virtual i32 TextWidth(std::u16string_view text, const sFont& font) const;
  virtual i32 TextHeight(std::u16string_view text, const sFont& font) const;
  virtual i32 DrawText(sPoint at, std::u16string_view text, const sAttributes& attributes, u32 background);

  const sAttributes& Attributes() const { return attributes_; }
  virtual i32 SetAttributes(const sAttributes& attributes);

  // Input events. Each logs what the debug log keeps and then calls the matching callback.
  const sInputState& Input() const { return input_; }
  virtual i32 MouseDown(i32 button, u32 shiftState, i32 x, i32 y);
  virtual i32 MouseUp(i32 button, u32 shiftState, i32 x, i32 y);
  virtual i32 MouseMove(u32 shiftState, i32 x, i32 y);
  virtual i32 MouseWheel(i32 delta, u32 shiftState);
  // `secret` is set for keys typed into a password field: nothing about them is logged.
  virtual i32 Key(i32 key, char16_t character, u32 shiftState, bool secret = false);
  virtual i32 Character(i32 key, char16_t character, u32 shiftState, bool secret = false);
  virtual i32 Click();
  virtual i32 DoubleClick();
  virtual i32 LongPress();
  // The control received or lost the keyboard focus.
  virtual i32 FocusEntered() { return 0; }
  virtual i32 FocusLeft() { return 0; }
  virtual void ResetInput();

  // Gestures. A zoom step applies (distance / start distance) × start scale when that lies strictly
  // between 0.25 and 4.0, and sets the extent to start extent / (distance / start distance).
  virtual i32 ZoomBegin(f64 distance);
  virtual i32 ZoomStep(f64 distance);
  virtual i32 ZoomEnd();
  virtual i32 PanBegin(sPoint at);
  virtual i32 PanStep(sPoint at);
  virtual i32 PanEnd();
  const sGestureState& Gesture() const { return gesture_; }
  f32 Scale() const { return scale_; }
  virtual void SetScale(f32 scale) { scale_ = scale; }
  // The size a pinch scales: the width unless a class says otherwise.
  virtual i32 Extent() const { return Width(); }
  virtual void SetExtent(i32 extent) { SetSize(extent, Height()); }

  // Change notification and dialog result; their default callbacks are the object's own handlers.
  virtual i32 Changed(i32 what);
  virtual i32 DeliverDialogResult(i32 result);
  virtual i32 OnChange(i32 /*what*/) { return 0; }
  virtual i32 OnDialogResult(i32 /*result*/) { return 0; }

  void SetChangeCallback(tChangeFn fn, void* context) { change_ = {fn, context}; }
  void ClearChangeCallback();
  void SetDialogCallback(tDialogResultFn fn, void* context) { dialog_ = {fn, context}; }
  void ClearDialogCallback();
  void GetDialogCallback(sCallback<tDialogResultFn>& out) const { out = dialog_; }
  void SetMouseCallback(tMouseFn fn, void* context) { mouse_ = {fn, context}; }
  void SetScrollCallback(tScrollFn fn, void* context) { scroll_ = {fn, context}; }
  void SetKeyCallback(tKeyFn fn, void* context) { key_ = {fn, context}; }
  void SetClickCallback(tClickFn fn, void* context) { click_ = {fn, context}; }

  // Hooks run by the dynamic-class factory after construction and before destruction.
  virtual void CreationHook() {}
  virtual void DestructionHook() {}

  // The debug-log line of a key: nothing for a key that types text (a printable character, or a
  // character key without one) unless Ctrl or Alt makes it a shortcut; otherwise "code " and the
  // key code, then " Ctrl", " Alt" (and " Shift" with either) for the modifiers held.
  static std::u16string KeyLogText(i32 key, char16_t character, u32 shiftState);
  // The debug log's mouse record kind (cDebugLog::eMouseRecord: "L+=", "L-=", "R+=", "R-=",
  // "LR=") for a press or release of `button` that leaves `held` buttons held; -1 for a button
  // that has no record.
  static i32 MouseRecordKind(bool down, i32 button, u32 held);
  // The pinch arithmetic: answers true and fills the new scale and extent when the step applies.
  static bool PinchStep(const sGestureState& gesture, f64 distance, f32& scale, i32& extent);

 protected:
  // Writes one line into the debug log prefixed with this object's debug name.
  void LogEvent(const std::u16string& text) const;
  // Calls the click callback without logging; 0 when none is installed.
  i32 CallClickCallback();

 private:
  static i32 OwnChangeHandler(void* context, cVisibleBase* sender, i32 what);
  static i32 OwnDialogHandler(void* context, cVisibleBase* sender, i32 result);
  void WriteMouseRecord(bool down, i32 button) const;

  cVisibleBase* parent_;
  std::unique_ptr<cPlatformObject> platform_;
  bool visible_ = true;
  bool enabled_ = true;
  sRect bounds_;
  sAttributes attributes_;
  sInputState input_;
  sGestureState gesture_;
  f32 scale_ = 1.0f;
  sCallback<tChangeFn> change_;
  sCallback<tDialogResultFn> dialog_;
  sCallback<tMouseFn> mouse_;
  sCallback<tScrollFn> scroll_;
  sCallback<tKeyFn> key_;
  sCallback<tClickFn> click_;
};
