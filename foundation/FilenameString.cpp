/*
 * Path arithmetic on a cFilenameString in the program's backslash form. Three position helpers
 * find the last separator, the start of the file name and the extension dot, and every part
 * extractor and composer is built on them. Comparisons go piece by piece through ComparePieces.
 * LessThan builds cFileList's sort orders with ComparePaths as the final tie-break. The filter and
 * wildcard helpers lower-case both sides before matching. Only the file-time order, AddTimestamp
 * and MakeRelativeToCurrent reach outside the string, through the installed file system or the
 * clock.
 */
#include "foundation/FilenameString.h"

#include <algorithm>

#include "foundation/DateTime.h"
#include "foundation/FileSystem.h"
#include "foundation/Modules.h"

GB_MODULE(FilenameString)

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

cCharString Lowered(std::u16string_view text) {
  cCharString s(text);
  s.ToLower();
  return s;
}

void SlashesToBackslashes(std::u16string& text) {
  for (char16_t& c : text)
    if (c == u'/') c = u'\\';
}

}  // namespace

// ---- positions ----------------------------------------------------------------------------------

size_t cFilenameString::SeparatorPos() const {
  const size_t backslash = rfind(u'\\');
  // The last backslash wins. A drive colon counts only when there is no backslash at all, so
  // "C:x.jpg" splits after "C:".
  return backslash != npos ? backslash : find(u':');
}

size_t cFilenameString::FileNamePos() const {
  const size_t sep = SeparatorPos();
  return sep == npos ? 0 : sep + 1;
}

size_t cFilenameString::ExtensionDotPos() const {
  const size_t dot = find(u'.', FileNamePos());
  // The first dot after the name start is used, so "a.tar.gz" has the extension "tar.gz". A dot at
  // the end or followed by another dot gives no extension, as in "a." and "a..b".
  if (dot == npos || dot + 1 == size() || (*this)[dot + 1] == u'.') return npos;
  return dot;
}

size_t cFilenameString::LastDotPos() const {
  const size_t dot = rfind(u'.');
  // Only the final suffix counts here: "a.tar.gz" gives "gz". A dot in the folder part, as in
  // "d.x\f", is ignored.
  if (dot == npos || dot < FileNamePos() || dot + 1 == size()) return npos;
  return dot;
}

// ---- parts --------------------------------------------------------------------------------------

i32 cFilenameString::IsValidName(bool pathAllowed) const {
  for (size_t i = 0; i < size(); ++i) {
    const char16_t c = (*this)[i];
    if (kInvalidNameChars.find(c) != npos) return rc::kInvalidFileName;
    if (c == u':') {
      const char16_t drive = (*this)[0];
      const bool letter = (drive >= u'a' && drive <= u'z') || (drive >= u'A' && drive <= u'Z');
      // A colon is allowed only as the second character after a letter: "C:\a" passes, while
      // "ab:c" and "1:x" fail.
      if (i != 1 || !letter) return rc::kInvalidFileName;
    }
    if (!pathAllowed && kPathChars.find(c) != npos) return rc::kInvalidFileName;
  }
  std::u16string title;
  // An empty title, as in ".jpg" or a path ending in a backslash, makes the name invalid.
  if (Title(title) == 0) return rc::kInvalidFileName;
  return 0;
}

i32 cFilenameString::Directory(std::u16string& out) const {
  out.clear();
  if (empty()) return rc::kFail;
  const size_t sep = SeparatorPos();
  // Without a separator the file is in the current folder, given as ".\". Otherwise the directory
  // keeps its trailing backslash: "C:\a\b.jpg" gives "C:\a\".
  out = sep == npos ? std::u16string(u".\\") : substr(0, sep + 1);
  return 0;
}

i32 cFilenameString::FileName(std::u16string& out) const {
  out = substr(FileNamePos());
  return static_cast<i32>(out.size());
}

i32 cFilenameString::Title(std::u16string& out) const {
  const size_t start = FileNamePos();
  const size_t dot = find(u'.', start);
  // The title stops at the first dot of the name: "a.tar.gz" gives "a", and ".hidden" gives an
  // empty title.
  out = substr(start, dot == npos ? npos : dot - start);
  return static_cast<i32>(out.size());
}

