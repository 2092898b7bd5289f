#pragma once
// The branches of the directory tree. A cDirectoryTreeBranch stands for one directory: its path,
// the records of the photo files directly in it (owned), its child branches (owned) and the counts
// of pictures, selected and hidden photos of itself and of its subtree, which its label, font
// colour and hint show. A cTreeViewFile can also scan its directory, creating a child branch per
// subfolder.
// Each branch shows itself through one of the loader's rows (scan/BranchRows.h), made when the
// branch is made and deleted when it is deleted; the loader owns the root branch. UI thread only.
#include <string>

#include "scan/DirectoryLoadBase.h"

class cDirectoryLoadBase::cDirectoryTreeBranch : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0x50a000;
  // Font colours (ARGB) by where the selected photos are.
  static constexpr u32 kColorAllSelected = 0xFF008000;    // some own records selected, all of them
  static constexpr u32 kColorSomeSelected = 0xFFFFA500;   // some own records selected, not all
  static constexpr u32 kColorSelectedBelow = 0xFF0000FF;  // own records, none selected, some below
  static constexpr u32 kColorNoneSelected = 0xFF000000;   // own records, none selected, none below
  static constexpr u32 kColorOnlyBelow = 0xFF008B8B;      // no own records, selected below
  static constexpr u32 kColorEmpty = 0xFF808080;          // no own records, none selected below

  // `parent` is nullptr for the root. `path` names a directory and ends in a backslash.
  cDirectoryTreeBranch(cDirectoryLoadBase& loader, cDirectoryTreeBranch* parent, const cFilenameString& path);
  ~cDirectoryTreeBranch() override;
  cDirectoryTreeBranch(const cDirectoryTreeBranch&) = delete;
  cDirectoryTreeBranch& operator=(const cDirectoryTreeBranch&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"DirectoryTreeBranch"; }

  cDirectoryLoadBase& Loader() const { return loader_; }
  cDirectoryTreeBranch* Parent() const { return parent_; }
  const cFilenameString& Path() const { return path_; }
  sFileList& Files() { return files_; }
  const sFileList& Files() const { return files_; }
  int ChildCount() const { return children_.Count(); }
  cDirectoryTreeBranch* Child(int index) const { return children_.At(index); }
  // Position among the parent's children; 0 for the root.
  int IndexInParent() const;
  // The row that shows this branch.
  cBranchRow* Row() const { return row_; }

  int OwnFiles() const { return own_files_; }
  int OwnSelected() const { return own_selected_; }
  int OwnHidden() const { return own_hidden_; }
  int SubtreeFiles() const { return subtree_files_; }
  int SubtreeSelected() const { return subtree_selected_; }
  int SubtreeHidden() const { return subtree_hidden_; }

  // The shown state (kept in the row).
  std::u16string Text() const { return row_->Text(); }
  std::u16string Hint() const { return row_->Hint(); }
  u32 FontColor() const { return row_->FontColor(); }
  bool IsChecked() const { return row_->IsChecked(); }
  void SetChecked(bool on) { row_->SetChecked(on); }
  bool IsExpanded() const { return row_->IsExpanded(); }
  void SetExpanded(bool on) { row_->SetExpanded(on); }

  // A child branch for the subfolder `path` (a cTreeViewFile), attached last; answers it.
  cDirectoryTreeBranch* AddChild(const cFilenameString& path);
  // Deletes a child with its subtree: 0, or 0xc00000e1 when it is not a child.
  i32 DeleteChild(cDirectoryTreeBranch* child);

  // One record per name, in that order; counts the directory as scanned. Answers the number added.
  virtual i32 AddFiles(const cFileList& names);
  // This branch's records that pass the filter, then each child's, depth first.
  void CollectNames(cFileList& names, bool selectedOnly, bool skipHidden) const;
  void CollectFileTimes(cTimeArray& times, bool selectedOnly, bool skipHidden);
  void CollectPhotoTimes(cTimeArray& times, bool selectedOnly, bool skipHidden);
  // Deletes every unselected record here and below; with `uncheckedOnly`, checked branches keep
  // theirs. The caller prunes afterwards.
  void RemoveUnselected(bool uncheckedOnly);
  // Recounts the own records; sets the label, font colour and hint.
  void UpdateCounts();
  // Recomputes the subtree totals from the children, updates colour and hint, and does the same
  // for each ancestor up to the root.
  void UpdateSubtreeTotals();
  // Recounts and deletes the children whose subtree holds no record; answers the records of the
  // subtree (own included).
  i32 Prune();
  // The label followed by ", file=" and the path.
  void WriteDebugText(std::u16string& sink) const;

  // Calls fn(branch) for this branch and every descendant, parents before children.
  template <typename Fn>
  void ForEach(Fn&& fn) {
    fn(this);
    for (cDirectoryTreeBranch* c : children_) c->ForEach(fn);
  }

 protected:
  // Makes the object of a child branch (not yet attached).
  virtual cDirectoryTreeBranch* NewChild(const cFilenameString& path);

 private:
  // Colour and hint from the current counts.
  void ShowLook();

  cDirectoryLoadBase& loader_;
  cDirectoryTreeBranch* parent_;
  cFilenameString path_;
  cFilenameString name_source_;
  sFileList files_;
  int own_files_ = 0;
  int subtree_files_ = 0;
  int subtree_selected_ = 0;
  int own_selected_ = 0;
  int own_hidden_ = 0;
  int subtree_hidden_ = 0;
  lcVectorPtr<cDirectoryTreeBranch> children_;
  cBranchRow* row_ = nullptr;  // owned by the parent's row or the loader's rows
};

class cDirectoryLoadBase::cTreeViewFile : public cDirectoryTreeBranch {
 public:
  // Height of a branch's row.
  static constexpr i32 kBranchHeight = 20;

  using cDirectoryTreeBranch::cDirectoryTreeBranch;
  const char16_t* ClassName() const override { return u"TreeViewFile"; }

  // Lists the files of the directory matching `pattern` ("*.jpg;*.jpeg"), adds them, then makes
  // and scans a child per subfolder. Answers the number of photo files in the subtree, or
  // 0xb00000e2 when this directory could not be listed (shown to the user; what was found so far
  // stays, the remaining subfolders are not scanned, and the caller goes on with its next one).
  [[nodiscard]] i32 Scan(std::u16string_view pattern);
};
