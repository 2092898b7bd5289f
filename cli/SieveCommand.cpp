/*
 * Selects photos from a directory tree with the same criteria object and directory loader the
 * Sieve dialog uses, but without a window. ParseArguments collects the raw option texts into
 * sOptions, and FillCriteria parses and checks them into a cImgCompare. SieveCommand routes popup
 * messages to stderr, checks that the root can be listed, loads the tree, sieves it and prints the
 * selected paths. Splitting the parsing in two means every option is known before any value is
 * checked, so pairs such as --near with --radius, or --file-date with --taken, can be checked
 * together. Usage errors print the usage text and value errors print only the reason; both return
 * 2.
 */
#include "cli/SieveCommand.h"

#include <dirent.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "devices/posix/DeviceFileStorage.h"
#include "foundation/DateTime.h"
#include "foundation/ErrorMsg.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "markup/Coordinate.h"
#include "scan/DirectoryLoad.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/ImgCompare.h"

GB_MODULE(SieveCommand)

namespace {

constexpr const char* kUsage =
    "usage: glimmerbox-cli sieve DIR [--text T] [--case] [--word] [--regex]\n"
    "                            [--text-in narrative|tags|names ...] [--names] [--tags]\n"
    "                            [--file-date FROM..TO] [--taken FROM..TO]\n"
    "                            [--near LAT,LON --radius MILES] [--within HOURS [--by taken|file|both]]\n"
    "  Prints the selected photos of DIR's tree, one path a line; the counts go to stderr.\n"
    "  --text searches where --text-in says (repeatable): the narratives, the tag values and/or the\n"
    "  file names; --names and --tags are short for --text-in names and --text-in tags. --regex makes it a\n"
    "  regular expression (then --case and --word do not apply). Dates are YYYY-MM-DD, whole days,\n"
    "  both ends included. --within widens the selection to photos taken (--by taken, the default),\n"
    "  created (--by file) or either (--by both) within HOURS of a selected one.\n";

// Exit status 2, with the full usage text after the reason.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "glimmerbox-cli sieve: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// Exit status 2 for a bad value, printing only the reason.
int Problem(const std::string& problem) {
  std::fprintf(stderr, "glimmerbox-cli sieve: %s\n", problem.c_str());
  return 2;
}

// There is no window: what the program would show in a popup is written to stderr.
class cStderrTarget : public cMessageTarget {
 public:
  // Each message becomes one stderr line and is answered with OK, so code waiting for a button
  // goes on at once.
  i32 ShowMessage(const std::u16string& title, const std::u16string& text) override {
    std::fprintf(stderr, "glimmerbox-cli sieve: %s: %s\n", Utf16ToUtf8(title).c_str(), Utf16ToUtf8(text).c_str());
    return dlg::kOk;
  }
};

// Nobody can be asked whether a folder with very many subfolders is to be included; naming the
// tree on the command line already said yes.
class cCommandLineStorage : public cDeviceFileStorage {
 public:
  cCommandLineStorage() : cDeviceFileStorage(eRank::kOverride) {}

 protected:
  // Every question is answered yes, so loading never waits for input.
  i32 Ask(const std::u16string& /*question*/, u32 /*buttons*/) override { return kAnswerYes; }
};

// The loader without a window: no preview, progress or status line until the end.
class cCommandLineLoad : public cDirectoryLoad {
 public:
  // No window is passed, and only names matching kJpegPattern enter the tree.
  cCommandLineLoad() : cDirectoryLoad(nullptr, kJpegPattern) {}
};

// A whole number written with decimal digits only.
bool Digits(std::string_view text, int& value) {
  // An empty text fails even though value stays 0; callers pass at most four digits, so the value
  // stays within 9999.
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return !text.empty();
}

// Gregorian rule: 2024 and 2000 are leap years, while 1900 and 2023 are not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-MM-DD of a real calendar day from 1970 on (local times start there).
bool ParseDay(std::string_view text, cDateTime& out) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = 0, month = 0, day = 0;
  // Only the exact ten-character layout passes: "2024-3-5" or a date followed by a time fails the
  // length or dash check.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!Digits(text.substr(0, 4), year) || !Digits(text.substr(5, 2), month) || !Digits(text.substr(8, 2), day))
    return false;
  if (year < 1970 || month < 1 || month > 12 || day < 1) return false;
  // February gains a day in leap years, so "2024-02-29" passes and "2023-02-29" is refused here.
  const int days = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  if (day > days) return false;
  // The final IsValid still lets cDateTime refuse a day it cannot represent after the calendar
  // checks passed.
  out = cDateTime(year, month, day);
  return out.IsValid();
}