i32 cFilenameString::Extension(std::u16string& out) const {
  out.clear();
  const size_t dot = ExtensionDotPos();
  if (dot == npos) return rc::kFail;
  out = substr(dot + 1);
  return static_cast<i32>(out.size());
}

i32 cFilenameString::LastDotExtension(std::u16string& out) const {
  out.clear();
  const size_t dot = LastDotPos();
  if (dot == npos) return rc::kFail;
  out = substr(dot + 1);
  return static_cast<i32>(out.size());
}

i32 cFilenameString::RemoveFileName() {
  const size_t sep = SeparatorPos();
  if (sep == npos) return rc::kFail;
  resize(sep + 1);
  return 0;
}

i32 cFilenameString::ParentName(std::u16string& out) const {
  out.clear();
  const size_t sep = SeparatorPos();
  if (sep == npos) return rc::kFail;
  // "C:\a\b\c.jpg" gives "b" and answers its start, 5. In "C:a\x" the colon is the left bound,
  // giving "a" at 2.
  size_t before = sep == 0 ? npos : rfind(u'\\', sep - 1);
  if (before == npos) {
    const size_t colon = find(u':');
    if (colon < sep) before = colon;
  }
  const size_t start = before == npos ? 0 : before + 1;
  out = substr(start, sep - start);
  return static_cast<i32>(start);
}

bool cFilenameString::HasDirectory() const { return SeparatorPos() != npos; }

bool cFilenameString::IsAbsolute() const {
  // An empty string counts as absolute, as does a colon anywhere or a leading slash of either
  // kind.
  return empty() || find(u':') != npos || front() == u'\\' || front() == u'/';
}

// ---- composing ----------------------------------------------------------------------------------

i32 cFilenameString::SetFileName(std::u16string_view name) {
  cFilenameString source(name);
  SlashesToBackslashes(source);
  std::u16string fileName;
  // Only the file-name part of the argument is kept: "x/y/z.png" sets "z.png".
  source.FileName(fileName);
  resize(FileNamePos());
  append(fileName);
  return static_cast<i32>(size());
}

i32 cFilenameString::SetExtension(std::u16string_view ext) {
  const size_t dot = ExtensionDotPos();
  // The old extension is dropped from the first dot on. "png", ".png" and "*.png" all append
  // ".png", so "a.tar.gz" becomes "a.png", and an empty ext only removes the extension.
  if (dot != npos) resize(dot);
  if (!ext.empty()) {
    const cFilenameString given(ext);
    const size_t givenDot = given.ExtensionDotPos();
    push_back(u'.');
    append(givenDot == npos ? std::u16string_view(given) : std::u16string_view(given).substr(givenDot + 1));
  }
  return static_cast<i32>(size());
}

i32 cFilenameString::SetDirectory(std::u16string_view dir) {
  cFilenameString folder(dir);
  SlashesToBackslashes(folder);
  // A folder argument with an extension is cut back to its directory: "d:\x\y.jpg" becomes
  // "d:\x\".
  if (folder.ExtensionDotPos() != npos) folder.resize(folder.FileNamePos());
  std::u16string fileName;
  FileName(fileName);
  // An empty folder would otherwise put the file at the root of the file system.
  if (!folder.empty() && folder.back() != u'\\') folder.push_back(u'\\');
  assign(folder + fileName);
  return static_cast<i32>(size());
}

i32 cFilenameString::InsertSubdirectory(std::u16string_view sub) {
  std::u16string middle(sub);
  SlashesToBackslashes(middle);
  while (!middle.empty() && middle.front() == u'\\') middle.erase(0, 1);
  if (!middle.empty() && middle.back() != u'\\') middle.push_back(u'\\');
  std::u16string folder, fileName;
  // Directory gives ".\" when there is no separator, so "b.jpg" with "raw" becomes ".\raw\b.jpg".
  Directory(folder);
  FileName(fileName);
  assign(folder + middle + fileName);
  return static_cast<i32>(size());
}

i32 cFilenameString::EnsureTrailingSeparator() {
  if (!empty() && back() != u'\\') push_back(u'\\');
  return static_cast<i32>(size());
}

