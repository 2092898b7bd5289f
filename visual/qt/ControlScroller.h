#pragma once
// cControlScroller: cControlScrollerBase on a QScrollArea; the offset is the scroll bars' values
// and the content size that of the area's content widget. Owned by its Qt parent. UI thread only.
#include <QPointer>
#include <QScrollArea>

#include "visual/ControlScrollerBase.h"

class cControlScroller : public cControlScrollerBase {
 public:
  cControlScroller(cVisibleBase* parent, QScrollArea* area);
  const char16_t* ClassName() const override { return u"Scroller"; }

  sPoint ScrollOffset() const override;
  i32 SetScrollOffset(sPoint offset) override;
  sPoint ContentSize() const override;
  i32 SetContentSize(sPoint size) override;
  sPoint ViewportSize() const override;
  QWidget* Content() const { return area_ ? area_->widget() : nullptr; }

 private:
  QPointer<QScrollArea> area_;
  bool programmatic_ = false;
};
