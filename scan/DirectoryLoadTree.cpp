// The scanning half of cDirectoryLoadBase: the branch tree it owns and the tree-wide commands of
// the Directories menu and the tree's popup menu. The records are in scan/DirectoryLoadBase.cpp.
#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifFile.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "photos/UnreadableText.h"
#include "scan/DirectoryLoadBase.h"
#include "scan/DirectoryTreeBranch.h"

GB_MODULE(DirectoryLoadTree)

namespace {}  // namespace

using cBranch = cDirectoryLoadBase::cDirectoryTreeBranch;

cDirectoryLoadBase::cDirectoryLoadBase(std::unique_ptr<cBranchRows> rows, std::u16string filePattern)
    : rows_(rows ? std::move(rows) : std::make_unique<cBranchRowsInMemory>()), file_pattern_(std::move(filePattern)) {
  UpdateDebugName();
}

cDirectoryLoadBase::~cDirectoryLoadBase() { ClearTree(); }

void cDirectoryLoadBase::ClearTree() {
  previously_clicked_ = nullptr;
  root_.reset();
}

cDirectoryLoadBase::cTreeViewFile* cDirectoryLoadBase::CreateRoot(const cFilenameString& path) {
  ClearTree();
  auto* root = new cTreeViewFile(*this, nullptr, path);
  root_.reset(root);
  return root;
}

void cDirectoryLoadBase::Forget(const cDirectoryTreeBranch* branch) {
  if (previously_clicked_ == branch) previously_clicked_ = nullptr;
}

cBranch* cDirectoryLoadBase::BranchOf(const cBranchRow* row) const {
  if (!root_ || row == nullptr) return nullptr;
  cBranch* found = nullptr;
  root_->ForEach([&](cBranch* b) {
    if (!found && b->Row() == row) found = b;
  });
  return found;
}

cBranch* cDirectoryLoadBase::Highlighted() const { return BranchOf(rows_->Highlighted()); }

void cDirectoryLoadBase::SetHighlighted(cDirectoryTreeBranch* branch) {
  cBranchRow* current = rows_->Highlighted();
  if (current && (branch == nullptr || current != branch->Row())) current->SetHighlighted(false);
  if (branch) branch->Row()->SetHighlighted(true);
}

// --- Progress ---

void cDirectoryLoadBase::ProgressStep() {
  ++progress_count_;
  if (progress_count_ % kStepsPerYield != 0) return;
  if (progress_total_ != 0) {
    const i64 percent =
        (static_cast<i64>(progress_count_) * 200 + progress_total_) / (2 * static_cast<i64>(progress_total_));
    ShowProgress(static_cast<i32>(percent));
  }
  ProcessEvents();
}

void cDirectoryLoadBase::FileChecked() {
  if (++files_checked_ % kStepsPerYield == 0) ProcessEvents();
}

void cDirectoryLoadBase::DirectoryScanned() {
  ++progress_count_;
  if (progress_count_ % kStepsPerYield != 0) return;
  ShowStatus(DecimalText(progress_count_) + u" directories scanned.");
  ProcessEvents();
}

i32 cDirectoryLoadBase::PrunePhase() {
  if (!root_ || (root_->ChildCount() == 0 && root_->Files().Empty())) return 0;
  const i32 total = progress_count_;
  SetProgress(total, 0);
  ShowProgress(0);
  ShowStatus(u"Pruning " + DecimalText(total) + u" branches ...");
  const i32 found = root_->Prune();
  SetProgress(0, 0);
  HideProgress();
  return found;
}

void cDirectoryLoadBase::ShowScanError(const cFilenameString& folder, i32 code) {
  const std::u16string text = u"Cannot read the folder " + ShownPath(folder) + u" (error " +
                              HexText(static_cast<u32>(code)) + u"); the scan goes on without it.";
  DebugLog().WriteLine(text);
  ErrorReporter().Popup(u"Directories", text);
}

std::u16string cDirectoryLoadBase::StatusText() const {
  const cBranch* r = root_.get();
  const int pictures = r ? r->OwnFiles() + r->SubtreeFiles() : 0;
  const int selected = r ? r->OwnSelected() + r->SubtreeSelected() : 0;
  const int hidden = r ? r->OwnHidden() + r->SubtreeHidden() : 0;
  std::u16string text = DecimalText(pictures) + u" pictures, " + DecimalText(selected) + u" selected, " +
                        DecimalText(hidden) + u" hidden";
  if (unreadable_ > 0) text += u". " + UnreadableFilesText(unreadable_);
  return text;
}

