#pragma once
// cTagGridPhotoRows: the tag grid's photo rows as the place where the main collection keeps its
// photos. Photo index i is grid row i + 1, so the collection's order is the grid's row order (a
// sorted grid is a sorted collection), and the row objects own the photos: adding a photo gives it
// a filled row, deleting one deletes its row. The grid must outlive this object. UI thread only.
#include "photos/view/PhotoRowsBase.h"

class cTagGrid;

class cTagGridPhotoRows : public cPhotoRowsBase {
 public:
  explicit cTagGridPhotoRows(cTagGrid& grid) : grid_(grid) {}

  int Count() const override;
  cImage* At(int index) const override;
  int IndexOf(const cImage* photo) const override;
  i32 Append(cImage* photo) override;
  i32 Insert(cImage* photo, int index) override;
  i32 DeleteAt(int index) override;
  i32 Detach(cImage* photo) override;
  void DeleteAll() override;

 private:
  cTagGrid& grid_;
};
