#pragma once
// cPhotoRowsBase: where a collection keeps its photos, in their order, owning them. A collection
// may keep them in a list of its own or in the rows of a view that shows one row per photo (the
// tag grid), so that the view's row order and the collection's order are one and the same.
// At answers the placeholder photo outside 0 .. Count() - 1. UI thread only.
#include "foundation/BaseDefs.h"

class cImage;

class cPhotoRowsBase {
 public:
  virtual ~cPhotoRowsBase() = default;
  virtual int Count() const = 0;
  virtual cImage* At(int index) const = 0;
  // -1 when the photo is not here.
  virtual int IndexOf(const cImage* photo) const = 0;
  // Takes ownership; the placeholder and nullptr are refused with 0x80000000.
  virtual i32 Append(cImage* photo) = 0;
  // Takes ownership; an index past the end appends.
  virtual i32 Insert(cImage* photo, int index) = 0;
  // Deletes the photo at `index`; rc::kNotFound outside the range.
  virtual i32 DeleteAt(int index) = 0;
  // The photo leaves without being deleted; its caller owns it from now on.
  virtual i32 Detach(cImage* photo) = 0;
  virtual void DeleteAll() = 0;
};
