#pragma once
// cFileList: an ordered list of file names kept sorted by one of the orders of cFilenameString
// (1 by title, 2 by extension, 3 by file time, else by whole path), filled from directory listings
// of the installed file system (FileSystem.h). `Append` keeps insertion order instead (the
// recent-files list). The list owns its strings. UI thread only when the order is by file time
// (it asks the installed file system).
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FilenameString.h"

class cFileList {
 public:
  cFileList() = default;
  explicit cFileList(i32 sortKind) : sort_kind_(sortKind) {}
  virtual ~cFileList() = default;

  // The first position whose name equals `name` (PathsEqual) or sorts after it; Count() when none.
  virtual size_t FindPosition(const cFilenameString& name) const;
  // Inserts at FindPosition, so the list stays sorted and a duplicate goes before its equal.
  virtual void Insert(const cFilenameString& name);

  // Answers the previous kind. The list is not re-sorted.
  i32 SetSortKind(i32 kind);
  i32 SortKind() const { return sort_kind_; }
  // 0, or 0xc00000e1 (out empty) beyond the end.
  i32 Get(size_t index, std::u16string& out) const;
  // Inserts every path; answers their number.
  i32 AddAll(const std::vector<std::u16string>& paths);
  // Appends at the end, ignoring the order.
  void Append(const cFilenameString& name) { items_.push_back(name); }
  void RemoveAt(size_t index);
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  const cFilenameString& operator[](size_t index) const { return items_[index]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Asks the installed file system for the files matching `pattern` (the current folder's "*.*"
  // when empty) and inserts them into `list`; answers ListMatchingFiles' result.
  [[nodiscard]] static i32 ListDirectory(cFileList& list, std::u16string_view pattern, bool recurse);

 private:
  i32 sort_kind_ = cFilenameString::kSortByTitle;
  std::vector<cFilenameString> items_;
};
