#pragma once
// cImageArray: a thumbnail window that keeps its photos in its own owning list (the directory
// preview derives from it). It can sort the list by the photos' OrdersBefore (the program-wide
// sort column). cImageWindowGrid: the main collection; its photos live in the rows of the tag
// grid once the window hands it the grid's rows, and in a list of its own until then.
// Both own their photos. UI thread only.
#include "photos/view/ImageWindow.h"

class cImageArray : public cImageWindow {
 public:
  static constexpr u32 kClassId = 0xB04002;
  cImageArray(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform,
              std::unique_ptr<cControlScrollerBase> scroller);
  ~cImageArray() override;
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageArray"; }

  i32 Reset() override;

  // Orders the list by OrdersBefore and lays the window out again.
  virtual i32 Sort();
  virtual i32 SetSortColumn(const std::u16string& name);
};

class cImageWindowGrid : public cImageWindow {
 public:
  static constexpr u32 kClassId = 0xB04003;
  cImageWindowGrid(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform,
                   std::unique_ptr<cControlScrollerBase> scroller);
  ~cImageWindowGrid() override;
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageWindowGrid"; }

  // Makes the placeholder active; the photos stay.
  i32 Reset() override;

  // From now on the photos live in `rows` (the tag grid's rows: row r holds the photo of index
  // r - 1), the ones kept so far moving there in their order; nullptr brings them back into the
  // collection's own list. `rows` must outlive its use: hand back (nullptr) before it goes.
  i32 KeepPhotosIn(cPhotoRowsBase* rows);
  // The store put the photos in another order (a sorted grid); `active` was the active photo
  // before. It stays active and the tiles are laid out in the new order.
  i32 OrderChanged(cImage* active);
};
