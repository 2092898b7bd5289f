/*
 * Runs the "exif" command: the first argument picks a handler, and ForEachFile applies that
 * handler to every file, giving 0 or 1, while Usage gives 2. The read handlers load only the APP1
 * data (stop kApp1). The change handlers go through ChangeFile, which loads with stop 0, finds the
 * APP1 segment, applies a tChange, and saves in place only if the change succeeded. Each handler
 * receives a const void* context whose real type only that handler knows: a u16string or string,
 * an sPosition, a cDateTime, an sWindowsText, or a bool flag.
 */
#include "cli/ExifCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exif/ExifApp1.h"
#include "exif/ExifDump.h"
#include "exif/ExifFile.h"
#include "exif/ExifIfdDate.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/TagNames.h"
#include "foundation/DateTime.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"

GB_MODULE(ExifCommand)

namespace {

constexpr const char* kUsage =
    "usage: glimmerbox-cli exif FILE...                        the EXIF tree of each file\n"
    "       glimmerbox-cli exif --readable FILE...             the tree with readable values, raw in brackets\n"
    "       glimmerbox-cli exif --markup FILE...               the tree as markup\n"
    "       glimmerbox-cli exif --get NAME FILE...             path<TAB>value of the entry NAME\n"
    "       glimmerbox-cli exif --comment FILE...              the photo document in the UserComment\n"
    "       glimmerbox-cli exif --set-comment MARKUP FILE...   store a photo document in the UserComment\n"
    "       glimmerbox-cli exif --set-gps LAT,LON FILE...\n"
    "       glimmerbox-cli exif --set-date \"YYYY:MM:DD HH:MM:SS\" FILE...\n"
    "       glimmerbox-cli exif --set-windows-text NAME TEXT FILE...\n"
    "         (NAME: \"Windows Title\", \"Windows Comment\", \"Windows Author\", \"Windows Tags\",\n"
    "          \"Windows Subject\")\n";

// Writes the problem and then the whole usage text to stderr; returns 2, the usage-error status.
int Usage(const char* problem) {
  std::fprintf(stderr, "glimmerbox-cli exif: %s\n%s", problem, kUsage);
  return 2;
}

// Writes the UTF-8 bytes as they are and adds no newline.
void Print(const std::u16string& text) {
  const std::string utf8 = Utf16ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

// The path as given, for output lines.
std::u16string PathText(const char* path, bool newline) {
  std::u16string out;
  Utf8ToUtf16(path, out);
  if (newline) out += u'\n';
  return out;
}

// One failed file: a line on stderr naming it and the reason.
bool Failed(const char* path, const std::string& why) {
  std::fprintf(stderr, "glimmerbox-cli exif: %s: %s\n", path, why.c_str());
  return false;
}
bool Failed(const char* path, const char16_t* why) { return Failed(path, Utf16ToUtf8(why)); }

// The internal form of a path given on the command line.
bool InternalPath(const char* native, std::u16string& out) { return FromNativePath(native, out); }

// Why a file that did not load could not be read: a missing file, a folder or one the user may not
// open says so; otherwise its content is the reason. Asked only after a failure, so a successful
// read costs nothing extra.
std::string LoadFailure(const char* path, bool changing) {
  // The suffix is added only when the load used stop 0.
  const char* unchanged = changing ? "; file left unchanged" : "";
  struct stat st {};
  // The errno from stat names the reason, e.g. "No such file or directory".
  if (::stat(path, &st) != 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  // Readable but still not loaded means the content is at fault.
  if (::access(path, R_OK) != 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
  return std::string("not a JPEG file, or its segments are broken") + unchanged;
}

// Loads `path`; false (with the message) when it cannot be read as wanted.
bool LoadFile(const char* path, u32 stop, cExifFile& document) {
  std::u16string internal;
  if (!InternalPath(path, internal)) return Failed(path, "the path cannot be represented");
  // A failed load is explained only after the fact.
  if (document.Load(internal, stop) < 0) return Failed(path, LoadFailure(path, stop == 0));
  return true;
}

// A change through the safe save.
using tChange = bool (*)(const char* path, cExifSegmentApp1& app1, const void* context);

// A refused change returns before SaveInPlace, so the file on disk is not written.
bool ChangeFile(const char* path, tChange change, const void* context) {
  cExifFile document;
  if (!LoadFile(path, 0, document)) return false;
  cExifSegmentApp1* app1 = document.FindApp1();
  if (app1 == nullptr) return Failed(path, "no EXIF segment");
  if (!change(path, *app1, context)) return false;
  if (document.SaveInPlace() < 0) return Failed(path, document.LastSaveMessage().c_str());
  return true;
}

// `each` is evaluated before `&& all`, so every file is handled even after a failure; stdout is
// flushed before the status is returned.
int ForEachFile(int argc, char** files, bool (*each)(const char*, const void*), const void* context) {
  if (argc <= 0) return Usage("no file given");
  bool all = true;
  for (int i = 0; i < argc; ++i) all = each(files[i], context) && all;
  std::fflush(stdout);
  return all ? 0 : 1;
}

// What the reader passed over in a file that loaded: one line each on stderr (the file still counts
// as read).
void ReportSkipped(const char* path, const cExifFile& document) {
  if (const cExifSegmentApp1* app1 = document.FindApp1())
    for (const std::u16string& what : app1->Skipped())
      std::fprintf(stderr, "glimmerbox-cli exif: %s: skipped %s\n", path, Utf16ToUtf8(what).c_str());
}

// A non-null context asks for readable values; --readable passes the address of a static true.
bool ListFile(const char* path, const void* context) {
  cExifFile document;
  if (!LoadFile(path, exifkind::kApp1, document)) return false;
  ReportSkipped(path, document);
  // The tree the photo view shows: the segment a photo keeps (with its ensured structure).
  std::unique_ptr<cExifSegmentApp1> app1(document.TakeApp1());
  // The path is printed on its own line, and the tree follows indented by one level.
  std::u16string listing = PathText(path, true);
  AppendExifListing(*app1, 1, listing, context != nullptr);
  Print(listing);
  return true;
}

// The dump is printed even when the load failed, and the file still counts as failed, so whatever
// was read is shown.
bool MarkupFile(const char* path, const void*) {
  cExifFile document;
  const bool loaded = LoadFile(path, 0, document);
  cMarkupTag root(u"ExifDump");
  cMarkupTag* tag = nullptr;
  DumpMarkup(document, root, tag);
  std::u16string text;
  tag->WriteToString(text, 0, true, 2);
  Print(text);
  return loaded;
}

bool GetValue(const char* path, const void* context) {
  const std::u16string& name = *static_cast<const std::u16string*>(context);
  cExifFile document;
  const bool loaded = LoadFile(path, exifkind::kApp1, document);
  std::u16string value;
  cExifBase* entry = nullptr;
  // By name, not by tag number: numbers repeat between directories (Interoperability 0x0001 is no
  // GPSLatitudeRef). The first entry of that name in the tree's order.
  if (loaded && document.FindByName(name, entry) == 0) entry->GetText(value);
  // One line is written for every file, even when loading failed or no entry matched; the value is
  // then empty, as in "path<TAB>".
  Print(PathText(path, false) + u"\t");
  Print(value + u"\n");
  return loaded;
}

bool CommentOf(const char* path, const void*) {
  cExifFile document;
  if (!LoadFile(path, exifkind::kApp1, document)) return false;
  cMarkupTag root;
  // A missing photo document is not a failure: nothing is printed and the file counts as
  // successful.
  if (ReadUserCommentMarkup(document, root) < 0) return true;  // no photo document: nothing to show
  std::u16string text;
  for (cMarkupTag* child : root.Children()) child->WriteToString(text, 0, true, 2);
  Print(text);
  return true;
}

bool SetComment(const char* path, cExifSegmentApp1& app1, const void* context) {
  float share = 0;
  // `share` is filled with the share of the free room the document would take, and the refusal
  // message uses it.
  if (SetUserCommentText(app1, static_cast<const std::string*>(context)->c_str(), share) < 0) {
    char why[160];
    std::snprintf(why, sizeof why,
                  "the photo document does not fit in the EXIF data (it would take %.1f %% of the room left); "
                  "file left unchanged",
                  static_cast<double>(share));
    return Failed(path, why);
  }
  return true;
}

// Text the photo layer can read back from a UserComment: markup that starts with a tag and parses.
bool IsPhotoDocument(const std::string& text) {
  // Only text whose first character is '<' is parsed; a document that parses with no child element
  // is refused as well.
  if (text.empty() || text[0] != '<') return false;
  std::u16string wide;
  Utf8ToUtf16(text, wide);
  cMarkupTag root;
  return root.ParseString(wide) >= 0 && root.ChildCount() > 0;
}

struct sPosition {
  double latitude, longitude;
};

bool SetGps(const char* path, cExifSegmentApp1& app1, const void* context) {
  const auto* p = static_cast<const sPosition*>(context);
  if (SetGpsPosition(app1, p->latitude, p->longitude) < 0) return Failed(path, "the GPS position could not be set");
  return true;
}

bool SetDate(const char* path, cExifSegmentApp1& app1, const void* context) {
  if (SetDateTaken(app1, *static_cast<const cDateTime*>(context)) < 0)
    return Failed(path, "the date taken could not be set");
  return true;
}

struct sWindowsText {
  u32 kind;
  std::string text;
};

bool SetWindows(const char* path, cExifSegmentApp1& app1, const void* context) {
  const auto* w = static_cast<const sWindowsText*>(context);
  if (SetWindowsText(app1, w->kind, w->text.c_str()) < 0) return Failed(path, "the text could not be set");
  return true;
}

// Turns a tChange into the callback ForEachFile expects; the function pointer is a template
// argument, so each change gets its own wrapper.
template <tChange change>
bool Change(const char* path, const void* context) {
  return ChangeFile(path, change, context);
}

// "48.2,16.37" gives latitude 48.2, stops at the comma, then gives longitude 16.37 ending at the
// terminator, and passes. Trailing characters, a missing comma, NaN or infinity, or "91,0" (out of
// range) each fail.
bool ParsePosition(const char* text, sPosition& out) {
  char* end = nullptr;
  out.latitude = std::strtod(text, &end);
  if (end == text || *end != ',') return false;
  const char* second = end + 1;
  out.longitude = std::strtod(second, &end);
  return end != second && *end == 0 && std::isfinite(out.latitude) && std::isfinite(out.longitude) &&
         std::fabs(out.latitude) <= 90 && std::fabs(out.longitude) <= 180;
}

// "YYYY:MM:DD HH:MM:SS" naming a real date.
bool ParseDate(const char* text, cDateTime& out) {
  std::u16string wide;
  Utf8ToUtf16(text, wide);
  cExifIfdDate probe(0x9003);
  // The text must be exactly 19 characters and must parse through a date entry.
  if (wide.size() != 19 || probe.SetText(wide) < 0 || probe.ToDateTime(out) < 0) return false;
  // The date must format back to exactly the given text; anything that parses but prints
  // differently is refused.
  return ExifDateText(out) == wide;
}

}  // namespace

int ExifCommand(int argc, char** args) {
  if (argc < 1) return Usage("no file given");
  const std::string option = args[0];
  if (option == "--help" || option == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Static, so its address stays valid for the whole run.
  static const bool kReadable = true;
  if (option == "--readable") return ForEachFile(argc - 1, args + 1, ListFile, &kReadable);
  if (option == "--markup") return ForEachFile(argc - 1, args + 1, MarkupFile, nullptr);
  if (option == "--comment") return ForEachFile(argc - 1, args + 1, CommentOf, nullptr);
  if (option == "--get") {
    if (argc < 2) return Usage("--get needs a name");
    std::u16string name;
    Utf8ToUtf16(args[1], name);
    // The tag number is used only to check the name; the lookup in each file goes by name.
    u32 tag = 0;
    if (TagNames().TagOf(name, tag) < 0)
      return Usage((std::string("unknown tag name ") + args[1] + " (names as the EXIF listing shows them)").c_str());
    return ForEachFile(argc - 2, args + 2, GetValue, &name);
  }
  if (option == "--set-comment") {
    // The markup is checked once, before any file is touched.
    if (argc < 2 || !IsPhotoDocument(args[1]))
      return Usage("--set-comment needs a photo document: markup text starting with a tag");
    const std::string text = args[1];
    return ForEachFile(argc - 2, args + 2, Change<SetComment>, &text);
  }
  if (option == "--set-gps") {
    sPosition position{};
    if (argc < 2 || !ParsePosition(args[1], position))
      return Usage("--set-gps needs LAT,LON in degrees (latitude -90..90, longitude -180..180)");
    return ForEachFile(argc - 2, args + 2, Change<SetGps>, &position);
  }
  if (option == "--set-date") {
    cDateTime date;
    if (argc < 2 || !ParseDate(args[1], date)) return Usage("--set-date needs a date \"YYYY:MM:DD HH:MM:SS\"");
    return ForEachFile(argc - 2, args + 2, Change<SetDate>, &date);
  }
  if (option == "--set-windows-text") {
    if (argc < 3) return Usage("--set-windows-text needs NAME and TEXT");
    std::u16string name;
    Utf8ToUtf16(args[1], name);
    u32 tag = 0;
    // The name must resolve to a tag number from 0x9C9B to 0x9C9F; the message calls these the
    // five Windows tag names.
    if (TagNames().TagOf(name, tag) < 0 || tag < 0x9C9B || tag > 0x9C9F)
      return Usage("NAME must be one of the five Windows tag names");
    const sWindowsText text{exifkind::Entry(static_cast<u16>(tag)), args[2]};
    return ForEachFile(argc - 3, args + 3, Change<SetWindows>, &text);
  }
  // Only arguments starting with "--" are unknown options; with no option, every argument,
  // including one starting with a single dash, is listed as a file.
  if (option.rfind("--", 0) == 0) return Usage(("unknown option " + option).c_str());
  return ForEachFile(argc, args, ListFile, nullptr);
}
