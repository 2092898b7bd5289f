#include "visual/qt/MessageBoxTarget.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(MessageBoxTarget)

cMessageBoxTarget::cMessageBoxTarget(QWidget* window) : cVisibleObject(nullptr, std::make_unique<cQtPlatform>(window)) {
  UpdateDebugName();
}
