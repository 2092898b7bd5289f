#include "photos/view/ImageOwnerBase.h"

#include <algorithm>

#include "foundation/Modules.h"
#include "photos/view/ImageRectangle.h"
#include "photos/view/PhotoViewParts.h"
#include "visual/ControlMenuBase.h"

GB_MODULE(ImageOwnerBase)

namespace {

// The popup menu, in this order.
struct sPopupEntry {
  const char16_t* text;
  i32 (cImageOwnerBase::*operation)();
};
constexpr sPopupEntry kPopupEntries[] = {
    {u"Select All", &cImageOwnerBase::SelectAll},           {u"Select None", &cImageOwnerBase::SelectNone},
    {u"Select Invert", &cImageOwnerBase::SelectInvert},     {u"Remove Unselected", &cImageOwnerBase::RemoveUnselected},
    {u"Hide Unselected", &cImageOwnerBase::HideUnselected}, {u"Show All", &cImageOwnerBase::ShowAll},
    {u"Hide Invert", &cImageOwnerBase::HideInvert},         {u"Cut Image", &cImageOwnerBase::Cut},
    {u"Insert Cut Image", &cImageOwnerBase::InsertCut},
};

bool Usable(const cImage* photo) { return photo->IsValid() && !photo->IsHidden(); }

}  // namespace

cImageOwnerBase::cImageOwnerBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cControlShapeBase(parent, eShapeKind::kRectangle, std::move(platform)),
      cut_photo_(&PlaceholderPhoto()),
      popup_target_(&PlaceholderPhoto()) {
  popup_menu_ = PhotoViewParts().NewPopupMenu(this, this);
  for (const sPopupEntry& entry : kPopupEntries) popup_menu_->AddItem(entry.text, &cImageOwnerBase::OnPopupItem, this);
  cut_item_ = popup_menu_->FindItem(u"Cut Image");
  insert_item_ = popup_menu_->FindItem(u"Insert Cut Image");
  insert_item_->SetEnabled(false);
  UpdateDebugName();
}

cImageOwnerBase::~cImageOwnerBase() { delete popup_menu_; }

i32 cImageOwnerBase::OnPopupItem(void* context, cVisibleBase* sender) {
  auto* owner = static_cast<cImageOwnerBase*>(context);
  const std::u16string text = static_cast<cPopupItemBase*>(sender)->Text();
  for (const sPopupEntry& entry : kPopupEntries)
    if (text == entry.text) return (owner->*entry.operation)();
  return rc::kNotFound;
}

bool cImageOwnerBase::PreparePopup(bool visible) {
  const bool was = cut_item_->IsVisible();
  cut_item_->SetVisible(visible);
  insert_item_->SetVisible(visible);
  insert_item_->SetEnabled(IsPhoto(cut_photo_) && IndexOf(cut_photo_) >= 0);
  return was;
}

// --- hooks ---

i32 cImageOwnerBase::CallActiveChanged(cImage* photo) {
  return active_changed_.IsSet() ? active_changed_.function(active_changed_.context, this, photo) : 0;
}
i32 cImageOwnerBase::CallRemoved(cImage* photo) {
  return removed_.IsSet() ? removed_.function(removed_.context, this, photo) : 0;
}
i32 cImageOwnerBase::CallClicked(cImage* photo) {
  return clicked_.IsSet() ? clicked_.function(clicked_.context, this, photo) : 0;
}
i32 cImageOwnerBase::CallBeforeSave() {
  return before_save_.IsSet() ? before_save_.function(before_save_.context, this, &PlaceholderPhoto()) : 0;
}

bool cImageOwnerBase::PhotoChanged(bool clear) {
  const bool was = photo_changed_;
  if (clear) photo_changed_ = false;
  return was;
}

void cImageOwnerBase::BindTile(cImage* tile) {
  tile->SetMouseCallback(&cImageOwnerBase::OnTileMouse, this);
  tile->SetChangeCallback(&cImageOwnerBase::OnTileChange, this);
  if (auto* rect = dynamic_cast<cImageRectangle*>(tile)) rect->SetClickHook(&cImageOwnerBase::OnTileChecked, this);
}

i32 cImageOwnerBase::OnTileMouse(void* context, cVisibleBase* sender, i32 button, u32 shift, i32, i32, bool down) {
  return static_cast<cImageOwnerBase*>(context)->TileMouse(static_cast<cImage*>(sender), button, shift, down);
}

i32 cImageOwnerBase::OnTileChange(void* context, cVisibleBase*, i32) {
  static_cast<cImageOwnerBase*>(context)->photo_changed_ = true;
  return 0;
}

