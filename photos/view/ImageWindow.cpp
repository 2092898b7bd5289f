#include "photos/view/ImageWindow.h"

#include <algorithm>
#include <vector>

#include "foundation/Modules.h"
#include "foundation/NumberText.h"
#include "photos/UnreadableText.h"
#include "photos/view/ImageRectangle.h"
#include "visual/ControlScrollerBase.h"

GB_MODULE(ImageWindow)

namespace {

// Virtual-key numbers of the arrow keys.
constexpr i32 kKeyLeft = 37;
constexpr i32 kKeyUp = 38;
constexpr i32 kKeyRight = 39;
constexpr i32 kKeyDown = 40;

}  // namespace

// --- cPhotoList ---

int cPhotoList::IndexOf(const cImage* photo) const {
  for (int i = 0; i < list_.Count(); ++i)
    if (list_.At(i) == photo) return i;
  return -1;
}

i32 cPhotoList::Append(cImage* photo) {
  if (photo == nullptr || photo == &PlaceholderPhoto()) return rc::kFail;
  list_.Append(photo);
  return 0;
}

i32 cPhotoList::Insert(cImage* photo, int index) {
  if (photo == nullptr || photo == &PlaceholderPhoto()) return rc::kFail;
  if (index < 0) index = 0;
  list_.Append(photo);
  if (index < list_.Count() - 1) list_.Move(list_.Count() - 1, index);
  return 0;
}

i32 cPhotoList::DeleteAt(int index) {
  if (index < 0 || index >= list_.Count()) return rc::kNotFound;
  return list_.Delete(list_.At(index));
}

i32 cPhotoList::Detach(cImage* photo) { return list_.Remove(photo) == photo ? 0 : rc::kNotFound; }

void cPhotoList::Sort(bool (*before)(const cImage* a, const cImage* b)) {
  std::vector<cImage*> items(list_.begin(), list_.end());
  std::stable_sort(items.begin(), items.end(), before);
  list_.Clear();
  for (cImage* p : items) list_.Append(p);
}

// --- cImageWindow ---

i32 cImageWindow::DeletePhotoAt(int index) {
  if (index < 0 || index >= Count()) return rc::kNotFound;
  cImage* active = ActivePhoto();
  GB_RETURN_IF_FAILED(store_->DeleteAt(index));
  active_index_ = active_index_ == index ? std::min(index, Count() - 1) : IndexOf(active);
  return 0;
}

cImageWindow::cImageWindow(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform,
                           std::unique_ptr<cControlScrollerBase> scroller)
    : cImageOwnerBase(parent, std::move(platform)), scroller_(std::move(scroller)) {
  UpdateDebugName();
}

cImageWindow::~cImageWindow() = default;

cImage* cImageWindow::NewTile() { return new cDynamicImageRectangle(this); }

void cImageWindow::BindTile(cImage* tile) {
  cImageOwnerBase::BindTile(tile);
  tile->SetScrollCallback(&cImageWindow::OnTileScroll, this);
  tile->SetKeyCallback(&cImageWindow::OnTileKey, this);
}

i32 cImageWindow::OnTileScroll(void* context, cVisibleBase*, i32 delta, u32) {
  auto* window = static_cast<cImageWindow*>(context);
  if (!window->scroller_) return 0;
  sPoint offset = window->scroller_->ScrollOffset();
  offset.y = std::max(0, offset.y - delta);
  return window->scroller_->SetScrollOffset(offset);
}

i32 cImageWindow::OnTileKey(void* context, cVisibleBase*, i32 key, char16_t character, u32 shift) {
  return static_cast<cImageWindow*>(context)->TileKeyDown(key, character, shift);
}

i32 cImageWindow::TileKeyDown(i32 key, char16_t character, u32 flags) { return HandleKey(key, character, flags); }

i32 cImageWindow::Character(i32 key, char16_t character, u32 shiftState, bool secret) {
  if (HandleKey(key, character, shiftState) == 1) return 1;
  return cImageOwnerBase::Character(key, character, shiftState, secret);
}

i32 cImageWindow::Key(i32 key, char16_t character, u32 shiftState, bool secret) {
  if (HandleKey(key, character, shiftState) == 1) return 1;
  return cImageOwnerBase::Key(key, character, shiftState, secret);
}

// Answers 1 when the key was handled.
i32 cImageWindow::HandleKey(i32 key, char16_t character, u32 flags) {
  if (character != 0) return 0;
  i32 steps = 0;
  switch (key) {
    case kKeyLeft:
      steps = -1;
      break;
    case kKeyRight:
      steps = 1;
      break;
    case kKeyUp:
      steps = -columns_;
      break;
    case kKeyDown:
      steps = columns_;
      break;
    default:
      return 0;
  }
  Navigate(steps, flags);
  ScrollTo(ActivePhoto());
  return 1;
}

i32 cImageWindow::PrepareTile(cImage* photo) {
  const i32 result = photo->LoadFitted(kThumbnailWidth, kThumbnailHeight);
  if (auto* rect = dynamic_cast<cImageRectangle*>(photo))
    rect->SetFrameSize(tile_width_, tile_height_, kMargin, kMargin);
  return result;
}

