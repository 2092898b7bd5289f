#include "scan/view/DirectoryLoadView.h"

#include <unordered_map>

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "photos/PhotoPlatform.h"
#include "scan/DirectoryTreeBranch.h"
#include "visual/ControlScrollerBase.h"

GB_MODULE(DirectoryLoadView)

namespace {

using cBranch = cDirectoryLoadBase::cDirectoryTreeBranch;
using sFile = cDirectoryLoadBase::sFile;

}  // namespace

cDirectoryLoadView::cDirectoryLoadView(cControlTreeBase* tree, cImageOwnerBase* collection, cVisibleBase* parent,
                                       std::unique_ptr<cPlatformObject> previewPlatform,
                                       std::unique_ptr<cControlScrollerBase> previewScroller)
    : cDirectoryLoad(tree ? std::make_unique<cTreeControlRows>(*tree) : nullptr, kJpegPattern),
      tree_rows_(dynamic_cast<cTreeControlRows*>(&Rows())),
      collection_(collection),
      preview_(
          std::make_unique<cImageArrayDirLoad>(*this, parent, std::move(previewPlatform), std::move(previewScroller))) {
  (void)preview_->SetTileSizeStep(kSliderStart);
  UpdateDebugName();
}

cDirectoryLoadView::~cDirectoryLoadView() {
  ClearPreviewHooks();
  // The branches go first: nothing may sync into a tree that is being taken down.
  preview_->SetSyncEnabled(false);
  ClearTree();
}

cBranch* cDirectoryLoadView::BranchOf(const cControlTreeBase::cTreeBranchBase* shown) const {
  return tree_rows_ ? BranchOf(tree_rows_->RowOf(shown)) : nullptr;
}

void cDirectoryLoadView::ClearPreviewHooks() {
  preview_->ClearClickedHook();
  preview_->ClearActiveChangedHook();
  preview_->ClearPhotoRemovedHook();
  preview_->ClearBeforeSaveAllHook();
}

void cDirectoryLoadView::SuspendSync() {
  ++sync_suspended_;
  preview_->SetSyncEnabled(false);
}

void cDirectoryLoadView::ResumeSync() {
  if (sync_suspended_ > 0) --sync_suspended_;
  preview_->SetSyncEnabled(sync_suspended_ == 0);
}

void cDirectoryLoadView::ProcessEvents() { PhotoPlatform().ProcessEvents(); }

void cDirectoryLoadView::PreviewReset() {
  SuspendSync();
  (void)preview_->Reset();
  ResumeSync();
}

i32 cDirectoryLoadView::PreviewTileSize(int step) {
  // The slider may fire again while the tiles of the last position are still being laid out.
  if (sizing_) return rc::kFail;
  sizing_ = true;
  const i32 result = preview_->SetTileSizeStep(step);
  sizing_ = false;
  return result;
}

i32 cDirectoryLoadView::AddPhotos(const cFileList& names) {
  if (collection_ == nullptr) return 0;
  return collection_->AddPhotos(names);
}

void cDirectoryLoadView::ShowPreview() {
  (void)preview_->MakeActive(&PlaceholderPhoto());
  SuspendSync();
  cBranch* branch = Root() ? Highlighted() : nullptr;
  if (branch != nullptr) {
    DebugLog().WriteLine(branch->Path());
    cFileList names(0);
    branch->Files().CollectNames(names);
    (void)preview_->Reset();
    (void)preview_->AddPhotos(names);
    (void)preview_->SelectNone();
    // Marks are matched by name: a file that could not be added leaves no gap that would shift
    // every later photo onto its neighbour's record.
    std::unordered_map<std::u16string, const sFile*> records;
    for (const sFile* f : branch->Files()) records.emplace(f->name, f);
    for (int i = 0; i < preview_->Count(); ++i) {
      cImage* photo = preview_->PhotoAt(i);
      const auto found = records.find(photo->FileName());
      if (found == records.end()) continue;
      (void)photo->SetSelected(found->second->selected);
      (void)photo->SetHidden(found->second->hidden);
      (void)preview_->UpdateTile(photo, false);
    }
    // A fill the user stopped left records unshown that are pictures all the same.
    if (preview_->UnreadableCount() > 0 && !preview_->LastWorkStopped()) DropUnshownRecords(*branch);
    (void)preview_->Layout(true);
    if (preview_->Count() > 0) (void)preview_->MakeActive(preview_->PhotoAt(0));
    (void)preview_->FixActive();
  } else {
    (void)preview_->Reset();
  }
  SetStatusText();
  ResumeSync();
}

