#pragma once
// cPhotoViewPartsBase: the controls that the views of photos are made of, from the graphics
// framework: the frame and selection check box of a thumbnail tile, the picture control that
// paints a photo's bitmap, and the popup menus of a collection and of the active picture. The
// photo itself (cPhoto) needs none of them.
// Reaching it: PhotoViewParts() answers the most recently constructed object that still exists;
// the framework binding (photos/qt) installs one at static initialisation. Without one a fallback
// makes the parts without framework controls. UI thread only.
#include <memory>

class cBitmapBase;
class cVisibleBase;
class cControlShapeBase;
class cControlCheckboxBase;
class cPlatformObject;
class cControlPopupMenuBase;

class cPhotoViewPartsBase {
 public:
  cPhotoViewPartsBase();
  virtual ~cPhotoViewPartsBase();
  cPhotoViewPartsBase(const cPhotoViewPartsBase&) = delete;
  cPhotoViewPartsBase& operator=(const cPhotoViewPartsBase&) = delete;

  // The frame of a tile: a rectangle whose visible parent is `parent` and whose framework control
  // lies inside `owner`'s. Owned by the caller.
  virtual cControlShapeBase* NewFrame(cVisibleBase* parent, cVisibleBase* owner);
  // The selection check box of a tile, inside `owner` (the frame). Owned by the caller.
  virtual cControlCheckboxBase* NewCheckbox(cVisibleBase* parent, cVisibleBase* owner);
  // A platform object for a picture control inside `owner` that paints `bitmap` fitted and
  // centred and sends its input events to `target`; nullptr without a framework.
  virtual std::unique_ptr<cPlatformObject> NewPicture(cVisibleBase* owner, const cBitmapBase* bitmap,
                                                      cVisibleBase* target);
  // A popup menu whose framework menu belongs to `owner`'s control. Owned by the caller.
  virtual cControlPopupMenuBase* NewPopupMenu(cVisibleBase* parent, cVisibleBase* owner);

 private:
  cPhotoViewPartsBase* previous_ = nullptr;
};

cPhotoViewPartsBase& PhotoViewParts();
