#include "grid/view/TagGridPhotoRows.h"

#include <memory>

#include "grid/view/TagGrid.h"
#include "photos/view/Image.h"
#include "photos/view/ImageOwnerBase.h"

int cTagGridPhotoRows::Count() const { return std::max(grid_.Grid().RowCount() - 1, 0); }

cImage* cTagGridPhotoRows::At(int index) const {
  // Every row was given its photo through Append or Insert, so each is a collection photo.
  auto* photo = static_cast<cImage*>(grid_.PhotoOfRow(index + 1));
  return photo != nullptr ? photo : &PlaceholderPhoto();
}

int cTagGridPhotoRows::IndexOf(const cImage* photo) const {
  const i32 row = grid_.RowOfPhoto(photo);
  return row >= 1 ? row - 1 : -1;
}

i32 cTagGridPhotoRows::Append(cImage* photo) {
  if (photo == nullptr || photo == &PlaceholderPhoto()) return rc::kFail;
  const i32 row = grid_.AppendPhotoRow(std::unique_ptr<cPhoto>(photo));
  return row < 0 ? row : 0;
}

i32 cTagGridPhotoRows::Insert(cImage* photo, int index) {
  if (photo == nullptr || photo == &PlaceholderPhoto()) return rc::kFail;
  if (index < 0) index = 0;
  if (index >= Count()) return Append(photo);
  const i32 row = grid_.AddPhotoRow(std::unique_ptr<cPhoto>(photo), index);
  return row < 0 ? row : 0;
}

i32 cTagGridPhotoRows::DeleteAt(int index) {
  const cPhoto* photo = grid_.PhotoOfRow(index + 1);
  if (photo == nullptr) return rc::kNotFound;
  return grid_.RemovePhotoRow(photo);
}

i32 cTagGridPhotoRows::Detach(cImage* photo) {
  std::unique_ptr<cPhoto> taken = grid_.TakePhotoRow(photo);
  if (!taken) return rc::kNotFound;
  (void)taken.release();  // the caller owns it now
  return 0;
}

void cTagGridPhotoRows::DeleteAll() {
  // From the last row up: each deletion is then the cheapest the grid can do.
  for (i32 row = grid_.Grid().RowCount() - 1; row >= 1; --row) {
    const cPhoto* photo = grid_.PhotoOfRow(row);
    if (photo != nullptr)
      (void)grid_.RemovePhotoRow(photo);
    else
      (void)grid_.Grid().DeleteRow(row);
  }
}
