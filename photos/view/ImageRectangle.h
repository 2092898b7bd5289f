#pragma once
// cImageRectangle: a thumbnail tile: a photo shown inside a coloured frame with a small selection
// check box in its top-left corner. The frame's colour shows the state (white plain, red active,
// lime green selected, yellow selected and active). Position and size are the frame's; the
// picture sits inside it with a margin. Checking the box selects the photo without making it
// active and calls the click hook. cDynamicImageRectangle makes its own frame, check box and
// picture control through the photo platform (under a window's control) and destroys them again.
// The tile owns its frame and check box. UI thread only.
#include "photos/view/Image.h"

class cControlShapeBase;
class cControlCheckboxBase;
class cImageRectangle;

using tTileHookFn = i32 (*)(void* context, cImageRectangle* tile);

class cImageRectangle : public cImage {
 public:
  static constexpr u32 kClassId = 0xB03805;
  static constexpr i32 kCheckboxSize = 16;
  // Frame colours (ARGB) by state.
  static constexpr u32 kColorPlain = 0xFFFFFFFFu;
  static constexpr u32 kColorActive = 0xFFFF0000u;
  static constexpr u32 kColorSelected = 0xFF32CD32u;
  static constexpr u32 kColorSelectedActive = 0xFFFFFF00u;
  static constexpr u32 FrameColor(bool selected, bool active) {
    return selected ? (active ? kColorSelectedActive : kColorSelected) : (active ? kColorActive : kColorPlain);
  }

  // Takes ownership of the frame and the check box (either may be nullptr).
  cImageRectangle(cVisibleBase* parent, cControlShapeBase* frame, cControlCheckboxBase* checkbox,
                  std::unique_ptr<cPlatformObject> picture = nullptr);
  ~cImageRectangle() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageRectangle"; }

  i32 SetSelected(bool value) override;
  i32 SetHidden(bool value) override;
  bool IsVisible() const override;
  i32 SetVisible(bool visible) override;
  sRect Bounds() const override;
  i32 SetBounds(const sRect& bounds) override;
  // The frame gets width × height, the picture the inside less the margins.
  virtual i32 SetFrameSize(i32 width, i32 height, i32 marginX, i32 marginY);
  virtual i32 ShowState(bool selected, bool active);
  u32 FrameColorNow() const;
  // Unsaved changes show as a thick orange edge round the frame (whatever its state colour).
  static constexpr u32 kColorUnsavedEdge = 0xFFFF8C00u;
  static constexpr i32 kUnsavedEdge = 4;
  i32 ShowUnsaved(bool unsaved);
  bool ShowsUnsaved() const { return shows_unsaved_; }

  void SetClickHook(tTileHookFn fn, void* context) { click_hook_ = {fn, context}; }

  cControlShapeBase* Frame() const { return frame_; }
  cControlCheckboxBase* Checkbox() const { return checkbox_; }
  // The picture's place inside the frame.
  const sRect& PictureRect() const { return picture_rect_; }

 protected:
  void AdoptParts(cControlShapeBase* frame, cControlCheckboxBase* checkbox);

 private:
  static i32 OnCheckChanged(void* context, cVisibleBase* sender, i32 what);

  cControlShapeBase* frame_ = nullptr;
  cControlCheckboxBase* checkbox_ = nullptr;
  sCallback<tTileHookFn> click_hook_;
  bool shows_unsaved_ = false;
  sRect picture_rect_;
};

class cDynamicImageRectangle : public cImageRectangle {
 public:
  // Frame and controls are made inside `window`'s control; the tile's visible parent is `window`.
  explicit cDynamicImageRectangle(cVisibleBase* window);
  ~cDynamicImageRectangle() override;
  const char16_t* ClassName() const override { return u"DynamicImageRectangle"; }
};
