/*
 * Reads or replaces the narrative of each JPEG named on the command line. RunNarrativeCommand
 * parses the options into one mode and, for the set modes, one HTML text that is built before any
 * file is touched. cNarrativeRun::Process then loads each photo and does one of two things: it
 * prints the plain-text or HTML narrative on one escaped line, or it stores the shared HTML and
 * saves the photo. ReadHtmlFile turns an HTML file into UTF-16, and OneLine escapes text so that
 * each photo takes exactly one output line. The exit status is the OR of the per-file results.
 */
#include "cli/NarrativeCommand.h"

#include <string>
#include <string_view>

#include "cli/CommandPhoto.h"
#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifFile.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "narrative/NarrativeHtml.h"
#include "narrative/PhotoNarrative.h"
#include "photos/Photo.h"

GB_MODULE(NarrativeCommand)

namespace {

constexpr const char* kUsage =
    "usage: glimmerbox-cli narrative [--html] FILE...\n"
    "       glimmerbox-cli narrative --set-html FILE.html FILE...\n"
    "       glimmerbox-cli narrative --set-text TEXT FILE...\n"
    "  Without options, prints each photo's narrative as PATH<TAB>TEXT (line feeds as \\n, a\n"
    "  backslash as \\\\; a photo without a narrative prints an empty text). --html prints the stored\n"
    "  HTML document instead. --set-html stores the HTML of FILE.html, --set-text stores TEXT (line\n"
    "  feeds kept) as each photo's narrative; an empty one removes it. A photo whose narrative would\n"
    "  not fit into its EXIF data is left unchanged.\n";

// kText and kHtml only read; kSet stores the HTML prepared by RunNarrativeCommand, the same for
// every file.
enum class eMode { kText, kHtml, kSet };

// One line per photo: the line feeds (and the backslash that marks them) escaped.
std::string OneLine(const std::u16string& text) {
  // Escaping works on the UTF-8 bytes, so multi-byte characters pass through unchanged; for
  // example a, line feed, b, backslash becomes the six characters a, backslash, n, b, backslash,
  // backslash.
  std::string out;
  for (char c : Utf16ToUtf8(text)) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

class cNarrativeRun {
 public:
  cNarrativeRun(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  int Usage(const std::string& problem) const {
    std::fprintf(err_, "glimmerbox-cli narrative: %s\n%s", problem.c_str(), kUsage);
    return 2;
  }

  // Returns 1 when the photo cannot be loaded, with LoadCommandPhoto's message already written; in
  // the reading modes the lookup's result is discarded, so the path line is printed whatever it
  // returns.
  int Process(const char* path, eMode mode, const std::u16string& html) {
    cPhoto photo;
    if (LoadCommandPhoto("narrative", path, photo, err_) != 0) return 1;
    if (mode == eMode::kText) {
      std::u16string text;
      (void)PhotoNarrativeText(photo, text);
      std::fprintf(out_, "%s\t%s\n", path, OneLine(text).c_str());
      return 0;
    }
    if (mode == eMode::kHtml) {
      std::u16string stored;
      (void)PhotoNarrativeHtml(photo, stored);
      std::fprintf(out_, "%s\t%s\n", path, OneLine(stored).c_str());
      return 0;
    }
    // A result of 0 ends this file successfully without saving; any other result leads to the
    // save, whose status becomes the file's.
    if (SetPhotoNarrativeHtml(photo, html) == 0) return 0;
    return SaveCommandPhoto("narrative", path, photo, err_);
  }

 private:
  int Fail(const char* path, const std::string& reason) const {
    return CommandPhotoFailure("narrative", path, reason, err_);
  }

  std::FILE* out_;
  std::FILE* err_;
};

// The HTML file's bytes as text: UTF-8 (a byte-order mark skipped).
bool ReadHtmlFile(const char* path, std::u16string& html, std::string& problem) {
  // Binary mode keeps the bytes as stored, so the byte-order mark and line ends reach the UTF-8
  // check unaltered.
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    problem = std::string("cannot open the HTML file ") + path;
    return false;
  }
  std::string bytes;
  char chunk[65536];
  // Reads in 64 KiB pieces until fread returns 0, which happens both at end of file and on error;
  // ferror below tells the two apart.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    problem = std::string("cannot read the HTML file ") + path;
    return false;
  }
  // Only the three bytes of a leading UTF-8 byte-order mark are removed; everything else goes to
  // the converter as read.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  if (Utf8ToUtf16(bytes, html) < 0) {
    problem = std::string("the HTML file is not UTF-8: ") + path;
    return false;
  }
  return true;
}

}  // namespace

int RunNarrativeCommand(int argc, char** args, std::FILE* out, std::FILE* err) {
  cNarrativeRun run(out, err);
  eMode mode = eMode::kText;
  bool chosen = false;
  std::u16string html;
  // i is shared with the file loop below: option parsing stops at the first non-option, just after
  // "--", or at the end, and the files start there.
  int i = 0;
  for (; i < argc; ++i) {
    const std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, out);
      return 0;
    }
    if (a == "--") {
      ++i;
      break;
    }
    // A lone "-" or any argument not starting with '-' is taken as the first file.
    if (a.size() <= 1 || a[0] != '-') break;
    if (a != "--html" && a != "--set-html" && a != "--set-text") return run.Usage("unknown option " + std::string(a));
    // Only one mode may be chosen, so a second mode option is a usage error even when it repeats
    // the first.
    if (chosen) return run.Usage("give only one of --html, --set-html and --set-text");
    chosen = true;
    if (a == "--html") {
      mode = eMode::kHtml;
      continue;
    }
    // Both set options take the next argument as their value, so a path following --set-text
    // becomes the text.
    if (i + 1 >= argc) return run.Usage(std::string(a) + " needs an argument");
    const char* value = args[++i];
    mode = eMode::kSet;
    if (a == "--set-html") {
      std::string problem;
      if (!ReadHtmlFile(value, html, problem)) return run.Usage(problem);
    } else {
      std::u16string text;
      if (Utf8ToUtf16(value, text) < 0) return run.Usage("the text is not UTF-8");
      (void)PlainTextToNarrativeHtml(text, html);
    }
  }
  // Every usage error above returns 2 before any photo is loaded.
  if (i >= argc) return run.Usage("no file given");
  int status = 0;
  // Each file is processed even after an earlier one failed; OR-ing keeps a nonzero status once
  // any file fails.
  for (; i < argc; ++i) status |= run.Process(args[i], mode, html);
  return status;
}

int NarrativeCommand(int argc, char** args) { return RunNarrativeCommand(argc, args, stdout, stderr); }
