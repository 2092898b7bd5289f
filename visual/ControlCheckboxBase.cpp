#include "visual/ControlCheckboxBase.h"

#include "foundation/Modules.h"

GB_MODULE(ControlCheckboxBase)

i32 cControlCheckboxBase::CheckChanged(bool checked) {
  checked_ = checked;
  LogEvent(checked ? u" check=1" : u" check=0");
  return Changed(checked ? 1 : 0);
}
