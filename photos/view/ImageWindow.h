#pragma once
// cImageWindow: a photo collection laid out as a grid of thumbnail tiles inside a rectangle control
// (the main window's "Coverflow", the directory preview), with its scroller, keyboard navigation
// (arrow keys move the active photo), tile sizes from a slider, and the status texts (progress
// while loading, "N files, N selected, N hidden."). The photos are kept in a cPhotoRowsBase: the
// window's own cPhotoList unless a derived window hands them to another store. Owns its scroller.
// UI thread only.
#include <memory>

#include "foundation/VectorPtr.h"
#include "photos/view/ImageOwnerBase.h"
#include "photos/view/PhotoRowsBase.h"

class cControlScrollerBase;

// The owning list of photos behind cImageArray and cImageWindowGrid; the placeholder photo is its
// "none" item.
class cPhotoList : public cPhotoRowsBase {
 public:
  cPhotoList() : list_(&PlaceholderPhoto()) {}
  int Count() const override { return list_.Count(); }
  cImage* At(int index) const override { return list_.At(index); }
  int IndexOf(const cImage* photo) const override;
  i32 Append(cImage* photo) override;
  i32 Insert(cImage* photo, int index) override;
  i32 Delete(cImage* photo) { return list_.Delete(photo); }
  i32 DeleteAt(int index) override;
  i32 Detach(cImage* photo) override;
  void DeleteAll() override { list_.DeleteAll(); }
  // Stable order by `before(a, b)`.
  void Sort(bool (*before)(const cImage* a, const cImage* b));

 private:
  lcVectorPtr<cImage> list_;
};

class cImageWindow : public cImageOwnerBase {
 public:
  static constexpr u32 kClassId = 0xB04001;
  static constexpr i32 kMinTileHeight = 48;
  static constexpr i32 kMaxTileHeight = 240;
  static constexpr i32 kTileHeightStep = 24;
  // Progress and pending events every this many photos.
  static constexpr int kProgressEvery = 10;

  // `scroller` (may be nullptr) is the scroll box around the rectangle; owned from now on.
  cImageWindow(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform,
               std::unique_ptr<cControlScrollerBase> scroller);
  ~cImageWindow() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageWindow"; }

  // A key of a tile, handled as the window's own.
  virtual i32 TileKeyDown(i32 key, char16_t character, u32 flags);
  // Status "Loading ...", progress 0, expected count.
  virtual i32 AnnounceLoad(int count);
  // Status "<n> files, <n> selected, <n> hidden." and the progress bar taken away (-1).
  virtual i32 ShowCounts();
  // The text ShowCounts shows.
  std::u16string CountsText() const;

  cImage* NewTile() override;
  i32 PrepareTile(cImage* photo) override;
  i32 UpdateTile(cImage* photo, bool active) override;
  i32 ScrollTo(cImage* photo) override;
  i32 Layout(bool force) override;
  i32 PlanLayout(int n, i32& x, i32& y) override;
  i32 RefreshCounts() override { return ShowCounts(); }
  i32 AddPhotos(const std::vector<std::u16string>& paths) override;
  using cImageOwnerBase::AddPhotos;
  // With "Saving ..." and the progress bar; pending window events run after each photo, so the
  // user can stop it.
  i32 SaveChanged() override;

  // Tile height min(48 + 24 × step, 240), width 4/3 of it; relayout.
  virtual i32 SetTileSizeStep(int step);

  // Keys without a character: arrows move the active photo.
  i32 Character(i32 key, char16_t character, u32 shiftState, bool secret = false) override;
  i32 Key(i32 key, char16_t character, u32 shiftState, bool secret = false) override;

  cControlScrollerBase* Scroller() const { return scroller_.get(); }

  // The photos, in the store they live in.
  int Count() const override { return store_->Count(); }
  cImage* PhotoAt(int index) const override { return store_->At(index); }
  int IndexOf(const cImage* photo) const override { return store_->IndexOf(photo); }
  i32 AppendPhoto(cImage* photo) override { return store_->Append(photo); }
  i32 DeletePhoto(cImage* photo) override { return DeletePhotoAt(IndexOf(photo)); }
  i32 InsertPhotoAt(cImage* photo, int index) override { return store_->Insert(photo, index); }
  // The active photo stays active; deleting it makes the next one (or the new last one) active.
  i32 DeletePhotoAt(int index) override;
  i32 DetachPhoto(cImage* photo) override { return store_->Detach(photo); }
  // True while the photos live in the window's own list.
  bool KeepsOwnPhotos() const { return store_ == &own_photos_; }

 protected:
  void PhotoAdded() override;
  void SaveStep(int done, int total) override;
  void BindTile(cImage* tile) override;
  // The store the photos live in, and the window's own list (the store unless another is set).
  cPhotoRowsBase& Store() const { return *store_; }
  cPhotoList& OwnPhotos() { return own_photos_; }
  void SetRows(cPhotoRowsBase* rows) { store_ = rows != nullptr ? rows : &own_photos_; }

 private:
  static i32 OnTileScroll(void* context, cVisibleBase* sender, i32 delta, u32 shift);
  static i32 OnTileKey(void* context, cVisibleBase* sender, i32 key, char16_t character, u32 shift);
  i32 HandleKey(i32 key, char16_t character, u32 flags);

  std::unique_ptr<cControlScrollerBase> scroller_;
  cPhotoList own_photos_;
  cPhotoRowsBase* store_ = &own_photos_;
  // Photos added since the last AnnounceLoad.
  int loaded_count_ = 0;
  bool busy_sizing_ = false;
};
