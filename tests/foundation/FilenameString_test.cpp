/*
 * Checks cFilenameString, a UTF-16 path type that uses backslash as its separator and also accepts
 * forward slashes as input, through table-driven gtest cases. The tests cover splitting a path
 * into its parts, validating names, and making paths relative to a base file or to the current
 * folder. They also cover composing new paths, stamping a fixed clock time into names,
 * case-insensitive comparison and sorting, and extension filters and wildcards. Each table row is
 * labelled with its input, so a failure names the path that broke.
 */
#include "foundation/FilenameString.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DateTime.h"

namespace {

// Used only to label failure messages. Each UTF-16 unit is cast to one char, which reads correctly
// for the ASCII paths used here.
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(FilenameString, SplitsPathsIntoTheirParts) {
  // One row per path. The directory keeps its trailing separator, and a null extension, last-dot
  // or parent column means that part must be absent.
  struct Case {
    const char16_t* path;
    const char16_t* directory;
    const char16_t* fileName;
    const char16_t* title;
    const char16_t* extension;  // nullptr: none
    const char16_t* lastDot;    // nullptr: none
    const char16_t* parent;     // nullptr: no separator
  };
  // Worked row: for "img.01.jpg" the title stops at the first dot ("img"), Extension takes
  // everything after that dot ("01.jpg"), and LastDotExtension takes what follows the last dot
  // ("jpg"). The dot in the folder "trip.2019" plays no part. A bare name reports ".\" as its
  // directory, and "d:photo.jpg" reports "d:" with parent "d".
  const Case cases[] = {
      {u"D:\\photos\\trip.2019\\img.01.jpg", u"D:\\photos\\trip.2019\\", u"img.01.jpg", u"img", u"01.jpg", u"jpg",
       u"trip.2019"},
      {u"report.txt", u".\\", u"report.txt", u"report", u"txt", u"txt", nullptr},
      {u"d:photo.jpg", u"d:", u"photo.jpg", u"photo", u"jpg", u"jpg", u"d"},
      {u"\\home\\ann\\Pictures\\a.jpeg", u"\\home\\ann\\Pictures\\", u"a.jpeg", u"a", u"jpeg", u"jpeg", u"Pictures"},
      {u"\\x\\trip.", u"\\x\\", u"trip.", u"trip", nullptr, nullptr, u"x"},
      {u"\\x\\a..b", u"\\x\\", u"a..b", u"a", nullptr, u"b", u"x"},
      {u"\\x.d\\README", u"\\x.d\\", u"README", u"README", nullptr, nullptr, u"x.d"},
      {u"\\x\\", u"\\x\\", u"", u"", nullptr, nullptr, u"x"},
  };
  for (const Case& c : cases) {
    const cFilenameString path(c.path);
    const std::string context = Narrow(c.path);
    std::u16string out;
    // Directory returns 0, while FileName returns the length it wrote: 10 for "img.01.jpg" and 0
    // for the folder-only path.
    EXPECT_EQ(path.Directory(out), 0) << context;
    EXPECT_EQ(out, c.directory) << context;
    EXPECT_EQ(path.FileName(out), static_cast<i32>(std::u16string_view(c.fileName).size())) << context;
    EXPECT_EQ(out, c.fileName) << context;
    path.Title(out);
    EXPECT_EQ(out, c.title) << context;
    // A dot with nothing after it yields no extension. "trip." has none, and "a..b" has an empty
    // text after its first dot, so Extension fails there while LastDotExtension still finds "b".
    EXPECT_EQ(path.Extension(out) >= 0, c.extension != nullptr) << context;
    EXPECT_EQ(out, c.extension ? c.extension : u"") << context;
    EXPECT_EQ(path.LastDotExtension(out) >= 0, c.lastDot != nullptr) << context;
    EXPECT_EQ(out, c.lastDot ? c.lastDot : u"") << context;
    EXPECT_EQ(path.ParentName(out) >= 0, c.parent != nullptr) << context;
    EXPECT_EQ(out, c.parent ? c.parent : u"") << context;
    EXPECT_EQ(path.HasDirectory(), c.parent != nullptr) << context;
  }
  // out is pre-filled so the check proves that a failed Directory on an empty path clears it.
  std::u16string out = u"x";
  EXPECT_EQ(cFilenameString().Directory(out), rc::kFail);
  EXPECT_EQ(out, u"");
}

TEST(FilenameString, ParentNameAnswersWhereItStarts) {
  std::u16string out;
  // ParentName returns where the parent starts. "D:\" takes indices 0 to 2, "photos" 3 to 8 and
  // its separator 9, so "trip.2019" starts at 10.
  EXPECT_EQ(cFilenameString(u"D:\\photos\\trip.2019\\img.jpg").ParentName(out), 10);
  EXPECT_EQ(cFilenameString(u"a\\b.jpg").ParentName(out), 0);
  EXPECT_EQ(out, u"a");
}

TEST(FilenameString, ValidatesNames) {
  struct Case {
    const char16_t* name;
    bool pathAllowed;
    bool valid;
  };
  // With paths allowed, the tests accept a colon after a leading drive letter but reject one after
  // a digit or later in the name. Without paths, any separator or drive prefix fails. Wildcards,
  // quotes, pipes, angle brackets and control characters fail either way, as do ".jpg", an empty
  // name and a trailing separator.
  const Case cases[] = {
      {u"img.jpg", false, true},       {u"D:\\a\\b.jpg", true, true}, {u"\\home\\a\\b.jpg", true, true},
      {u"1:\\b.jpg", true, false},     {u"D:\\a:b.jpg", true, false}, {u"ab:c.jpg", true, false},
      {u"D:b.jpg", false, false},      {u"a\\b.jpg", false, false},   {u"a/b.jpg", false, false},
      {u"a?.jpg", true, false},        {u"a*.jpg", true, false},      {u"a\"b.jpg", true, false},
      {u"a|b", true, false},           {u"a<b", true, false},         {u"tab\t.jpg", true, false},
      {u".jpg", false, false},         {u"", false, false},           {u"D:\\a\\", true, false},
      {u"über café.jpg", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cFilenameString(c.name).IsValidName(c.pathAllowed), c.valid ? 0 : rc::kInvalidFileName)
        << Narrow(c.name) << " paths " << c.pathAllowed;
}

TEST(FilenameString, IsAbsolute) {
  // A leading separator of either kind, or a drive prefix even with no separator after it, makes a
  // path absolute.
  EXPECT_TRUE(cFilenameString(u"\\home\\a.jpg").IsAbsolute());
  EXPECT_TRUE(cFilenameString(u"/home/a.jpg").IsAbsolute());
  EXPECT_TRUE(cFilenameString(u"D:a.jpg").IsAbsolute());
  // An empty path also counts as absolute.
  EXPECT_TRUE(cFilenameString(u"").IsAbsolute());
  EXPECT_FALSE(cFilenameString(u"Rome\\a.jpg").IsAbsolute());
}

TEST(FilenameString, MakeRelativeRemovesTheAlbumFolder) {
  struct Case {
    const char16_t* path;
    const char16_t* base;
    i32 result;
    const char16_t* after;
  };
  // MakeRelative strips the base file's folder, compared without case, and returns 0. A path on
  // another drive, or in a sibling such as "albums2" that only shares a prefix, returns kFail and
  // is left unchanged. The base folder itself becomes ".\", and a relative path is kept as a
  // success.
  const Case cases[] = {
      {u"D:\\Albums\\Rome\\img.jpg", u"D:\\albums\\trip.glmr", 0, u"Rome\\img.jpg"},
      {u"D:\\Albums\\Rome\\img.jpg", u"E:\\x\\trip.glmr", rc::kFail, u"D:\\Albums\\Rome\\img.jpg"},
      {u"D:\\albums\\", u"D:\\Albums\\trip.glmr", 0, u".\\"},
      {u"D:\\albums2\\img.jpg", u"D:\\albums\\trip.glmr", rc::kFail, u"D:\\albums2\\img.jpg"},
      {u"Rome\\img.jpg", u"D:\\albums\\trip.glmr", 0, u"Rome\\img.jpg"},
      {u"\\home\\ann\\Pictures\\a.jpg", u"\\home\\ann\\album.glmr", 0, u"Pictures\\a.jpg"},
  };
  for (const Case& c : cases) {
    cFilenameString path(c.path);
    EXPECT_EQ(path.MakeRelative(c.base), c.result) << Narrow(c.path);
    EXPECT_EQ(path, c.after) << Narrow(c.path);
  }
}

TEST(FilenameString, RelocateUnderFallsBackToTheGivenFolder) {
  // Inside the base file's folder the path becomes relative. Outside it, only the file name is
  // kept and placed in the fallback folder, which gains a trailing separator and backslashes.
  cFilenameString inside(u"\\a\\b\\c.jpg");
  EXPECT_EQ(inside.RelocateUnder(u"\\a\\album.glmr", u"\\fallback\\"), 0);
  EXPECT_EQ(inside, u"b\\c.jpg");
  cFilenameString outside(u"\\z\\c.jpg");
  EXPECT_EQ(outside.RelocateUnder(u"\\a\\album.glmr", u"/fallback"), 0);
  EXPECT_EQ(outside, u"\\fallback\\c.jpg");
  cFilenameString empty;
  EXPECT_EQ(empty.RelocateUnder(u"\\a\\album.glmr", u"\\fallback\\"), rc::kFail);
}

TEST(FilenameString, ComposesPaths) {
  struct Case {
    const char* what;
    const char16_t* start;
    i32 (*op)(cFilenameString&);
    const char16_t* after;
  };
  // SetExtension replaces everything from the title's first dot and uses only the last part of its
  // argument ("x.png" gives "png"). An empty argument drops the dot. SetFileName and SetDirectory
  // take only the matching part of their argument, and a bare name gains ".\" before an inserted
  // subdirectory.
  const Case cases[] = {
      {"ext", u"trip.glmr", [](cFilenameString& s) { return s.SetExtension(u"glmz"); }, u"trip.glmz"},
      {"no ext", u"trip.glmr", [](cFilenameString& s) { return s.SetExtension(u""); }, u"trip"},
      {"ext of ext", u"img.01.jpg", [](cFilenameString& s) { return s.SetExtension(u"x.png"); }, u"img.png"},
      {"dot ext", u"\\a.b\\trip", [](cFilenameString& s) { return s.SetExtension(u".kml"); }, u"\\a.b\\trip.kml"},
      {"file name", u"D:\\x\\a.jpg", [](cFilenameString& s) { return s.SetFileName(u"E:/y/b.png"); }, u"D:\\x\\b.png"},
      {"file name bare", u"a.jpg", [](cFilenameString& s) { return s.SetFileName(u"b.jpg"); }, u"b.jpg"},
      {"dir", u"\\x\\a.jpg", [](cFilenameString& s) { return s.SetDirectory(u"/y/z"); }, u"\\y\\z\\a.jpg"},
      {"dir of file", u"\\x\\a.jpg", [](cFilenameString& s) { return s.SetDirectory(u"\\y\\al.glmr"); }, u"\\y\\a.jpg"},
      {"empty dir", u"\\x\\a.jpg", [](cFilenameString& s) { return s.SetDirectory(u""); }, u"a.jpg"},
      {"subdir", u"\\x\\a.jpg", [](cFilenameString& s) { return s.InsertSubdirectory(u"\\thumbs"); },
       u"\\x\\thumbs\\a.jpg"},
      {"subdir bare", u"a.jpg", [](cFilenameString& s) { return s.InsertSubdirectory(u"t/u"); }, u".\\t\\u\\a.jpg"},
      {"remove name", u"\\x\\a.jpg", [](cFilenameString& s) { return s.RemoveFileName(); }, u"\\x\\"},
      {"trailing", u"\\x", [](cFilenameString& s) { return s.EnsureTrailingSeparator(); }, u"\\x\\"},
      {"trailing kept", u"\\x\\", [](cFilenameString& s) { return s.EnsureTrailingSeparator(); }, u"\\x\\"},
      {"slashes", u"/a/b\\c/", [](cFilenameString& s) { return s.ToBackslashes(); }, u"\\a\\b\\c\\"},
  };
  for (const Case& c : cases) {
    cFilenameString s(c.start);
    c.op(s);
    EXPECT_EQ(s, c.after) << c.what;
  }
  cFilenameString bare(u"a.jpg");
  EXPECT_EQ(bare.RemoveFileName(), rc::kFail);
  EXPECT_EQ(bare, u"a.jpg");
  cFilenameString slashes(u"/a/b\\c/");
  // ToBackslashes returns how many forward slashes it replaced: three in "/a/b\c/".
  EXPECT_EQ(slashes.ToBackslashes(), 3);
}

// Clock for AddTimestamp that returns the time_t of a fixed local time, so the expected stamps do
// not depend on when the test runs.
i64 FixedClock() {
  std::tm local{};
  // std::tm counts years from 1900 and months from zero, so tm_mon 2 prints as "03" in the stamps
  // below.
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 7;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  return static_cast<i64>(std::mktime(&local));
}

TEST(FilenameString, AddTimestampInsertsTheTimeAfterTheTitle) {
  // The clock is a global setting, so SetClock(nullptr) restores it at the end of the test.
  SetClock(&FixedClock);
  struct Case {
    const char16_t* path;
    const char16_t* format;
    const char16_t* after;
  };
  // The stamp goes right after the title, before its first dot, so "img.01.jpg" keeps ".01.jpg"
  // after the stamp. An empty format gives underscore-separated two-digit fields.
  const Case cases[] = {
      {u"D:\\logs\\app.txt", u"", u"D:\\logs\\app_24_03_05_14_07_09.txt"},
      {u"D:\\logs\\app.txt", u"_%Y", u"D:\\logs\\app_2024.txt"},
      {u"\\a\\img.01.jpg", u"", u"\\a\\img_24_03_05_14_07_09.01.jpg"},
      {u"\\a.b\\README", u"", u"\\a.b\\README_24_03_05_14_07_09"},
  };
  for (const Case& c : cases) {
    cFilenameString path(c.path);
    // AddTimestamp returns the length of the new path.
    EXPECT_EQ(path.AddTimestamp(c.format), static_cast<i32>(std::u16string_view(c.after).size()));
    EXPECT_EQ(path, c.after);
  }
  SetClock(nullptr);
}

TEST(FilenameString, ComparesExtensionsAndDirectoriesIgnoringCase) {
  // Extensions compare without case, with or without a leading dot, and only against the last
  // extension ("gz" for "a.tar.gz").
  EXPECT_EQ(cFilenameString(u"IMG.JPG").CompareExtension(u"jpg"), 0);
  EXPECT_EQ(cFilenameString(u"IMG.JPG").CompareExtension(u".jpg"), 0);
  EXPECT_EQ(cFilenameString(u"\\x\\a.tar.gz").CompareExtension(u"gz"), 0);
  EXPECT_NE(cFilenameString(u"IMG.JPG").CompareExtension(u"*.jpeg"), 0);
  EXPECT_NE(cFilenameString(u"IMG").CompareExtension(u"jpg"), 0);
  EXPECT_EQ(cFilenameString(u"D:\\Photos\\a.jpg").CompareDirectory(u"d:\\photos\\"), 0);
  EXPECT_LT(cFilenameString(u"D:\\a\\x.jpg").CompareDirectory(u"D:\\b\\"), 0);
}

TEST(FilenameString, ComparePathsByDriveDirectoryTitleAndRest) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;
  };
  const Case cases[] = {
      {u"\\x\\a.jpg", u"D:\\x\\a.jpg", -1},   // no drive sorts first
      {u"D:\\X\\a.jpg", u"d:\\x\\a.JPG", 0},  // drive, folder and extension ignore case
      {u"\\x\\A.jpg", u"\\x\\a.jpg", -1},     // the title does not
      {u"\\a\\z.jpg", u"\\b\\a.jpg", -1},     // the folder decides before the title
      {u"\\x\\a.gif", u"\\x\\a.jpg", -1},
      {u"\\x\\a..b", u"\\x\\a..c", -1},  // names without a proper extension stay distinct
      {u"\\x\\img.01.jpg", u"\\x\\img.01.jpg", 0},
  };
  for (const Case& c : cases) {
    const cFilenameString a(c.a), b(c.b);
    const i32 r = a.ComparePaths(b);
    // The result is reduced to its sign, and the reversed call must give the opposite sign.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << Narrow(c.a) << " vs " << Narrow(c.b);
    const i32 back = b.ComparePaths(a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << Narrow(c.b) << " vs " << Narrow(c.a);
    EXPECT_EQ(a.PathsEqual(b), c.sign == 0);
  }
}

TEST(FilenameString, LessThanFollowsTheSortKind) {
  const cFilenameString zb(u"\\z\\b.jpg"), ac(u"\\a\\c.jpg"), xgif(u"\\x\\d.gif");
  // kSortByTitle lets the title outweigh the folder, so "b" under \z sorts before "c" under \a.
  EXPECT_TRUE(zb.LessThan(ac, cFilenameString::kSortByTitle));
  EXPECT_FALSE(ac.LessThan(zb, cFilenameString::kSortByTitle));
  EXPECT_TRUE(xgif.LessThan(zb, cFilenameString::kSortByExtension));
  EXPECT_TRUE(ac.LessThan(zb, 0));
  EXPECT_FALSE(zb.LessThan(zb, cFilenameString::kSortByTitle));
}

TEST(FilenameString, BuildsAndMatchesExtensionFilters) {
  struct Build {
    const char16_t* extensions;
    const char16_t* before;
    const char16_t* after;
  };
  // AppendFilter accepts semicolons, commas and blanks between extensions and adds "*." to a bare
  // one. It joins entries with "|", continuing an existing filter.
  const Build builds[] = {
      {u"*.jpg;*.jpeg", u"", u"*.jpg|*.jpeg"},
      {u"jpg", u"*.kml", u"*.kml|*.jpg"},
      {u"*.jpg; *.png,*.gif", u"", u"*.jpg|*.png|*.gif"},
  };
  for (const Build& b : builds) {
    std::u16string out = b.before;
    cFilenameString::AppendFilter(b.extensions, out);
    EXPECT_EQ(out, b.after);
  }
  struct Match {
    const char16_t* filter;
    const char16_t* name;
    bool matches;
  };
  // Each "|" alternative is matched as a whole extension without case. "*.jpgx" misses "a.jpg" but
  // the next alternative matches it, and "pn" matches no entry.
  const Match matches[] = {
      {u"*.jpg|*.jpeg", u"\\x\\A.JPEG", true},
      {u"*.jpgx|*.jpg", u"a.jpg", true},
      {u"*.JPG", u"a.jpg", true},
      {u"*.jpeg", u"a.jpg", false},
      {u"*.jpg", u"noext", false},
      {u"*.jpg|*.png", u"a.pn", false},
  };
  for (const Match& m : matches)
    EXPECT_EQ(cFilenameString::MatchesFilter(m.filter, m.name), m.matches) << Narrow(m.filter) << " " << Narrow(m.name);
}

TEST(FilenameString, MatchesWildcardsIgnoringCase) {
  struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
  };
  // '*' matches any run of characters, including none, and '?' matches exactly one. The whole name
  // must match, so "*.jpg" rejects "a.jpg.bak", while "*.*" still accepts a name with no dot.
  const Case cases[] = {
      {u"IMG_*.jpg", u"img_0001.JPG", true},
      {u"*.*", u"README", true},
      {u"*", u"a.b", true},
      {u"a?c", u"abc", true},
      {u"a?c", u"ac", false},
      {u"*.jpg", u"a.jpg.bak", false},
      {u"GlimmerboxLog*.txt", u"GlimmerboxLog_24_03_05.txt", true},
      {u"*.txt", u"ErrorReport.txt", true},
      {u"GlimmerboxLog*.txt", u"ErrorReport.txt", false},
      {u"*a*b", u"xaxxb", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cFilenameString::MatchesWildcard(c.pattern, c.name), c.matches)
        << Narrow(c.pattern) << " " << Narrow(c.name);
}

// A file storage whose current folder is fixed.
class cFixedFolderStorage : public cDeviceFileStorageBase {
 public:
  std::u16string CurrentFolder() override { return u"\\work\\albums\\"; }
};

TEST(FilenameString, MakeRelativeToCurrentAsksFileStorage) {
  cFixedFolderStorage storage;
  cFilenameString path(u"\\work\\albums\\rome\\a.jpg");
  EXPECT_EQ(path.MakeRelativeToCurrent(), 0);
  EXPECT_EQ(path, u"rome\\a.jpg");
}

}  // namespace
