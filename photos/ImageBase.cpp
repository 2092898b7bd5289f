/*
 * Implements a photo's marks, loading its picture at a size, turning it upright, saving and
 * copying it, and writing its album markup. Loading decodes file_name_ into the owned bitmap,
 * clears valid_ when decoding fails, and otherwise turns the picture through the orientation
 * table. Save itself comes from the derived class; SaveIfChangedAsking, SaveAs and CopyTo decide
 * when it runs. ReadAlbumEntry reads the marks back under the same attribute names WriteAlbumEntry
 * uses.
 */
#include "photos/ImageBase.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "markup/MarkupTag.h"

GB_MODULE(ImageBase)

namespace {

// One orientation value: at most a quarter turn (clockwise) and then the flips, in this order.
struct sOrientationStep {
  i32 rotate;
  bool flip_horizontal;
  bool flip_vertical;
};
// Index = EXIF orientation value 1..8.
constexpr sOrientationStep kOrientationSteps[9] = {
    {0, false, false},    // (unused)
    {0, false, false},    // 1 upright
    {0, true, false},     // 2 mirrored
    {0, true, true},      // 3 upside down
    {0, false, true},     // 4 mirrored upside down
    {270, false, true},   // 5 transposed
    {90, false, false},   // 6 turned
    {90, false, true},    // 7 transversed
    {270, false, false},  // 8 turned back
};

std::u16string Flag(bool value) { return value ? u"1" : u"0"; }

}  // namespace

// Declared here so IsPhoto can rule out the placeholder without this file depending on cImage.
bool IsPlaceholderPhoto(const cClassRoot* object);  // Image.cpp

bool IsPhoto(const cClassRoot* object) {
  if (!IsValid(object)) return false;
  // Both identities are unsigned, so one below the base wraps to a huge difference and this single
  // comparison rejects both sides of the range: base + 4 passes, base - 1 does not.
  if (object->ClassId() - cImageBase::kPhotoClassBase >= cImageBase::kPhotoClassRange) return false;
  // The identity only narrows the test; the cast confirms a cImageBase before its IsValid is
  // called.
  const auto* photo = dynamic_cast<const cImageBase*>(object);
  return photo != nullptr && !IsPlaceholderPhoto(object) && photo->IsValid();
}

cImageBase::cImageBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cControlImageBase(parent, std::move(platform)), bitmap_(PhotoPlatform().NewBitmap()) {
  location_.Clear();
  UpdateDebugName();
}

// The plain constructor supplies a fresh bitmap. read_only_ and location_ keep their defaults
// (read only, cleared).
cImageBase::cImageBase(cVisibleBase* parent, const cImageBase& other) : cImageBase(parent) {
  selected_ = other.selected_;
  valid_ = other.valid_;
  changed_ = other.changed_;
  hidden_ = other.hidden_;
  file_name_ = other.file_name_;
}

cImageBase::~cImageBase() = default;

i32 cImageBase::LoadBitmap(const std::u16string& path) {
  const i32 result = bitmap_->LoadFull(path);
  Invalidate();
  return SetCode(result);
}

i32 cImageBase::ClearBitmap() {
  bitmap_->Reset(1, 1);
  Invalidate();
  return 0;
}

bool cImageBase::HasJpegExtension(const std::u16string& path) {
  std::u16string ext;
  cFilenameString(path).LastDotExtension(ext);
  // Only the text after the last dot counts, so "a.JPEG" matches and "a.jpg.png" does not.
  return cCharString::EqualsNoCase(ext, u"jpg") || cCharString::EqualsNoCase(ext, u"jpeg");
}

bool cImageBase::IsLoadable(cFilenameString& path) const {
  std::u16string ext;
  // A name without an extension is never loadable, whatever the platform supports.
  if (path.LastDotExtension(ext) < 0) return false;
  return PhotoPlatform().CanLoadExtension(ext);
}

i32 cImageBase::SetLocation(const cCoordinate& coordinate) {
  location_ = coordinate;
  return 0;
}