i32 cImageWindow::UpdateTile(cImage* photo, bool active) {
  if (!IsPhoto(photo)) return rc::kFail;
  if (auto* rect = dynamic_cast<cImageRectangle*>(photo)) rect->ShowState(photo->IsSelected(), active);
  if (active) ScrollTo(photo);
  return 0;
}

i32 cImageWindow::ScrollTo(cImage* photo) {
  if (!scroller_ || !IsPhoto(photo)) return rc::kFail;
  const i32 top = photo->Bounds().y;
  const i32 bottom = top + tile_height_;
  sPoint offset = scroller_->ScrollOffset();
  const i32 view = scroller_->ViewportSize().y;
  if (top < offset.y) {
    offset.y = top;
  } else if (view > 0 && bottom > offset.y + view) {
    offset.y = bottom - view;
  } else {
    return 0;
  }
  return scroller_->SetScrollOffset(offset);
}

i32 cImageWindow::PlanLayout(int n, i32& x, i32& y) {
  const i32 pitchX = tile_width_ + kMargin;
  const i32 pitchY = tile_height_ + kMargin;
  columns_ = std::max(1, Width() / pitchX);
  // Hidden photos take no place, so only the shown ones count.
  int shown = 0;
  for (int i = 0; i < Count(); ++i) shown += PhotoAt(i)->IsValid() && !PhotoAt(i)->IsHidden() ? 1 : 0;
  x = (shown % columns_) * pitchX + kMargin;
  y = (shown / columns_) * pitchY + kMargin;
  rows_ = std::max(1, (shown + n + columns_ - 1) / columns_);
  SetSize(Width(), rows_ * pitchY);
  return 0;
}

i32 cImageWindow::Layout(bool force) {
  const i32 pitchX = tile_width_ + kMargin;
  const i32 pitchY = tile_height_ + kMargin;
  if (!force && std::max(1, Width() / pitchX) == columns_) return 0;
  i32 x = 0;
  i32 y = 0;
  PlanLayout(0, x, y);
  x = kMargin;
  y = kMargin;
  int inRow = 0;
  for (int i = 0; i < Count(); ++i) {
    cImage* photo = PhotoAt(i);
    if (!photo->IsValid()) continue;
    photo->SetPosition({x, y});
    if (photo->IsHidden()) continue;
    x += pitchX;
    // A row holds as many tiles as the column count says, so both always agree.
    if (++inRow >= columns_) {
      inRow = 0;
      x = kMargin;
      y += pitchY;
    }
  }
  Invalidate();
  return 0;
}

i32 cImageWindow::SetTileSizeStep(int step) {
  // A slider change that arrives while the previous one is handled is ignored.
  if (busy_sizing_) return rc::kFail;
  busy_sizing_ = true;
  const i32 height = std::min(kMinTileHeight + kTileHeightStep * std::max(0, step), kMaxTileHeight);
  SetTileSize(height * 4 / 3, height, kMargin, kMargin);
  Layout(true);
  ScrollTo(ActivePhoto());
  busy_sizing_ = false;
  return 0;
}

i32 cImageWindow::AnnounceLoad(int count) {
  Message(u"Loading ...");
  Progress(0);
  expected_count_ = count;
  loaded_count_ = 0;
  return 0;
}

void cImageWindow::PhotoAdded() {
  // The photos of this load count, not those that were there before: adding 20 photos to 95
  // would otherwise report 500 percent.
  const int count = ++loaded_count_;
  if (count % kProgressEvery != 0) return;
  // Rounded half up.
  if (expected_count_ != 0)
    Progress(static_cast<i32>((static_cast<i64>(count) * 200 + expected_count_) / (2 * expected_count_)));
  PhotoPlatform().ProcessEvents();
}

i32 cImageWindow::SaveChanged() {
  if (UnsavedCount() == 0) return cImageOwnerBase::SaveChanged();
  Message(u"Saving ...");
  Progress(0);
  const i32 result = cImageOwnerBase::SaveChanged();
  ShowCounts();
  return result;
}

void cImageWindow::SaveStep(int done, int total) {
  // A save writes a whole file: each one is worth a look at the window's events.
  if (total > 0) Progress(static_cast<i32>((static_cast<i64>(done) * 200 + total) / (2 * static_cast<i64>(total))));
  PhotoPlatform().ProcessEvents();
}

std::u16string cImageWindow::CountsText() const {
  return DecimalText(Count()) + u" files, " + DecimalText(SelectedCount()) + u" selected, " +
         DecimalText(HiddenCount()) + u" hidden.";
}

i32 cImageWindow::ShowCounts() {
  Message(CountsText());
  // The counts come when the work is over: the progress bar goes away rather than stand at 0 %
  // as if something had stalled.
  Progress(-1);
  return 0;
}

i32 cImageWindow::AddPhotos(const std::vector<std::u16string>& paths) {
  // A load started from inside a running one (through the window events it lets through) would
  // take over its progress; it is refused by the collection.
  if (Loading()) return cImageOwnerBase::AddPhotos(paths);
  AnnounceLoad(static_cast<int>(paths.size()));
  const i32 added = cImageOwnerBase::AddPhotos(paths);
  ShowCounts();
  // Files that stayed out are named in the log; the user learns there are some.
  if (UnreadableCount() > 0) Message(CountsText() + u" " + UnreadableFilesText(UnreadableCount()));
  return added;
}
