#pragma once
// cQtPlatform: the platform object of a visible object bound to a Qt widget. It answers geometry,
// visibility, measuring and drawing from the widget, shows the dialogs on the widget's window, and
// (once BindEvents names the visible object) turns the widget's mouse, wheel, key and gesture
// events into the visible object's event operations. The widget stays owned by its Qt parent
// unless the platform object is told to own it; a widget deleted by Qt is noticed (QPointer).
// UI thread only.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "visual/PlatformObject.h"

class QPainter;
class cVisibleBase;

// Qt font and colour of the visual layer's records.
QFont QtFontOf(const sFont& font);
QColor QtColorOf(u32 argb);
u32 ArgbOf(const QColor& color);
// The colour hyperlinks are drawn in.
constexpr u32 kHyperlinkColor = 0xFF0000EEu;

class cQtPlatform : public cPlatformObject {
 public:
  explicit cQtPlatform(QWidget* widget, bool ownsWidget = false);
  ~cQtPlatform() override;

  QWidget* Widget() const { return widget_.data(); }
  // The context of the binding's signal connections: it goes with the platform object, so no
  // signal reaches a visible object that no longer exists.
  QObject* Context() const { return context_.get(); }
  // From now on the widget's input events go to `target`.
  void BindEvents(cVisibleBase* target);
  // While a widget paints, DrawText draws with this painter (nullptr afterwards).
  void SetPainter(QPainter* painter) { painter_ = painter; }

  std::u16string Name() const override;
  void* Native() const override { return widget_.data(); }
  bool IsVisible() const override;
  void SetVisible(bool visible) override;
  bool IsEnabled() const override;
  void SetEnabled(bool enabled) override;
  sRect Bounds() const override;
  void SetBounds(const sRect& bounds) override;
  sPoint LocalToAbsolute(sPoint p) const override;
  sPoint AbsoluteToLocal(sPoint p) const override;
  sPoint ClientToScreen(sPoint p) const override;
  sPoint ScreenToClient(sPoint p) const override;
  sPoint MousePosition() const override;
  bool HitTest(sPoint local) const override;
  void Invalidate() override;
  void SetHint(const std::u16string& hint) override;
  void SetFocus() override;
  i32 TextWidth(std::u16string_view text, const sFont& font) const override;
  i32 TextHeight(std::u16string_view text, const sFont& font) const override;
  i32 DrawText(sPoint at, std::u16string_view text, const sAttributes& attributes, u32 background) override;
  i32 ShowDialog(eDialogKind kind, const std::u16string& title, const std::u16string& text) override;
  i32 AskText(const std::u16string& prompt, std::u16string& value) override;

 private:
  class cEventBridge;

  QPointer<QWidget> widget_;
  bool owns_widget_;
  std::unique_ptr<QObject> context_;
  cEventBridge* bridge_ = nullptr;  // a QObject child of the widget
  QPainter* painter_ = nullptr;
};

// True for an edit box whose text is hidden (password entry): its keys are never logged.
bool IsSecretInput(const QObject* object);