bool cImageBase::GetLocation(cCoordinate& out) const {
  out = location_;
  return out.IsSet();
}

bool cImageBase::SetValid(bool value) {
  const bool old = valid_;
  valid_ = value;
  return old;
}

i32 cImageBase::SetHidden(bool value) {
  // Hiding also makes the control invisible and disabled; showing restores both.
  hidden_ = value;
  SetVisible(!value);
  SetEnabled(!value);
  return 0;
}

i32 cImageBase::SetChanged(bool value) {
  const bool was = changed_;
  changed_ = value;
  // The collection hears of a photo that became changed through the change notification.
  if (value && !was) Changed(1);
  return 0;
}

i32 cImageBase::SetReadOnly(bool value) {
  read_only_ = value;
  return 0;
}

i32 cImageBase::SetSelected(bool value) {
  selected_ = value;
  return 0;
}

bool cImageBase::WidthIfKnown(i32& width) const {
  // This is the size of the bitmap loaded last, so it is known only after a load; a width of 0
  // answers false.
  width = bitmap_->Width();
  return width > 0;
}

bool cImageBase::HeightIfKnown(i32& height) const {
  height = bitmap_->Height();
  return height > 0;
}

i32 cImageBase::ApplyOrientation() { return ApplyOrientationTo(*this); }

i32 cImageBase::ApplyOrientationTo(cImageBase& target) const {
  const i32 value = Orientation();
  // Values outside 1..8 fail before the table is indexed.
  if (value < 1 || value > 8) return rc::kFail;
  // For example, value 6 turns the picture 90°, and value 5 turns it 270° and then flips it
  // vertically.
  const sOrientationStep& step = kOrientationSteps[value];
  cBitmapBase& bitmap = target.Bitmap();
  i32 result = 0;
  // Each step runs even after an earlier one failed; Worst combines their codes.
  if (step.rotate != 0) result = Worst(result, bitmap.Rotate(step.rotate));
  if (step.flip_horizontal) result = Worst(result, bitmap.FlipHorizontal());
  if (step.flip_vertical) result = Worst(result, bitmap.FlipVertical());
  target.Invalidate();
  return result;
}

bool cImageBase::OrdersBefore(const cImageBase& other) const { return file_name_.ComparePaths(other.file_name_) < 0; }

i32 cImageBase::AskToSave() { return AskYesNo(ShownPath(file_name_) + u" changed.  Do you want to save?"); }

i32 cImageBase::SaveIfChangedAsking() {
  if (!NeedsSaving()) return rc::kFail;
  if (AskToSave() != dlg::kYes) return rc::kFail;
  return Save();
}

i32 cImageBase::ChooseSaveName(std::u16string& path) {
  GB_RETURN_IF_FAILED(FileStorage().ChooseSaveFile(u"Save Picture As", u"picture|*.jpg", path));
  if (path.empty()) return rc::kFail;
  cFilenameString name(path);
  // The extension becomes "jpg" whatever was chosen, because the photo is saved as JPEG.
  name.SetExtension(u"jpg");
  path = name;
  return 0;
}

i32 cImageBase::SaveAs() {
  std::u16string path;
  GB_RETURN_IF_FAILED(ChooseSaveName(path));
  // The picture's data goes under the new name: copy the file first, so the save rewrites a JPEG.
  if (!file_name_.PathsEqual(cFilenameString(path)) && HasJpegExtension(file_name_)) {
    GB_RETURN_IF_FAILED(FileStorage().CopyFile(file_name_, path, true));
  } else if (!HasJpegExtension(file_name_)) {
    // Converted from a picture of its own: the photo keeps the picture it shows.
    std::unique_ptr<cBitmapBase> full = PhotoPlatform().NewBitmap();
    GB_RETURN_IF_FAILED(full->LoadFull(file_name_));
    GB_RETURN_IF_FAILED(full->SaveJpeg(path, kJpegQuality));
  }
  // From here the photo is the file at the new path, and it is marked changed and valid so
  // NeedsSaving holds for the save.
  file_name_ = cFilenameString(path);
  changed_ = true;
  valid_ = true;
  return Save();
}

