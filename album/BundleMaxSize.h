#pragma once
// The maximum size of the photos in a project bundle as the user enters it: a number and what it
// counts (the picture's longer side in pixels, or the file size in KB or MB), read into the limit
// the bundle is packed with (pixels or bytes). Entries below 100 pixels or 100 KB are refused, so
// a slip of the finger never packs thumbnails in place of photos. Plain data; any thread.
#include <string>

#include "foundation/RetCode.h"

class cDialogParamMaxSize {
 public:
  enum eMode : int { kPixels = 0, kKilobytes = 1, kMegabytes = 2 };
  // The entry is no number, not above 0, or below the smallest size.
  static constexpr i32 kInvalid = rc::Code(0x900000f1u);
  static constexpr i64 kMinimumPixels = 100;
  static constexpr i64 kMinimumBytes = 100000;

  cDialogParamMaxSize() { Reset(); }
  // Mode pixels, limit 1000, text "1000".
  void Reset();

  eMode Mode() const { return mode_; }
  void SetMode(eMode mode) { mode_ = mode; }
  const std::u16string& Text() const { return text_; }
  void SetText(const std::u16string& text) { text_ = text; }
  // Pixels in pixel mode, bytes in the two file-size modes.
  i64 Limit() const { return limit_; }
  bool IsPixels() const { return mode_ == kPixels; }

  // Reads the text for the mode: 0 when valid, else kInvalid. The limit is rounded from the entry
  // either way (an entry that is no number leaves it 0).
  i32 Read();

 private:
  eMode mode_ = kPixels;
  std::u16string text_;
  i64 limit_ = 0;
};
