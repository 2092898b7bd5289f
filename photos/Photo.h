#pragma once
// cPhoto: one photo as data, with no window: its file, its marks (selected, valid, changed, hidden,
// read only), a location set by the user, the photo's own APP1 EXIF segment as read from the file
// (owned, or the shared empty segment), the photo document and the decoded picture (a bitmap of the
// photo platform, owned), loaded at a size and turned upright by the EXIF orientation.
// The document is the markup tree that the program stores inside the JPEG's EXIF UserComment
// ("Glimmerbox<grid" holds the tags, "Glimmerbox<narrative" the narrative, "Glimmerbox<version"
// the program's version at the last save). Saving rewrites the file through a fresh EXIF document
// (a safe save: the file is never left half written); a failed save answers a code and leaves its
// reason in SaveMessage(), for whoever shows it (a view asks the user, the command-line tool
// prints it).
// The views of a photo (cImageBase and its tiles) follow its marks and picture by overriding the
// virtual mark setters and PictureChanged. The program-wide sort column names the grid tag that
// OrdersBefore compares. Owned by whoever created it. UI thread only.
#include <memory>
#include <string>

#include "foundation/FilenameString.h"
#include "markup/Coordinate.h"
#include "markup/MarkupTag.h"
#include "photos/PhotoPlatform.h"

class cExifSegmentApp1;

class cPhoto {
 public:
  // JPEG quality of converted and resized copies.
  static constexpr i32 kJpegQuality = 90;

  cPhoto();
  virtual ~cPhoto();
  cPhoto(const cPhoto&) = delete;
  cPhoto& operator=(const cPhoto&) = delete;

  // --- file ---
  const cFilenameString& FileName() const { return file_name_; }
  // Sets the name without reading anything (used by conversions and tests).
  void SetFileNameOnly(const std::u16string& path) { file_name_ = cFilenameString(path); }
  // Takes the file when it is loadable and resets the marks (reading its EXIF segment and
  // document); 0, or 0x80000000 (nothing changed).
  [[nodiscard]] i32 SetFile(const std::u16string& path);
  // Whether the graphics framework can decode the file (by its extension). A name that is not
  // ".jpg"/".jpeg" is first replaced by an existing sibling ".jpg", else ".jpeg".
  bool IsLoadable(cFilenameString& path) const;
  // The photo's file was renamed or moved on disk (its bytes as they were): the photo takes
  // `path` and keeps everything else (marks, document, unsaved changes, picture); FileRenamed
  // (the views) and then the rename listener hear of it with the old path. 0, or 0x900000e3 for
  // an empty path.
  i32 TakeRenamedFile(const std::u16string& path);
  // Who follows renames program-wide (the window: map markers and album references that name the
  // old path); one listener, not owned; nullptr clears it.
  using tPhotoRenamedFn = void (*)(void* context, cPhoto& photo, const std::u16string& oldPath);
  static void SetRenameListener(tPhotoRenamedFn fn, void* context);
  bool IsLoadablePath(const std::u16string& path) const {
    cFilenameString p(path);
    return IsLoadable(p);
  }
  bool SameFile(const cPhoto& other) const { return file_name_.PathsEqual(other.file_name_); }
  // By the sort column's grid tag when one is set, else by file name.
  bool OrdersBefore(const cPhoto& other) const;

  // --- marks ---
  // Clears the marks, reads the APP1 segment and the photo document from the file.
  i32 ResetMarks();
  bool IsValid() const { return valid_; }
  // Answers the old value.
  bool SetValid(bool value);
  virtual i32 SetHidden(bool value);
  bool IsHidden() const { return hidden_; }
  virtual i32 SetChanged(bool value);
  bool IsChanged() const { return changed_; }
  i32 SetReadOnly(bool value);
  bool IsReadOnly() const { return read_only_; }
  virtual i32 SetSelected(bool value);
  bool IsSelected() const { return selected_; }

  // --- position ---
  i32 SetLocation(const cCoordinate& coordinate);
  const cCoordinate& Location() const { return location_; }
  // `out` = the own location, else the GPS position of the EXIF data; answers whether it is set.
  bool GetLocation(cCoordinate& out) const;
  // Sets the location and writes it as the EXIF GPS position; marks the photo changed.
  [[nodiscard]] i32 SetGpsLocation(const cCoordinate& coordinate);

  // --- EXIF and document ---
  // Takes ownership; anything that is not an APP1 segment becomes the shared empty segment (and
  // 0x80000000 is answered).
  i32 SetExifSegment(cExifSegmentApp1* segment);
  cExifSegmentApp1& ExifSegment() const { return *segment_; }
  // Writes EXIF tags 0xA002, 0xA003, 256 and 257; marks the photo changed.
  [[nodiscard]] i32 SetPixelSize(u32 width, u32 height);
  // EXIF tag 274, 1 when missing.
  virtual i32 Orientation() const;
  cMarkupTag& Document() const { return document_; }
  // Records the photo's bare file name at "Glimmerbox<filename" (what recognises the photo). Never
  // its folder: the document travels inside the file, and a shared photo would tell its recipient
  // the folders of the sender's machine.
  void RecordFileName();
  // The name at "Glimmerbox<filename" without any folder: documents written before held the full
  // path (internal or native separators), and still read. Empty when there is none.
  std::u16string RecordedFileName() const;
  // Appends "Tag <name> = <value>\n" per grid tag and "Taken: <date>\r\n"; answers tags + 1.
  i32 DescribeTags(std::u16string& sink) const;
  // The document as it is stored: markup text in UTF-8.
  std::string DocumentUtf8() const;