i32 cImageBase::CopyTo(const std::u16string& destination, bool replace) {
  i32 result = 0;
  // A failed save does not stop the copy. Its code is kept and answered only if the copy succeeds,
  // so the destination may get the file as it was before the edit.
  if (NeedsSaving()) result = Save();
  if (FileStorage().FolderOfFileExists(destination) < 0)
    GB_RETURN_IF_FAILED(FileStorage().CreateFolderOfFile(destination));
  GB_RETURN_IF_FAILED(FileStorage().CopyFile(file_name_, destination, replace));
  return result;
}

i32 cImageBase::WriteAlbumEntry(cMarkupTag& photos) const {
  cMarkupTag* img = photos.Append(photos.NewChild(u"img"));
  cMarkupTag* name = img->Append(img->NewChild(u"filename"));
  name->SetText(file_name_);
  name->SetAttribute(u"selected", selected_ ? 1 : 0);
  name->SetAttribute(u"hidden", hidden_ ? 1 : 0);
  name->SetAttribute(u"ReadOnly", read_only_ ? 1 : 0);
  return 0;
}

i32 cImageBase::ReadAlbumEntry(cMarkupTag& entry) {
  cMarkupTag* name = &entry;
  // An entry that is itself "filename" is read directly; otherwise its "filename" child is looked
  // up.
  if (!entry.HasName(u"filename")) {
    cMarkupTag* child = nullptr;
    if (entry.FindPath(u"filename", child) < 0) return rc::kNotFound;
    name = child;
  }
  file_name_ = cFilenameString(name->Text());
  file_name_.Trim();
  i64 v = 0;
  // A missing attribute leaves its mark as it was; for example, an entry without ReadOnly keeps
  // the current read_only_.
  if (name->GetAttributeInt(u"selected", v) == 0) selected_ = v != 0;
  if (name->GetAttributeInt(u"hidden", v) == 0) hidden_ = v != 0;
  if (name->GetAttributeInt(u"ReadOnly", v) == 0) read_only_ = v != 0;
  return 0;
}

i32 cImageBase::SetFile(const std::u16string& path) {
  cFilenameString name(path);
  i32 result = rc::kFail;
  // A path that cannot be loaded leaves file_name_ and the marks unchanged, and the answer fails.
  if (IsLoadable(name)) {
    file_name_ = name;
    result = ResetMarks();
  }
  // The hint still shows the name of the requested path, even when that path was refused.
  std::u16string hint;
  cFilenameString(path).FileName(hint);
  SetHint(hint);
  return SetCode(result);
}

i32 cImageBase::ResetMarks() {
  selected_ = false;
  changed_ = false;
  hidden_ = false;
  // A newly taken file counts as valid before any load; a failed decode clears valid_ again.
  valid_ = true;
  return 0;
}

void cImageBase::FitToBox(u32 w, u32 h, u32 boxWidth, u32 boxHeight, u32& outWidth, u32& outHeight) {
  outWidth = boxWidth;
  outHeight = boxHeight;
  // Any zero size leaves the whole box, which also keeps the divisions below from dividing by
  // zero.
  if (w == 0 || h == 0 || boxWidth == 0 || boxHeight == 0) return;
  // Compare w/h with W/H without losing the fractions.
  const u64 wide = static_cast<u64>(w) * boxHeight;
  const u64 tall = static_cast<u64>(h) * boxWidth;
  // For example, 400 × 300 in a 160 × 160 box: wide 64000 > tall 48000, so the width fills the box
  // and the height becomes 160 × 300 / 400 = 120. Equal ratios keep the box.
  if (wide > tall) {
    outHeight = static_cast<u32>(static_cast<u64>(boxWidth) * h / w);
  } else if (tall > wide) {
    outWidth = static_cast<u32>(static_cast<u64>(boxHeight) * w / h);
  }
}

