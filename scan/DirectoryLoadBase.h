#pragma once
// cDirectoryLoadBase: the directory loader's toolkit-neutral core. While a directory tree is
// scanned and sieved every JPEG found is a light record (sFile) instead of a full photo; each
// directory branch owns the records of its own files (sFileList). cTimeArray and
// FindTimeInWindow serve the time sieve, which widens a selection to photos taken (or files
// created) within a tolerance of a selected one.
//
// The loader owns the branch tree (the root branch, which owns its children, which own their
// records) and the rows that show it (scan/BranchRows.h): rows in memory, or rows of a window's
// tree control handed in by scan/view. The branch
// classes are in scan/DirectoryTreeBranch.h; the tree-wide operations (scan, prune, counts, check
// and selection commands) in scan/DirectoryLoadTree.cpp, the records here.
// Derived loaders add the preview, the photo collection and the sieve by overriding the hooks.
// UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ClassRoot.h"
#include "foundation/FileList.h"
#include "foundation/FilenameString.h"
#include "foundation/StopRequest.h"
#include "foundation/VectorPtr.h"
#include "scan/BranchRows.h"

class cSievePhoto;

// Reference times of the time sieve: signed 64-bit local seconds. Zero (unknown) is never stored.
class cTimeArray {
 public:
  void Add(i64 time) {
    if (time != 0) times_.push_back(time);
  }
  void Clear() { times_.clear(); }
  // The window search needs ascending order.
  void Sort();
  int Count() const { return static_cast<int>(times_.size()); }
  bool Empty() const { return times_.empty(); }
  i64 operator[](int index) const { return times_[static_cast<size_t>(index)]; }

 private:
  std::vector<i64> times_;
};

// The index of an entry t of the ascending `array` with time - tolerance <= t <= time + tolerance,
// or 0x80000000 when there is none. The window bounds saturate instead of overflowing.
i32 FindTimeInWindow(const cTimeArray& array, i64 tolerance, i64 time);