  // --- saving ---
  bool NeedsSaving() const { return valid_ && changed_; }
  // Only when valid and changed. 0, or a failure (the document did not fit; the file could not be
  // rewritten; the file is not a JPEG) with its reason in SaveMessage(); the file is then
  // unchanged and the photo stays changed.
  [[nodiscard]] virtual i32 Save();
  // The reason of the last failed save ("<shown path> ..."), empty after a save that succeeded.
  const std::u16string& SaveMessage() const { return save_message_; }
  // Gives the photo the file `path` (a copy of its JPEG, or its picture converted to one) and
  // saves it there; 0, or the copy's or the save's failure.
  [[nodiscard]] i32 SaveUnder(const std::u16string& path);
  // Saves when needed, creates the destination's folder and copies the file there. A file already
  // at the destination is replaced only with `replace`; otherwise it stays as it was and the copy
  // fails. Answers the save's result (0 when nothing needed saving), or the copy's failure.
  [[nodiscard]] i32 CopyTo(const std::u16string& destination, bool replace);

  // --- albums and state ---
  // One "img" element with its "filename" child is appended to `photos`.
  i32 WriteAlbumEntry(cMarkupTag& photos) const;
  // From an "img" element (its "filename" child) or a bare "filename" element: the path and marks.
  [[nodiscard]] i32 ReadAlbumEntry(cMarkupTag& entry);
  i32 WriteStateMarkup(cMarkupTag& markup) const;

  // --- picture ---
  cBitmapBase& Bitmap() const { return *bitmap_; }
  // The picture's size.
  i32 PictureWidth() const { return bitmap_->Width(); }
  i32 PictureHeight() const { return bitmap_->Height(); }
  // The EXIF pixel size, known before loading; answers whether it is known.
  bool WidthIfKnown(i32& width) const;
  bool HeightIfKnown(i32& height) const;
  // Loads the picture fitted into a box of width × height (thumbnails) and applies the orientation.
  [[nodiscard]] i32 LoadFitted(i32 width, i32 height);
  [[nodiscard]] i32 LoadScaledFromFile(const std::u16string& path, i32 width, i32 height);
  // Loads the picture no larger than maxWidth × maxHeight (full size when it fits) and applies the
  // orientation.
  [[nodiscard]] i32 LoadWithin(i32 maxWidth, i32 maxHeight);
  // Decodes the file at its own size; 0, or 0x80000000.
  i32 LoadFullFromFile(const std::u16string& path);
  // 1 × 1 pixels: no picture.
  void ClearPicture();
  // Turns the loaded picture by Orientation(); 0, or 0x80000000 for an unknown value.
  i32 ApplyOrientation() { return ApplyOrientationTo(*this); }
  // Turns `target`'s picture by this photo's orientation.
  i32 ApplyOrientationTo(cPhoto& target) const;

  // True when the extension of `path` is "jpg" or "jpeg" (any case).
  static bool HasJpegExtension(const std::u16string& path);
  // Fits w × h into a box of maxWidth × maxHeight (integer arithmetic, never enlarged); answers
  // whether it had to be reduced.
  static bool FitWithin(i32& w, i32& h, i32 maxWidth, i32 maxHeight);
  // The size a thumbnail of w × h gets in a box of boxWidth × boxHeight.
  static void FitToBox(u32 w, u32 h, u32 boxWidth, u32 boxHeight, u32& outWidth, u32& outHeight);
  // The program-wide sort column (empty: order by file name).
  static void SetSortColumn(const std::u16string& name);
  static const std::u16string& SortColumn();
  // The version text stamped into the document at every save.
  static std::u16string VersionText();
  // The share message: "Size is N% of available space".
  static std::u16string ShareMessage(float share);

 protected:
  // The picture changed (loaded, cleared or turned): a view repaints.
  virtual void PictureChanged() {}
  // The file was renamed from `oldPath` (TakeRenamedFile): a view follows the new name.
  virtual void FileRenamed(const std::u16string& /*oldPath*/) {}
  // Records why a save failed; answers 0x80000000.
  i32 SaveFailed(const std::u16string& reason);

  cFilenameString file_name_;
  cCoordinate location_;
  bool selected_ = false;
  bool valid_ = false;
  bool changed_ = false;
  bool hidden_ = false;
  bool read_only_ = true;

 private:
  // The key of OrdersBefore: the unescaped text of the first grid tag named like the sort column.
  bool SortKey(std::u16string& out) const;

  std::unique_ptr<cBitmapBase> bitmap_;
  cExifSegmentApp1* segment_;
  mutable cMarkupTag document_;
  // The user set the position since the last save or reload: only then is it written.
  bool gps_changed_ = false;
  std::u16string save_message_;
};
