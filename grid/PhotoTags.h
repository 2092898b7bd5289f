#pragma once
// cPhotoTags: the custom tags of one photo document, as the tag grid keeps them: one child element
// per tag below "Glimmerbox<grid", named by the tag's name and holding its value, both
// percent-escaped (space, control characters, quotes, ampersand, semicolon, angle brackets and the
// percent sign become "%XX"). The grid and the command-line tool both change documents through it,
// so a tag typed into a cell and a tag set from a script are stored alike.
// A view on a document it does not own; the document must outlive it. UI thread only.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RetCode.h"

class cMarkupTag;

class cPhotoTags {
 public:
  struct sTag {
    std::u16string name;   // unescaped
    std::u16string value;  // unescaped
  };

  // Answers of Set and Delete.
  static constexpr i32 kUnchanged = 0;
  static constexpr i32 kChanged = 1;

  explicit cPhotoTags(cMarkupTag& document) : document_(document) {}

  // Every tag in document order, unescaped.
  std::vector<sTag> List() const;
  // The unescaped value of the first tag named `name`: true, or false (value empty) when missing.
  bool Get(std::u16string_view name, std::u16string& value) const;
  // The tag `name` (created at the end when missing, with "Glimmerbox" and "grid" on the way)
  // gets `value`. Answers kChanged, kUnchanged when it already held that value, or 0x900000e3
  // for a name that cannot be stored (see IsStorableName); the document is then untouched.
  [[nodiscard]] i32 Set(std::u16string_view name, std::u16string_view value);
  // Removes every tag named `name`: kChanged, or kUnchanged when there was none.
  i32 Delete(std::u16string_view name);

  // The stored (escaped) form of a name or value, and back. A cut escape is kept as written.
  static std::u16string Escape(std::u16string_view text);
  static std::u16string Unescape(std::u16string_view text);
  // Whether a tag of this name would be read back from the document under the same name: not
  // empty, and its escaped form free of what ends or redirects an element name in markup ("/",
  // "=", and a leading "!" or "?").
  static bool IsStorableName(std::u16string_view name);
  // The headers of the tag grid's five fixed columns. A tag of such a name would be shown in (and
  // overwrite) the fixed column, so none is created under it.
  static constexpr const char16_t* kFixedColumnNames[] = {u"File Name", u"File Path", u"File Date", u"Photo Date",
                                                          u"GPS Lat, Long"};
  static bool IsFixedColumnName(std::u16string_view name);

 private:
  // The "grid" element, or nullptr when the document has none.
  cMarkupTag* Grid() const;

  cMarkupTag& document_;
};