// FROM..TO with FROM not after TO.
bool ParseRange(std::string_view text, cDateTime& from, cDateTime& to, std::string& why) {
  // Splits at the first "..": "2024-01-01..2024-01-31" gives two whole days, both included.
  const size_t dots = text.find("..");
  if (dots == std::string_view::npos) {
    why = "expected FROM..TO";
    return false;
  }
  if (!ParseDay(text.substr(0, dots), from) || !ParseDay(text.substr(dots + 2), to)) {
    why = "expected dates as YYYY-MM-DD (a real day, 1970 or later)";
    return false;
  }
  // Equal ends are allowed and select a single day; only an end earlier than the start fails.
  if (to.IsBefore(from)) {
    why = "the range ends before it starts";
    return false;
  }
  return true;
}

// A finite number that fills the whole text.
bool ParseNumber(std::string_view text, double& value) {
  // The copy supplies the terminating NUL that strtod needs, since a string_view slice of a larger
  // text has none.
  const std::string copy(text);
  if (copy.empty()) return false;
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  // The end pointer must reach the end of the copy, so "12km" fails; "inf" and "nan" parse but are
  // refused as not finite.
  return end == copy.c_str() + copy.size() && std::isfinite(value);
}

struct sOptions {
  std::string dir;
  std::string text;
  bool has_text = false;
  bool case_sensitive = false;
  bool whole_word = false;
  bool regex = false;
  bool names = false;
  bool tags = false;
  bool narrative = false;
  // These point into args and stay null when the option is absent; FillCriteria checks their
  // texts.
  const char* file_range = nullptr;
  const char* taken_range = nullptr;
  const char* near = nullptr;
  const char* radius = nullptr;
  const char* within = nullptr;
  const char* by = nullptr;
};

// Fills `o` from the arguments; answers 0, or the exit status of a usage error already reported.
int ParseArguments(int argc, char** args, sOptions& o) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = args[i];
    // Takes the next argument as the option's value and moves i past it; returns false when the
    // option is the last argument.
    auto value = [&](const char*& into) -> bool {
      if (i + 1 >= argc) return false;
      into = args[++i];
      return true;
    };
    const char* text = nullptr;
    if (a == "--text") {
      if (!value(text)) return Usage("--text needs a value");
      o.text = text;
      o.has_text = true;
    } else if (a == "--case") {
      o.case_sensitive = true;
    } else if (a == "--word") {
      o.whole_word = true;
    } else if (a == "--regex") {
      o.regex = true;
    } else if (a == "--names") {
      o.names = true;
    } else if (a == "--tags") {
      o.tags = true;
    } else if (a == "--text-in") {
      const char* where = nullptr;
      if (!value(where)) return Usage("--text-in needs narrative, tags or names");
      const std::string_view w = where;
      if (w == "narrative")
        o.narrative = true;
      else if (w == "tags")
        o.tags = true;
      else if (w == "names")
        o.names = true;
      else
        return Usage("--text-in takes narrative, tags or names, not '" + std::string(w) + "'");
    } else if (a == "--file-date") {
      if (!value(o.file_range)) return Usage("--file-date needs FROM..TO");
    } else if (a == "--taken") {
      if (!value(o.taken_range)) return Usage("--taken needs FROM..TO");
    } else if (a == "--near") {
      if (!value(o.near)) return Usage("--near needs LAT,LON");
    } else if (a == "--radius") {
      if (!value(o.radius)) return Usage("--radius needs MILES");
    } else if (a == "--within") {
      if (!value(o.within)) return Usage("--within needs HOURS");
    } else if (a == "--by") {
      if (!value(o.by)) return Usage("--by needs taken, file or both");
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      // -1 tells SieveCommand to exit with 0 after the help text, which differs from 0, meaning go
      // on.
      return -1;
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option '" + std::string(a) + "'");
    } else if (o.dir.empty()) {
      o.dir = a;
    } else {
      return Usage("only one directory can be sieved");
    }
  }
  if (o.dir.empty()) return Usage("no directory given");
  return 0;
}

