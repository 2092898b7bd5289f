/*
 * Hosts the text-editing engine in a Qt scroll area and adapts the Qt clipboard to the engine's
 * clipboard interface. Qt's key, input-method, mouse, wheel, focus and resize events become engine
 * calls, with y shifted by the scroll value so the engine works in content coordinates. The widget
 * also answers the engine's host calls: view size, scrolling, repaint, context menu, pointer shape
 * and browser. It keeps two clipboard objects: the system clipboard with HTML, which the engine
 * normally holds, and the primary selection without HTML. OfferSelection fills the primary
 * selection on each selection, and PasteSelection swaps it in for one middle-button paste. A timer
 * blinks the caret only while the widget has focus.
 */
#include "narrative/qt/QtTextEditWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

#include "foundation/Modules.h"
#include "visual/VisibleBase.h"
#include "visual/qt/KeyCodes.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(QtTextEditWidget)

namespace {

// The length is passed explicitly, so the string is not cut short at a zero character.
QString QtText(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The keys that edit or move rather than type; with Ctrl every key goes to the engine's table.
bool IsEditingKey(i32 vk) {
  switch (vk) {
    case cTextEditBase::kKeyBackspace:
    case cTextEditBase::kKeyEnter:
    case cTextEditBase::kKeyPageUp:
    case cTextEditBase::kKeyPageDown:
    case cTextEditBase::kKeyEnd:
    case cTextEditBase::kKeyHome:
    case cTextEditBase::kKeyLeft:
    case cTextEditBase::kKeyUp:
    case cTextEditBase::kKeyRight:
    case cTextEditBase::kKeyDown:
    case cTextEditBase::kKeyInsert:
    case cTextEditBase::kKeyDelete:
      return true;
    default:
      return false;
  }
}

// Mouse bits (mouse::k...) of the held buttons: what the engine's drag test reads.
u32 MouseBitsOf(Qt::MouseButtons buttons) {
  u32 bits = 0;
  // Buttons other than these three are not reported.
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    if (buttons.testFlag(b)) bits |= static_cast<u32>(MouseButtonOf(b));
  return bits;
}

constexpr int kBlinkMs = 530;
// Each wheel notch multiplies or divides the zoom by this factor, so two notches up take 1.0 to
// 1.21.
constexpr double kWheelZoomStep = 1.1;

}  // namespace

// ---------------------------------------------------------------- clipboard

bool cQtTextClipboard::HasText() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode_);
  // HTML counts as text only for a clipboard built to offer it.
  return data != nullptr && (data->hasText() || (offer_html_ && data->hasHtml()));
}

i32 cQtTextClipboard::GetText(std::u16string& out) {
  out = QGuiApplication::clipboard()->text(mode_).toStdU16String();
  // An empty clipboard answers rc::kFail.
  return out.empty() ? rc::kFail : rc::kOk;
}

i32 cQtTextClipboard::GetHtml(std::u16string& out) {
  out.clear();
  if (!offer_html_) return rc::kFail;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode_);
  if (data == nullptr || !data->hasHtml()) return rc::kFail;
  out = data->html().toStdU16String();
  return rc::kOk;
}

i32 cQtTextClipboard::SetText(const std::u16string& text) {
  if (!Available()) return rc::kFail;
  QGuiApplication::clipboard()->setText(QtText(text), mode_);
  return rc::kOk;
}

i32 cQtTextClipboard::SetHtml(const std::u16string& html, const std::u16string& plain) {
  if (!Available()) return rc::kFail;
  auto* data = new QMimeData;
  data->setHtml(QtText(html));
  data->setText(QtText(plain));
  QGuiApplication::clipboard()->setMimeData(data, mode_);  // the clipboard owns it
  return rc::kOk;
}

bool cQtTextClipboard::Available() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The selection and the find buffer exist only on some platforms; the plain clipboard is always
  // there.
  switch (mode_) {
    case QClipboard::Selection:
      return clipboard->supportsSelection();
    case QClipboard::FindBuffer:
      return clipboard->supportsFindBuffer();
    default:
      return true;
  }
}

