#include "photos/view/ImageBase.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"

GB_MODULE(ImageBase)

namespace {

std::u16string Flag(bool value) { return value ? u"1" : u"0"; }

}  // namespace

bool IsPlaceholderPhoto(const cClassRoot* object);  // Image.cpp

bool IsPhoto(const cClassRoot* object) {
  if (!IsValid(object)) return false;
  if (object->ClassId() - cImageBase::kPhotoClassBase >= cImageBase::kPhotoClassRange) return false;
  const auto* photo = dynamic_cast<const cImageBase*>(object);
  return photo != nullptr && !IsPlaceholderPhoto(object) && photo->IsValid();
}

cImageBase::cImageBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cControlImageBase(parent, std::move(platform)) {
  UpdateDebugName();
}

cImageBase::~cImageBase() = default;

i32 cImageBase::LoadBitmap(const std::u16string& path) { return SetCode(LoadFullFromFile(path)); }

i32 cImageBase::ClearBitmap() {
  ClearPicture();
  return 0;
}

i32 cImageBase::SetHidden(bool value) {
  cPhoto::SetHidden(value);
  SetVisible(!value);
  SetEnabled(!value);
  return 0;
}

i32 cImageBase::SetChanged(bool value) {
  const bool was = IsChanged();
  cPhoto::SetChanged(value);
  // The collection hears of a photo that became changed through the change notification.
  if (value && !was) Changed(1);
  return 0;
}

i32 cImageBase::AskToSave() { return AskYesNo(ShownPath(FileName()) + u" changed.  Do you want to save?"); }

i32 cImageBase::SaveIfChangedAsking() {
  if (!NeedsSaving()) return rc::kFail;
  if (AskToSave() != dlg::kYes) return rc::kFail;
  return Save();
}

i32 cImageBase::ChooseSaveName(std::u16string& path) {
  GB_RETURN_IF_FAILED(FileStorage().ChooseSaveFile(u"Save Picture As", u"picture|*.jpg", path));
  if (path.empty()) return rc::kFail;
  cFilenameString name(path);
  name.SetExtension(u"jpg");
  path = name;
  return 0;
}

i32 cImageBase::SaveAs() {
  std::u16string path;
  GB_RETURN_IF_FAILED(ChooseSaveName(path));
  return SaveUnder(path);
}

i32 cImageBase::SetFile(const std::u16string& path) {
  const i32 result = cPhoto::SetFile(path);
  std::u16string hint;
  cFilenameString(path).FileName(hint);
  SetHint(hint);
  return SetCode(result);
}

void cImageBase::FileRenamed(const std::u16string& /*oldPath*/) {
  std::u16string hint;
  cFilenameString(FileName()).FileName(hint);
  SetHint(hint);
  (void)Invalidate();
}

i32 cImageBase::WriteDebugText(std::u16string& sink) const {
  sink += u"Filename=\"" + FileName() + u"\", Valid=" + Flag(IsValid());
  if (IsValid()) {
    const sRect b = Bounds();
    sink += u", Selected=" + Flag(IsSelected()) + u", Changed=" + Flag(IsChanged()) + u", Hidden=" + Flag(IsHidden()) +
            u", Y=" + DecimalText(b.y) + u", X=" + DecimalText(b.x);
  }
  return static_cast<i32>(sink.size());
}
