/*
 * Registers the photo module and keeps a single placeholder photo, created on first request and
 * recognised only by its address.
 */
#include "photos/Image.h"

#include "foundation/Modules.h"

namespace {

class cImageModule : public cModules {
 public:
  cImageModule() : cModules(u"Image") { Register(); }
};
cImageModule gImageModule;

cImage* gPlaceholder = nullptr;

}  // namespace

bool IsPlaceholderPhoto(const cClassRoot* object) { return object != nullptr && object == gPlaceholder; }

cImage::cImage(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cImageBaseJpg(parent, std::move(platform)) {
  UpdateDebugName();
}

cImage& PlaceholderPhoto() {
  if (gPlaceholder == nullptr) {
    // It is created hidden and not valid, so IsPhoto refuses it even before the address check.
    gPlaceholder = new cImage(nullptr);
    gPlaceholder->SetHidden(true);
    gPlaceholder->SetValid(false);
  }
  return *gPlaceholder;
}

void DestroyPlaceholderPhoto() {
  delete gPlaceholder;
  // Clearing the pointer makes the next PlaceholderPhoto build a new one and keeps
  // IsPlaceholderPhoto from matching a freed address.
  gPlaceholder = nullptr;
}
