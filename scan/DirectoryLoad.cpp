#include "scan/DirectoryLoad.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/ImgCompare.h"
#include "scan/SievePhoto.h"

GB_MODULE(DirectoryLoad)

namespace {

// Windows-style attribute bit of a folder (file storage).
constexpr i32 kAttrDirectory = 0x10;

using cBranch = cDirectoryLoadBase::cDirectoryTreeBranch;

}  // namespace

cDirectoryLoad::cDirectoryLoad(std::unique_ptr<cBranchRows> rows, std::u16string filePattern)
    : cDirectoryLoadBase(std::move(rows), std::move(filePattern)) {
  UpdateDebugName();
}

cDirectoryLoad::~cDirectoryLoad() = default;

bool cDirectoryLoad::IsDirectory(const cFilenameString& path) const {
  const i32 attributes = FileStorage().GetAttributes(path);
  return attributes >= 0 && (attributes & kAttrDirectory) != 0;
}

std::unique_ptr<cSievePhoto> cDirectoryLoad::MakeSievePhoto(cDirectoryTreeBranch& /*branch*/,
                                                            const cFilenameString& name, bool /*needsData*/) {
  // The file's photo reads nothing until it is asked, so without `needsData` only its name is used.
  return MakeTransientPhoto(name);
}

int cDirectoryLoad::TreeFiles() const {
  const cBranch* root = Root();
  return root ? root->OwnFiles() + root->SubtreeFiles() : 0;
}

// --- Loading ---

i32 cDirectoryLoad::LoadDirectory(const cFilenameString& path) {
  SuspendSync();
  SetProgress(ProgressTotal(), 0);
  i32 result = rc::kFail;
  if (!path.empty()) {
    SetRootPath(path);
    DebugLog().WriteLine(u"Loading directory " + path);
    PreviewReset();
    if (!IsDirectory(path)) {
      result = rc::kNotFound;
    } else {
      ClearTree();
      ResetUnreadable();
      ShowStatus(std::u16string());
      HideProgress();
      SetProgress(0, 0);
      // Each directory whose files are added counts, with a status line every 25 of them. A folder
      // that cannot be listed has told the user already, and the load goes on with what was found:
      // the answer is the tree's count below.
      (void)CreateRoot(path)->Scan(FilePattern());
      if (StopRequested()) DebugLog().WriteLine(u"Scan stopped by the user");
      PrunePhase();
      Root()->UpdateCounts();
      Finish();
      result = TreeFiles();
    }
  }
  ResumeSync();
  (void)Changed(true);
  return result;
}

void cDirectoryLoad::Finish() {
  PreviewReset();
  if (cBranch* root = Root()) {
    SetHighlighted(root);
    root->SetExpanded(true);
  }
  ShowPreview();
  SetStatusText();
  FixActive();
}

void cDirectoryLoad::PruneAndCount() {
  // The prune phase counts its steps in branches; after a sieve that is the tree's branch count.
  int branches = 0;
  Root()->ForEach([&](cBranch*) { ++branches; });
  SetProgress(ProgressTotal(), branches);
  PrunePhase();
  if (Root()) Root()->UpdateCounts();
}

// --- Sieving ---

i32 cDirectoryLoad::Sieve(const cImgCompare& criteria) {
  cBranch* root = Root();
  if (root == nullptr || (root->ChildCount() == 0 && root->Files().Empty())) return 0;
  PreviewReset();
  const int files = TreeFiles();
  ShowStatus(u"Sieving " + DecimalText(files) + u" files ...");
  ShowProgress(0);
  SetProgress(files, 0);
  i32 selected = CriteriaPass(*root, criteria, criteria.NeedsPhotoData());
  // A stopped sieve keeps the selections it made; the files it never reached stay as they were.
  const bool stopped = StopRequested();
  if (stopped) DebugLog().WriteLine(u"Sieve stopped by the user");
  PruneAndCount();

  file_times_.Clear();
  photo_times_.Clear();
  const i64 tolerance = criteria.TimeTolerance();
  if (tolerance != 0 && Root() != nullptr && !stopped) {
    root = Root();
    if (criteria.ToleranceOnPhotoTimes()) root->CollectPhotoTimes(photo_times_, true, true);
    if (criteria.ToleranceOnFileTimes()) root->CollectFileTimes(file_times_, true, true);
    photo_times_.Sort();
    file_times_.Sort();
    const int checking = TreeFiles();
    const std::u16string status = u"Checking time of " + DecimalText(checking) + u" files ...";
    ShowStatus(status);
    DebugLog().WriteLine(status);
    ShowProgress(0);
    SetProgress(checking, 0);
    selected += TimePass(*root, tolerance, criteria.ToleranceOnPhotoTimes());
    PruneAndCount();
  }
  Finish();
  HideProgress();
  SetChanged();
  return selected;
}

i32 cDirectoryLoad::CriteriaPass(cDirectoryTreeBranch& branch, const cImgCompare& criteria, bool needsData) {
  i32 selected = 0;
  sFileList& files = branch.Files();
  for (int i = files.Count() - 1; i >= 0; --i) {
    if (StopRequested()) return selected;
    sFile* record = files.At(i);
    if (!record->hidden) {
      std::unique_ptr<cSievePhoto> photo = MakeSievePhoto(branch, record->name, needsData);
      if (photo) {
        // A photo known only by its name has no date taken; reading one here would cost the EXIF
        // read the criteria do not need.
        if (needsData)
          (void)record->TakePhotoTime(*photo);
        else
          record->ReadFileTime();
        if (!record->selected && criteria.Match(*photo) == 0) {
          record->selected = true;
          ++selected;
        }
      }
    }
    ProgressStep();
  }
  for (int c = 0; c < branch.ChildCount(); ++c) {
    selected += CriteriaPass(*branch.Child(c), criteria, needsData);
    ProcessEvents();
  }
  return selected;
}

i32 cDirectoryLoad::TimePass(cDirectoryTreeBranch& branch, i64 tolerance, bool photoTimes) {
  i32 selected = 0;
  sFileList& files = branch.Files();
  for (int i = files.Count() - 1; i >= 0; --i) {
    if (StopRequested()) return selected;
    sFile* record = files.At(i);
    if (!record->selected && !record->hidden) {
      // A record the criteria pass did not read has no date taken yet: read it now, or it could
      // never be matched by its photo time.
      if (photoTimes && record->photoTime == 0 && !photo_times_.Empty()) {
        std::unique_ptr<cSievePhoto> photo = MakeTransientPhoto(record->name);
        if (photo) (void)record->TakePhotoTime(*photo);
      }
      if (record->MatchTimes(file_times_, tolerance, photo_times_) >= 0) {
        record->selected = true;
        ++selected;
      }
    }
    ProgressStep();
  }
  for (int c = 0; c < branch.ChildCount(); ++c) {
    selected += TimePass(*branch.Child(c), tolerance, photoTimes);
    ProcessEvents();
  }
  return selected;
}
