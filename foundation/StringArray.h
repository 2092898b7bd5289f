#pragma once
// cStringArray: an ordered, owning list of strings. The item at an index that does not exist is the
// global empty string. Comparisons of items are without regard to case unless stated.
#include <ostream>
#include <string_view>
#include <vector>

#include "foundation/CharString.h"

class cStringArray {
 public:
  // Replaces the items by a null-terminated list; answers the count.
  i32 AssignList(const char16_t* const* list);
  // Pieces between `sep`; empty pieces skipped; see the rules in the .cpp. Answers the count.
  i32 Split(std::u16string_view text, char16_t sep);
  const cCharString& Get(int index) const;
  // First item equal without regard to case; 0xc00000e1 when none.
  i32 IndexOf(std::u16string_view text) const;
  i32 FindKey(cCharString& out, std::u16string_view key, char16_t sep) const;
  i32 GetValue(std::u16string& out, std::u16string_view key, char16_t sep) const;
  i32 Remove(std::u16string_view text);
  i32 RemoveAt(int index);
  i32 AddUnique(std::u16string_view text);
  i32 InsertSorted(std::u16string_view text);
  void Write(std::u16string& out) const;
  void WriteQuoted(std::u16string& out) const;

  void Add(std::u16string_view text) { items_.emplace_back(text); }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<cCharString> items_;
};

// Index of the first item whose Head('=') equals `key`, or 0xc00000e1.
i32 IndexOfKey(const cStringArray& array, std::u16string_view key);
