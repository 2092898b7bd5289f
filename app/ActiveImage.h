#pragma once
// The active picture: the large view of one photo in the upper-left area of the main window.
// cViewActiveImageBase is a view of a collection photo: it holds (does not own) the photo it shows
// (the placeholder when none) and owns the picture data it paints (a cPhoto of its own): showing a
// photo means reading that photo's file into it within 1900 × 1200 pixels, upright by its EXIF
// orientation. It saves the shown photo when it leaves it, zooms with the wheel around the pointer,
// scrolls by dragging and offers "Best Fit", "Actual Size" and "Back" in its popup menu (owned).
// cActiveImage adds a shape group (owned); cImageScroller is the scroll box around the picture
// and refits it when resized. The picture's widget and the scroll area belong to the main
// window. UI thread only.
#include <QPointer>
#include <functional>
#include <memory>

#include "photos/view/Image.h"
#include "visual/ControlImageBase.h"
#include "visual/qt/ControlScroller.h"

class cControlPopupMenuBase;
class cPopupItemBase;
class cControlShapeOwnerBase;
class cPaintSurface;
class cImageScroller;

class cViewActiveImageBase : public cControlImageBase {
 public:
  // The largest picture shown (larger files are decoded reduced).
  static constexpr i32 kMaxWidth = 1900;
  static constexpr i32 kMaxHeight = 1200;

  cViewActiveImageBase(cVisibleBase* parent, cPaintSurface* surface, cImageScroller* scroller);
  ~cViewActiveImageBase() override;
  // The identity it had when it was itself a photo control: dumps and logs keep naming it so.
  u32 ClassId() const override { return cImage::kClassId; }
  const char16_t* ClassName() const override { return u"ViewActiveImageBase"; }

  virtual void SetLeaveHook(tPhotoHookFn fn, void* context) { leave_ = {fn, context}; }
  virtual cImage* ShownPhoto() const;
  // The photo's location (its own, else its GPS position), then ShowPhotoAt.
  virtual cImage* ShowPhoto(cImage* photo);
  virtual cImage* ShowPhotoAt(cImage* photo, const cCoordinate& coordinate);
  // Before the picture leaves the shown photo: its "filename" element (the bare name), the leave hook, and a save
  // without a question when it needs one.
  virtual i32 Leave();
  virtual i32 PhotoRemoved(cImage* photo);
  // The shown photo's file was renamed or moved: the picture's own data and hint follow the new
  // name (the bytes are the same, so nothing is read again). 0x80000000 for another photo.
  virtual i32 FollowRename(cImage* photo);
  virtual i32 BestFit();
  virtual i32 ActualSize() { return SetPictureScale(1.0); }
  // The "Back" item's command: the handler set by the controller, else nothing.
  virtual i32 BackCommand() { return back_handler_ ? back_handler_() : 0; }
  void SetBackHandler(std::function<i32()> handler) { back_handler_ = std::move(handler); }
  virtual cPopupItemBase* BackItem() const { return back_item_; }

  // The picture as loaded (before scaling); 1 × 1 when none is shown.
  i32 PictureWidth() const { return picture_->PictureWidth(); }
  i32 PictureHeight() const { return picture_->PictureHeight(); }
  i32 LoadBitmap(const std::u16string& path) override;
  i32 ClearBitmap() override;
  bool HasBitmap() const override { return !picture_->Bitmap().IsEmpty(); }
  sPoint BitmapSize() const override { return {picture_->PictureWidth(), picture_->PictureHeight()}; }

  // The picture at scale s: the control gets the bitmap's size times s at the scroll box's corner.
  i32 SetPictureScale(double scale);
  double PictureScale() const { return scale_; }
  // Zoom by a wheel delta around the pointer at (x, y) in the picture's own coordinates.
  i32 ZoomAt(i32 delta, i32 x, i32 y);

  i32 MouseDown(i32 button, u32 shiftState, i32 x, i32 y) override;
  i32 MouseMove(u32 shiftState, i32 x, i32 y) override;
  i32 MouseWheel(i32 delta, u32 shiftState) override;
  // A wheel turn with the pointer at (x, y) in the picture's own coordinates: zoom around it.
  i32 WheelAt(i32 delta, u32 shiftState, i32 x, i32 y);

  cControlPopupMenuBase* Popup() const { return popup_; }

 private:
  static i32 OnItem(void* context, cVisibleBase* sender);

  cImage* shown_;
  std::unique_ptr<cPhoto> picture_;
  cControlPopupMenuBase* popup_ = nullptr;
  cPopupItemBase* back_item_ = nullptr;
  sCallback<tPhotoHookFn> leave_;
  std::function<i32()> back_handler_;
  QPointer<cPaintSurface> surface_;
  QPointer<QObject> wheel_watch_;
  cImageScroller* scroller_;
  double scale_ = 1.0;
  sPoint drag_from_;
};

class cActiveImage : public cViewActiveImageBase {
 public:
  cActiveImage(cVisibleBase* parent, cPaintSurface* surface, cImageScroller* scroller);
  ~cActiveImage() override;
  const char16_t* ClassName() const override { return u"ActiveImage"; }

 private:
  std::unique_ptr<cControlShapeOwnerBase> shapes_;
};

class cImageScroller : public cControlScroller {
 public:
  cImageScroller(cVisibleBase* parent, QScrollArea* area);
  ~cImageScroller() override;
  const char16_t* ClassName() const override { return u"ImageScroller"; }
  void SetPicture(cViewActiveImageBase* picture) { picture_ = picture; }
  cViewActiveImageBase* Picture() const { return picture_; }

 private:
  cViewActiveImageBase* picture_ = nullptr;
  QPointer<QObject> resize_watch_;
};
