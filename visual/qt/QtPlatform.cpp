#include "visual/qt/QtPlatform.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QFontMetricsF>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPanGesture>
#include <QPinchGesture>
#include <QWheelEvent>
#include <cmath>

#include "foundation/Modules.h"
#include "visual/VisibleBase.h"
#include "visual/qt/KeyCodes.h"
#include "visual/qt/QtDialogs.h"

GB_MODULE(QtPlatform)

namespace {

// A pinch reports scale factors; the visible layer works with finger distances. Any fixed start
// distance gives the same ratios.
constexpr double kPinchBaseDistance = 100.0;

i32 Round(double v) { return static_cast<i32>(std::lround(v)); }
QPoint ToQ(sPoint p) { return {p.x, p.y}; }
sPoint FromQ(const QPoint& p) { return {p.x(), p.y()}; }

}  // namespace

QFont QtFontOf(const sFont& font) {
  QFont f(QString::fromStdU16String(font.family));
  if (font.size > 0) f.setPointSize(font.size);
  f.setBold(font.style & sFont::kBold);
  f.setUnderline(font.style & (sFont::kUnderline | sFont::kHyperlink));
  f.setItalic(font.style & sFont::kItalic);
  f.setStrikeOut(font.style & sFont::kStrikeOut);
  return f;
}

QColor QtColorOf(u32 argb) { return QColor::fromRgba(argb); }
u32 ArgbOf(const QColor& color) { return color.rgba(); }

bool IsSecretInput(const QObject* object) {
  const auto* edit = qobject_cast<const QLineEdit*>(object);
  return edit && edit->echoMode() != QLineEdit::Normal;
}

class cQtPlatform::cEventBridge : public QObject {
 public:
  cEventBridge(QWidget* widget, cVisibleBase* target) : QObject(widget), target_(target) {
    widget->installEventFilter(this);
    // Scrolling views get their mouse input through the viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->installEventFilter(this);
    widget->grabGesture(Qt::PinchGesture);
    widget->grabGesture(Qt::PanGesture);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const i32 button = MouseButtonOf(e->button());
        const QPoint p = e->position().toPoint();
        const u32 state = ShiftStateOf(e->modifiers(), e->buttons());
        if (button == 0) break;
        if (event->type() == QEvent::MouseButtonPress)
          target_->MouseDown(button, state, p.x(), p.y());
        else
          target_->MouseUp(button, state, p.x(), p.y());
        break;
      }
      case QEvent::MouseButtonDblClick:
        target_->DoubleClick();
        break;
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        target_->MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        break;
      }
      case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        target_->MouseWheel(e->angleDelta().y(), ShiftStateOf(e->modifiers(), e->buttons()));
        break;
      }
      case QEvent::KeyRelease: {
        // Tab goes to the key operation; every other key of a key-up to the character operation.
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->isAutoRepeat()) break;
        const i32 key = VirtualKeyOf(e->key());
        const QString text = e->text();
        const char16_t ch = text.isEmpty() ? u'\0' : static_cast<char16_t>(text.at(0).unicode());
        const u32 state = ShiftStateOf(e->modifiers());
        const bool secret = IsSecretInput(watched);
        if (key == 9)
          target_->Key(key, ch, state, secret);
        else
          target_->Character(key, ch, state, secret);
        break;
      }
      case QEvent::FocusIn:
        if (watched == parent()) target_->FocusEntered();
        break;
      case QEvent::FocusOut:
        if (watched == parent()) target_->FocusLeft();
        break;
      case QEvent::Gesture:
        HandleGesture(static_cast<QGestureEvent*>(event));
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void HandleGesture(QGestureEvent* event) {
    if (auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture))) {
      const double distance = kPinchBaseDistance * pinch->totalScaleFactor();
      switch (pinch->state()) {
        case Qt::GestureStarted:
          target_->ZoomBegin(kPinchBaseDistance);
          break;
        case Qt::GestureUpdated:
          target_->ZoomStep(distance);
          break;
        default:
          target_->ZoomEnd();
          break;
      }
    }
    if (auto* pan = static_cast<QPanGesture*>(event->gesture(Qt::PanGesture))) {
      const sPoint at{Round(pan->offset().x()), Round(pan->offset().y())};
      switch (pan->state()) {
        case Qt::GestureStarted:
          target_->PanBegin(at);
          break;
        case Qt::GestureUpdated:
          target_->PanStep(at);
          break;
        default:
          target_->PanEnd();
          break;
      }
    }
  }

  cVisibleBase* target_;
};

