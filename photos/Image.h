#pragma once
// cImage: the concrete photo used everywhere (thumbnail tiles, the active picture, transient photos
// during sieving). It adds two notification hooks that its owner attaches, and a copy under another
// parent control. The shared placeholder photo (hidden, never valid) is what lookups answer
// instead of a null photo; it lives until DestroyPlaceholderPhoto (the main window's teardown).
// UI thread only.
#include "photos/ImageBaseJpg.h"

class cImage;

// A photo hook: called with the photo and a value; answers a code.
using tPhotoHookFn = i32 (*)(void* context, cImage* photo, i32 value);

class cImage : public cImageBaseJpg {
 public:
  static constexpr u32 kClassId = 0xB03804;

  explicit cImage(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);
  cImage(cVisibleBase* parent, const cImage& other);

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Image"; }

  virtual void SetFirstHook(tPhotoHookFn fn, void* context) { first_ = {fn, context}; }
  virtual void ClearFirstHook() { first_.Clear(); }
  virtual void GetFirstHook(sCallback<tPhotoHookFn>& out) const { out = first_; }
  virtual void SetSecondHook(tPhotoHookFn fn, void* context) { second_ = {fn, context}; }
  virtual void ClearSecondHook() { second_.Clear(); }
  virtual void GetSecondHook(sCallback<tPhotoHookFn>& out) const { out = second_; }
  // A new photo under `parent` with this photo's file and marks (owned by the caller).
  virtual cImage* CopyUnder(cVisibleBase* parent) const;
  virtual i32 ZeroHook1() { return 0; }
  virtual i32 ZeroHook2(i32 /*value*/) { return 0; }
  // Calls ZeroHook2 with the selected mark.
  virtual i32 ForwardSelected() { return ZeroHook2(IsSelected() ? 1 : 0); }
  virtual i32 ZeroHook3() { return 0; }

 protected:
  i32 CallFirstHook(i32 value) { return first_.IsSet() ? first_.function(first_.context, this, value) : 0; }
  i32 CallSecondHook(i32 value) { return second_.IsSet() ? second_.function(second_.context, this, value) : 0; }

 private:
  sCallback<tPhotoHookFn> first_;
  sCallback<tPhotoHookFn> second_;
};

// The shared placeholder photo, created on first use.
cImage& PlaceholderPhoto();
// Destroys it (the next use creates a new one).
void DestroyPlaceholderPhoto();
