#include "photos/view/ImageRectangle.h"

#include "foundation/Modules.h"
#include "photos/view/PhotoViewParts.h"
#include "visual/ControlCheckboxBase.h"
#include "visual/ControlShapeBase.h"

GB_MODULE(ImageRectangle)

cImageRectangle::cImageRectangle(cVisibleBase* parent, cControlShapeBase* frame, cControlCheckboxBase* checkbox,
                                 std::unique_ptr<cPlatformObject> picture)
    : cImage(parent, std::move(picture)) {
  AdoptParts(frame, checkbox);
  UpdateDebugName();
}

void cImageRectangle::AdoptParts(cControlShapeBase* frame, cControlCheckboxBase* checkbox) {
  frame_ = frame;
  checkbox_ = checkbox;
  if (frame_ != nullptr) {
    frame_->SetFillColor(kColorPlain);
    frame_->SetStrokeColor(0xFF808080u);
  }
  if (checkbox_ != nullptr) {
    checkbox_->SetBounds({0, 0, kCheckboxSize, kCheckboxSize});
    checkbox_->SetChecked(IsSelected());
    checkbox_->SetVisible(true);
    checkbox_->SetEnabled(true);
    checkbox_->SetChangeCallback(&cImageRectangle::OnCheckChanged, this);
  }
}

cImageRectangle::~cImageRectangle() {
  // Controls inside the frame go first, then the frame that holds them.
  delete checkbox_;
  checkbox_ = nullptr;
  SetPlatform(nullptr);
  delete frame_;
  frame_ = nullptr;
}

i32 cImageRectangle::OnCheckChanged(void* context, cVisibleBase*, i32 what) {
  auto* tile = static_cast<cImageRectangle*>(context);
  tile->cImage::SetSelected(what != 0);
  tile->ShowState(what != 0, false);
  return tile->click_hook_.IsSet() ? tile->click_hook_.function(tile->click_hook_.context, tile) : 0;
}

i32 cImageRectangle::SetSelected(bool value) {
  cImage::SetSelected(value);
  if (checkbox_ != nullptr) checkbox_->SetChecked(value);
  return 0;
}

i32 cImageRectangle::SetHidden(bool value) {
  cImage::SetHidden(value);
  if (frame_ != nullptr) {
    frame_->SetVisible(!value);
    frame_->SetEnabled(!value);
  }
  return 0;
}

bool cImageRectangle::IsVisible() const { return frame_ != nullptr ? frame_->IsVisible() : cImage::IsVisible(); }

i32 cImageRectangle::SetVisible(bool visible) {
  cImage::SetVisible(visible);
  if (frame_ != nullptr) frame_->SetVisible(visible);
  return 0;
}

sRect cImageRectangle::Bounds() const { return frame_ != nullptr ? frame_->Bounds() : cImage::Bounds(); }

i32 cImageRectangle::SetBounds(const sRect& bounds) {
  if (frame_ == nullptr) return cImage::SetBounds(bounds);
  return frame_->SetBounds(bounds);
}

i32 cImageRectangle::SetFrameSize(i32 width, i32 height, i32 marginX, i32 marginY) {
  const sRect b = Bounds();
  SetBounds({b.x, b.y, width, height});
  picture_rect_ = {marginX, marginY, width - 2 * marginX, height - 2 * marginY};
  // Without a frame the picture itself is the tile.
  if (frame_ != nullptr) cImage::SetBounds(picture_rect_);
  return 0;
}

u32 cImageRectangle::FrameColorNow() const { return frame_ != nullptr ? frame_->FillColor() : kColorPlain; }

i32 cImageRectangle::ShowState(bool selected, bool active) {
  if (frame_ != nullptr) frame_->SetFillColor(FrameColor(selected, active));
  if (checkbox_ != nullptr) checkbox_->SetChecked(selected);
  return 0;
}

i32 cImageRectangle::ShowUnsaved(bool unsaved) {
  if (unsaved == shows_unsaved_) return 0;
  shows_unsaved_ = unsaved;
  if (frame_ == nullptr) return 0;
  frame_->SetStrokeColor(unsaved ? kColorUnsavedEdge : 0xFF000000u);
  return frame_->SetStrokeThickness(unsaved ? kUnsavedEdge : 1);
}

cDynamicImageRectangle::cDynamicImageRectangle(cVisibleBase* window) : cImageRectangle(window, nullptr, nullptr) {
  cPhotoViewPartsBase& platform = PhotoViewParts();
  cControlShapeBase* frame = platform.NewFrame(this, window);
  // The picture goes in before the check box, so the box stays on top of it.
  SetPlatform(platform.NewPicture(frame, &Bitmap(), this));
  cControlCheckboxBase* box = platform.NewCheckbox(this, frame);
  AdoptParts(frame, box);
  UpdateDebugName();
}

cDynamicImageRectangle::~cDynamicImageRectangle() = default;
