#pragma once
// The narrative's text: characters with embedded formatting tags.
// sEmbedded is the in-buffer form of a tag: ESC, a 32-bit handle (low half first), SUB. The
// handle names a slot of the buffer's cTagTable, which owns the tag objects; a handle is never a
// pointer, so characters that merely look like a tag (pasted, damaged, stale) can at worst name
// another live tag of the same text, and a handle outside the table reads as plain text.
// cTagStringBuf is the buffer with its table, its document attributes and the backward searches.
// User-interface thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/Attributes.h"
#include "foundation/SubString.h"
#include "narrative/TextEmbeddedData.h"

class cFontMetrics;

struct sEmbedded {
  static constexpr char16_t kEsc = 27;
  static constexpr char16_t kSub = 26;
  static constexpr i32 kLength = 4;
  static constexpr i32 kBackToStart = -3;  // from the SUB to the ESC

  char16_t chars[kLength] = {};

  static sEmbedded Of(u32 handle);
  std::u16string_view View() const { return {chars, static_cast<size_t>(kLength)}; }
  // The handle of a well-formed tag at `text` (ESC, non-zero reference, SUB within `available`
  // characters), else 0.
  static u32 HandleAt(const char16_t* text, size_t available);
};

// The tag objects of one text. Handles start at 1 and are not given out again until Clear, so a
// stale copy of a destroyed tag's characters can never come to name a newer tag.
class cTagTable {
 public:
  cTagTable() = default;
  cTagTable(const cTagTable&) = delete;
  cTagTable& operator=(const cTagTable&) = delete;

  // Takes the tag and answers its handle.
  u32 Add(std::unique_ptr<cTextEmbeddedData> tag);
  // The live tag of `handle`, or nullptr (0, outside the table, destroyed).
  cTextEmbeddedData* Find(u32 handle) const;
  // Deletes the tag (its partner becomes unpaired). 0, or 0xC00000E1 when there is none.
  [[nodiscard]] i32 Destroy(u32 handle);
  // Deletes every tag; handles start at 1 again.
  void Clear();
  size_t LiveCount() const;

 private:
  std::vector<std::unique_ptr<cTextEmbeddedData>> slots_;
};

class cTagStringBuf : public cStringBuf {
 public:
  cTagStringBuf() = default;
  ~cTagStringBuf() override;

  const sAttributes& Attributes() const { return attributes_; }
  void SetAttributes(const sAttributes& attributes) { attributes_ = attributes; }
  // Who measures the tags' fonts as they are appended; nullptr leaves their heights as they are.
  void SetFontMetrics(cFontMetrics* metrics) { metrics_ = metrics; }
  cTagTable& Tags() { return tags_; }
  const cTagTable& Tags() const { return tags_; }

  // Creates a tag in the table and answers its characters (not yet in the text).
  sEmbedded NewTag(i32 kind, const sAttributes& saved, const sAttributes& set, std::u16string link = {});
  // The tag whose characters start at `index`, or nullptr where the text holds no well-formed tag
  // of a live handle (such characters are plain text).
  cTextEmbeddedData* TagAt(size_t index) const;
  bool IsTagAt(size_t index) const { return TagAt(index) != nullptr; }

  // Measures both attribute sets of the tag and appends its characters. 0, or 0xC00000E1 (and the
  // module's error report) when `tag` does not hold a tag.
  [[nodiscard]] i32 AppendTag(std::u16string_view tag);
  // Pairs the end tag with the nearest earlier begin tag of its kind that is still unpaired, and
  // appends it. Without such a begin tag nothing is appended: 0xC00000E1. Position and mark stay.
  [[nodiscard]] i32 AppendEndTag(std::u16string_view tag);
  // With the position on a SUB: the tag that ends there; the position moves to its ESC.
  // 0xC00000E1 (position unchanged) when no well-formed tag ends there.
  [[nodiscard]] i32 ReadTagBackward(cTextEmbeddedData*& out);
  // From the position backwards, the first tag of `kind` whose SUB is at or before the position;
  // the position moves to its ESC. 0xC00000E1 (position unchanged) when there is none.
  [[nodiscard]] i32 FindTagBackward(i32 kind, cTextEmbeddedData*& out);
  // Deletes the tag object at `index` and zeroes its reference characters, which then read as
  // text; the partner becomes unpaired. 0xC00000E1 when no tag is there.
  [[nodiscard]] i32 DestroyTagAt(size_t index);
  // Deletes every tag, empties the text and resets position, mark and flags. Answers the number of
  // tags that were in the text.
  i32 ClearBuffer();

 private:
  cTagTable tags_;
  sAttributes attributes_;
  cFontMetrics* metrics_ = nullptr;
};
