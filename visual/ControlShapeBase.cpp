/*
 * A shape comes from the overridable CreateShape, gets its bounds, and is then owned by this
 * owner.
 */
#include "visual/ControlShapeBase.h"

#include "foundation/Modules.h"

GB_MODULE(ControlShapeBase)

cControlShapeBase* cControlShapeOwnerBase::AddShape(eShapeKind kind, const sRect& bounds) {
  cControlShapeBase* shape = CreateShape(kind);
  shape->SetBounds(bounds);
  shapes_.Append(shape);
  return shape;
}
