#include "scan/view/ImageArrayDirLoad.h"

#include "foundation/Modules.h"
#include "scan/view/DirectoryLoadView.h"
#include "visual/ControlScrollerBase.h"

GB_MODULE(ImageArrayDirLoad)

cImageArrayDirLoad::cImageArrayDirLoad(cDirectoryLoadView& loader, cVisibleBase* parent,
                                       std::unique_ptr<cPlatformObject> platform,
                                       std::unique_ptr<cControlScrollerBase> scroller)
    : cImageArray(parent, std::move(platform), std::move(scroller)), loader_(loader) {
  UpdateDebugName();
}

cImageArrayDirLoad::~cImageArrayDirLoad() = default;

std::vector<cImageArrayDirLoad::sMark> cImageArrayDirLoad::Marks() const {
  std::vector<sMark> marks;
  marks.reserve(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) {
    const cImage* photo = PhotoAt(i);
    marks.push_back({photo, photo->IsSelected(), photo->IsHidden()});
  }
  return marks;
}

void cImageArrayDirLoad::BeginBulk() {
  if (bulk_depth_++ == 0) before_ = Marks();
}

void cImageArrayDirLoad::EndBulk() {
  if (--bulk_depth_ > 0) return;
  if (sync_enabled_ && (force_sync_ || Marks() != before_)) (void)loader_.RebuildRecordsFromPreview();
  force_sync_ = false;
  before_.clear();
}

i32 cImageArrayDirLoad::SetSelected(cImage* photo, bool value, bool notify) {
  return Bulk([&] { return cImageArray::SetSelected(photo, value, notify); });
}
i32 cImageArrayDirLoad::ClickPhoto(cImage* photo) {
  return Bulk([&] { return cImageArray::ClickPhoto(photo); });
}
i32 cImageArrayDirLoad::TileChecked(cImage* photo) {
  // The tile's check box has already changed the photo's mark when this is called.
  return Bulk([&] {
    force_sync_ = true;
    return cImageArray::TileChecked(photo);
  });
}
i32 cImageArrayDirLoad::Navigate(i32 steps, u32 flags) {
  return Bulk([&] { return cImageArray::Navigate(steps, flags); });
}
i32 cImageArrayDirLoad::SelectAll() {
  return Bulk([&] { return cImageArray::SelectAll(); });
}
i32 cImageArrayDirLoad::SelectNone() {
  return Bulk([&] { return cImageArray::SelectNone(); });
}
i32 cImageArrayDirLoad::SelectInvert() {
  return Bulk([&] { return cImageArray::SelectInvert(); });
}
i32 cImageArrayDirLoad::HideUnselected() {
  return Bulk([&] { return cImageArray::HideUnselected(); });
}
i32 cImageArrayDirLoad::ShowAll() {
  return Bulk([&] { return cImageArray::ShowAll(); });
}
i32 cImageArrayDirLoad::HideInvert() {
  return Bulk([&] { return cImageArray::HideInvert(); });
}
i32 cImageArrayDirLoad::HideActive() {
  return Bulk([&] { return cImageArray::HideActive(); });
}
i32 cImageArrayDirLoad::RemoveActive() {
  return Bulk([&] { return cImageArray::RemoveActive(); });
}
i32 cImageArrayDirLoad::RemoveSelected() {
  return Bulk([&] { return cImageArray::RemoveSelected(); });
}
i32 cImageArrayDirLoad::RemoveUnselected() {
  return Bulk([&] { return cImageArray::RemoveUnselected(); });
}
i32 cImageArrayDirLoad::RemoveMissing() {
  return Bulk([&] { return cImageArray::RemoveMissing(); });
}
i32 cImageArrayDirLoad::MoveSelected() {
  return Bulk([&] { return cImageArray::MoveSelected(); });
}
i32 cImageArrayDirLoad::InsertCut() {
  return Bulk([&] { return cImageArray::InsertCut(); });
}

i32 cImageArrayDirLoad::Reset() {
  // The active picture may show one of these photos: it lets go of it before the photo is gone.
  (void)MakeActive(&PlaceholderPhoto());
  for (int i = Count() - 1; i >= 0; --i) (void)CallRemoved(PhotoAt(i));
  return cImageArray::Reset();
}
