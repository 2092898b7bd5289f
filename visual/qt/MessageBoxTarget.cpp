#include "visual/qt/MessageBoxTarget.h"

#include "visual/VisualModule.h"
#include "visual/qt/QtPlatform.h"

GB_VISUAL_MODULE(MessageBoxTarget)

cMessageBoxTarget::cMessageBoxTarget(QWidget* window)
    : cVisibleObject(nullptr, std::make_unique<cQtPlatform>(window)) {
  UpdateDebugName();
}
