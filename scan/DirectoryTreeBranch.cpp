#include "scan/DirectoryTreeBranch.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(DirectoryTreeBranch)

namespace {

std::u16string Num(int n) { return DecimalText(n); }

cFilenameString WithTrailingBackslash(const cFilenameString& path) {
  cFilenameString out(path);
  if (!out.empty() && out.back() != u'\\') out += u'\\';
  return out;
}

}  // namespace

using cBranch = cDirectoryLoadBase::cDirectoryTreeBranch;

cBranch::cDirectoryTreeBranch(cDirectoryLoadBase& loader, cDirectoryTreeBranch* parent, const cFilenameString& path)
    : loader_(loader), parent_(parent), path_(WithTrailingBackslash(path)), name_source_(path_) {
  row_ = parent ? parent->row_->AddRow() : loader.Rows().AddRow();
  UpdateDebugName();
}

cBranch::~cDirectoryTreeBranch() {
  loader_.Forget(this);
  // Children first: their rows live inside this branch's row.
  children_.DeleteAll();
  if (parent_ != nullptr)
    parent_->row_->DeleteRow(row_);
  else
    loader_.Rows().DeleteRow(row_);
}

int cBranch::IndexInParent() const {
  if (parent_ == nullptr) return 0;
  for (int i = 0; i < parent_->ChildCount(); ++i)
    if (parent_->Child(i) == this) return i;
  return 0;
}

cBranch* cBranch::NewChild(const cFilenameString& path) { return new cTreeViewFile(loader_, this, path); }

cBranch* cBranch::AddChild(const cFilenameString& path) {
  cDirectoryTreeBranch* child = NewChild(path);
  children_.Append(child);
  return child;
}

i32 cBranch::DeleteChild(cDirectoryTreeBranch* child) { return children_.Delete(child); }

i32 cBranch::AddFiles(const cFileList& names) {
  for (const cFilenameString& name : names) files_.AddFile(name);
  own_files_ = files_.Count();
  loader_.DirectoryScanned();
  return static_cast<i32>(names.Count());
}

void cBranch::CollectNames(cFileList& names, bool selectedOnly, bool skipHidden) const {
  for (const sFile* f : files_) f->AddNameIf(names, selectedOnly, skipHidden);
  for (const cDirectoryTreeBranch* c : children_) c->CollectNames(names, selectedOnly, skipHidden);
}

void cBranch::CollectFileTimes(cTimeArray& times, bool selectedOnly, bool skipHidden) {
  files_.CollectFileTimes(times, selectedOnly, skipHidden);
  for (cDirectoryTreeBranch* c : children_) c->CollectFileTimes(times, selectedOnly, skipHidden);
}

void cBranch::CollectPhotoTimes(cTimeArray& times, bool selectedOnly, bool skipHidden) {
  files_.CollectPhotoTimes(times, selectedOnly, skipHidden);
  for (cDirectoryTreeBranch* c : children_) c->CollectPhotoTimes(times, selectedOnly, skipHidden);
}

void cBranch::RemoveUnselected(bool uncheckedOnly) {
  if (!(uncheckedOnly && IsChecked())) {
    for (int i = files_.Count() - 1; i >= 0; --i) {
      if (!files_.At(i)->selected) delete files_.Remove(i);
    }
    own_files_ = files_.Count();
  }
  for (cDirectoryTreeBranch* c : children_) c->RemoveUnselected(uncheckedOnly);
}

void cBranch::UpdateCounts() {
  own_files_ = files_.Count();
  own_selected_ = 0;
  own_hidden_ = 0;
  for (const sFile* f : files_) {
    if (f->selected) ++own_selected_;
    if (f->hidden) ++own_hidden_;
  }
  std::u16string name;
  name_source_.ParentName(name);
  row_->SetText(name + u" (" + Num(own_files_) + u" pictures, " + Num(own_selected_) + u" selected, " +
                Num(own_hidden_) + u" hidden)");
  ShowLook();
}

