#pragma once
// cImageBase: a photo of the collection: an image control that knows its picture file. It holds
// the file name, the marks (selected, valid, changed, hidden, read only), a location set by the
// user, and the decoded picture (a cBitmapBase of the photo platform, owned), and it loads the
// picture at a size and turns it upright by the EXIF orientation. Saving is left to the JPEG photo
// (cImageBaseJpg). The photo's position and size are those of its control.
// Owned by whoever created it (as a rule a collection's owning list). UI thread only.
#include <memory>
#include <string>

#include "foundation/FilenameString.h"
#include "markup/Coordinate.h"
#include "photos/PhotoPlatform.h"
#include "visual/ControlImageBase.h"

class cMarkupTag;

class cImageBase : public cControlImageBase {
 public:
  static constexpr u32 kClassId = 0xB03802;
  // Identities from here up to 2048 above are photo classes.
  static constexpr u32 kPhotoClassBase = 0xB03800;
  static constexpr u32 kPhotoClassRange = 2048;
  // JPEG quality of converted and resized copies.
  static constexpr i32 kJpegQuality = 90;

  explicit cImageBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);
  // Copies selected, valid, changed, hidden and the file name; the picture is not copied.
  cImageBase(cVisibleBase* parent, const cImageBase& other);
  ~cImageBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageBase"; }

  // --- framework picture (image control slots) ---
  i32 LoadBitmap(const std::u16string& path) override;
  i32 ClearBitmap() override;
  bool HasBitmap() const override { return !bitmap_->IsEmpty(); }
  sPoint BitmapSize() const override { return {bitmap_->Width(), bitmap_->Height()}; }
  cBitmapBase& Bitmap() const { return *bitmap_; }

  // --- hooks of the first slots ---
  virtual i32 FailHook1() { return rc::kFail; }
  virtual i32 FailHook2() { return rc::kFail; }
  virtual sPoint ZeroPairHook() { return {}; }

  // Whether the graphics framework can decode the file (by its extension). A JPEG photo may first
  // replace `path` by a ".jpg"/".jpeg" sibling.
  virtual bool IsLoadable(cFilenameString& path) const;
  bool IsLoadablePath(const std::u16string& path) const {
    cFilenameString p(path);
    return IsLoadable(p);
  }

  virtual i32 SetLocation(const cCoordinate& coordinate);
  virtual const cCoordinate& Location() const { return location_; }
  // `out` = the location; answers whether it is set.
  virtual bool GetLocation(cCoordinate& out) const;

  virtual bool IsValid() const { return valid_; }
  // Answers the old value.
  virtual bool SetValid(bool value);
  virtual i32 SetHidden(bool value);
  virtual bool IsHidden() const { return hidden_; }
  virtual i32 SetChanged(bool value);
  virtual bool IsChanged() const { return changed_; }
  virtual i32 SetReadOnly(bool value);
  virtual bool IsReadOnly() const { return read_only_; }
  virtual i32 SetSelected(bool value);
  virtual bool IsSelected() const { return selected_; }

  // The picture's size (Width()/Height() of the control are its geometry).
  virtual i32 PictureWidth() const { return bitmap_->Width(); }
  virtual i32 PictureHeight() const { return bitmap_->Height(); }
  // The size known before loading; answers whether it is known.
  virtual bool WidthIfKnown(i32& width) const;
  virtual bool HeightIfKnown(i32& height) const;

  // Turns the loaded picture by Orientation(); 0, or 0x80000000 for an unknown value.
  virtual i32 ApplyOrientation();
  virtual i32 Orientation() const { return 1; }
  // Turns `target`'s picture by this photo's orientation.
  virtual i32 ApplyOrientationTo(cImageBase& target) const;

  virtual bool SameFile(const cImageBase& other) const { return file_name_.PathsEqual(other.file_name_); }
  virtual bool OrdersBefore(const cImageBase& other) const;

  virtual bool NeedsSaving() const { return valid_ && changed_; }
  virtual i32 Save() = 0;
  // Asks "<path> changed.  Do you want to save?" when the photo needs saving: yes saves (0 or the
  // save's failure); any other answer, or nothing to save, answers 0x80000000.
  virtual i32 SaveIfChangedAsking();
  virtual i32 AskToSave();
  virtual i32 SaveAs();
  // The save dialog; `path` gets the choice with the extension "jpg". 0 or 0x80000000.
  virtual i32 ChooseSaveName(std::u16string& path);
  // Saves when needed, creates the destination's folder and copies the file there. A file already
  // at the destination is replaced only with `replace`; otherwise it stays as it was and the copy
  // fails. Answers the save's result (0 when nothing needed saving), or the copy's failure.
  virtual i32 CopyTo(const std::u16string& destination, bool replace);

  // One "img" element with its "filename" child is appended to `photos`.
  virtual i32 WriteAlbumEntry(cMarkupTag& photos) const;
  // From an "img" element (its "filename" child) or a bare "filename" element: the path and marks.
  virtual i32 ReadAlbumEntry(cMarkupTag& entry);

  // Takes the file when it is loadable and resets the marks; shows the file name as the hint.
  virtual i32 SetFile(const std::u16string& path);
  // Loads the picture fitted into a box of width × height (thumbnails) and applies the orientation.
  virtual i32 LoadFitted(i32 width, i32 height);
  virtual i32 LoadScaledFromFile(const std::u16string& path, i32 width, i32 height);
  // Loads the picture no larger than maxWidth × maxHeight (full size when it fits) and applies the
  // orientation.
  virtual i32 LoadWithin(i32 maxWidth, i32 maxHeight);
  virtual i32 ResetMarks();

  virtual i32 WriteDebugText(std::u16string& sink) const;
  virtual i32 WriteStateMarkup(cMarkupTag& markup) const;

  const cFilenameString& FileName() const { return file_name_; }
  // Sets the name without reading anything (used by conversions and tests).
  void SetFileNameOnly(const std::u16string& path) { file_name_ = cFilenameString(path); }

  // True when the extension of `path` is "jpg" or "jpeg" (any case).
  static bool HasJpegExtension(const std::u16string& path);
  // Fits w × h into a box of maxWidth × maxHeight (integer arithmetic, never enlarged); answers
  // whether it had to be reduced.
  static bool FitWithin(i32& w, i32& h, i32 maxWidth, i32 maxHeight);
  // The size a thumbnail of w × h gets in a box of boxWidth × boxHeight.
  static void FitToBox(u32 w, u32 h, u32 boxWidth, u32 boxHeight, u32& outWidth, u32& outHeight);

 protected:
  cFilenameString file_name_;
  cCoordinate location_;
  bool selected_ = false;
  bool valid_ = false;
  bool changed_ = false;
  bool hidden_ = false;
  bool read_only_ = true;

 private:
  std::unique_ptr<cBitmapBase> bitmap_;
};

// An object counts as a photo when its identity lies in the photo range, it is a valid photo and
// it is not the shared placeholder.
bool IsPhoto(const cClassRoot* object);