// ---------------------------------------------------------------- widget

cQtTextEditWidget::cQtTextEditWidget(QWidget* parent, const tEngineFactory& factory)
    : QAbstractScrollArea(parent),
      clipboard_(QClipboard::Clipboard, true),
      // The base engine cannot read HTML, and another program's selection is not ours anyway.
      selection_(QClipboard::Selection, false) {
  cTextEditHost& host = *this;
  // Without a factory, the base engine is used.
  editor_ = factory ? factory(measurer_, host) : std::make_unique<cTextEditBase>(measurer_, host);
  editor_->SetClipboard(&clipboard_);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);  // the hand over links
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Always there, so that its coming and going never changes the width the text is laid out to.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  blink_.setInterval(kBlinkMs);
  // Each tick repaints only the caret's rectangle, grown by one pixel on each side.
  connect(&blink_, &QTimer::timeout, this, [this] {
    caret_shown_ = !caret_shown_;
    viewport()->update(CaretRectInView().adjusted(-1, -1, 1, 1));
  });
}

cQtTextEditWidget::~cQtTextEditWidget() {
  // The engine is handed null so that it holds no pointer to clipboard_ while the widget is torn
  // down.
  editor_->SetClipboard(nullptr);
  // An open context menu is deleted with the widget; deleting null does nothing.
  delete menu_.data();
}

void cQtTextEditWidget::TextLoaded() {
  // The layout is rebuilt before the caret is set to index 0, so the caret marker points into the
  // new lines.
  editor_->ClearSelection();
  editor_->RelayoutWhole();
  (void)editor_->Caret().FromPointer(0);
  SetScrollY(0);
  // The toolbar shows what the caret stands in (the key changes nothing else).
  (void)editor_->Key(cTextEditBase::kKeyCtrl, 0, 0);
  Repaint();
}

QSize cQtTextEditWidget::sizeHint() const { return {400, 300}; }

// ---------------------------------------------------------------- host

i32 cQtTextEditWidget::ViewWidth() const { return viewport()->width(); }
i32 cQtTextEditWidget::ViewHeight() const { return viewport()->height(); }
i32 cQtTextEditWidget::ScrollY() const { return verticalScrollBar()->value(); }

void cQtTextEditWidget::SetScrollY(i32 y) { verticalScrollBar()->setValue(y); }

void cQtTextEditWidget::SetContentHeight(i32 height) {
  content_height_ = height;
  QScrollBar* bar = verticalScrollBar();
  // Content of 1000 in a view of 300 gives a range of 0 to 700, a page step of 300 and a single
  // step of 15. Content shorter than the view gives a range of 0, so nothing scrolls.
  bar->setRange(0, std::max(0, height - ViewHeight()));
  bar->setPageStep(ViewHeight());
  bar->setSingleStep(std::max(1, ViewHeight() / 20));
}

void cQtTextEditWidget::Repaint() { viewport()->update(); }

void cQtTextEditWidget::ShowContextMenu(i32 x, i32 y) {
  // Only one menu exists at a time: any previous one is deleted before the new one is built.
  delete menu_.data();
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (i32 c = 0; c < cTextEditBase::kCommandCount; ++c) {
    const auto command = static_cast<cTextEditBase::eCommand>(c);
    QAction* action = menu->addAction(QString::fromUtf16(cTextEditBase::CommandLabel(command)));
    // Enabled states are read once, when the menu opens.
    action->setEnabled(editor_->CommandEnabled(command));
    // Each action runs its command and then repaints the view.
    connect(action, &QAction::triggered, this, [this, command] {
      (void)editor_->RunCommand(command);
      Repaint();
    });
  }
  menu_ = menu;
  // x and y are in viewport coordinates and are mapped to the screen here.
  menu->popup(viewport()->mapToGlobal(QPoint(x, y)));
}

