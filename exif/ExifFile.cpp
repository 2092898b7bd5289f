#include "exif/ExifFile.h"

#include <algorithm>
#include <memory>

#include "exif/ExifApp1.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/BinaryFile.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

namespace {

constexpr const char16_t* kMessages[] = {u"File Write Size", u"Filename "};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifFile", kMessages);

class cExifFileModule : public cModules {
 public:
  cExifFileModule() : cModules(u"ExifFile") { Register(); }
};
cExifFileModule gExifFileModule;

int IndexOf(const cExifBase& parent, const cExifBase* child) {
  for (int i = 0; i < parent.ChildCount(); ++i) {
    cExifBase* c = nullptr;
    parent.Child(i, c);
    if (c == child) return i;
  }
  return -1;
}

}  // namespace

i32 cExifFile::Load(const std::u16string& path, u32 stop) {
  SetFileName(path);
  complete_ = false;
  loaded_from_.clear();
  std::unique_ptr<cBinaryFile> file(OpenForReading(path));
  i32 result = rc::kFail;
  if (file && file->IsOpen()) {
    result = ReadFrom(*file, stop);
  } else {
    ChildList()->DeleteAll();
  }
  file.reset();
  if (FindApp1() == nullptr) {
    SetByteOrder(true);
    cExifSegmentApp1* skeleton = NewSkeletonApp1();
    Append(skeleton);
    ChildList()->Move(ChildCount() - 1, 0);
  }
  complete_ = stop == 0 && result >= 0;
  if (complete_) loaded_from_ = path;
  return result;
}

i32 cExifFile::Save(const std::u16string& path) {
  save_failure_ = eSaveFailure::kNone;
  // Only a document read completely holds everything the file had.
  if (!complete_) return RefuseSave(eSaveFailure::kNotComplete, save_failure_);
  cSaveFileSystem& files = files_ ? *files_ : DiskSaveFileSystem();
  const i32 result = SaveSafely(*this, loaded_from_, path, files, save_failure_);
  if (save_failure_ == eSaveFailure::kLayout) ReportError(kErrors, 0);
  if (result >= 0) SetFileName(path);
  return result;
}

cExifSegmentApp1* cExifFile::FindApp1() const {
  cExifBase* found = nullptr;
  if (Find(exifkind::kApp1, found) < 0) return nullptr;
  return dynamic_cast<cExifSegmentApp1*>(found);
}

cExifSegmentApp1* cExifFile::TakeApp1() {
  cExifSegmentApp1* app1 = FindApp1();
  if (app1 != nullptr) {
    EnsureStructure(*app1);
    app1->DetachSelf();
  } else {
    app1 = new cExifSegmentApp1();
    app1->SetParent(this);  // so the new date can come from this document's file
    EnsureStructure(*app1);
  }
  app1->SetParent(nullptr);
  return app1;
}

i32 cExifFile::ReplaceApp1(cExifSegmentApp1* segment) {
  if (!IsRealApp1(segment)) return rc::kFail;
  int at = 0;
  if (cExifSegmentApp1* old = FindApp1()) {
    at = std::max(IndexOf(*this, old), 0);
    delete old->DetachSelf();
  }
  GB_RETURN_IF_FAILED(Append(segment));
  ChildList()->Move(ChildCount() - 1, at);
  return 0;
}

cExifSegmentApp1* ReadApp1Only(const std::u16string& path) {
  cExifFile document;
  document.Load(path, exifkind::kApp1);
  return document.TakeApp1();
}

cExifSegmentApp1* NewApp1() {
  auto* app1 = new cExifSegmentApp1();
  EnsureStructure(*app1);
  return app1;
}
