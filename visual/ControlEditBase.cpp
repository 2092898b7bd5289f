#include "visual/ControlEditBase.h"

#include "foundation/Modules.h"

GB_MODULE(ControlEditBase)

i32 cControlEditBase::TextChanged(const std::u16string& text) {
  text_ = text;
  return Changed(0);
}

i32 cControlEditBase::Key(i32 key, char16_t character, u32 shiftState, bool secret) {
  return cControlObject::Key(key, character, shiftState, secret || IsSecret());
}
