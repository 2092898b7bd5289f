/*
 * Shows one photo large and lets the user zoom and pan it. The picture data lives in a
 * cShownPicture that repaints the view on any change; a painter installed on the paint surface
 * stretches its image over the surface, whose size the scale sets. ShowPhotoAt first leaves the
 * previous photo, which may save it, then loads the new file within 1900 × 1200 and fits it; on
 * any failure it falls back to the placeholder and clears the bitmap. Wheel events reach ZoomAt
 * through an event filter, dragging shifts the scroll offset, and the scroller refits the picture
 * when its viewport is resized. The scroller and the view point at each other, and the destructor
 * clears that link.
 */
#include "app/ActiveImage.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWheelEvent>
#include <cmath>

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "photos/qt/QtBitmap.h"
#include "photos/view/PhotoViewParts.h"
#include "visual/ControlMenuBase.h"
#include "visual/qt/ControlShape.h"
#include "visual/qt/KeyCodes.h"
#include "visual/qt/PaintSurface.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ViewActiveImageBase)

namespace {

// OnItem tells the items apart by these texts, so an item's text and its constant must change
// together.
constexpr const char16_t* kBestFit = u"Best Fit";
constexpr const char16_t* kActualSize = u"Actual Size";
constexpr const char16_t* kBack = u"Back";

// The picture data of the view: a change of its pixels repaints the view.
class cShownPicture : public cPhoto {
 public:
  explicit cShownPicture(cVisibleBase& view) : view_(view) {}

 protected:
  void PictureChanged() override { view_.Invalidate(); }

 private:
  cVisibleBase& view_;
};

// Without a widget the control gets no platform object, and the constructor then skips the event
// binding.
std::unique_ptr<cPlatformObject> PlatformOn(QWidget* widget) {
  return widget != nullptr ? std::make_unique<cQtPlatform>(widget) : nullptr;
}

// The wheel over the picture zooms around the pointer where the event happened, and the event
// ends there: passed on, the scroll box would scroll as well and the point would slip away.
class cWheelWatch : public QObject {
 public:
  cWheelWatch(QObject* parent, cViewActiveImageBase* picture) : QObject(parent), picture_(picture) {}
  // Non-wheel events pass through; wheel events are consumed after zooming, and their position is
  // in the surface's own coordinates, which are the picture's.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    auto* e = static_cast<QWheelEvent*>(event);
    const QPoint at = e->position().toPoint();
    picture_->WheelAt(e->angleDelta().y(), ShiftStateOf(e->modifiers(), e->buttons()), at.x(), at.y());
    e->accept();
    return true;
  }

 private:
  cViewActiveImageBase* picture_;
};

}  // namespace

cViewActiveImageBase::cViewActiveImageBase(cVisibleBase* parent, cPaintSurface* surface, cImageScroller* scroller)
    : cControlImageBase(parent, PlatformOn(surface)),
      shown_(&PlaceholderPhoto()),
      picture_(std::make_unique<cShownPicture>(*this)),
      surface_(surface),
      scroller_(scroller) {
  // The cast relies on Platform() being the cQtPlatform made by PlatformOn.
  if (auto* platform = static_cast<cQtPlatform*>(Platform())) platform->BindEvents(this);
  popup_ = PhotoViewParts().NewPopupMenu(this, this);
  popup_->AddItem(kBestFit, &cViewActiveImageBase::OnItem, this);
  popup_->AddItem(kActualSize, &cViewActiveImageBase::OnItem, this);
  back_item_ = popup_->AddItem(kBack, &cViewActiveImageBase::OnItem, this);
  back_item_->SetEnabled(false);
  if (surface != nullptr) {
    // The whole image is drawn into the surface's rect, so the zoom is just the surface's size;
    // surface_ is a QPointer and may already be null here.
    surface->SetPainter([this](QPainter& painter) {
      const QImage& image = static_cast<const cQtBitmap&>(picture_->Bitmap()).Image();
      if (image.isNull() || !surface_) return;
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(surface_->rect(), image);
    });
  }
  if (scroller_ != nullptr) scroller_->SetPicture(this);
  // Installed after the event binding, so it sees wheel events first.
  if (surface != nullptr) {
    // The filter is parented to the surface, so if the surface goes first the filter goes with it
    // and the QPointer turns null.
    wheel_watch_ = new cWheelWatch(surface, this);
    surface->installEventFilter(wheel_watch_);
  }
  UpdateDebugName();
}

cViewActiveImageBase::~cViewActiveImageBase() {
  // The widget outlives the picture: it must not paint a bitmap that is gone.
  if (surface_) surface_->SetPainter(nullptr);
  delete wheel_watch_;
  // Clears the scroller's back pointer, so a later viewport resize never calls BestFit on a
  // destroyed view.
  if (scroller_ != nullptr) scroller_->SetPicture(nullptr);
  delete popup_;
}

