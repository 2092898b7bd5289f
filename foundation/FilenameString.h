#pragma once
// cFilenameString: a file path as text with the program's own rules (backslash separators, never
// the system's path functions): directory, file name, title and extension, composing paths, making
// them relative to an album's folder and back, validating names, ordering them for file lists.
// Vocabulary (character positions):
//   separator      the last backslash; without one, the first colon (d:photo.jpg); else none
//   directory      the text up to and including the separator
//   file name      the text after the separator (the whole text without one)
//   extension dot  the first '.' of the file name, unless it is the last character or followed by
//                  another '.' (then there is no extension)
//   last dot       the last '.' of the file name, unless it is the last character
//   title          the file name without everything from its first '.'
// Plain value type (adds no data to cCharString); any thread, but MakeRelativeToCurrent and sort
// kind 3 ask the installed file system (FileSystem.h), which belongs to the UI thread.
#include <string>
#include <string_view>

#include "foundation/CharString.h"

class cFilenameString : public cCharString {
 public:
  // The character sets of the rules below.
  static constexpr std::u16string_view kInvalidNameChars = u"<>\"|?*\t\n\r";
  static constexpr std::u16string_view kPathChars = u":/\\";
  static constexpr std::u16string_view kListSeparators = u";, \t\r\n";

  // The orders of cFileList.
  static constexpr i32 kSortByTitle = 1;
  static constexpr i32 kSortByExtension = 2;
  static constexpr i32 kSortByFileTime = 3;

  using cCharString::cCharString;
  cFilenameString() = default;
  cFilenameString(const cCharString& s) : cCharString(s) {}
  cFilenameString(const std::u16string& s) : cCharString(s) {}
  explicit cFilenameString(std::u16string_view s) : cCharString(s) {}

  // 0 when the text is a valid file name, else 0xb00000e5: an invalid character; a colon other
  // than a drive colon at position 1 after a letter a-z/A-Z; with !pathAllowed any path character;
  // an empty title.
  i32 IsValidName(bool pathAllowed) const;
  // `out` = the directory; ".\" without a separator. 0x80000000 (out empty) for an empty text.
  i32 Directory(std::u16string& out) const;
  // `out` = the file name; answers its length.
  i32 FileName(std::u16string& out) const;
  // `out` = the title; answers its length.
  i32 Title(std::u16string& out) const;
  // `out` = the extension; 0x80000000 (out empty) when there is none, else its length.
  i32 Extension(std::u16string& out) const;
  // `out` = the text after the last dot; 0x80000000 (out empty) when there is none.
  i32 LastDotExtension(std::u16string& out) const;
  // Keeps only the directory; 0x80000000 (unchanged) without a separator.
  i32 RemoveFileName();
  // `out` = the name of the last folder; answers where it starts, 0x80000000 without a separator.
  i32 ParentName(std::u16string& out) const;
  bool HasDirectory() const;
  // A drive colon, an empty text, or a leading backslash or slash.
  bool IsAbsolute() const;
  // Replaces the file name by the file name of `name` (slashes read as backslashes); answers the length.
  i32 SetFileName(std::u16string_view name);
  // Removes the extension (from the extension dot on) and, for a non-empty `ext`, appends '.' and
  // `ext` (only the extension of `ext` when it has one); answers the length.
  i32 SetExtension(std::u16string_view ext);
  // `dir` (slashes as backslashes; cut back to its own directory when it has an extension), a
  // backslash when `dir` does not end with one, and this file name. An empty `dir` leaves the bare
  // file name. Answers the length.
  i32 SetDirectory(std::u16string_view dir);
  // This directory, `sub` (without a leading backslash), a backslash and this file name.
  i32 InsertSubdirectory(std::u16string_view sub);
  // Appends a backslash unless the text is empty or ends with one; answers the length.
  i32 EnsureTrailingSeparator();
  // Turns every slash into a backslash; answers the count.
  i32 ToBackslashes();
  // See the .cpp; 0, or 0x80000000 (unchanged) when an absolute path is not under base's directory.
  i32 MakeRelative(std::u16string_view base);
  // 0x80000000 for an empty text; when MakeRelative(base) fails, SetDirectory(fallbackDir). Answers 0.
  i32 RelocateUnder(std::u16string_view base, std::u16string_view fallbackDir);
  // MakeRelative against the installed file system's current folder.
  i32 MakeRelativeToCurrent();
  // Inserts the current local time formatted by `format` ("_%y_%m_%d_%H_%M_%S" when empty) after
  // the title: directory, title, time text, the rest of the file name. Answers the length.
  i32 AddTimestamp(std::u16string_view format = {});
  // The text after the last dot against the extension of `ext` (or `ext` itself without one),
  // piece by piece at '.', ignoring case; 0 when equal.
  i32 CompareExtension(std::u16string_view ext) const;
  // The directory against `dir`, piece by piece at backslashes, ignoring case.
  i32 CompareDirectory(std::u16string_view dir) const;
  // Drive (a path without one first), directory (ignoring case), title (exact), rest of the file
  // name after the title (ignoring case); <0, 0, >0.
  i32 ComparePaths(const cFilenameString& other) const;
  bool PathsEqual(const cFilenameString& other) const { return ComparePaths(other) == 0; }
  // The order of cFileList for `sortKind` (1 title, 2 extension, 3 file time, else whole path).
  bool LessThan(const cFilenameString& other, i32 sortKind) const;

  // Appends to `out` a filter for a list of extensions ("*.jpg;*.jpeg" → "*.jpg|*.jpeg"): a '|'
  // when `out` is not empty, "*.", the text after the first dot (all of it without one) with every
  // list separator turned into '|'.
  static void AppendFilter(std::u16string_view extensions, std::u16string& out);
  // True when the last dot and extension of `name` (with the dot, ignoring case) occur in `filter`
  // followed by its end or by '|'.
  static bool MatchesFilter(std::u16string_view filter, std::u16string_view name);
  // Wildcard match of a file name ('*' any run, '?' one character) ignoring case; "*.*" matches
  // every name, as it does on the system the rules come from.
  static bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name);

  // Positions of the vocabulary above; npos when absent.
  size_t SeparatorPos() const;
  size_t FileNamePos() const;
  size_t ExtensionDotPos() const;
  size_t LastDotPos() const;
};
