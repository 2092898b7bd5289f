/*
 * Holds the two text edit bindings. cControlTextMemo mirrors text and read-only state into a
 * QPlainTextEdit and reports its textChanged as TextChanged, except while SetText runs.
 * cControlTextFormat paints itself: the surface's painter callback gives its QPainter to the
 * platform only while Paint runs.
 */
#include "visual/qt/ControlTextEdit.h"

#include <QPainter>

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlTextEdit)

cControlTextMemo::cControlTextMemo(cVisibleBase* parent, QPlainTextEdit* memo)
    : cControlTextEditBase(parent, std::make_unique<cQtPlatform>(memo)), memo_(memo) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  QObject::connect(memo, &QPlainTextEdit::textChanged, static_cast<cQtPlatform*>(Platform())->Context(), [this] {
    if (!programmatic_) TextChanged(Text());
  });
  UpdateDebugName();
}

// Once the widget is gone, Text returns an empty string rather than the base class's stored text.
std::u16string cControlTextMemo::Text() const { return memo_ ? memo_->toPlainText().toStdU16String() : u""; }

i32 cControlTextMemo::SetText(const std::u16string& text) {
  cControlTextEditBase::SetText(text);
  if (!memo_) return 0;
  // setPlainText emits textChanged, which the flag keeps from being reported.
  programmatic_ = true;
  memo_->setPlainText(QString::fromStdU16String(text));
  programmatic_ = false;
  return 0;
}

bool cControlTextMemo::IsReadOnly() const { return memo_ ? memo_->isReadOnly() : cControlTextEditBase::IsReadOnly(); }

i32 cControlTextMemo::SetReadOnly(bool on) {
  cControlTextEditBase::SetReadOnly(on);
  if (memo_) memo_->setReadOnly(on);
  return 0;
}

cControlTextFormat::cControlTextFormat(cVisibleBase* parent, cPaintSurface* surface)
    : cControlTextEditBase(parent, std::make_unique<cQtPlatform>(surface)), surface_(surface) {
  auto* platform = static_cast<cQtPlatform*>(Platform());
  platform->BindEvents(this);
  // Strong focus lets the surface take keyboard focus both by Tab and by click.
  surface->setFocusPolicy(Qt::StrongFocus);
  surface->SetPainter([this, platform](QPainter& painter) {
    // The painter is only valid during this callback, so the platform's pointer is cleared right
    // after Paint.
    platform->SetPainter(&painter);
    Paint();
    platform->SetPainter(nullptr);
  });
  UpdateDebugName();
}
