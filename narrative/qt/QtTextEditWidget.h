#pragma once
// cQtTextEditWidget: the narrative editor on screen. A scroll area whose viewport the editor
// engine (cTextEditBase, owned here) paints through cQtTextCanvas; the widget is the engine's
// host, draws the caret and an input method's pre-edit string itself, turns Qt keys, text, input
// method commits and pointer events into the engine's calls, and shows the engine's context menu.
// cQtTextClipboard puts the engine's clipboard on QClipboard: HTML and plain text together, or
// the X11 primary selection. UI thread only.
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "narrative/qt/QtTextMeasurer.h"
#include "narrative/view/TextEditBase.h"

// One of Qt's clipboards (the clipboard, or the selection where the platform has one).
class cQtTextClipboard : public cTextClipboard {
 public:
  explicit cQtTextClipboard(QClipboard::Mode mode = QClipboard::Clipboard, bool offer_html = true)
      : mode_(mode), offer_html_(offer_html) {}
  bool HasText() const override;
  [[nodiscard]] i32 GetText(std::u16string& out) override;
  // Fails when the clipboard holds no HTML, or when this clipboard is read as plain text only.
  [[nodiscard]] i32 GetHtml(std::u16string& out) override;
  i32 SetText(const std::u16string& text) override;
  // Both forms in one QMimeData, so a paste into another program keeps the formatting.
  i32 SetHtml(const std::u16string& html, const std::u16string& plain) override;
  // False where the platform has no such clipboard (the selection outside X11).
  bool Available() const;

 private:
  QClipboard::Mode mode_;
  bool offer_html_;
};

class cQtTextEditWidget : public QAbstractScrollArea, private cTextEditHost {
  Q_OBJECT
 public:
  // Makes the engine on the widget's measurer and host (an HTML editor, say); the default makes a
  // cTextEditBase.
  using tEngineFactory = std::function<std::unique_ptr<cTextEditBase>(cTextMeasurer&, cTextEditHost&)>;
  explicit cQtTextEditWidget(QWidget* parent = nullptr, const tEngineFactory& factory = {});
  ~cQtTextEditWidget() override;

  cTextEditBase& Editor() { return *editor_; }
  // The text that an input method is composing, shown at the caret and not yet in the buffer.
  const QString& PreeditText() const { return preedit_; }
  // The context menu last opened (while it exists).
  QMenu* ContextMenu() const { return menu_; }
  // Lays the engine's text out to the viewport and puts the caret at its start (after loading).
  void TextLoaded();

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // cTextEditHost
  i32 ViewWidth() const override;
  i32 ViewHeight() const override;
  i32 ScrollY() const override;
  void SetScrollY(i32 y) override;
  void SetContentHeight(i32 height) override;
  void Repaint() override;
  void ShowContextMenu(i32 x, i32 y) override;
  void SetLinkPointer(bool link) override;
  void OpenInBrowser(const std::u16string& url) override;
  void TakeFocus() override;

  // The caret in viewport coordinates; empty when there is none.
  QRect CaretRectInView() const;
  // The selection's text and HTML offered as the X11 primary selection.
  void OfferSelection();
  void PasteSelection(i32 x, i32 y);
  void RestartBlink();

  cQtTextMeasurer measurer_;
  std::unique_ptr<cTextEditBase> editor_;
  cQtTextClipboard clipboard_;
  cQtTextClipboard selection_;
  QString preedit_;
  QPointer<QMenu> menu_;
  QTimer blink_;
  bool caret_shown_ = true;
  // The release after a double click leaves the word selected.
  bool after_double_click_ = false;
  i32 content_height_ = 0;
};
