#include "photos/view/ImageArray.h"

#include <vector>

#include "foundation/Modules.h"
#include "visual/ControlScrollerBase.h"

GB_MODULE(ImageArray)

namespace {

bool Before(const cImage* a, const cImage* b) { return a->OrdersBefore(*b); }

}  // namespace

cImageArray::cImageArray(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform,
                         std::unique_ptr<cControlScrollerBase> scroller)
    : cImageWindow(parent, std::move(platform), std::move(scroller)) {
  UpdateDebugName();
}

// The tiles go before the window's own controls they sit in.
cImageArray::~cImageArray() { Store().DeleteAll(); }

i32 cImageArray::Reset() {
  Store().DeleteAll();
  active_index_ = -1;
  cut_photo_ = &PlaceholderPhoto();
  popup_target_ = &PlaceholderPhoto();
  return MakeActive(&PlaceholderPhoto());
}

i32 cImageArray::Sort() {
  cImage* active = ActivePhoto();
  OwnPhotos().Sort(&Before);
  active_index_ = IndexOf(active);
  return Layout(true);
}

i32 cImageArray::SetSortColumn(const std::u16string& name) {
  cImageBaseJpg::SetSortColumn(name);
  return 0;
}

cImageWindowGrid::cImageWindowGrid(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform,
                                   std::unique_ptr<cControlScrollerBase> scroller)
    : cImageWindow(parent, std::move(platform), std::move(scroller)) {
  UpdateDebugName();
}

cImageWindowGrid::~cImageWindowGrid() { Store().DeleteAll(); }

i32 cImageWindowGrid::Reset() {
  active_index_ = -1;
  return MakeActive(&PlaceholderPhoto());
}

i32 cImageWindowGrid::KeepPhotosIn(cPhotoRowsBase* rows) {
  cPhotoRowsBase& target = rows != nullptr ? *rows : OwnPhotos();
  if (&target == &Store()) return 0;
  cImage* active = ActivePhoto();
  // Taken from the end, which costs a row store the least, then given in the original order.
  std::vector<cImage*> moving;
  moving.reserve(static_cast<size_t>(Count()));
  for (int i = Count() - 1; i >= 0; --i) {
    cImage* photo = Store().At(i);
    if (Store().Detach(photo) >= 0) moving.push_back(photo);
  }
  SetRows(&target);
  i32 result = 0;
  for (auto it = moving.rbegin(); it != moving.rend(); ++it)
    if (Store().Append(*it) < 0) {
      delete *it;  // a store that refuses a photo cannot keep it; nothing else holds it now
      result = rc::kFail;
    }
  active_index_ = IndexOf(active);
  return result;
}

i32 cImageWindowGrid::OrderChanged(cImage* active) {
  active_index_ = IndexOf(active);
  Layout(true);
  return 0;
}
