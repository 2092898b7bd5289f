#pragma once
// The shape bindings: cControlRectangle, cControlEllipse and cControlLine draw their shape on a
// paint surface (a line runs from the top-left to the bottom-right corner of its bounds);
// cControlShapeOwner groups shapes it creates at run time as children of its own widget. The
// surfaces are owned by their Qt parents. UI thread only.
#include <QPointer>

#include "visual/ControlShapeBase.h"
#include "visual/qt/PaintSurface.h"

class cControlShape : public cControlShapeBase {
 public:
  cControlShape(cVisibleBase* parent, eShapeKind kind, cPaintSurface* surface);

 private:
  void Paint(QPainter& painter);
  QPointer<cPaintSurface> surface_;
};

class cControlRectangle : public cControlShape {
 public:
  static constexpr u32 kClassId = 0xb03801;
  cControlRectangle(cVisibleBase* parent, cPaintSurface* surface)
      : cControlShape(parent, eShapeKind::kRectangle, surface) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Rectangle"; }
};

class cControlEllipse : public cControlShape {
 public:
  static constexpr u32 kClassId = 0xb03802;
  cControlEllipse(cVisibleBase* parent, cPaintSurface* surface) : cControlShape(parent, eShapeKind::kEllipse, surface) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Ellipse"; }
};

class cControlLine : public cControlShape {
 public:
  static constexpr u32 kClassId = 0xb03803;
  cControlLine(cVisibleBase* parent, cPaintSurface* surface) : cControlShape(parent, eShapeKind::kLine, surface) {
    UpdateDebugName();
  }
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Line"; }
};

class cControlShapeOwner : public cControlShapeOwnerBase {
 public:
  cControlShapeOwner(cVisibleBase* parent, QWidget* widget);
  ~cControlShapeOwner() override;
  const char16_t* ClassName() const override { return u"ShapeOwner"; }

 protected:
  cControlShapeBase* CreateShape(eShapeKind kind) override;
};