void cDirectoryLoadView::DropUnshownRecords(cDirectoryTreeBranch& branch) {
  // A file that starts like a JPEG but does not decode (one cut short) is no picture either: its
  // record would be counted and never shown. The preview logged its name.
  std::unordered_map<std::u16string, bool> shown;
  for (int i = 0; i < preview_->Count(); ++i) shown.emplace(preview_->PhotoAt(i)->FileName(), true);
  sFileList& files = branch.Files();
  for (int i = files.Count() - 1; i >= 0; --i) {
    if (shown.count(files.At(i)->name) != 0) continue;
    delete files.Remove(i);
    CountUnreadable();
  }
  branch.UpdateCounts();
  branch.UpdateSubtreeTotals();
}

i32 cDirectoryLoadView::CopyMarksFromPreview(int index, sFile& record) const {
  if (index < 0 || index >= preview_->Count()) return rc::kNotFound;
  const cImage* photo = preview_->PhotoAt(index);
  record.name = photo->FileName();
  record.selected = photo->IsSelected();
  record.hidden = photo->IsHidden();
  return 0;
}

i32 cDirectoryLoadView::RebuildRecordsFromPreview() {
  if (!preview_->SyncEnabled()) return 0;
  cBranch* branch = Highlighted();
  if (branch == nullptr) return rc::kNotFound;
  sFileList& files = branch->Files();
  // The old records are taken out; those whose file is still shown move to the photo's place
  // and keep the times already read, the others are deleted.
  std::unordered_map<std::u16string, sFile*> old;
  std::vector<sFile*> taken;
  for (sFile* f : files) {
    taken.push_back(f);
    old.emplace(f->name, f);
  }
  files.Clear();
  for (int i = 0; i < preview_->Count(); ++i) {
    const auto found = old.find(preview_->PhotoAt(i)->FileName());
    sFile* record = nullptr;
    if (found != old.end() && found->second != nullptr) {
      record = found->second;
      found->second = nullptr;
    } else {
      record = new sFile(preview_->PhotoAt(i)->FileName());
    }
    (void)CopyMarksFromPreview(i, *record);
    files.Append(record);
  }
  for (sFile* f : taken)
    if (files.Contains(f) == nullptr) delete f;
  branch->UpdateCounts();
  branch->UpdateSubtreeTotals();
  SetStatusText();
  SetChanged();
  return files.Count();
}

i32 cDirectoryLoadView::UpdateRecordsFromPreview() {
  cBranch* branch = Highlighted();
  if (branch == nullptr) return rc::kNotFound;
  if (!preview_->SyncEnabled()) return 0;
  sFileList& files = branch->Files();
  if (files.Count() != preview_->Count()) return RebuildRecordsFromPreview();
  for (int i = 0; i < files.Count(); ++i) (void)CopyMarksFromPreview(i, *files.At(i));
  branch->UpdateCounts();
  branch->UpdateSubtreeTotals();
  SetStatusText();
  SetChanged();
  return files.Count();
}

i32 cDirectoryLoadView::ReloadKeepingMarks() {
  if (RootPath().empty()) return rc::kFail;
  struct sMarks {
    bool selected;
    bool hidden;
  };
  struct sLook {
    bool checked;
    bool expanded;
  };
  std::unordered_map<std::u16string, sMarks> marks;
  std::unordered_map<std::u16string, sLook> looks;
  std::u16string highlighted;
  if (cBranch* root = Root()) {
    root->ForEach([&](cBranch* b) {
      looks.emplace(b->Path(), sLook{b->IsChecked(), b->IsExpanded()});
      for (const sFile* f : b->Files())
        if (f->selected || f->hidden) marks.emplace(f->name, sMarks{f->selected, f->hidden});
    });
    if (const cBranch* h = Highlighted()) highlighted = h->Path();
  }
  const i32 loaded = LoadCurrent();
  if (loaded < 0 || Root() == nullptr) return loaded;
  SuspendSync();
  cBranch* show = nullptr;
  Root()->ForEach([&](cBranch* b) {
    if (const auto look = looks.find(b->Path()); look != looks.end()) {
      b->SetChecked(look->second.checked);
      b->SetExpanded(look->second.expanded);
    }
    if (show == nullptr && b->Path() == highlighted) show = b;
    for (sFile* f : b->Files()) {
      const auto found = marks.find(f->name);
      if (found == marks.end()) continue;
      f->selected = found->second.selected;
      f->hidden = found->second.hidden;
    }
  });
  // Recounts every branch (nothing is pruned: the same files are there).
  (void)Root()->Prune();
  // The user stays on the directory they were looking at.
  if (show != nullptr) SetHighlighted(show);
  ShowPreview();
  SetStatusText();
  ResumeSync();
  (void)Changed(true);
  return loaded;
}