void cBranch::ShowLook() {
  u32 color = kColorEmpty;
  if (own_selected_ > 0)
    color = own_selected_ == own_files_ ? kColorAllSelected : kColorSomeSelected;
  else if (own_files_ > 0)
    color = subtree_selected_ > 0 ? kColorSelectedBelow : kColorNoneSelected;
  else
    color = subtree_selected_ > 0 ? kColorOnlyBelow : kColorEmpty;
  row_->SetFontColor(color);
  row_->SetHint(Num(own_selected_ + subtree_selected_) + u" total selected, " + Num(own_hidden_ + subtree_hidden_) +
                u" hidden.");
}

void cBranch::UpdateSubtreeTotals() {
  for (cDirectoryTreeBranch* b = this; b != nullptr; b = b->parent_) {
    b->subtree_files_ = b->subtree_selected_ = b->subtree_hidden_ = 0;
    for (int i = b->ChildCount() - 1; i >= 0; --i) {
      const cDirectoryTreeBranch* c = b->Child(i);
      b->subtree_files_ += c->own_files_ + c->subtree_files_;
      b->subtree_selected_ += c->own_selected_ + c->subtree_selected_;
      b->subtree_hidden_ += c->own_hidden_ + c->subtree_hidden_;
    }
    b->ShowLook();
  }
}

i32 cBranch::Prune() {
  own_files_ = files_.Count();
  subtree_files_ = subtree_selected_ = subtree_hidden_ = 0;
  for (int i = ChildCount() - 1; i >= 0; --i) {
    cDirectoryTreeBranch* c = Child(i);
    const i32 found = c->Prune();
    subtree_files_ += found;
    subtree_selected_ += c->own_selected_ + c->subtree_selected_;
    subtree_hidden_ += c->own_hidden_ + c->subtree_hidden_;
    if (found == 0) {
      loader_.ProgressUncount();
      (void)DeleteChild(c);
    }
  }
  loader_.ProgressStep();
  UpdateCounts();
  return own_files_ + subtree_files_;
}

void cBranch::WriteDebugText(std::u16string& sink) const { sink += Text() + u", file=" + path_; }

// --- Scanning ---

i32 cDirectoryLoadBase::cTreeViewFile::Scan(std::u16string_view pattern) {
  cDeviceFileStorageBase& storage = FileStorage();
  cFileList list(cFilenameString::kSortByTitle);
  const i32 listed = storage.ListMatchingFiles(Path() + std::u16string(pattern), list, false);
  if (listed < 0) {
    Loader().ShowScanError(Path(), listed);
    return rc::kMissing;
  }
  cFileList kept(0);
  for (const cFilenameString& name : list) {
    if (Loader().StopRequested()) break;
    Loader().FileChecked();
    cFilenameString offered(name);
    Loader().FilterName(offered);
    if (offered != name) continue;
    // A file that only carries the extension would be counted as a picture and never shown.
    if (!Loader().IsPicture(name)) {
      Loader().LeaveOutUnreadable(name);
      continue;
    }
    kept.Append(name);
  }
  i32 count = AddFiles(kept);

  list.Clear();
  const i32 folders = storage.ListSubfolders(Path(), list);
  if (folders < 0) {
    Loader().ShowScanError(Path(), folders);
    return rc::kMissing;
  }
  for (const cFilenameString& sub : list) {
    // A stopped scan keeps the folders it has read; the rest are not shown at all rather than
    // shown empty.
    if (Loader().StopRequested()) break;
    cDirectoryTreeBranch* child = AddChild(sub);
    child->Row()->SetHeight(kBranchHeight);
    auto* scanning = dynamic_cast<cTreeViewFile*>(child);
    const i32 found = scanning ? scanning->Scan(pattern) : 0;
    if (found > 0) count += found;
  }
  return count;
}
