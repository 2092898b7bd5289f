/*
 * Implements cStringArray over a vector of cCharString. It fills the list from a null-terminated
 * array or by splitting a text, finds items without regard to case, and finds key items by the
 * part before a separator. Remove, AddUnique and InsertSorted all go through IndexOf, so two items
 * that differ only in case count as duplicates. Lookups answer an index, or rc::kNotFound or
 * rc::kFail when nothing matches.
 */
#include "foundation/StringArray.h"

#include "foundation/Modules.h"
#include "foundation/RetCode.h"

GB_MODULE(StringArray)

i32 cStringArray::AssignList(const char16_t* const* list) {
  items_.clear();
  if (list != nullptr)
    for (; *list != nullptr; ++list) items_.emplace_back(*list);
  return Count();
}

// Empty pieces are skipped. The rest after the last separator counts only when a piece came before
// it; a text that gave no piece at all is kept whole as the only item.
i32 cStringArray::Split(std::u16string_view text, char16_t sep) {
  items_.clear();
  size_t start = 0;
  for (size_t p = text.find(sep); p != std::u16string_view::npos; p = text.find(sep, start)) {
    if (p > start) items_.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
  if (!items_.empty()) {
    if (start < text.size()) items_.emplace_back(text.substr(start));
  } else if (!text.empty()) {
    items_.emplace_back(text);
  }
  return Count();
}

const cCharString& cStringArray::Get(int index) const {
  if (index < 0 || index >= Count()) return EmptyString();
  return items_[static_cast<size_t>(index)];
}

i32 cStringArray::IndexOf(std::u16string_view text) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (cCharString::EqualsNoCase(items_[i], text)) return static_cast<i32>(i);
  return rc::kNotFound;
}

// A zero answer from HeadEquals counts as a match, and the first matching item is copied out. When
// nothing matches, `out` is emptied so it holds nothing from an earlier call.
i32 cStringArray::FindKey(cCharString& out, std::u16string_view key, char16_t sep) const {
  for (const cCharString& item : items_)
    if (item.HeadEquals(sep, key) == 0) {
      out = item;
      return rc::kOk;
    }
  out.clear();
  return rc::kFail;
}

i32 cStringArray::GetValue(std::u16string& out, std::u16string_view key, char16_t sep) const {
  cCharString item;
  if (FindKey(item, key, sep) != rc::kOk) {
    out.clear();
    return rc::kFail;
  }
  // The answer is Tail's own result, so a found key can still fail here.
  return item.Tail(sep, out);
}

i32 cStringArray::Remove(std::u16string_view text) {
  const i32 index = IndexOf(text);
  if (index < 0) return rc::kFail;
  items_.erase(items_.begin() + index);
  return rc::kOk;
}

i32 cStringArray::RemoveAt(int index) {
  // An index out of range changes nothing; the answer is always the count after the call.
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
  return Count();
}

i32 cStringArray::AddUnique(std::u16string_view text) {
  if (IndexOf(text) >= 0) return rc::kFail;
  items_.emplace_back(text);
  return rc::kOk;
}

i32 cStringArray::InsertSorted(std::u16string_view text) {
  if (IndexOf(text) >= 0) return rc::kFail;
  auto at = items_.begin();
  while (at != items_.end() && cCharString::CompareNoCase(*at, text) < 0) ++at;
  items_.emplace(at, text);
  return rc::kOk;
}

void cStringArray::Write(std::u16string& out) const {
  for (const cCharString& item : items_) {
    out.push_back(u' ');
    out.append(item);
  }
}

void cStringArray::WriteQuoted(std::u16string& out) const {
  std::u16string pair;
  for (const cCharString& item : items_) {
    item.QuotePair(u'=', pair);
    out.push_back(u' ');
    out.append(pair);
  }
}

// This works like FindKey with '=' as the separator, but it answers the item's index instead of a
// copy.
i32 IndexOfKey(const cStringArray& array, std::u16string_view key) {
  for (int i = 0; i < array.Count(); ++i)
    if (array.Get(i).HeadEquals(u'=', key) == 0) return i;
  return rc::kNotFound;
}
