#pragma once
// cImageBase: a photo shown in an image control: the photo's data (cPhoto) with the control that
// paints its picture. The control follows the photo: a hidden photo is not shown, a photo that
// became changed tells its collection through the change notification, and a loaded or turned
// picture repaints. The questions and dialogs of a photo (save it? under which name?) and the
// messages of a failed save are asked through the control. The photo's place on screen is its
// control's geometry.
// Owned by whoever created it (as a rule a collection's owning list). UI thread only.
#include <memory>
#include <string>

#include "photos/Photo.h"
#include "visual/ControlImageBase.h"

class cImageBase : public cControlImageBase, public cPhoto {
 public:
  static constexpr u32 kClassId = 0xB03802;
  // Identities from here up to 2048 above are photo classes.
  static constexpr u32 kPhotoClassBase = 0xB03800;
  static constexpr u32 kPhotoClassRange = 2048;

  explicit cImageBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);
  ~cImageBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageBase"; }

  // --- framework picture (image control) ---
  i32 LoadBitmap(const std::u16string& path) override;
  i32 ClearBitmap() override;
  bool HasBitmap() const override { return !Bitmap().IsEmpty(); }
  sPoint BitmapSize() const override { return {Bitmap().Width(), Bitmap().Height()}; }

  i32 SetHidden(bool value) override;
  i32 SetChanged(bool value) override;

  // Asks "<path> changed.  Do you want to save?" when the photo needs saving: yes saves (0 or the
  // save's failure); any other answer, or nothing to save, answers 0x80000000.
  [[nodiscard]] virtual i32 SaveIfChangedAsking();
  virtual i32 AskToSave();
  // Asks for a name and saves the photo under it (SaveUnder).
  [[nodiscard]] virtual i32 SaveAs();
  // The save dialog; `path` gets the choice with the extension "jpg". 0 or 0x80000000.
  virtual i32 ChooseSaveName(std::u16string& path);

  // The data's SetFile, then the file name as the hint.
  [[nodiscard]] i32 SetFile(const std::u16string& path);

  virtual i32 WriteDebugText(std::u16string& sink) const;

 protected:
  void PictureChanged() override { Invalidate(); }
  // A tile's hint names the file: after a rename it names the new one.
  void FileRenamed(const std::u16string& oldPath) override;
};

// An object counts as a photo when its identity lies in the photo range, it is a valid photo and
// it is not the shared placeholder.
bool IsPhoto(const cClassRoot* object);
