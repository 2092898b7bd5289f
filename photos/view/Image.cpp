#include "photos/view/Image.h"

#include "foundation/Modules.h"

GB_MODULE(Image)

namespace {

cImage* gPlaceholder = nullptr;

}  // namespace

bool IsPlaceholderPhoto(const cClassRoot* object) { return object != nullptr && object == gPlaceholder; }

cImage::cImage(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cImageBaseJpg(parent, std::move(platform)) {
  UpdateDebugName();
}

cImage& PlaceholderPhoto() {
  if (gPlaceholder == nullptr) {
    gPlaceholder = new cImage(nullptr);
    gPlaceholder->SetHidden(true);
    gPlaceholder->SetValid(false);
  }
  return *gPlaceholder;
}

void DestroyPlaceholderPhoto() {
  delete gPlaceholder;
  gPlaceholder = nullptr;
}
