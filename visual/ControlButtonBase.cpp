#include "visual/ControlButtonBase.h"

#include "foundation/Modules.h"

GB_MODULE(ControlButtonBase)

i32 cControlButtonBase::Click() {
  LogEvent(u" pressed");
  return CallClickCallback();
}