i32 cImageOwnerBase::OnTileChecked(void* context, cImageRectangle* tile) {
  return static_cast<cImageOwnerBase*>(context)->TileChecked(tile);
}

i32 cImageOwnerBase::TileMouse(cImage* photo, i32, u32, bool down) { return down ? ClickPhoto(photo) : 0; }

i32 cImageOwnerBase::TileChecked(cImage* photo) {
  // The tile coloured itself as not active; the active photo keeps showing that it is.
  if (photo == ActivePhoto()) UpdateTile(photo, true);
  RefreshCounts();
  return CallClicked(photo);
}

// --- lookups ---

i32 cImageOwnerBase::CheckPhotos() const {
  for (int i = 0; i < Count(); ++i) {
    const cImage* photo = PhotoAt(i);
    if (photo == &PlaceholderPhoto() || photo == nullptr || IndexOf(photo) != i) return rc::kFail;
  }
  return 0;
}

cImage* cImageOwnerBase::FindByName(const std::u16string& name) const {
  cImage* out = nullptr;
  (void)FindByName(name, out);
  return out;
}

i32 cImageOwnerBase::FindByName(const std::u16string& name, cImage*& out) const {
  const cFilenameString wanted(name);
  // Cameras number their files afresh in every folder: a name with its folder must find that
  // photo even when another of the same file name comes first.
  if (wanted.HasDirectory() && FindByPath(name, out) == 0) return 0;
  // A bare name, or a path whose photo is not here (a link written before the folder moved),
  // finds the first photo of that file name.
  std::u16string wantedFile;
  wanted.FileName(wantedFile);
  if (!wantedFile.empty()) {
    for (int i = 0; i < Count(); ++i) {
      cImage* photo = PhotoAt(i);
      std::u16string file;
      photo->FileName().FileName(file);
      if (file == wantedFile) {
        out = photo;
        return 0;
      }
    }
  }
  out = &PlaceholderPhoto();
  return rc::kFail;
}

i32 cImageOwnerBase::FindByPath(const std::u16string& path, cImage*& out) const {
  const cFilenameString wanted(path);
  for (int i = 0; i < Count(); ++i) {
    cImage* photo = PhotoAt(i);
    if (photo->FileName().PathsEqual(wanted)) {
      out = photo;
      return 0;
    }
  }
  out = &PlaceholderPhoto();
  return rc::kFail;
}

cImage* cImageOwnerBase::FindEqual(const cImageBase& photo) const {
  cImage* out = nullptr;
  (void)FindEqual(photo, out);
  return out;
}

i32 cImageOwnerBase::FindEqual(const cImageBase& photo, cImage*& out) const {
  for (int i = 0; i < Count(); ++i) {
    if (PhotoAt(i)->SameFile(photo)) {
      out = PhotoAt(i);
      return 0;
    }
  }
  out = &PlaceholderPhoto();
  return rc::kFail;
}

i32 cImageOwnerBase::ActiveName(std::u16string& out) const {
  out.clear();
  const cImage* photo = ActivePhoto();
  if (!IsPhoto(photo)) return rc::kNotFound;
  out = photo->FileName();
  return 0;
}

// --- the active photo ---

i32 cImageOwnerBase::MakeActive(cImage* photo) {
  cImage* previous = ActivePhoto();
  if (previous != photo) UpdateTile(previous, false);
  active_index_ = IndexOf(photo);
  if (active_index_ >= 0) UpdateTile(photo, true);
  return CallActiveChanged(active_index_ >= 0 ? photo : &PlaceholderPhoto());
}

i32 cImageOwnerBase::MakeActiveByName(const std::u16string& name) {
  cImage* photo = nullptr;
  const i32 found = FindByName(name, photo);
  MakeActive(photo);
  return found;
}

i32 cImageOwnerBase::GoToPhotoByName(const std::u16string& name) {
  std::u16string current;
  if (ActiveName(current) == 0) back_list_.Add(current);
  return MakeActiveByName(name);
}

i32 cImageOwnerBase::GoBack() {
  if (back_list_.Count() > 0) {
    const std::u16string last = back_list_.Get(back_list_.Count() - 1);
    back_list_.RemoveAt(back_list_.Count() - 1);
    MakeActiveByName(last);
  }
  return back_list_.Count();
}

i32 cImageOwnerBase::FixActive() {
  if (Count() == 0) {
    active_index_ = -1;
    return MakeActive(&PlaceholderPhoto());
  }
  // Clamped into the collection: without an active photo the first one is tried, so that a
  // collection of a single shown photo gets it as its active photo too.
  active_index_ = std::clamp(active_index_, 0, Count() - 1);
  if (!Usable(PhotoAt(active_index_))) NextVisible();
  if (!Usable(PhotoAt(active_index_))) PreviousVisible();
  if (!Usable(PhotoAt(active_index_))) active_index_ = -1;
  return MakeActive(PhotoAt(active_index_));
}

