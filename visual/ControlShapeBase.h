#pragma once
// cControlShapeBase: a drawn shape (rectangle, ellipse or line) with fill and stroke colours and a
// stroke thickness; cControlShapeOwnerBase groups shapes it creates and owns (the active picture's
// frames and marks). The bindings cControlRectangle, cControlEllipse, cControlLine and
// cControlShapeOwner draw them with the framework. UI thread only.
#include "foundation/VectorPtr.h"
#include "visual/ControlObject.h"

enum class eShapeKind : i32 { kRectangle = 0, kEllipse = 1, kLine = 2 };

class cControlShapeBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb03800;
  cControlShapeBase(cVisibleBase* parent, eShapeKind kind, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)), kind_(kind) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ShapeBase"; }

  eShapeKind Kind() const { return kind_; }
  u32 FillColor() const { return fill_; }
  u32 StrokeColor() const { return stroke_; }
  i32 StrokeThickness() const { return thickness_; }
  // Each setter repaints the shape.
  virtual i32 SetFillColor(u32 argb) {
    fill_ = argb;
    return Invalidate();
  }
  virtual i32 SetStrokeColor(u32 argb) {
    stroke_ = argb;
    return Invalidate();
  }
  virtual i32 SetStrokeThickness(i32 pixels) {
    thickness_ = pixels < 0 ? 0 : pixels;
    return Invalidate();
  }

 private:
  eShapeKind kind_;
  u32 fill_ = 0xFFFFFFFFu;
  u32 stroke_ = 0xFF000000u;
  i32 thickness_ = 1;
};

class cControlShapeOwnerBase : public cControlObject {
 public:
  static constexpr u32 kClassId = 0xb03804;
  explicit cControlShapeOwnerBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr)
      : cControlObject(parent, std::move(platform)) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ShapeOwnerBase"; }

  // Creates a shape of `kind` at `bounds` (in this owner's coordinates); it is owned here.
  cControlShapeBase* AddShape(eShapeKind kind, const sRect& bounds);
  // Deletes one shape (0, or 0xc00000e1 when it is not one of ours) or all of them.
  i32 DeleteShape(cControlShapeBase* shape) { return shapes_.Delete(shape); }
  void DeleteShapes() { shapes_.DeleteAll(); }

 protected:
  // The binding makes shapes bound to framework shapes.
  virtual cControlShapeBase* CreateShape(eShapeKind kind) { return new cControlShapeBase(this, kind); }

 private:
  lcVectorPtr<cControlShapeBase> shapes_;
};
