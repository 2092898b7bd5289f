/*
 * Renames photo files by passing their name stems through the tag grid's find-and-replace engine
 * and then through a batch rename plan. RunRenameCommand parses the options and checks the regular
 * expression. Run loads each photo's stem, extension and, when the pattern needs it, its date
 * taken. cRenameItems lets the engine read and write those stems in argument order, and
 * cRenamePlan then checks or performs the renames. The sPhoto vector is the state all three share:
 * a non-empty refused field marks a photo that takes no further part and is reported on stderr.
 */
#include "cli/RenameCommand.h"

#include <string>
#include <string_view>
#include <vector>

#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifApp1.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "grid/RenamePlan.h"
#include "grid/SearchReplace.h"
#include "photos/Photo.h"

GB_MODULE(RenameCommand)

namespace {

constexpr const char* kUsage =
    "usage: glimmerbox-cli rename --pattern PATTERN [--search REGEX] [--preview] FILE...\n"
    "  Renames each photo: the part of its name before the extension is searched for REGEX (the\n"
    "  whole of it without --search) and the match is replaced by PATTERN, whose %Y, %y, %m, %d\n"
    "  (and the other strftime codes) come from the photo's date taken and whose %1 .. %9 insert a\n"
    "  counter with at least that many digits, counting the renamed photos in argument order from 1.\n"
    "  With --search, $1 .. $9 in PATTERN insert the groups of the match. The extension is kept.\n"
    "  Prints OLD<TAB>NEW per renamed photo; photos that do not match keep their names. A photo is\n"
    "  refused (and named on stderr with the reason) when the new name is not a valid file name,\n"
    "  when a file of that name exists, when another photo of the same run gets it, or when the\n"
    "  pattern needs a date and the photo records no date taken. --preview only prints.\n";

// One entry per file argument, in argument order; its index is the engine's item number.
struct sPhoto {
  // The argument exactly as given, used in every message and in the OLD column of the output.
  std::string arg;
  std::u16string path;  // internal form
  std::u16string stem;  // the file name before its last dot
  std::u16string ext;   // from the last dot on ("" without one)
  std::u16string new_stem;
  bool renamed = false;  // the pattern replaced something
  bool has_date = false;
  // Meaningful only when has_date is true.
  cDateTime date;
  std::u16string refused;  // why, when refused before planning
};

// The photos' names as the engine's items, in argument order.
class cRenameItems : public cSearchReplaceAll {
 public:
  explicit cRenameItems(std::vector<sPhoto>& photos) : photos_(photos) {}
  // Items are numbered 0 to size minus 1; kNone tells the engine there is nothing to search.
  i32 LastItem() override { return photos_.empty() ? kNone : static_cast<i32>(photos_.size()) - 1; }
  // Hands the engine the stem at the cursor and, when known, that photo's date, which the
  // pattern's date codes read through Date().
  i32 GetItemText(std::u16string& out) override {
    const i32 r = ValidateCursor();
    if (r < 0) return r;
    sPhoto& photo = photos_[static_cast<size_t>(r)];
    // A photo refused already takes no counter.
    out = photo.refused.empty() ? photo.stem : std::u16string();
    if (photo.has_date) Date() = photo.date;
    return r;
  }
  // Stores only the new stem; Run appends the kept extension when it builds the full name.
  i32 SetItemText(const std::u16string& text) override {
    const i32 r = ValidateCursor();
    if (r < 0) return r;
    photos_[static_cast<size_t>(r)].new_stem = text;
    photos_[static_cast<size_t>(r)].renamed = true;
    return r;
  }
  // There is no view to highlight in, so the cursor is answered as it stands.
  i32 Highlight(std::u16string_view /*text*/) override { return Cursor(); }