bool cDirectoryLoadBase::IsPicture(const cFilenameString& name) const { return HasJpegStart(name); }

void cDirectoryLoadBase::LeaveOutUnreadable(const cFilenameString& name) {
  DebugLog().WriteLine(u"Not a picture, left out: " + ShownPath(name));
  ++unreadable_;
}

void cDirectoryLoadBase::RecordsChanged() {
  SetChanged();
  if (!root_) return;
  PrunePhase();
  root_->UpdateCounts();
  // The highlighted branch may have been pruned away; the root is then shown.
  if (Highlighted() == nullptr) SetHighlighted(root_.get());
  ShowPreview();
  SetStatusText();
}

// --- Menu commands ---

i32 cDirectoryLoadBase::LoadAll() {
  if (!root_) return 0;
  cFileList names(0);
  root_->CollectNames(names, false, true);
  return AddPhotos(names);
}

i32 cDirectoryLoadBase::LoadSelected() {
  if (!root_) return 0;
  cFileList names(0);
  root_->CollectNames(names, true, true);
  return AddPhotos(names);
}

i32 cDirectoryLoadBase::RemoveUnselected(bool uncheckedOnly) {
  if (!root_) return 0;
  root_->RemoveUnselected(uncheckedOnly);
  RecordsChanged();
  return 0;
}

namespace {
template <typename Fn>
void ForEachRecord(cBranch* root, Fn fn) {
  if (root == nullptr) return;
  root->ForEach([&](cBranch* b) {
    for (cDirectoryLoadBase::sFile* f : b->Files()) fn(*f);
  });
}
}  // namespace

i32 cDirectoryLoadBase::InvertSelected() {
  ForEachRecord(root_.get(), [](sFile& f) { f.selected = !f.selected; });
  RecordsChanged();
  return 0;
}

i32 cDirectoryLoadBase::UnselectAll() {
  ForEachRecord(root_.get(), [](sFile& f) { f.selected = false; });
  RecordsChanged();
  return 0;
}

i32 cDirectoryLoadBase::ShowAllRecords() {
  ForEachRecord(root_.get(), [](sFile& f) { f.hidden = false; });
  RecordsChanged();
  return 0;
}

i32 cDirectoryLoadBase::HideUnselected() {
  ForEachRecord(root_.get(), [](sFile& f) {
    if (!f.selected) f.hidden = true;
  });
  RecordsChanged();
  return 0;
}

i32 cDirectoryLoadBase::InvertChecked() { return SetChecked(root_.get(), kToggle); }

i32 cDirectoryLoadBase::UncheckAll() { return SetChecked(root_.get(), kUncheck); }

i32 cDirectoryLoadBase::ExpandAll() {
  if (root_) root_->ForEach([](cBranch* b) { b->SetExpanded(true); });
  return 0;
}

i32 cDirectoryLoadBase::CollapseAll() {
  if (!root_) return 0;
  root_->ForEach([](cBranch* b) { b->SetExpanded(false); });
  if (cBranch* h = Highlighted()) h->SetExpanded(true);
  ShowPreview();
  return 0;
}

i32 cDirectoryLoadBase::ExpandSelected() {
  cBranch* h = Highlighted();
  if (h == nullptr) return rc::kNotFound;
  h->SetExpanded(true);
  return 0;
}

i32 cDirectoryLoadBase::CollapseSelected() {
  cBranch* h = Highlighted();
  if (h == nullptr) return rc::kNotFound;
  h->ForEach([](cBranch* b) { b->SetExpanded(false); });
  return 0;
}

i32 cDirectoryLoadBase::SetChecked(cDirectoryTreeBranch* branch, i32 mode) {
  if (branch == nullptr) return rc::kInvalid;
  branch->ForEach([mode](cBranch* b) { b->SetChecked(mode == kToggle ? !b->IsChecked() : mode == kCheck); });
  return 0;
}

i32 cDirectoryLoadBase::BranchClicked(cDirectoryTreeBranch* branch, bool shift) {
  if (!root_ || branch == nullptr) return rc::kInvalid;
  cBranch* previous = previously_clicked_;
  cBranch* parent = branch->Parent();
  if (shift && previous != nullptr && parent != nullptr && previous->Parent() == parent) {
    int from = previous->IndexInParent();
    int to = branch->IndexInParent();
    if (from > to) std::swap(from, to);
    for (int i = from; i <= to; ++i) SetChecked(parent->Child(i), kCheck);
  }
  previously_clicked_ = branch;
  SetHighlighted(branch);
  ShowPreview();
  return 0;
}
