/*
 * Wraps a plain QWidget as a layout control, binding the widget's events to it when it is
 * constructed.
 */
#include "visual/qt/ControlLayout.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlLayout)

cControlLayout::cControlLayout(cVisibleBase* parent, QWidget* widget)
    : cControlLayoutBase(parent, std::make_unique<cQtPlatform>(widget)) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  UpdateDebugName();
}
