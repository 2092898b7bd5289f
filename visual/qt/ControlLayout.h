#pragma once
// cControlLayout: cControlLayoutBase on a plain QWidget container. Owned by its Qt parent.
// UI thread only.
#include <QWidget>

#include "visual/ControlLayoutBase.h"

class cControlLayout : public cControlLayoutBase {
 public:
  static constexpr u32 kClassId = 0xb04801;
  cControlLayout(cVisibleBase* parent, QWidget* widget);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Layout"; }
};