i32 cFilenameString::ToBackslashes() {
  i32 count = 0;
  for (char16_t& c : *this) {
    if (c == u'/') {
      c = u'\\';
      ++count;
    }
  }
  return count;
}

// For an absolute path: equal to base's directory (ignoring case) gives ".\"; under it (compared
// piece by piece at backslashes, ignoring case) the directory is removed. A relative path stays.
i32 cFilenameString::MakeRelative(std::u16string_view base) {
  if (!IsAbsolute()) return 0;
  std::u16string folder;
  // Directory fails only on an empty base.
  if (cFilenameString(base).Directory(folder) < 0) return rc::kFail;
  // With base "D:\albums\a.jpg", "D:\albums\" becomes ".\" and "D:\albums\x\b.jpg" becomes
  // "x\b.jpg". "E:\b.jpg" answers rc::kFail and stays unchanged.
  if (ComparePieces(*this, folder, u'\\') == 0) {
    assign(u".\\");
    return 0;
  }
  // The prefix must end at a separator, so D:\albums\ never matches D:\albums2\x.jpg.
  if (size() > folder.size() && folder.back() == u'\\' &&
      ComparePieces(std::u16string_view(*this).substr(0, folder.size()), folder, u'\\') == 0) {
    erase(0, folder.size());
    return 0;
  }
  return rc::kFail;
}

i32 cFilenameString::RelocateUnder(std::u16string_view base, std::u16string_view fallbackDir) {
  if (empty()) return rc::kFail;
  // A path outside base keeps only its file name and moves into fallbackDir.
  if (MakeRelative(base) < 0) SetDirectory(fallbackDir);
  return 0;
}

i32 cFilenameString::MakeRelativeToCurrent() { return MakeRelative(FileSystem().CurrentFolder()); }

i32 cFilenameString::AddTimestamp(std::u16string_view format) {
  cDateTime now;
  now.SetNow();
  std::u16string stamp;
  (void)FormatPortable(now, format.empty() ? std::u16string_view(kTimeStampFormat) : format, stamp);
  // Directory and title, the time, then the rest of the file name ('.' and the extension).
  const size_t dot = find(u'.', FileNamePos());
  // "d:\a\img.raw.jpg" gets the stamp before the first dot of its name, giving
  // "d:\a\img<stamp>.raw.jpg". A name without a dot gets it at the end.
  insert(dot == npos ? size() : dot, stamp);
  return static_cast<i32>(size());
}

// ---- comparing ----------------------------------------------------------------------------------

i32 cFilenameString::CompareExtension(std::u16string_view ext) const {
  const size_t last = LastDotPos();
  // This side uses the last dot, while the argument uses its first-dot extension. So "x.tar.gz"
  // compared with "gz", ".gz" or "tar.gz" always compares "gz" with "gz".
  const std::u16string_view mine = last == npos ? std::u16string_view() : std::u16string_view(*this).substr(last + 1);
  const cFilenameString given(ext);
  const size_t dot = given.ExtensionDotPos();
  const std::u16string_view theirs = dot == npos ? ext : std::u16string_view(given).substr(dot + 1);
  return ComparePieces(mine, theirs, u'.');
}

i32 cFilenameString::CompareDirectory(std::u16string_view dir) const {
  std::u16string folder;
  Directory(folder);
  return ComparePieces(folder, dir, u'\\');
}

i32 cFilenameString::ComparePaths(const cFilenameString& other) const {
  const std::u16string_view a(*this), b(other);
  const size_t colonA = a.find(u':'), colonB = b.find(u':');
  // A path with a colon sorts after one without. When both have one, the parts before it are
  // compared first.
  if ((colonA == npos) != (colonB == npos)) return colonA == npos ? -1 : 1;
  if (colonA != npos) {
    if (const i32 r = ComparePieces(a.substr(0, colonA), b.substr(0, colonB), u'\\')) return Sign(r);
  }
  const size_t nameA = FileNamePos(), nameB = other.FileNamePos();
  if (const i32 r = ComparePieces(a.substr(0, nameA), b.substr(0, nameB), u'\\')) return Sign(r);
  const size_t dotA = std::min(a.find(u'.', nameA), a.size());
  const size_t dotB = std::min(b.find(u'.', nameB), b.size());
  // The titles use a plain code-unit compare, so "a\B.jpg" sorts before "a\b.jpg" because 'B' is
  // below 'b'.
  if (const int r = a.substr(nameA, dotA - nameA).compare(b.substr(nameB, dotB - nameB))) return Sign(r);
  // The whole rest of the name (not only a well-formed extension), so a..b and a..c stay different.
  return Sign(ComparePieces(a.substr(dotA), b.substr(dotB), u'.'));
}

