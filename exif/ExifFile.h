#pragma once
// cExifFile: a JPEG file held as a tree of EXIF nodes. It loads a file completely (every segment,
// the EXIF directories and the scan data) or only up to its EXIF APP1 segment (for display and
// sieving), and after every load holds an APP1 segment (a skeleton when the file had none). Saving
// rebuilds the file with a new EXIF segment and never rewrites it in place (SafeSave.h): a document
// that was not read completely, or whose rebuilt EXIF data would not fit 64 KB, is not saved, and
// the file stays as it was.
// The document owns its segments; TakeApp1 hands the APP1 segment to the caller. The binary file
// exists only during Load. UI thread only (the byte-order default is process-wide).
#include <string>

#include "exif/ExifDocumentBase.h"
#include "exif/SafeSave.h"

class cExifSegmentApp1;

class cExifFile : public cExifDocumentBase {
 public:
  cExifFile() { UpdateDebugName(); }

  const char16_t* ClassName() const override { return u"ExifFile"; }

  // Reads `path`: everything (stop 0) or up to the APP1 segment (stop 0x5400E1). Answers the
  // reading loop's code (0x80000000 for a file that is not a JPEG or whose stream is broken); in
  // every case the document then has an APP1 segment (a new IFD0 -> Exif directory -> empty
  // UserComment, inserted first, when the file had none).
  i32 Load(const std::u16string& path, u32 stop = 0);
  // Writes the document to `path` through the safe save. 0, or a failure code with the reason in
  // LastSaveFailure() / LastSaveMessage(); the file at `path` is then unchanged.
  i32 Save(const std::u16string& path);
  i32 SaveInPlace() { return Save(FileName()); }
  eSaveFailure LastSaveFailure() const { return save_failure_; }
  // The reason in words a user understands (SaveFailureMessage).
  std::u16string LastSaveMessage() const { return SaveFailureMessage(save_failure_, save_error_); }
  // The file system loads and saves go through (tests make it fail); nullptr: the installed one.
  void SetFileSystem(cFileSystem* files) { files_ = files; }

  // Find(0x5400E1) as a segment, or nullptr.
  cExifSegmentApp1* FindApp1() const;
  // The APP1 segment (a new one when there is none), with EnsureStructure, detached: the caller
  // owns it and its parent is the null node.
  cExifSegmentApp1* TakeApp1();
  // The document's APP1 segment is deleted and `segment` (owned from now on) takes its place (the
  // first place when there was none). 0, or 0x80000000 for a segment that is not an APP1 segment.
  i32 ReplaceApp1(cExifSegmentApp1* segment);

  // The last load read the whole file successfully (only such a document may be saved).
  bool LoadedCompletely() const { return complete_; }
  // The file had an APP1 segment of its own: without one the document holds a new, empty one.
  bool HadApp1() const { return had_app1_; }

 private:
  cFileSystem& Files() const;

  cFileSystem* files_ = nullptr;
  eSaveFailure save_failure_ = eSaveFailure::kNone;
  int save_error_ = 0;  // the system's error number behind the failure
  std::u16string loaded_from_;
  bool complete_ = false;
  bool had_app1_ = false;
};

// A new document loads `path` up to the APP1 segment; its TakeApp1() is the answer (owned by the
// caller); the document is deleted.
cExifSegmentApp1* ReadApp1Only(const std::u16string& path);
// A new APP1 segment without parent, with EnsureStructure (owned by the caller).
cExifSegmentApp1* NewApp1();
// Whether the file starts as every JPEG does (0xFF 0xD8, then a marker's 0xFF): a cheap test that
// tells a picture from a file that only carries the extension. False when it cannot be read.
bool HasJpegStart(const std::u16string& path);