 private:
  std::vector<sPhoto>& photos_;
};

class cRenameRun {
 public:
  cRenameRun(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  int Usage(const std::string& problem) const {
    std::fprintf(err_, "glimmerbox-cli rename: %s\n%s", problem.c_str(), kUsage);
    return 2;
  }

  void Refuse(const std::string& arg, std::u16string_view reason) const {
    std::fprintf(err_, "glimmerbox-cli rename: %s: %s\n", arg.c_str(), Utf16ToUtf8(reason).c_str());
  }

  // Reads the photo's name and date taken; the reason when it cannot be renamed at all.
  void Load(sPhoto& photo, bool needsDate) const {
    if (!FromNativePath(photo.arg, photo.path)) {
      photo.refused = u"the path cannot be represented";
      return;
    }
    if (FileStorage().FileExists(photo.path) < 0) {
      photo.refused = u"no such file";
      return;
    }
    std::u16string name;
    cFilenameString(photo.path).FileName(name);
    const size_t dot = name.rfind(u'.');
    photo.stem = dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
    photo.ext = dot == std::u16string::npos || dot == 0 ? std::u16string() : name.substr(dot);
    // The JPEG is opened only when the pattern has date codes, so renaming by counter alone works
    // for any existing file.
    if (!needsDate) return;
    cPhoto loaded;
    if (!cPhoto::HasJpegExtension(photo.path) || loaded.SetFile(photo.path) < 0 || !loaded.IsValid()) {
      photo.refused = u"cannot be read as a JPEG file, so it has no date taken for the pattern";
      return;
    }
    cExifSegmentApp1& segment = loaded.ExifSegment();
    photo.has_date = !DateTakenIsStandIn(segment) && DateTaken(segment, photo.date) >= 0;
    if (!photo.has_date) photo.refused = u"records no date taken, which the pattern needs";
  }

  int Run(std::vector<sPhoto>& photos, const std::u16string& pattern, const std::u16string& search, bool preview) {
    // Every photo is loaded first, so all refusals are known before the engine numbers the items
    // and refused photos take no counter values.
    const bool needsDate = cSearchReplaceAll::HasDatePattern(pattern);
    for (sPhoto& photo : photos) Load(photo, needsDate);

    cRenameItems engine(photos);
    // Without --search the text "*" is searched as plain text, which the usage text describes as
    // replacing the whole stem; case is always matched.
    engine.SetRegex(!search.empty());
    engine.SetMatchCase(true);
    engine.ResetRange();
    const std::u16string searchText = search.empty() ? u"*" : search;
    engine.SetSearchText(searchText);
    // Each time ReplaceAllItems stops with rc::kInvalid on an item, that item is refused with the
    // engine's message and the search resumes at the next one; the loop ends when a pass finishes
    // or the cursor cannot move on.
    for (;;) {
      const i32 r = engine.ReplaceAllItems(pattern);
      if (r != rc::kInvalid || engine.Cursor() < 0) break;
      // The match limit stopped the search in this name: refuse it and go on with the next.
      photos[static_cast<size_t>(engine.Cursor())].refused = engine.ErrorText();
      if (engine.SetCursor(engine.Cursor() + 1) < 0) break;
    }

    cRenamePlan plan;
    // planned[k] is the index in photos of the k-th name added to the plan, so the report loop can
    // pair plan.Items()[k] with its photo.
    std::vector<size_t> planned;
    int status = 0;
    for (size_t i = 0; i < photos.size(); ++i) {
      sPhoto& photo = photos[i];
      if (!photo.refused.empty()) {
        Refuse(photo.arg, photo.refused);
        status = 1;
        continue;
      }
      // A photo the pattern did not match keeps its name and prints nothing.
      if (!photo.renamed) continue;
      const std::u16string name = photo.new_stem + photo.ext;
      std::u16string reason;
      if (!cRenamePlan::IsValidNewName(name, reason)) {
        Refuse(photo.arg, reason);
        status = 1;
        continue;
      }
      // Only the file name part changes; the folder in the path is kept.
      cFilenameString target(photo.path);
      target.SetFileName(name);
      plan.Add(photo.path, target);
      planned.push_back(i);
    }
    // With --preview the plan only checks each item; otherwise it executes the renames and records
    // each item's outcome.
    if (preview)
      plan.Check();
    else
      plan.Execute();
    for (size_t k = 0; k < planned.size(); ++k) {
      const cRenamePlan::sItem& item = plan.Items()[k];
      const sPhoto& photo = photos[planned[k]];
      switch (item.state) {
        // A pending or renamed item prints its line; any reason it still carries goes to stderr
        // without setting the status to 1.
        case cRenamePlan::eState::kPending:  // preview: would be renamed
        case cRenamePlan::eState::kRenamed:
          std::fprintf(out_, "%s\t%s\n", photo.arg.c_str(), ToNativePath(item.to).c_str());
          if (!item.reason.empty()) Refuse(photo.arg, item.reason);
          break;
        // An item whose name would not change prints nothing.
        case cRenamePlan::eState::kUnchanged:
          break;
        case cRenamePlan::eState::kRefused:
        case cRenamePlan::eState::kFailed:
          Refuse(photo.arg, item.reason);
          status = 1;
          break;
      }
    }
    return status;
  }

 private:
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace

int RunRenameCommand(int argc, char** args, std::FILE* out, std::FILE* err) {
  cRenameRun run(out, err);
  std::u16string pattern, search;
  bool havePattern = false, preview = false;
  int i = 0;
  // Options are read up to the first non-option argument or "--"; a later --pattern or --search
  // value replaces an earlier one.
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
    if (a == "--preview") {
      preview = true;
      continue;
    }
    if (a != "--pattern" && a != "--search") {
      if (a.size() > 1 && a[0] == '-') return run.Usage("unknown option " + std::string(a));
      break;
    }
    if (i + 1 >= argc) return run.Usage(std::string(a) + " needs an argument");
    std::u16string& value = a == "--pattern" ? pattern : search;
    if (Utf8ToUtf16(args[++i], value) < 0) return run.Usage("the text is not UTF-8: " + std::string(args[i]));
    // havePattern only records that --pattern appeared, so an empty pattern is still accepted.
    havePattern = havePattern || a == "--pattern";
  }
  if (!havePattern) return run.Usage("--pattern is needed");
  if (i >= argc) return run.Usage("no file given");
  // The regular expression is tried once on a dummy text, so an invalid one becomes a usage error
  // with status 2 before any file is read.
  if (!search.empty()) {
    cSearchReplace probe(search);
    probe.SetRegex(true);
    if (probe.Find(u"x") == rc::kInvalid) return run.Usage(Utf16ToUtf8(probe.ErrorText()));
  }
  std::vector<sPhoto> photos;
  for (; i < argc; ++i) {
    sPhoto photo;
    photo.arg = args[i];
    photos.push_back(std::move(photo));
  }
  // The status is 0 when no photo was refused or failed, otherwise 1.
  return run.Run(photos, pattern, search, preview);
}

int RenameCommand(int argc, char** args) { return RunRenameCommand(argc, args, stdout, stderr); }
