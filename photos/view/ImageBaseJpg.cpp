#include "photos/view/ImageBaseJpg.h"

#include "foundation/Modules.h"

GB_MODULE(ImageBaseJpg)

namespace {}  // namespace

cImageBaseJpg::cImageBaseJpg(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cImageBase(parent, std::move(platform)) {
  UpdateDebugName();
}

cImageBaseJpg::~cImageBaseJpg() = default;

i32 cImageBaseJpg::Save() {
  if (cPhoto::Save() < 0) {
    ShowMessage(u"Can't Save!", SaveMessage());
    return SetCode(rc::kFail);
  }
  return SetCode(0);
}
