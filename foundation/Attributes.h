#pragma once
// sFont and sAttributes: the text attributes shared by the visible objects and the narrative.
// Plain values, kept this low so that the narrative's tagged text (read by the command-line tool
// too) can carry them without the controls; cVisibleBase names them as its nested types.
// Any thread (no shared state).
#include <string>

#include "foundation/BaseDefs.h"

struct sFont {
  // Style bits.
  static constexpr u32 kBold = 0x01;
  static constexpr u32 kUnderline = 0x02;
  static constexpr u32 kItalic = 0x04;
  static constexpr u32 kStrikeOut = 0x08;
  static constexpr u32 kHyperlink = 0x40;

  std::u16string family = u"Arial";
  i32 size = 14;  // points
  u32 style = 0;
  i32 height = 16;    // measured line height in pixels
  i32 baseline = 16;  // measured distance from the top to the baseline
  u32 foreground = 0xFF000000u;
  u32 background = 0;  // 0: none

  // An empty family or a zero size matches any; style and both colours must be equal.
  bool operator==(const sFont& other) const;
  // By family, then size, then foreground, then background.
  bool operator<(const sFont& other) const;
};

struct sAttributes {
  static constexpr i32 kAlignNone = 0;
  static constexpr i32 kAlignLeft = 1;
  static constexpr i32 kAlignCenter = 2;
  static constexpr i32 kAlignRight = 3;

  sFont font;
  // The three values beside the alignment travel with the set and take part in equality, but the
  // text model gives them no meaning.
  i32 reserved_a = -1;
  i32 alignment = kAlignLeft;
  i32 reserved_b = 1;
  i32 reserved_c = 0;

  bool operator==(const sAttributes& other) const;
  // A set of nothing: every field 0 or empty. A format request or a new tag built on it changes
  // only what is put into it.
  static sAttributes Nothing();
};