// The criteria from the options, the way the Sieve dialog fills them; answers 0 or exit status 2.
int FillCriteria(const sOptions& o, cImgCompare& criteria) {
  // Text and a place to search it must come together; neither is accepted alone.
  const bool targets = o.names || o.tags || o.narrative;
  if (o.has_text && !targets) return Usage("--text needs --text-in narrative, tags or names (or --names, --tags)");
  if (targets && !o.has_text) return Usage("--text-in, --names and --tags need --text");
  std::u16string text;
  if (Utf8ToUtf16(o.text, text) < 0) return Problem("the text is not valid UTF-8");
  // A regular expression decides case and word boundaries itself, as in the dialog.
  if (criteria.SetTextCriteria(text, o.case_sensitive && !o.regex, o.regex, o.whole_word && !o.regex) < 0)
    return 2;  // the reason went to stderr through the popup
  criteria.SetTextTargets(o.narrative, o.tags, o.names);

  // One day range serves both dates: when both options are given the ranges must be equal, and the
  // two flags passed to SetDayRange say which dates it applies to.
  if (o.file_range || o.taken_range) {
    cDateTime from, to, from2, to2;
    std::string why;
    // When --file-date is given its range is parsed first and becomes the reference; --taken alone
    // uses taken_range.
    const char* first = o.file_range ? o.file_range : o.taken_range;
    if (!ParseRange(first, from, to, why)) return Problem(std::string("invalid date range '") + first + "': " + why);
    if (o.file_range && o.taken_range) {
      if (!ParseRange(o.taken_range, from2, to2, why))
        return Problem(std::string("invalid date range '") + o.taken_range + "': " + why);
      if (!from2.Equals(from) || !to2.Equals(to)) return Usage("--file-date and --taken share one date range");
    }
    criteria.SetDayRange(from, to, o.file_range != nullptr, o.taken_range != nullptr);
  }

  if (o.within) {
    double hours = 0.0;
    // The hours must be finite, not negative and at most 9e15 seconds, which keeps the conversion
    // within an i64.
    if (!ParseNumber(o.within, hours) || hours < 0.0 || hours * 3600.0 > 9.0e15)
      return Problem(std::string("invalid number of hours '") + o.within + "'");
    const std::string_view by = o.by ? o.by : "taken";
    if (by != "taken" && by != "file" && by != "both") return Usage("--by takes taken, file or both");
    // Seconds are truncated, so 1.5 hours gives 5400 and 0.0001 hours gives 0; the first flag is
    // set for taken and both, the second for file and both.
    criteria.SetTimePass(by != "file", by != "taken", static_cast<i64>(std::trunc(hours * 3600.0)));
  } else if (o.by) {
    return Usage("--by needs --within");
  }

  // Either option alone is an error; the position is split at the first comma into latitude and
  // longitude in degrees.
  if (o.near || o.radius) {
    if (!o.near || !o.radius) return Usage("--near and --radius go together");
    const std::string_view near = o.near;
    const size_t comma = near.find(',');
    double latitude = 0.0, longitude = 0.0, radius = 0.0;
    if (comma == std::string_view::npos || !ParseNumber(near.substr(0, comma), latitude) ||
        !ParseNumber(near.substr(comma + 1), longitude) || std::fabs(latitude) > 90.0 || std::fabs(longitude) > 180.0)
      return Problem(std::string("invalid position '") + o.near + "': expected LAT,LON in degrees");
    if (!ParseNumber(o.radius, radius) || radius <= 0.0)
      return Problem(std::string("invalid radius '") + o.radius + "': expected miles greater than 0");
    // The radius is passed on in miles, as given.
    criteria.SetGps(cCoordinate(latitude, longitude), radius);
  }
  return 0;
}

}  // namespace

int SieveCommand(int argc, char** args) {
  sOptions options;
  const int parsed = ParseArguments(argc, args, options);
  // parsed is -1 after --help, which exits with 0, or 2 after a usage error.
  if (parsed != 0) return parsed < 0 ? 0 : parsed;

  cStderrTarget popups;
  // Set before FillCriteria so that a message raised by SetTextCriteria is printed on stderr.
  ErrorReporter().SetRootVisible(&popups);
  cCommandLineStorage storage;
  // Declared after popups and storage, restore is destroyed first on every return, so the reporter
  // stops pointing at popups before popups goes away.
  struct sRestore {
    ~sRestore() { ErrorReporter().SetRootVisible(nullptr); }
  } restore;

  cImgCompare criteria;
  const int filled = FillCriteria(options, criteria);
  if (filled != 0) return filled;

  std::u16string dir;
  if (!FromNativePath(options.dir, dir)) return Problem("the directory's path cannot be represented: " + options.dir);
  dir = storage.FullPath(dir);

  // A root folder that cannot be listed would load as an empty tree and look like a folder
  // without photos; the caller must learn that nothing was sieved.
  if (DIR* listing = ::opendir(options.dir.c_str())) {
    ::closedir(listing);
  } else if (errno != ENOTDIR && errno != ENOENT) {
    // errno still holds opendir's failure; a missing path or a non-directory is left for
    // LoadDirectory to report.
    std::fprintf(stderr, "glimmerbox-cli sieve: %s: %s\n", options.dir.c_str(), std::strerror(errno));
    return 1;
  }
  cCommandLineLoad loader;
  // A negative result means the tree could not be loaded; the status is 1, which is distinct from
  // a usage error.
  if (loader.LoadDirectory(dir) < 0) {
    std::fprintf(stderr, "glimmerbox-cli sieve: %s: not a directory that can be read\n", options.dir.c_str());
    return 1;
  }
  (void)loader.Sieve(criteria);

  // After Sieve the root holds the selection; a null root leaves the list empty, so no paths are
  // printed.
  cFileList selected(0);
  if (loader.Root()) loader.Root()->CollectNames(selected, true, true);
  // All paths are gathered into one buffer and written with a single fwrite.
  std::string out;
  for (const cFilenameString& name : selected) {
    out += ToNativePath(name);
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // stdout is flushed before the status line goes to stderr, so on a shared terminal the counts
  // follow the paths.
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", Utf16ToUtf8(loader.StatusText()).c_str());
  return 0;
}