void cQtTextEditWidget::SetLinkPointer(bool link) {
  viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void cQtTextEditWidget::OpenInBrowser(const std::u16string& url) { QDesktopServices::openUrl(QUrl(QtText(url))); }

void cQtTextEditWidget::TakeFocus() { setFocus(Qt::MouseFocusReason); }

// ---------------------------------------------------------------- painting

QRect cQtTextEditWidget::CaretRectInView() const {
  i32 x = 0, y = 0, w = 0, h = 0;
  if (!editor_->CaretRect(x, y, w, h)) return {};
  // The engine's rectangle is in content coordinates, and subtracting the scroll puts it in the
  // viewport. An empty rect means there is no caret.
  return {x, y - ScrollY(), w, h};
}

void cQtTextEditWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  painter.save();
  // The engine paints in content coordinates. The shift is undone before the caret is drawn,
  // because the caret's rectangle is already in view coordinates.
  painter.translate(0, -ScrollY());
  cQtTextCanvas canvas(painter);
  editor_->Paint(canvas);
  painter.restore();
  const QRect caret = CaretRectInView();
  // Without focus or without a caret, neither the caret nor the composition is drawn.
  if (caret.isEmpty() || !hasFocus()) return;
  if (!preedit_.isEmpty()) {
    // The composition, underlined at the caret, until the input method commits it.
    // In the font of the text it will join, so that the commit does not jump.
    sFont caret_font;
    QFont font = editor_->CaretFont(caret_font) ? QtFontOf(caret_font) : painter.font();
    font.setUnderline(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The box is two pixels wider than the composition's advance and is filled with the base
    // colour, so it covers the text beneath.
    const QRect box(caret.left(), caret.top(), metrics.horizontalAdvance(preedit_) + 2, caret.height());
    painter.fillRect(box, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, preedit_);
    return;
  }
  if (caret_shown_) painter.fillRect(caret, palette().color(QPalette::Text));
}

void cQtTextEditWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The lines the markers point into are made anew: keep the caret and the selection by their
  // buffer indices.
  const bool had_caret = editor_->Caret().IsValid();
  const size_t pointer = had_caret ? editor_->Caret().Pointer() : 0;
  const bool had_selection = editor_->HasSelection();
  const size_t anchor = had_selection ? editor_->Anchor().Pointer() : 0;
  const size_t end = had_selection ? editor_->SelectionEnd().Pointer() : 0;
  editor_->Relayout();
  if (had_caret) (void)editor_->Caret().FromPointer(pointer);
  if (had_selection) {
    // Both markers are set before the test, so a failure of the first still lets the second run.
    // If either one fails, the selection is cleared.
    const bool kept = Succeeded(editor_->Anchor().FromPointer(anchor));
    if (!Succeeded(editor_->SelectionEnd().FromPointer(end)) || !kept) editor_->ClearSelection();
  }
  // A new width can change the number of lines, so the scroll range is recomputed.
  SetContentHeight(editor_->ContentHeight());
  Repaint();
}

// The offsets are ignored, because paintEvent reads ScrollY itself; the whole viewport is redrawn.
void cQtTextEditWidget::scrollContentsBy(int, int) { viewport()->update(); }

// ---------------------------------------------------------------- keys and input methods

bool cQtTextEditWidget::event(QEvent* event) {
  // The editor's own Ctrl keys (copy, paste, undo ...) come before the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const i32 vk = VirtualKeyOf(key->key());
    // Accepting the override makes Qt deliver the key here as a key press instead of firing a
    // window shortcut. Ctrl with A, C, V, X, Y or Z is taken, and so is every editing key, with or
    // without Ctrl. Other Ctrl keys still reach the window.
    if ((key->modifiers() & Qt::ControlModifier) != 0 || IsEditingKey(vk)) {
      switch (vk) {
        case cTextEditBase::kKeyA:
        case cTextEditBase::kKeyC:
        case cTextEditBase::kKeyV:
        case cTextEditBase::kKeyX:
        case cTextEditBase::kKeyY:
        case cTextEditBase::kKeyZ:
          event->accept();
          return true;
        default:
          if (IsEditingKey(vk)) {
            event->accept();
            return true;
          }
      }
    }
  }
  return QAbstractScrollArea::event(event);
}

