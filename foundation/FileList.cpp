#include "foundation/FileList.h"

#include <algorithm>

#include "foundation/FileSystem.h"
#include "foundation/Modules.h"

GB_MODULE(FileList)

size_t cFileList::FindPosition(const cFilenameString& name) const {
  // The list is sorted by its own order, whose last step is ComparePaths, so the first element that
  // does not sort before `name` is the first one equal to it or after it: a binary search finds it
  // without the quadratic cost of a scan when thousands of files are listed.
  const auto at = std::lower_bound(items_.begin(), items_.end(), name,
                                   [this](const cFilenameString& element, const cFilenameString& wanted) {
                                     return element.LessThan(wanted, sort_kind_);
                                   });
  return static_cast<size_t>(at - items_.begin());
}

void cFileList::Insert(const cFilenameString& name) {
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(FindPosition(name)), name);
}

i32 cFileList::SetSortKind(i32 kind) {
  const i32 previous = sort_kind_;
  sort_kind_ = kind;
  return previous;
}

i32 cFileList::Get(size_t index, std::u16string& out) const {
  if (index >= items_.size()) {
    out.clear();
    return rc::kNotFound;
  }
  out = items_[index];
  return 0;
}

i32 cFileList::AddAll(const std::vector<std::u16string>& paths) {
  for (const std::u16string& path : paths) Insert(cFilenameString(path));
  return static_cast<i32>(paths.size());
}

void cFileList::RemoveAt(size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

i32 cFileList::ListDirectory(cFileList& list, std::u16string_view pattern, bool recurse) {
  cFileSystem& files = FileSystem();
  if (pattern.empty()) return files.ListMatchingFiles(files.CurrentFolder() + u"*.*", list, recurse);
  return files.ListMatchingFiles(pattern, list, recurse);
}
