#include "visual/ControlButtonBase.h"

#include "visual/VisualModule.h"

GB_VISUAL_MODULE(ControlButtonBase)

i32 cControlButtonBase::Click() {
  LogEvent(u" pressed");
  return CallClickCallback();
}
