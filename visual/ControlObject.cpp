#include "visual/ControlObject.h"

#include "visual/ControlMenuBase.h"
#include "visual/VisualModule.h"

GB_VISUAL_MODULE(ControlObject)

i32 cControlObject::ShowPopupMenu() {
  if (!popup_menu_) return rc::kFail;
  return popup_menu_->Popup(ClientToScreen(LocalToAbsolute(MousePosition())));
}
