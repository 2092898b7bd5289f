#include "photos/view/PhotoViewParts.h"

#include "foundation/Modules.h"
#include "visual/ControlCheckboxBase.h"
#include "visual/ControlMenuBase.h"
#include "visual/ControlShapeBase.h"
#include "visual/PlatformObject.h"

namespace {

class cPhotoViewPartsModule : public cModules {
 public:
  cPhotoViewPartsModule() : cModules(u"PhotoViewParts") { Register(); }
};
cPhotoViewPartsModule gPhotoViewPartsModule;

cPhotoViewPartsBase* gInstalled = nullptr;

cPhotoViewPartsBase& Fallback() {
  // Constructed on first use; it installs itself, so take it out again at once.
  static cPhotoViewPartsBase* fallback = [] {
    cPhotoViewPartsBase* saved = gInstalled;
    auto* f = new cPhotoViewPartsBase;
    gInstalled = saved;
    return f;
  }();
  return *fallback;
}

}  // namespace

cPhotoViewPartsBase::cPhotoViewPartsBase() : previous_(gInstalled) { gInstalled = this; }

cPhotoViewPartsBase::~cPhotoViewPartsBase() {
  if (gInstalled == this) {
    gInstalled = previous_;
    return;
  }
  for (cPhotoViewPartsBase* p = gInstalled; p != nullptr; p = p->previous_) {
    if (p->previous_ == this) {
      p->previous_ = previous_;
      return;
    }
  }
}

cControlShapeBase* cPhotoViewPartsBase::NewFrame(cVisibleBase* parent, cVisibleBase*) {
  return new cControlShapeBase(parent, eShapeKind::kRectangle);
}

cControlCheckboxBase* cPhotoViewPartsBase::NewCheckbox(cVisibleBase* parent, cVisibleBase*) {
  return new cControlCheckboxBase(parent);
}

std::unique_ptr<cPlatformObject> cPhotoViewPartsBase::NewPicture(cVisibleBase*, const cBitmapBase*, cVisibleBase*) {
  return nullptr;
}

cControlPopupMenuBase* cPhotoViewPartsBase::NewPopupMenu(cVisibleBase* parent, cVisibleBase*) {
  return new cControlPopupMenuBase(parent);
}

cPhotoViewPartsBase& PhotoViewParts() { return gInstalled ? *gInstalled : Fallback(); }
