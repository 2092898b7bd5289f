#include "visual/ControlObject.h"

#include "foundation/Modules.h"
#include "visual/ControlMenuBase.h"

GB_MODULE(ControlObject)

i32 cControlObject::ShowPopupMenu() {
  if (!popup_menu_) return rc::kFail;
  return popup_menu_->Popup(ClientToScreen(LocalToAbsolute(MousePosition())));
}
