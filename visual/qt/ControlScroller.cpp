/*
 * Binds the scroller control to a QScrollArea and gives the area an empty content widget if it has
 * none. A valueChanged from either scroll bar raises Scrolled with both offsets, except while
 * SetScrollOffset has programmatic_ set. Each getter falls back to the base class's value once the
 * area, or its content widget, is gone.
 */
#include "visual/qt/ControlScroller.h"

#include <QScrollBar>

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlScroller)

cControlScroller::cControlScroller(cVisibleBase* parent, QScrollArea* area)
    : cControlScrollerBase(parent, std::make_unique<cQtPlatform>(area)), area_(area) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  // ContentSize and SetContentSize work on this content widget, so the area must have one.
  if (!area->widget()) area->setWidget(new QWidget);
  auto scrolled = [this](int) {
    if (!programmatic_) Scrolled(ScrollOffset());
  };
  QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged,
                   static_cast<cQtPlatform*>(Platform())->Context(), scrolled);
  QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged,
                   static_cast<cQtPlatform*>(Platform())->Context(), scrolled);
  UpdateDebugName();
}

sPoint cControlScroller::ScrollOffset() const {
  if (!area_) return cControlScrollerBase::ScrollOffset();
  return {area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value()};
}

i32 cControlScroller::SetScrollOffset(sPoint offset) {
  cControlScrollerBase::SetScrollOffset(offset);
  if (!area_) return 0;
  // Setting x emits valueChanged before y is set; the flag suppresses both, so moves made by the
  // program raise no Scrolled.
  programmatic_ = true;
  // QScrollBar clamps values to its range, so ScrollOffset may read back a different offset than
  // the one given.
  area_->horizontalScrollBar()->setValue(offset.x);
  area_->verticalScrollBar()->setValue(offset.y);
  programmatic_ = false;
  return 0;
}

sPoint cControlScroller::ContentSize() const {
  if (!area_ || !area_->widget()) return cControlScrollerBase::ContentSize();
  return {area_->widget()->width(), area_->widget()->height()};
}

i32 cControlScroller::SetContentSize(sPoint size) {
  cControlScrollerBase::SetContentSize(size);
  if (area_ && area_->widget()) area_->widget()->resize(size.x, size.y);
  return 0;
}

sPoint cControlScroller::ViewportSize() const {
  if (!area_) return cControlScrollerBase::ViewportSize();
  return {area_->viewport()->width(), area_->viewport()->height()};
}
