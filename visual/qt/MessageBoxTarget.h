#pragma once
// cMessageBoxTarget: the main window's root visible object. It is a cVisibleObject bound to the
// window (so it is also the error reporter's popup target) and shows its message boxes and
// questions on that window. The window stays owned by the application. UI thread only.
#include <QWidget>

#include "visual/VisibleObject.h"

class cMessageBoxTarget : public cVisibleObject {
 public:
  explicit cMessageBoxTarget(QWidget* window);
  const char16_t* ClassName() const override { return u"VisibleObject"; }
};
