#pragma once
// cDirectoryLoad: the directory loader of the Directories tab without its window. It loads a
// chosen directory into the branch tree (scan, prune, counts) with progress, and sieves the tree:
// every record that matches the criteria becomes selected, then, with a time tolerance, every
// further record whose file time or date taken lies within the tolerance of a selected one.
// The preview of the highlighted branch belongs to the window's loader, which derives from this
// class and overrides the preview hooks (reset, sync, active photo, the parent of transient
// photos); here they do nothing, which is what the command-line tool needs.
// The loader owns the branch tree (through cDirectoryLoadBase) and the two reference time arrays;
// the criteria stay the caller's. UI thread only: long phases yield through ProcessEvents.
#include <memory>
#include <string>

#include "scan/DirectoryLoadBase.h"

class cImgCompare;
class cSievePhoto;

class cDirectoryLoad : public cDirectoryLoadBase {
 public:
  static constexpr u32 kClassId = 0x40a100;
  // The listing pattern of the photo files the loader takes.
  static constexpr const char16_t* kJpegPattern = u"*.jpg;*.jpeg";

  // `rows` as for cDirectoryLoadBase (nullptr: a loader without a display).
  cDirectoryLoad(std::unique_ptr<cBranchRows> rows, std::u16string filePattern);
  ~cDirectoryLoad() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"DirectoryLoad"; }

  // Replaces the tree by the tree of `path`: scan, prune phase, counts of the root, Finish.
  // Answers the number of photo files kept; 0xc00000e1 when `path` is not an existing directory
  // (the previous tree stays); 0x80000000 for an empty path (nothing happens). Unreadable
  // folders below are shown once each and left out; the rest is loaded.
  [[nodiscard]] i32 LoadDirectory(const cFilenameString& path);
  // Loads the root path again.
  i32 LoadCurrent() { return LoadDirectory(RootPath()); }
  // Preview reset, the root highlighted and expanded, preview shown, status text, active photo.
  void Finish();

  // The criteria pass, the prune phase and (with a time tolerance) the time pass over the whole
  // tree, then Finish. Only ever adds selections; hidden records are neither matched nor used as
  // time references. Answers the number of records selected by this sieve (0 when there is no
  // tree or it is empty).
  i32 Sieve(const cImgCompare& criteria);

  // The reference times of the last time pass (ascending).
  const cTimeArray& FileTimes() const { return file_times_; }
  const cTimeArray& PhotoTimes() const { return photo_times_; }

  // --- Hooks of the window's preview (the defaults do nothing) ---
  virtual void PreviewReset() {}
  virtual void SuspendSync() {}
  virtual void ResumeSync() {}
  // Makes the preview's first photo active when no photo is.
  virtual void FixActive() {}
  // The photo through which the criteria pass tests one record of `branch`. With `needsData` the
  // photo reads the file's EXIF segment and document (lazily, on the first question); without,
  // only its name is used. The default makes the transient photo of cDirectoryLoadBase.
  virtual std::unique_ptr<cSievePhoto> MakeSievePhoto(cDirectoryTreeBranch& branch, const cFilenameString& name,
                                                      bool needsData);
  // Whether `path` names an existing directory (file storage by default).
  virtual bool IsDirectory(const cFilenameString& path) const;

 private:
  // One branch and then its children: the criteria pass. Answers the records newly selected.
  i32 CriteriaPass(cDirectoryTreeBranch& branch, const cImgCompare& criteria, bool needsData);
  // One branch and then its children: the time pass. Answers the records newly selected.
  i32 TimePass(cDirectoryTreeBranch& branch, i64 tolerance, bool photoTimes);
  // The prune phase counted in branches, then the counts of the root.
  void PruneAndCount();
  int TreeFiles() const;

  cTimeArray file_times_;
  cTimeArray photo_times_;
};