// Any text other than the first two falls to BackCommand.
i32 cViewActiveImageBase::OnItem(void* context, cVisibleBase* sender) {
  auto* picture = static_cast<cViewActiveImageBase*>(context);
  const std::u16string text = static_cast<cPopupItemBase*>(sender)->Text();
  if (text == kBestFit) return picture->BestFit();
  if (text == kActualSize) return picture->ActualSize();
  return picture->BackCommand();
}

cImage* cViewActiveImageBase::ShownPhoto() const { return IsPhoto(shown_) ? shown_ : &PlaceholderPhoto(); }

cImage* cViewActiveImageBase::ShowPhoto(cImage* photo) {
  cCoordinate where;
  if (::IsValid(photo)) photo->GetLocation(where);
  return ShowPhotoAt(photo, where);
}

// The same photo shown again is not reloaded; only the clearing step below can apply to it.
cImage* cViewActiveImageBase::ShowPhotoAt(cImage* photo, const cCoordinate& coordinate) {
  if (photo != shown_) {
    i32 result = rc::kFail;
    // Leave runs while shown_ still names the old photo, so that photo is the one saved.
    Leave();
    if (::IsValid(photo) && photo != &PlaceholderPhoto()) photo->SetValid(picture_->IsLoadablePath(photo->FileName()));
    if (IsPhoto(photo)) {
      // The file was found loadable just above; LoadWithin reports whatever else goes wrong.
      (void)picture_->SetFile(photo->FileName());
      std::u16string hint;
      cFilenameString(photo->FileName()).FileName(hint);
      SetHint(hint);
      // Only a non-negative load result makes the photo shown. Otherwise result stays rc::kFail,
      // shown_ becomes the placeholder and the photo's code records the failure.
      if (picture_->LoadWithin(kMaxWidth, kMaxHeight) >= 0) {
        shown_ = photo;
        result = 0;
        photo->SetValid(true);
        BestFit();
      }
    }
    if (result < 0) shown_ = &PlaceholderPhoto();
    // The location is set whether or not the load succeeded.
    picture_->SetLocation(coordinate);
    if (::IsValid(photo)) photo->SetCode(result);
  }
  // Covers a null or non-photo argument and a failed load: the bitmap is cleared and a real photo
  // is marked invalid.
  if (!IsPhoto(photo) || shown_ != photo) {
    ClearBitmap();
    if (::IsValid(photo) && photo != &PlaceholderPhoto()) photo->SetValid(false);
  }
  return ShownPhoto();
}

i32 cViewActiveImageBase::LoadBitmap(const std::u16string& path) { return SetCode(picture_->LoadFullFromFile(path)); }

i32 cViewActiveImageBase::ClearBitmap() {
  picture_->ClearPicture();
  return 0;
}

// Order: record the bare file name, call the hook with 0, then save if needed and return the
// save's result; nothing shown gives 0.
i32 cViewActiveImageBase::Leave() {
  if (!IsPhoto(shown_)) return 0;
  cImage* photo = shown_;
  photo->RecordFileName();
  if (leave_.IsSet()) leave_.function(leave_.context, photo, 0);
  if (photo->NeedsSaving()) return photo->Save();
  return 0;
}

// 0 when nothing is shown, rc::kFail for a photo other than the shown one; the shown one is left
// (and possibly saved) before the view falls back to the placeholder.
i32 cViewActiveImageBase::PhotoRemoved(cImage* photo) {
  if (!IsPhoto(shown_)) return 0;
  if (shown_ != photo) return rc::kFail;
  Leave();
  shown_ = &PlaceholderPhoto();
  ClearBitmap();
  return 0;
}

i32 cViewActiveImageBase::FollowRename(cImage* photo) {
  if (!IsPhoto(shown_) || shown_ != photo) return rc::kFail;
  (void)picture_->TakeRenamedFile(photo->FileName());
  std::u16string hint;
  cFilenameString(photo->FileName()).FileName(hint);
  SetHint(hint);
  return 0;
}

// Fits by width unless that makes the picture too tall. A 1900 × 1200 picture in a 950 × 800
// viewport gives 0.5 (height 600 fits); in a 950 × 400 viewport 600 > 400, so s = 400 / 1200 ≈
// 0.333.
i32 cViewActiveImageBase::BestFit() {
  const i32 w = PictureWidth();
  const i32 h = PictureHeight();
  if (w <= 0 || h <= 0 || scroller_ == nullptr) return rc::kFail;
  const sPoint view = scroller_->ViewportSize();
  if (view.x <= 0 || view.y <= 0) return rc::kFail;
  double s = static_cast<double>(view.x) / w;
  if (h * s > view.y) s = static_cast<double>(view.y) / h;
  return SetPictureScale(s);
}

// Each side is rounded and kept at least 1 pixel; the view scrolls back to its corner. Without a
// scroller the control's own bounds take the size.
i32 cViewActiveImageBase::SetPictureScale(double scale) {
  if (!(scale > 0)) return rc::kFail;
  scale_ = scale;
  const sPoint size{std::max(1, static_cast<i32>(std::lround(PictureWidth() * scale))),
                    std::max(1, static_cast<i32>(std::lround(PictureHeight() * scale)))};
  SetScale(static_cast<f32>(scale));
  if (scroller_ != nullptr) {
    scroller_->SetContentSize(size);
    scroller_->SetScrollOffset({0, 0});
  } else {
    SetBounds({0, 0, size.x, size.y});
  }
  Invalidate();
  return 0;
}

