#pragma once
// cImage: the concrete photo of a collection, shown in its control (the thumbnail tiles derive
// from it; the active picture and the full-screen view only read its data). The shared placeholder
// photo (hidden, never valid) is what lookups answer instead of a null photo; it lives until
// DestroyPlaceholderPhoto (the main window's teardown). UI thread only.
#include "photos/view/ImageBaseJpg.h"

class cImage;

// A photo hook: called with the photo and a value; answers a code.
using tPhotoHookFn = i32 (*)(void* context, cImage* photo, i32 value);

class cImage : public cImageBaseJpg {
 public:
  static constexpr u32 kClassId = 0xB03804;

  explicit cImage(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Image"; }
};

// The shared placeholder photo, created on first use.
cImage& PlaceholderPhoto();
// Destroys it (the next use creates a new one).
void DestroyPlaceholderPhoto();