bool cFilenameString::LessThan(const cFilenameString& other, i32 sortKind) const {
  std::u16string mine, theirs;
  switch (sortKind) {
    // Equal extensions fall through to the title order. Every kind ends with ComparePaths, which
    // is the order FindPosition's binary search relies on.
    case kSortByExtension: {
      LastDotExtension(mine);
      other.LastDotExtension(theirs);
      if (const i32 r = ComparePieces(mine, theirs, u'.')) return r < 0;
      [[fallthrough]];
    }
    case kSortByTitle: {
      Title(mine);
      other.Title(theirs);
      if (const int r = mine.compare(theirs)) return r < 0;
      break;
    }
    case kSortByFileTime: {
      cDateTime a, b;
      // Each comparison asks the installed file system twice. A missing file keeps the reset time.
      FileSystem().FileTime(*this, a);
      FileSystem().FileTime(other, b);
      if (a.Seconds() != b.Seconds()) return a.Seconds() < b.Seconds();
      if (a.Milliseconds() != b.Milliseconds()) return a.Milliseconds() < b.Milliseconds();
      break;
    }
    default:
      break;
  }
  return ComparePaths(other) < 0;
}

// ---- filters ------------------------------------------------------------------------------------

void cFilenameString::AppendFilter(std::u16string_view extensions, std::u16string& out) {
  // A bar separates this filter from earlier ones. Only the part after the first dot of extensions
  // is copied, and each run of separator characters becomes one bar. "*.jpg" appended to "*.png"
  // gives "*.png|*.jpg".
  if (!out.empty()) out.push_back(u'|');
  out += u"*.";
  const size_t dot = extensions.find(u'.');
  const std::u16string_view list = dot == npos ? extensions : extensions.substr(dot + 1);
  bool lastWasBar = false;
  for (const char16_t c : list) {
    const bool separator = kListSeparators.find(c) != npos;
    // "jpg; *.jpeg" has two separators in a row; one bar is enough.
    if (separator && lastWasBar) continue;
    out.push_back(separator ? u'|' : c);
    lastWasBar = separator;
  }
}

bool cFilenameString::MatchesFilter(std::u16string_view filter, std::u16string_view name) {
  const cFilenameString file(name);
  const size_t dot = file.LastDotPos();
  if (dot == npos) return false;
  // The lower-cased extension, with its dot, must occur in the filter and end at a bar or at the
  // filter's end. "A.JPG" matches "*.png|*.jpg", but "a.jp" does not, because "jp" is followed by
  // 'g'.
  const cCharString ext = Lowered(std::u16string_view(file).substr(dot));
  const cCharString list = Lowered(filter);
  for (size_t at = list.find(ext); at != npos; at = list.find(ext, at + 1)) {
    const size_t end = at + ext.size();
    if (end == list.size() || list[end] == u'|') return true;
  }
  return false;
}

bool cFilenameString::MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
  // These two match any name, even one without a dot.
  if (pattern == u"*" || pattern == u"*.*") return true;
  const cCharString p = Lowered(pattern);
  const cCharString n = Lowered(name);
  // star remembers the last '*' and resume the name position it stood at. On a mismatch the star
  // absorbs one more character. For "*.jpg" against "a.jpg", '.' first fails on 'a', the star
  // takes 'a', and ".jpg" then matches.
  size_t pi = 0, ni = 0, star = npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      star = pi++;
      resume = ni;
    } else if (star != npos) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  // Trailing stars match an empty rest. Any other pattern left over means no match.
  return pi == p.size();
}
