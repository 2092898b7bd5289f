#pragma once
// cQtPhotoPlatform: the photo platform on Qt: QImage bitmaps (cQtBitmap), the image formats
// QImageReader can decode and QCoreApplication::processEvents; and the photo view parts: tile
// frames and check boxes as the visual layer's Qt controls made at run time, picture controls that
// paint a bitmap fitted and centred, and popup menus on QMenu. One instance is installed as both at
// static initialisation of every program that links the Qt bindings. UI thread only.
#include "photos/PhotoPlatform.h"
#include "photos/view/PhotoViewParts.h"

class cQtPhotoPlatform : public cPhotoPlatformBase, public cPhotoViewPartsBase {
 public:
  std::unique_ptr<cBitmapBase> NewBitmap() override;
  bool CanLoadExtension(std::u16string_view extension) const override;
  std::u16string LoadablePatterns() const override;
  cControlShapeBase* NewFrame(cVisibleBase* parent, cVisibleBase* owner) override;
  cControlCheckboxBase* NewCheckbox(cVisibleBase* parent, cVisibleBase* owner) override;
  std::unique_ptr<cPlatformObject> NewPicture(cVisibleBase* owner, const cBitmapBase* bitmap,
                                              cVisibleBase* target) override;
  cControlPopupMenuBase* NewPopupMenu(cVisibleBase* parent, cVisibleBase* owner) override;
  void ProcessEvents() override;
};