class cDirectoryLoadBase : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0x40a000;

  // One scanned JPEG file. Owns its name; the list owns the records.
  class sFile {
   public:
    // Empty name, both marks false, both times 0.
    sFile() = default;
    // Copies the name; the creation time is read at once through file storage (0 when unknown).
    explicit sFile(const cFilenameString& name);
    virtual ~sFile() = default;

    // Copies the marks, the name and both times.
    virtual void Assign(const sFile& other);
    // Reads the file time when it is 0, and the date taken from `photo` when the photo time is 0.
    // Answers 0, or 0x80000000 when the photo has no date taken.
    virtual i32 TakePhotoTime(cSievePhoto& photo);
    // The index of a reference time within `tolerance` of this record's file time (looked up in
    // `fileTimes`) or else of its photo time (in `photoTimes`); 0x80000000 when neither matches.
    // An unknown (0) time of the record is never looked up.
    virtual i32 MatchTimes(const cTimeArray& fileTimes, i64 tolerance, const cTimeArray& photoTimes) const;
    virtual i32 Spare() { return 0; }
    // The filter of the collect operations: (not selectedOnly or selected) and (not skipHidden or
    // not hidden). Each answers 1 when something was appended, else 0.
    virtual i32 AddNameIf(cFileList& names, bool selectedOnly, bool skipHidden) const;
    virtual i32 AddFileTimeIf(cTimeArray& times, bool selectedOnly, bool skipHidden);
    // A photo time that is still 0 is read through a transient photo.
    virtual i32 AddPhotoTimeIf(cTimeArray& times, bool selectedOnly, bool skipHidden);
    virtual void AddName(cFileList& names) const { names.Append(name); }
    virtual i32 Spare2() { return 0; }
    // File-name comparison of cFilenameString (drive, directories, name, extension).
    virtual bool SameFile(const sFile& other) const { return name.PathsEqual(other.name); }
    virtual bool OrdersBefore(const sFile& other) const { return name.ComparePaths(other.name) < 0; }

    // Passes the filter of the collect operations.
    bool Passes(bool selectedOnly, bool skipHidden) const {
      return (!selectedOnly || selected) && (!skipHidden || !hidden);
    }
    // Reads the file's creation time when it is still 0.
    void ReadFileTime();

    cFilenameString name;
    bool selected = false;
    bool hidden = false;
    i64 fileTime = 0;   // creation time, local seconds; 0 = unknown
    i64 photoTime = 0;  // date taken, local seconds; 0 = not read or not present
  };

  // The records of one directory, in the order they were added (the scan's listing order).
  class sFileList : public lcVectorPtr<sFile> {
   public:
    // Makes a record for `name`, appends it and answers it.
    virtual sFile* AddFile(const cFilenameString& name);
    virtual void CollectFileTimes(cTimeArray& times, bool selectedOnly, bool skipHidden);
    virtual void CollectPhotoTimes(cTimeArray& times, bool selectedOnly, bool skipHidden);
    virtual void CollectNames(cFileList& names) const;
  };

  // The branch classes (scan/DirectoryTreeBranch.h).
  class cDirectoryTreeBranch;
  class cTreeViewFile;

  // The transient photo through which a record reads its date taken: by default one that reads the
  // file's EXIF data; a test may install a maker of its own (nullptr puts the default back).
  using tTransientPhotoFn = std::unique_ptr<cSievePhoto> (*)(const cFilenameString& name);
  static void SetTransientPhotoMaker(tTransientPhotoFn maker);
  static std::unique_ptr<cSievePhoto> MakeTransientPhoto(const cFilenameString& name);

  // Modes of SetChecked.
  static constexpr i32 kUncheck = 0;
  static constexpr i32 kCheck = 1;
  static constexpr i32 kToggle = 2;
  // Progress and pending window events every this many steps.
  static constexpr i32 kStepsPerYield = 25;

  // `rows` show the branches (nullptr: rows in memory, for a loader without a display).
  // `filePattern` is the list of loadable file types ("*.jpg;*.jpeg").
  cDirectoryLoadBase(std::unique_ptr<cBranchRows> rows, std::u16string filePattern);
  ~cDirectoryLoadBase() override;
  cDirectoryLoadBase(const cDirectoryLoadBase&) = delete;
  cDirectoryLoadBase& operator=(const cDirectoryLoadBase&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"DirectoryLoadBase"; }

  cBranchRows& Rows() const { return *rows_; }
  const std::u16string& FilePattern() const { return file_pattern_; }
  const cFilenameString& RootPath() const { return root_path_; }
  void SetRootPath(const cFilenameString& path) { root_path_ = path; }
  // The root branch, or nullptr before a directory was loaded.
  cDirectoryTreeBranch* Root() const { return root_.get(); }
  // Deletes the branch tree (and its branches in the tree control).
  void ClearTree();
  // Replaces the tree by a root branch for `path` (a trailing backslash is added); answers it.
  cTreeViewFile* CreateRoot(const cFilenameString& path);
  // The branch shown by `row`, or nullptr.
  cDirectoryTreeBranch* BranchOf(const cBranchRow* row) const;
  // The highlighted branch (the highlighted row), or nullptr.
  cDirectoryTreeBranch* Highlighted() const;
  void SetHighlighted(cDirectoryTreeBranch* branch);

  // --- Progress ---
  i32 ProgressTotal() const { return progress_total_; }
  i32 ProgressCount() const { return progress_count_; }
  void SetProgress(i32 total, i32 count) {
    progress_total_ = total;
    progress_count_ = count;
  }
  // Count + 1; every kStepsPerYield steps the bar shows round(count * 100 / total) (when there is
  // a total) and pending window events run.
  virtual void ProgressStep();
  // Count - 1, never below 0 (a pruned branch was counted as scanned).
  void ProgressUncount() {
    if (progress_count_ > 0) --progress_count_;
  }
  // A directory's files were added: count + 1, and every kStepsPerYield directories the status
  // text says "<count> directories scanned." and pending window events run.
  virtual void DirectoryScanned();
  // Counts, then Prune from the root with "Pruning <total> branches ..." in the status text.
  virtual i32 PrunePhase();

  // --- Stopping ---
  // A scan or a sieve ends at its next file once `stop` is requested (nullptr: never), keeping
  // the branches and records it has; the request stays the caller's.
  void SetStopRequest(const cStopRequest* stop) { stop_ = stop; }
  bool StopRequested() const { return stop_ != nullptr && stop_->Requested(); }
  // Once per file the scan looks at: every kStepsPerYield files pending window events run, so a
  // folder of thousands of photos does not freeze the window (or its Cancel button).
  void FileChecked();

  // --- Hooks of the window around the tree (the defaults do nothing) ---
  virtual void ShowStatus(const std::u16string& /*text*/) {}
  virtual void ShowProgress(i32 /*percent*/) {}
  virtual void HideProgress() {}
  virtual void ProcessEvents() {}
  // Shows the photos of the highlighted branch.
  virtual void ShowPreview() {}
  // Adds photos to the photo collection; answers their number.
  virtual i32 AddPhotos(const cFileList& /*names*/) { return 0; }
  // Offered every listed file name; may rewrite it (a rewritten name is not kept).
  virtual void FilterName(cFilenameString& /*name*/) {}
  // A folder could not be listed: shown once through the error reporter's popup and logged.
  virtual void ShowScanError(const cFilenameString& folder, i32 code);

  // Whether a listed file is a picture (it starts as a JPEG does); the scan leaves others out.
  virtual bool IsPicture(const cFilenameString& name) const;
  // A file listed as a photo that cannot be read: logged with its path and counted since the last
  // load, so that the status line can say so.
  void LeaveOutUnreadable(const cFilenameString& name);
  // The same for a file whose name was logged elsewhere.
  void CountUnreadable() { ++unreadable_; }
  int UnreadableCount() const { return unreadable_; }
  void ResetUnreadable() { unreadable_ = 0; }

  // "<pictures> pictures, <selected> selected, <hidden> hidden" of the whole tree, followed by
  // ". <n> files could not be read: see the log" when the last load left files out.
  std::u16string StatusText() const;
  void SetStatusText() { ShowStatus(StatusText()); }
  // Reading it may clear it.
  bool Changed(bool clear) {
    const bool was = changed_;
    if (clear) changed_ = false;
    return was;
  }
  void SetChanged() { changed_ = true; }

  // --- The Directories menu and the tree's popup menu ---
  i32 LoadAll();
  i32 LoadSelected();
  // Deletes the unselected records of every branch (of unchecked branches only, when asked).
  i32 RemoveUnselected(bool uncheckedOnly);
  i32 InvertSelected();
  i32 UnselectAll();
  i32 InvertChecked();
  i32 UncheckAll();
  i32 ShowAllRecords();
  // Hides the unselected records of every branch.
  i32 HideUnselected();
  i32 ExpandAll();
  i32 CollapseAll();
  i32 ExpandSelected();
  i32 CollapseSelected();
  // Sets the branch's check box (kUncheck, kCheck or kToggle) and those of all its descendants.
  i32 SetChecked(cDirectoryTreeBranch* branch, i32 mode);
  // A left click: with Shift and a previously clicked sibling, every sibling between the two
  // (both included) is checked with its descendants first; then the branch is highlighted,
  // remembered and previewed.
  i32 BranchClicked(cDirectoryTreeBranch* branch, bool shift);
  cDirectoryTreeBranch* PreviouslyClicked() const { return previously_clicked_; }

 protected:
  // What follows every change of records: prune, preview of the highlighted branch, status text.
  void RecordsChanged();

 private:
  std::unique_ptr<cBranchRows> rows_;
  std::u16string file_pattern_;
  cFilenameString root_path_;
  std::unique_ptr<cDirectoryTreeBranch> root_;
  cDirectoryTreeBranch* previously_clicked_ = nullptr;
  i32 progress_total_ = 0;
  i32 progress_count_ = 0;
  int unreadable_ = 0;
  bool changed_ = true;
  const cStopRequest* stop_ = nullptr;
  i32 files_checked_ = 0;
  // Branches tell the loader when they go, so that no stale pointer is kept.
  friend class cDirectoryTreeBranch;
  void Forget(const cDirectoryTreeBranch* branch);
};