bool cImageBase::FitWithin(i32& w, i32& h, i32 maxWidth, i32 maxHeight) {
  bool reduced = false;
  // Width is fitted first, then height on the already reduced pair, with i64 products to avoid
  // overflow. For example, 4000 × 3000 into 1920 × 1080 gives 1920 × 1440 and then 1440 × 1080.
  if (w > maxWidth) {
    h = static_cast<i32>(static_cast<i64>(h) * maxWidth / w);
    w = maxWidth;
    reduced = true;
  }
  if (h > maxHeight) {
    w = static_cast<i32>(static_cast<i64>(w) * maxHeight / h);
    h = maxHeight;
    reduced = true;
  }
  return reduced;
}

i32 cImageBase::LoadScaledFromFile(const std::u16string& path, i32 width, i32 height) {
  // Reading needs no write permission here, so a read-only file is read as it is.
  const i32 result = bitmap_->LoadScaled(path, width, height);
  Invalidate();
  return SetCode(result);
}

i32 cImageBase::LoadFitted(i32 width, i32 height) {
  i32 w = width;
  i32 h = height;
  // Without a size from an earlier load, the box's own shape is used, and FitToBox then answers
  // the whole box.
  if (!WidthIfKnown(w) || !HeightIfKnown(h) || w <= 0 || h <= 0) {
    w = width;
    h = height;
  }
  u32 outW = 0;
  u32 outH = 0;
  FitToBox(static_cast<u32>(w), static_cast<u32>(h), static_cast<u32>(width), static_cast<u32>(height), outW, outH);
  const i32 result = LoadScaledFromFile(file_name_, static_cast<i32>(outW), static_cast<i32>(outH));
  // A failed decode marks the photo not valid and skips orientation; a success is not itself
  // marked valid here.
  if (result < 0) {
    valid_ = false;
    return result;
  }
  ApplyOrientation();
  return result;
}

i32 cImageBase::LoadWithin(i32 maxWidth, i32 maxHeight) {
  // An unloadable name fails before anything is read and leaves valid_ as it was.
  if (!IsLoadablePath(file_name_)) return SetCode(rc::kFail);
  i32 w = 0;
  i32 h = 0;
  const bool known = WidthIfKnown(w) && HeightIfKnown(h) && w > 0 && h > 0;
  i32 result;
  // If the previous picture already fits, the file loads at full size. If it had to be reduced, it
  // loads at the reduced size. With no previous size, it loads scaled to the whole limit box.
  if (known && !FitWithin(w, h, maxWidth, maxHeight)) {
    result = bitmap_->LoadFull(file_name_);
  } else {
    if (!known) {
      w = maxWidth;
      h = maxHeight;
    }
    result = bitmap_->LoadScaled(file_name_, w, h);
  }
  if (result < 0) {
    // A file that cannot be decoded leaves the photo not valid.
    valid_ = false;
    Invalidate();
    return SetCode(result);
  }
  // Success marks the photo valid again, even after an earlier failure.
  valid_ = true;
  ApplyOrientation();
  Invalidate();
  return SetCode(0);
}

i32 cImageBase::WriteDebugText(std::u16string& sink) const {
  // The text is appended to the sink, and the answer is the sink's whole length, earlier text
  // included.
  sink += u"Filename=\"" + file_name_ + u"\", Valid=" + Flag(valid_);
  if (valid_) {
    const sRect b = Bounds();
    sink += u", Selected=" + Flag(selected_) + u", Changed=" + Flag(changed_) + u", Hidden=" + Flag(hidden_) + u", Y=" +
            DecimalText(b.y) + u", X=" + DecimalText(b.x);
  }
  return static_cast<i32>(sink.size());
}

i32 cImageBase::WriteStateMarkup(cMarkupTag& markup) const {
  // This writes only hidden and selected, under "FileName", whereas the album entry uses
  // "filename" and three marks.
  cMarkupTag* name = markup.Append(markup.NewChild(u"FileName"));
  name->SetText(file_name_);
  name->SetAttribute(u"hidden", hidden_ ? 1 : 0);
  name->SetAttribute(u"selected", selected_ ? 1 : 0);
  return 0;
}