// The factor is 1 + delta / 1000: a delta of 120 gives 1.12, -120 gives 0.88, and -1000 or less is
// refused. The point under the pointer stays put: at scale 1 with x = 500 and offset 100, vx =
// 400; at 1.12 the point is at 560, so the offset becomes 160 and the pointer is still 400 into
// the viewport.
i32 cViewActiveImageBase::ZoomAt(i32 delta, i32 x, i32 y) {
  if (scroller_ == nullptr || PictureWidth() <= 0) return rc::kFail;
  const double old = scale_;
  const double next = old * (1.0 + delta * 0.001);
  if (!(next > 0)) return rc::kFail;
  const sPoint offset = scroller_->ScrollOffset();
  // (x, y) is in the picture's own coordinates; the pointer stays over the same point.
  const i32 vx = x - offset.x;
  const i32 vy = y - offset.y;
  scale_ = next;
  SetScale(static_cast<f32>(next));
  scroller_->SetContentSize({std::max(1, static_cast<i32>(std::lround(PictureWidth() * next))),
                             std::max(1, static_cast<i32>(std::lround(PictureHeight() * next)))});
  const sPoint moved{static_cast<i32>(std::lround(next * x / old)) - vx,
                     static_cast<i32>(std::lround(next * y / old)) - vy};
  scroller_->SetScrollOffset(moved);
  Invalidate();
  // Reports the offset read back from the scroller, not the one computed.
  return scroller_->Scrolled(scroller_->ScrollOffset());
}

i32 cViewActiveImageBase::MouseDown(i32 button, u32 shiftState, i32 x, i32 y) {
  // Every press records the drag start in screen coordinates; the secondary button also opens the
  // popup at the press point.
  drag_from_ = ClientToScreen({x, y});
  if (button == mouse::kSecondary) popup_->Popup(ClientToScreen({x, y}));
  return cControlImageBase::MouseDown(button, shiftState, x, y);
}

i32 cViewActiveImageBase::MouseMove(u32 shiftState, i32 x, i32 y) {
  const i32 result = cControlImageBase::MouseMove(shiftState, x, y);
  // The offset moves opposite to the pointer, and drag_from_ advances each move, so each delta
  // counts once.
  if ((Input().buttons & mouse::kPrimary) && scroller_ != nullptr) {
    // Screen coordinates: the picture itself moves while it is dragged.
    const sPoint now = ClientToScreen({x, y});
    const sPoint d{now.x - drag_from_.x, now.y - drag_from_.y};
    drag_from_ = now;
    if (d.x != 0 || d.y != 0) {
      const sPoint offset = scroller_->ScrollOffset();
      scroller_->SetScrollOffset({offset.x - d.x, offset.y - d.y});
    }
  }
  return result;
}

i32 cViewActiveImageBase::MouseWheel(i32 delta, u32 shiftState) {
  const sPoint at = MousePosition();
  return WheelAt(delta, shiftState, at.x, at.y);
}

// The base handler runs first, but only the zoom result is returned.
i32 cViewActiveImageBase::WheelAt(i32 delta, u32 shiftState, i32 x, i32 y) {
  cControlImageBase::MouseWheel(delta, shiftState);
  return ZoomAt(delta, x, y);
}

// With a surface the shapes are drawn on it; without one the base owner keeps them with no
// surface.
cActiveImage::cActiveImage(cVisibleBase* parent, cPaintSurface* surface, cImageScroller* scroller)
    : cViewActiveImageBase(parent, surface, scroller),
      shapes_(surface != nullptr ? std::make_unique<cControlShapeOwner>(this, surface)
                                 : std::make_unique<cControlShapeOwnerBase>(this)) {
  UpdateDebugName();
}

cActiveImage::~cActiveImage() = default;

namespace {
// Refits the picture whenever the scroll box changes its size.
class cResizeWatch : public QObject {
 public:
  // Every viewport resize refits, which undoes any zoom; returning false lets the resize proceed.
  cResizeWatch(QObject* parent, cImageScroller* scroller) : QObject(parent), scroller_(scroller) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && scroller_->Picture() != nullptr) scroller_->Picture()->BestFit();
    return false;
  }

 private:
  cImageScroller* scroller_;
};
}  // namespace

// The filter is parented to the area and deleted here; the QPointer is null if the area already
// deleted it.
cImageScroller::cImageScroller(cVisibleBase* parent, QScrollArea* area) : cControlScroller(parent, area) {
  resize_watch_ = new cResizeWatch(area, this);
  area->viewport()->installEventFilter(resize_watch_);
  UpdateDebugName();
}

cImageScroller::~cImageScroller() { delete resize_watch_; }
