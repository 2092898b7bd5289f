#include "visual/ControlShapeBase.h"

#include "visual/VisualModule.h"

GB_VISUAL_MODULE(ControlShapeBase)

cControlShapeBase* cControlShapeOwnerBase::AddShape(eShapeKind kind, const sRect& bounds) {
  cControlShapeBase* shape = CreateShape(kind);
  shape->SetBounds(bounds);
  shapes_.Append(shape);
  return shape;
}
