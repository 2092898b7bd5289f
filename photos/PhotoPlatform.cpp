#include "photos/PhotoPlatform.h"

#include "foundation/CharString.h"
#include "foundation/Modules.h"

GB_MODULE(PhotoPlatform)

namespace {

// Without a framework nothing can be decoded.
class cNullBitmap final : public cBitmapBase {
 public:
  i32 LoadScaled(const std::u16string&, i32, i32) override { return rc::kFail; }
  i32 LoadFull(const std::u16string&) override { return rc::kFail; }
  i32 Width() const override { return width_; }
  i32 Height() const override { return height_; }
  void Reset(i32 width, i32 height) override {
    width_ = width;
    height_ = height;
  }
  i32 FlipHorizontal() override { return Ok(!IsEmpty()); }
  i32 FlipVertical() override { return Ok(!IsEmpty()); }
  i32 Rotate(i32 degrees) override {
    if (IsEmpty() || (degrees != 90 && degrees != 180 && degrees != 270)) return rc::kFail;
    if (degrees != 180) std::swap(width_, height_);
    return 0;
  }
  i32 SaveJpeg(const std::u16string&, i32) const override { return rc::kFail; }

 private:
  i32 width_ = 0;
  i32 height_ = 0;
};

cPhotoPlatformBase* gInstalled = nullptr;

cPhotoPlatformBase& Fallback() {
  // Constructed on first use; it installs itself, so take it out again at once.
  static cPhotoPlatformBase* fallback = [] {
    cPhotoPlatformBase* saved = gInstalled;
    auto* f = new cPhotoPlatformBase;
    gInstalled = saved;
    return f;
  }();
  return *fallback;
}

}  // namespace

cPhotoPlatformBase::cPhotoPlatformBase() : previous_(gInstalled) { gInstalled = this; }

cPhotoPlatformBase::~cPhotoPlatformBase() {
  if (gInstalled == this) {
    gInstalled = previous_;
    return;
  }
  for (cPhotoPlatformBase* p = gInstalled; p != nullptr; p = p->previous_) {
    if (p->previous_ == this) {
      p->previous_ = previous_;
      return;
    }
  }
}

std::unique_ptr<cBitmapBase> cPhotoPlatformBase::NewBitmap() { return std::make_unique<cNullBitmap>(); }

bool cPhotoPlatformBase::CanLoadExtension(std::u16string_view extension) const {
  return cCharString::EqualsNoCase(extension, u"jpg") || cCharString::EqualsNoCase(extension, u"jpeg");
}

std::u16string cPhotoPlatformBase::LoadablePatterns() const { return u"*.jpg;*.jpeg"; }

cPhotoPlatformBase& PhotoPlatform() { return gInstalled ? *gInstalled : Fallback(); }