void cQtTextEditWidget::RestartBlink() {
  // The caret shows at once, and restarting the timer puts the next toggle a full interval away.
  caret_shown_ = true;
  if (hasFocus()) blink_.start();
}

void cQtTextEditWidget::keyPressEvent(QKeyEvent* event) {
  const i32 vk = VirtualKeyOf(event->key());
  const u32 state = ShiftStateOf(event->modifiers());
  const bool ctrl = (state & shift::kCtrl) != 0;
  bool consumed = false;
  // A key with no virtual-key code always takes the text path. After a Ctrl or editing key, any
  // resulting selection is offered as the primary selection.
  if (vk != 0 && (ctrl || IsEditingKey(vk))) {
    consumed = editor_->Key(vk, 0, state);
    if (editor_->HasSelection()) OfferSelection();
  } else {
    const QString text = event->text();
    // Control characters below 32 and DEL (127) are not typed, so such keys fall through as
    // unused.
    if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127) {
      const std::u16string typed = text.toStdU16String();
      if (typed.size() == 1) {
        // Through the key table, which also scrolls the caret into view.
        consumed = editor_->Key(vk, typed[0], state);
      } else {
        // Text of more than one UTF-16 unit, such as a surrogate pair, goes in through TypeText.
        editor_->TypeText(typed);
        (void)editor_->Key(cTextEditBase::kKeyCtrl, 0, 0);  // scrolls to the caret, changes nothing
        consumed = true;
      }
    }
  }
  if (!consumed) {
    // Unused keys go on to the scroll area.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
  RestartBlink();
  Repaint();
}

void cQtTextEditWidget::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  // The composition is kept for paintEvent, and an empty preedit ends its display.
  preedit_ = event->preeditString();
  // An input method that corrects what it committed before replaces the characters around the
  // caret (counted in the text the surrounding-text query showed it).
  if (event->replacementLength() > 0) editor_->DeleteAroundCaret(event->replacementStart(), event->replacementLength());
  // The replaced characters are deleted before the commit is typed, so the commit takes their
  // place.
  if (!commit.isEmpty()) {
    editor_->TypeText(commit.toStdU16String());
    (void)editor_->Key(cTextEditBase::kKeyCtrl, 0, 0);
  }
  event->accept();
  RestartBlink();
  Repaint();
}

QVariant cQtTextEditWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      // In this widget's coordinates; the viewport sits inside the frame.
      const QRect caret = CaretRectInView();
      return caret.translated(viewport()->pos());
    }
    case Qt::ImFont: {
      sFont caret_font;
      return editor_->CaretFont(caret_font) ? QtFontOf(caret_font) : font();
    }
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
    case Qt::ImCurrentSelection: {
      std::u16string text;
      size_t caret = 0, anchor = 0;
      // Each of these queries fetches the whole surrounding text with its caret and anchor from
      // the engine and then cuts out the part it needs.
      editor_->SurroundingText(text, caret, anchor);
      const QString all = QString::fromStdU16String(text);
      switch (query) {
        case Qt::ImSurroundingText:
          return all;
        case Qt::ImCursorPosition:
          return static_cast<int>(caret);
        case Qt::ImAnchorPosition:
          return static_cast<int>(anchor);
        case Qt::ImTextBeforeCursor:
          return all.left(static_cast<qsizetype>(caret));
        case Qt::ImTextAfterCursor:
          return all.mid(static_cast<qsizetype>(caret));
        default:
          // The selection lies between caret and anchor in either order: caret 5 and anchor 2 give
          // the 3 characters starting at index 2.
          return all.mid(static_cast<qsizetype>(std::min(caret, anchor)),
                         static_cast<qsizetype>(caret > anchor ? caret - anchor : anchor - caret));
      }
    }
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---------------------------------------------------------------- pointer

void cQtTextEditWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Viewport y plus the scroll value gives the content y that the engine works in.
  const i32 y = p.y() + ScrollY();
  // Each press clears the double-click state, so only the release right after a double click skips
  // Click.
  after_double_click_ = false;
  if (event->button() == Qt::MiddleButton) {
    // The middle button pastes the primary selection at the pointer and never reaches the engine.
    PasteSelection(p.x(), y);
    event->accept();
    return;
  }
  const i32 button = MouseButtonOf(event->button());
  // A button the engine has no code for is left unaccepted.
  if (button == 0) return;
  editor_->MouseDown(button, p.x(), y);
  event->accept();
}

void cQtTextEditWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  editor_->MouseMove(MouseBitsOf(event->buttons()), p.x(), p.y() + ScrollY());
  event->accept();
}

void cQtTextEditWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  editor_->MouseUp();
  // The release that ends a double click does not also run Click.
  if (after_double_click_) {
    after_double_click_ = false;
  } else {
    editor_->Click(p.x(), p.y() + ScrollY());
  }
  if (editor_->HasSelection()) OfferSelection();
  RestartBlink();
  event->accept();
}

void cQtTextEditWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  editor_->DoubleClick(p.x(), p.y() + ScrollY());
  after_double_click_ = true;
  if (editor_->HasSelection()) OfferSelection();
  event->accept();
}

void cQtTextEditWidget::wheelEvent(QWheelEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) != 0) {
    // Qt reports 120 units per notch, so a smaller delta gives 0 steps and is dropped, though
    // still accepted. A delta of 240 gives 2 steps, and 1.0 × 1.1 × 1.1 = 1.21.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
      double zoom = editor_->Zoom();
      for (int i = 0; i < std::abs(steps); ++i) zoom = steps > 0 ? zoom * kWheelZoomStep : zoom / kWheelZoomStep;
      editor_->SetZoom(zoom);
    }
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void cQtTextEditWidget::contextMenuEvent(QContextMenuEvent* event) {
  // The right button's menu is opened by the engine on the press; the menu key opens it here.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const QRect caret = CaretRectInView();
    // The menu opens at the caret's lower left, or at the viewport's corner when there is no
    // caret.
    ShowContextMenu(caret.isNull() ? 0 : caret.left(), caret.isNull() ? 0 : caret.bottom());
  }
  event->accept();
}

void cQtTextEditWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  editor_->FocusGained();
  RestartBlink();
}

void cQtTextEditWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // With the timer stopped and focus gone, the repaint drops the caret, since paintEvent draws it
  // only with focus.
  blink_.stop();
  Repaint();
}

// ---------------------------------------------------------------- primary selection

void cQtTextEditWidget::OfferSelection() {
  // The anchor may lie after the selection end, so the range is put in order; an empty range is
  // not offered.
  if (!selection_.Available() || !editor_->HasSelection()) return;
  size_t from = editor_->Anchor().Pointer();
  size_t to = editor_->SelectionEnd().Pointer();
  if (to < from) std::swap(from, to);
  if (from == to) return;
  cSubString::sState state;
  // The buffer's state is saved before the two extractions and restored after them, so offering
  // the selection leaves the buffer as it was.
  editor_->Buffer().Save(state);
  std::u16string plain;
  std::u16string html;
  (void)editor_->PlainTextOfRange(plain, from, to);
  const i32 result = editor_->HtmlOfRange(html, from, to);
  editor_->Buffer().Restore(state);
  // When no HTML can be made, the plain text alone is offered.
  if (Succeeded(result)) {
    (void)selection_.SetHtml(html, plain);
  } else {
    (void)selection_.SetText(plain);
  }
}

void cQtTextEditWidget::PasteSelection(i32 x, i32 y) {
  if (!selection_.Available() || !selection_.HasText()) return;
  // The selection is dropped and the caret is placed at the pointer before the paste.
  editor_->ClearSelection();
  editor_->Click(x, y);
  // The engine pastes from whichever clipboard it holds: the selection for this one paste.
  editor_->SetClipboard(&selection_);
  (void)editor_->PasteText();
  // The system clipboard is restored at once, so every other paste uses it.
  editor_->SetClipboard(&clipboard_);
  Repaint();
}
