#pragma once
// cPlatformObject: what a visible object asks of the framework control it is bound to. The
// toolkit-neutral classes hold one (owned by the visible object; the framework control itself is
// owned as the framework owns it) and forward geometry, visibility, measuring, drawing and dialogs
// to it; the binding in visual/qt implements it over a widget. UI thread only.
#include <string>
#include <string_view>

#include "visual/Attributes.h"
#include "visual/DialogResult.h"
#include "visual/Geometry.h"

class cPlatformObject {
 public:
  virtual ~cPlatformObject() = default;

  // The framework control's object name (for logs).
  virtual std::u16string Name() const = 0;
  // The framework control itself, for the binding classes.
  virtual void* Native() const = 0;

  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Position relative to the framework parent and size, rounded to whole pixels.
  virtual sRect Bounds() const = 0;
  virtual void SetBounds(const sRect& bounds) = 0;
  // Absolute: relative to the window's client area.
  virtual sPoint LocalToAbsolute(sPoint p) const = 0;
  virtual sPoint AbsoluteToLocal(sPoint p) const = 0;
  virtual sPoint ClientToScreen(sPoint p) const = 0;
  virtual sPoint ScreenToClient(sPoint p) const = 0;
  // The pointer's position in local coordinates.
  virtual sPoint MousePosition() const = 0;
  virtual bool HitTest(sPoint local) const = 0;
  virtual void Invalidate() = 0;
  virtual void SetHint(const std::u16string& hint) = 0;
  virtual void SetFocus() = 0;

  // Width and height in pixels of `text` set in `font`.
  virtual i32 TextWidth(std::u16string_view text, const sFont& font) const = 0;
  virtual i32 TextHeight(std::u16string_view text, const sFont& font) const = 0;
  // Draws a text run with its top-left corner at `at`, on `background` unless it is 0. Only while
  // the control paints; answers 0x80000000 otherwise.
  virtual i32 DrawText(sPoint at, std::u16string_view text, const sAttributes& attributes, u32 background) = 0;

  // Shows a modal box of `kind` and answers the dialog result (2..8).
  virtual i32 ShowDialog(eDialogKind kind, const std::u16string& title, const std::u16string& text) = 0;
  // Shows a modal one-line text input with `prompt`, prefilled with `value`. Answers 7 (OK; `value`
  // then holds the entered text), 8 (Cancel) or 2; `value` is unchanged unless the answer is 7. A
  // platform without text input answers 2.
  virtual i32 AskText(const std::u16string& /*prompt*/, std::u16string& /*value*/) { return dlg::kNone; }
};
