#pragma once
// lcVectorPtr<T>: the owning vector of object pointers used for every list of owned objects.
// A fill item (as a rule the null object of T) stands for "none": lookups answer it instead of a
// null pointer and it is never deleted. Items inserted through Insert stay ordered by the shared
// sort rule (cClassRoot::IsLess / IsEqual). Not thread-safe.
#include <cstdint>
#include <ostream>
#include <vector>

#include "foundation/RetCode.h"

template <typename T>
class lcVectorPtr {
 public:
  explicit lcVectorPtr(T* fill = nullptr) : fill_(fill) {}
  lcVectorPtr(const lcVectorPtr&) = delete;
  lcVectorPtr& operator=(const lcVectorPtr&) = delete;
  virtual ~lcVectorPtr() { DeleteAll(); }

  // The item itself when this very object is held, else the fill item.
  T* Contains(const T* item) const {
    for (T* p : items_)
      if (p == item) return p;
    return fill_;
  }
  // The first element equal to `item` by the sort rule, else the fill item.
  T* Find(const T& item) const {
    for (T* p : items_)
      if (Usable(p) && p->IsEqual(item)) return p;
    return fill_;
  }
  // The first position whose element is equal to or greater than `item`; Count() when none.
  int FindPosition(const T& item) const {
    for (int i = 0; i < Count(); ++i) {
      T* p = items_[i];
      if (!Usable(p) || p->IsEqual(item) || item.IsLess(*p)) return i;
    }
    return Count();
  }
  // Keeps the vector sorted. With `replace`, an equal (or empty) element at the place is deleted
  // and the item takes its place.
  void Insert(T* item, bool replace) {
    const int at = FindPosition(*item);
    if (at == Count()) {
      items_.push_back(item);
      return;
    }
    T* old = items_[at];
    if (replace && (!Usable(old) || old->IsEqual(*item))) {
      if (Usable(old)) delete old;
      items_[at] = item;
      return;
    }
    items_.insert(items_.begin() + at, item);
  }
  // Takes the item out without deleting it; the fill item when out of range.
  T* Remove(int index) {
    if (index < 0 || index >= Count()) return fill_;
    T* p = items_[index];
    items_.erase(items_.begin() + index);
    return p;
  }
  // Takes out this very object; answers it, or the fill item.
  T* Remove(const T* item) {
    for (int i = 0; i < Count(); ++i)
      if (items_[i] == item) return Remove(i);
    return fill_;
  }
  void Clear() { items_.clear(); }
  // Removes and deletes this very object: 0, or 0xc00000e1 when it is not held or is the fill item.
  i32 Delete(T* item) {
    if (item == fill_ || item == nullptr) return rc::kNotFound;
    for (int i = 0; i < Count(); ++i) {
      if (items_[i] == item) {
        items_.erase(items_.begin() + i);
        delete item;
        return 0;
      }
    }
    return rc::kNotFound;
  }
  // Moves the item at `from` so that it lands before the item now at `to`; the fill item when
  // either index is out of range, else the moved item.
  T* Move(int from, int to) {
    if (from < 0 || to < 0 || from >= Count() || to >= Count()) return fill_;
    T* p = items_[from];
    items_.erase(items_.begin() + from);
    if (from < to) --to;
    items_.insert(items_.begin() + to, p);
    return p;
  }
  i32 DeleteAll() {
    for (T* p : items_)
      if (Usable(p)) delete p;
    items_.clear();
    return 0;
  }
  // Deletes every item from `index` on; answers the new count.
  int DeleteFrom(int index) {
    if (index < 0) index = 0;
    while (Count() > index) {
      T* p = items_.back();
      items_.pop_back();
      if (Usable(p)) delete p;
    }
    return Count();
  }
  T* TakeLast() {
    if (items_.empty()) return fill_;
    T* p = items_.back();
    items_.pop_back();
    return p;
  }
  // Stores the item at `index`, first growing with fill items; answers the count.
  int Set(int index, T* item) {
    if (index < 0) return Count();
    while (index >= Count()) items_.push_back(fill_);
    items_[index] = item;
    return Count();
  }

  void Append(T* item) { items_.push_back(item); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // The item at `index`, or the fill item when out of range.
  T* At(int index) const { return index >= 0 && index < Count() ? items_[index] : fill_; }
  T* operator[](int index) const { return At(index); }
  T* Fill() const { return fill_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  bool Usable(const T* p) const { return p != nullptr && p != fill_; }

  T* fill_;
  std::vector<T*> items_;
};
