#include "visual/qt/ControlLayout.h"

#include "visual/VisualModule.h"
#include "visual/qt/QtPlatform.h"

GB_VISUAL_MODULE(ControlLayout)

cControlLayout::cControlLayout(cVisibleBase* parent, QWidget* widget)
    : cControlLayoutBase(parent, std::make_unique<cQtPlatform>(widget)) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  UpdateDebugName();
}
