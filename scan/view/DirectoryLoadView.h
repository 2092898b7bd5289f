#pragma once
// cDirectoryLoadView: the directory loader of the main window's Directories tab. It adds to
// cDirectoryLoad what a window shows: the preview of the highlighted branch (cImageArrayDirLoad)
// kept in step with that branch's records, the preview's tile size from the tab's slider, the
// status text and progress bar (through the message and progress callbacks), pending window
// events during long phases, and the photo collection that "Load All" and "Load Selected" fill.
// It stays toolkit-neutral: the window hands it the preview's platform object and scroller, and
// the tree control in which the branches show (through scan/view/TreeControlRows).
// Owns the preview and the rows; the tree control and the collection belong to the window.
// UI thread only.
#include <memory>

#include "scan/DirectoryLoad.h"
#include "scan/view/ImageArrayDirLoad.h"
#include "scan/view/TreeControlRows.h"
#include "visual/ControlScrollerBase.h"

class cPlatformObject;

class cDirectoryLoadView : public cDirectoryLoad {
 public:
  static constexpr u32 kClassId = 0x40a200;
  // The thumbnail size sliders (the preview's and the Select tab's): steps 0..8 of 24 pixels from
  // tiles 48 high, starting at 120.
  static constexpr int kSliderMax =
      (cImageWindow::kMaxTileHeight - cImageWindow::kMinTileHeight) / cImageWindow::kTileHeightStep;
  static constexpr int kSliderStart =
      (cImageWindow::kDefaultTileHeight - cImageWindow::kMinTileHeight) / cImageWindow::kTileHeightStep;

  // `tree` shows the branches and `collection` receives "Load All" / "Load Selected" (both
  // outlive the loader; either may be nullptr). `parent`, `previewPlatform` and `previewScroller`
  // make the preview.
  cDirectoryLoadView(cControlTreeBase* tree, cImageOwnerBase* collection, cVisibleBase* parent,
                     std::unique_ptr<cPlatformObject> previewPlatform,
                     std::unique_ptr<cControlScrollerBase> previewScroller);
  ~cDirectoryLoadView() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"DirectoryLoadView"; }

  cImageArrayDirLoad& Preview() const { return *preview_; }
  // The branch shown by a branch of the tree control, or nullptr (also without a tree control).
  cDirectoryTreeBranch* BranchOf(const cControlTreeBase::cTreeBranchBase* shown) const;
  using cDirectoryLoad::BranchOf;
  cImageOwnerBase* Collection() const { return collection_; }

  // Loads the root path again; the marks (selected, hidden) of files that are still there, the
  // check boxes and expanded states of folders that are still there and the highlighted folder
  // are kept, so coming back to the tab never throws away a sieve's result or the user's place.
  i32 ReloadKeepingMarks();

  // --- The preview ---
  // Shows the photos of the highlighted branch with their records' marks, the first one active.
  void ShowPreview() override;
  // The highlighted branch's records become one record per preview photo, in preview order, each
  // with the photo's name and marks (times are kept from the old record of the same file); then
  // the counts up to the root and the status text. Nothing happens while sync is suspended.
  i32 RebuildRecordsFromPreview();
  // The same when the preview holds as many photos as the branch has records, else a rebuild.
  i32 UpdateRecordsFromPreview();
  // The record takes the name and marks of the preview's photo at `index` (0xc00000e1 beyond).
  i32 CopyMarksFromPreview(int index, sFile& record) const;
  int PreviewCount() const { return preview_->Count(); }
  void PreviewReset() override;
  // Tiles min(48 + 24 × step, 240) high and 4/3 as wide; a change during the previous is ignored.
  i32 PreviewTileSize(int step);
  // Lays the preview out again when its column count changed (a resize).
  i32 PreviewRelayout() { return preview_->Layout(false); }
  void SuspendSync() override;
  void ResumeSync() override;
  void FixActive() override { (void)preview_->FixActive(); }

  void SetPreviewActiveChangedHook(tOwnerHookFn fn, void* context) { preview_->SetActiveChangedHook(fn, context); }
  void SetPreviewPhotoRemovedHook(tOwnerHookFn fn, void* context) { preview_->SetPhotoRemovedHook(fn, context); }
  void SetPreviewBeforeSaveAllHook(tOwnerHookFn fn, void* context) { preview_->SetBeforeSaveAllHook(fn, context); }
  void ClearPreviewHooks();

  // --- The window around the tree ---
  void ShowStatus(const std::u16string& text) override { (void)Message(text); }
  void ShowProgress(i32 percent) override { (void)Progress(percent); }
  void HideProgress() override { (void)Progress(-1); }
  void ProcessEvents() override;
  i32 AddPhotos(const cFileList& names) override;

 private:
  // Deletes the branch's records of files the preview could not show, counting them as unreadable.
  void DropUnshownRecords(cDirectoryTreeBranch& branch);

  cTreeControlRows* tree_rows_ = nullptr;  // the rows, when a tree control shows them
  cImageOwnerBase* collection_;
  std::unique_ptr<cImageArrayDirLoad> preview_;
  int sync_suspended_ = 0;
  bool sizing_ = false;
};