cQtPlatform::cQtPlatform(QWidget* widget, bool ownsWidget)
    : widget_(widget), owns_widget_(ownsWidget), context_(std::make_unique<QObject>()) {}

cQtPlatform::~cQtPlatform() {
  context_.reset();
  if (bridge_ && widget_) {
    widget_->removeEventFilter(bridge_);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget_.data())) area->viewport()->removeEventFilter(bridge_);
    delete bridge_;
  }
  if (owns_widget_ && widget_) delete widget_.data();
}

void cQtPlatform::BindEvents(cVisibleBase* target) {
  if (!widget_ || bridge_) return;
  bridge_ = new cEventBridge(widget_.data(), target);
}

std::u16string cQtPlatform::Name() const { return widget_ ? widget_->objectName().toStdU16String() : u"NULL"; }

bool cQtPlatform::IsVisible() const { return widget_ && !widget_->isHidden(); }

void cQtPlatform::SetVisible(bool visible) {
  if (widget_) widget_->setVisible(visible);
}

bool cQtPlatform::IsEnabled() const { return widget_ && widget_->isEnabled(); }

void cQtPlatform::SetEnabled(bool enabled) {
  if (widget_) widget_->setEnabled(enabled);
}

sRect cQtPlatform::Bounds() const {
  if (!widget_) return {};
  const QRect g = widget_->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

void cQtPlatform::SetBounds(const sRect& b) {
  if (widget_) widget_->setGeometry(b.x, b.y, b.width, b.height);
}

sPoint cQtPlatform::LocalToAbsolute(sPoint p) const {
  if (!widget_) return p;
  return FromQ(widget_->mapTo(widget_->window(), ToQ(p)));
}

sPoint cQtPlatform::AbsoluteToLocal(sPoint p) const {
  if (!widget_) return p;
  return FromQ(widget_->mapFrom(widget_->window(), ToQ(p)));
}

sPoint cQtPlatform::ClientToScreen(sPoint p) const {
  if (!widget_) return p;
  return FromQ(widget_->window()->mapToGlobal(ToQ(p)));
}

sPoint cQtPlatform::ScreenToClient(sPoint p) const {
  if (!widget_) return p;
  return FromQ(widget_->window()->mapFromGlobal(ToQ(p)));
}

sPoint cQtPlatform::MousePosition() const {
  if (!widget_) return {};
  return FromQ(widget_->mapFromGlobal(QCursor::pos()));
}

bool cQtPlatform::HitTest(sPoint local) const { return widget_ && widget_->rect().contains(ToQ(local)); }

void cQtPlatform::Invalidate() {
  if (widget_) widget_->update();
}

void cQtPlatform::SetHint(const std::u16string& hint) {
  if (widget_) widget_->setToolTip(QString::fromStdU16String(hint));
}

void cQtPlatform::SetFocus() {
  if (widget_) widget_->setFocus();
}

i32 cQtPlatform::TextWidth(std::u16string_view text, const sFont& font) const {
  const QFontMetricsF metrics(QtFontOf(font));
  return Round(metrics.horizontalAdvance(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))));
}

i32 cQtPlatform::TextHeight(std::u16string_view, const sFont& font) const {
  return Round(QFontMetricsF(QtFontOf(font)).height());
}

i32 cQtPlatform::DrawText(sPoint at, std::u16string_view text, const sAttributes& attributes, u32 background) {
  if (!painter_) return rc::kFail;
  const QString qtext = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  const QFont font = QtFontOf(attributes.font);
  const QFontMetricsF metrics(font);
  if (background != 0)
    painter_->fillRect(QRectF(at.x, at.y, metrics.horizontalAdvance(qtext), metrics.height()), QtColorOf(background));
  painter_->setFont(font);
  const u32 color = (attributes.font.style & sFont::kHyperlink) ? kHyperlinkColor : attributes.font.foreground;
  painter_->setPen(QtColorOf(color));
  painter_->drawText(QPointF(at.x, at.y + metrics.ascent()), qtext);
  return 0;
}

i32 cQtPlatform::ShowDialog(eDialogKind kind, const std::u16string& title, const std::u16string& text) {
  return qtdialogs::Show(widget_ ? widget_->window() : nullptr, kind, title, text);
}

i32 cQtPlatform::AskText(const std::u16string& prompt, std::u16string& value) {
  return qtdialogs::AskText(widget_ ? widget_->window() : nullptr, prompt, value);
}
