#pragma once
// The object through which the error reporter shows popups: the application's root visible object
// once the main window has created it. Kept abstract here so the foundation does not depend on the
// visual layer.
#include <string>

#include "foundation/BaseDefs.h"

class cMessageTarget {
 public:
  virtual ~cMessageTarget() = default;
  // Shows a message box with `title` and `text`; answers a dialog result code.
  virtual i32 ShowMessage(const std::u16string& title, const std::u16string& text) = 0;
};