i32 cImageOwnerBase::NextVisible() {
  if (Count() <= 1) return active_index_;
  for (int i = active_index_ + 1; i < Count(); ++i) {
    if (Usable(PhotoAt(i))) {
      active_index_ = i;
      break;
    }
  }
  return active_index_;
}

i32 cImageOwnerBase::NextVisible(int n) {
  for (int i = 0; i < n; ++i) NextVisible();
  return active_index_;
}

i32 cImageOwnerBase::PreviousVisible() {
  if (Count() <= 1) return active_index_;
  const int start = active_index_ < 0 ? Count() - 1 : active_index_ - 1;
  for (int i = start; i >= 0; --i) {
    if (Usable(PhotoAt(i))) {
      active_index_ = i;
      break;
    }
  }
  return active_index_;
}

i32 cImageOwnerBase::PreviousVisible(int n) {
  for (int i = 0; i < n; ++i) PreviousVisible();
  return active_index_;
}

// --- clicks and navigation ---

i32 cImageOwnerBase::ClickPhoto(cImage* photo) {
  if (!IsPhoto(photo) || IndexOf(photo) < 0) return rc::kFail;
  const u32 flags = photo->Input().shift;
  const u32 buttons = photo->Input().buttons;
  cImage* previous = ActivePhoto();
  UpdateTile(previous, false);
  if (buttons & mouse::kPrimary) {
    const int active = active_index_;
    const int clicked = IndexOf(photo);
    if ((flags & shift::kShift) && active >= 0 && IsPhoto(previous)) {
      const int lo = std::min(active, clicked);
      const int hi = std::max(active, clicked);
      const bool keepOthers = (flags & shift::kCtrl) != 0;
      for (int i = 0; i < Count(); ++i) {
        cImage* p = PhotoAt(i);
        if (p->IsHidden()) continue;
        if (i >= lo && i <= hi)
          SetSelected(p, true, false);
        else if (!keepOthers)
          SetSelected(p, false, false);
      }
    } else if (!(flags & shift::kShift) && (flags & shift::kCtrl)) {
      ToggleSelected(photo, false);
    }
    MakeActive(photo);
  } else if (buttons & mouse::kSecondary) {
    popup_target_ = photo;
    PreparePopup(true);
    const sRect b = photo->Bounds();
    popup_menu_->Popup(photo->ClientToScreen({b.width / 2, b.height / 2}));
  }
  RefreshCounts();
  return CallClicked(photo);
}

i32 cImageOwnerBase::Navigate(i32 steps, u32 flags) {
  if (Count() == 0) return 0;
  const bool shiftHeld = (flags & shift::kShift) != 0;
  if (shiftHeld && !(last_flags_ & shift::kShift) && !(flags & shift::kCtrl)) SelectNone();
  const int n = steps < 0 ? -steps : steps;
  for (int i = 0; i < n; ++i) {
    if (active_index_ >= 0 && active_index_ < Count()) {
      cImage* active = PhotoAt(active_index_);
      if (shiftHeld) SetSelected(active, true, false);
      UpdateTile(active, false);
    }
    if (steps < 0)
      PreviousVisible();
    else
      NextVisible();
  }
  cImage* active = ActivePhoto();
  if (shiftHeld && IsPhoto(active)) SetSelected(active, true, false);
  MakeActive(active);
  last_flags_ = flags;
  RefreshCounts();
  return active_index_;
}

// --- selection marks ---

i32 cImageOwnerBase::SetSelectedAt(int index, bool value, bool notify) {
  return SetSelected(PhotoAt(index), value, notify);
}

i32 cImageOwnerBase::SetSelected(cImage* photo, bool value, bool notify) {
  if (!IsPhoto(photo) || IndexOf(photo) < 0) return rc::kFail;
  photo->SetSelected(value);
  UpdateTile(photo, photo == ActivePhoto());
  if (notify) CallClicked(photo);
  return 0;
}

i32 cImageOwnerBase::ToggleSelected(cImage* photo, bool notify) {
  if (!IsPhoto(photo)) return rc::kFail;
  return SetSelected(photo, !photo->IsSelected(), notify);
}

int cImageOwnerBase::HiddenCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += PhotoAt(i)->IsHidden() ? 1 : 0;
  return n;
}

int cImageOwnerBase::SelectedCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += PhotoAt(i)->IsSelected() ? 1 : 0;
  return n;
}

i32 cImageOwnerBase::SetCollectionChanged(bool value) {
  collection_changed_ = value;
  return 0;
}
