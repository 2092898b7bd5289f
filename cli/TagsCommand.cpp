/*
 * Lists or edits the custom tags kept in each JPEG's document. RunTagsCommand turns the --set and
 * --delete options into an ordered list of sChange, rejecting bad names before any file is opened.
 * cTagsRun::Process then loads each file and either prints its tags or applies every change in
 * order through cPhotoTags. It saves only when some change altered a tag. The same change list is
 * applied to every file, and the exit status is the OR of the per-file results.
 */
#include "cli/TagsCommand.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandPhoto.h"
#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifFile.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "grid/PhotoTags.h"
#include "photos/Photo.h"

GB_MODULE(TagsCommand)

namespace {

constexpr const char* kUsage =
    "usage: glimmerbox-cli tags FILE...\n"
    "       glimmerbox-cli tags --set NAME=VALUE [--set NAME=VALUE ...] [--delete NAME ...] FILE...\n"
    "  Without options, prints each custom tag of each photo as PATH<TAB>NAME<TAB>VALUE.\n"
    "  --set gives the photo the tag NAME with VALUE (added when missing); --delete removes the tag\n"
    "  NAME. Changes are applied in the order given and saved into the JPEG file; a photo whose\n"
    "  tags would no longer fit into its EXIF data is left unchanged.\n";

// One change of the command line, in the order given.
struct sChange {
  // True for --delete, whose value is left empty and unused.
  bool remove = false;
  std::u16string name;
  std::u16string value;
};

class cTagsRun {
 public:
  cTagsRun(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  int Usage(const std::string& problem) const {
    std::fprintf(err_, "glimmerbox-cli tags: %s\n%s", problem.c_str(), kUsage);
    return 2;
  }

  // 0 when the file was listed or changed as asked, 1 (with its message written) otherwise.
  int Process(const char* path, const std::vector<sChange>& changes) {
    cPhoto photo;
    if (LoadCommandPhoto("tags", path, photo, err_) != 0) return 1;
    // cPhotoTags edits the photo's document in memory; nothing reaches the file until
    // SaveCommandPhoto.
    cPhotoTags tags(photo.Document());
    if (changes.empty()) {
      for (const cPhotoTags::sTag& tag : tags.List())
        std::fprintf(out_, "%s\t%s\t%s\n", path, Utf16ToUtf8(tag.name).c_str(), Utf16ToUtf8(tag.value).c_str());
      return 0;
    }
    bool changed = false;
    for (const sChange& change : changes) {
      // A negative result from any change ends this file before the save, so the file keeps its
      // old tags even when earlier changes had succeeded in memory.
      const i32 result = change.remove ? tags.Delete(change.name) : tags.Set(change.name, change.value);
      if (result < 0) return Fail(path, "the tag name cannot be stored");
      changed = changed || result == cPhotoTags::kChanged;
    }
    // As in the grid: a cell set to the text it already holds changes nothing, and nothing is saved.
    if (!changed) return 0;
    photo.SetChanged(true);
    return SaveCommandPhoto("tags", path, photo, err_);
  }

 private:
  int Fail(const char* path, const std::string& reason) const {
    return CommandPhotoFailure("tags", path, reason, err_);
  }

  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace

int RunTagsCommand(int argc, char** args, std::FILE* out, std::FILE* err) {
  cTagsRun run(out, err);
  std::vector<sChange> changes;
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
    // Options end at "--" or at the first argument that is not an option; "-" alone counts as a
    // file.
    if (a != "--set" && a != "--delete") {
      if (a.size() > 1 && a[0] == '-') return run.Usage("unknown option " + std::string(a));
      break;
    }
    if (i + 1 >= argc) return run.Usage(std::string(a) + " needs an argument");
    const std::string_view value = args[++i];
    sChange change;
    change.remove = a == "--delete";
    // --set splits at the first '=', so "Place=a=b" sets Place to "a=b" and "Place=" passes an
    // empty value; --delete uses the whole argument as the name, because substr with npos takes
    // everything.
    const size_t equals = change.remove ? std::string_view::npos : value.find('=');
    if (!change.remove && equals == std::string_view::npos) return run.Usage("--set needs NAME=VALUE");
    if (Utf8ToUtf16(value.substr(0, equals), change.name) < 0 ||
        (!change.remove && Utf8ToUtf16(value.substr(equals + 1), change.value) < 0))
      return run.Usage("the text is not UTF-8: " + std::string(value));
    // The name checks run here, so an unstorable or fixed-column name is a usage error with status
    // 2 before any file is read.
    if (!cPhotoTags::IsStorableName(change.name))
      return run.Usage("a tag name must not be empty, contain \"/\" or \"=\", or begin with \"!\" or \"?\": " +
                       std::string(value.substr(0, equals)));
    if (cPhotoTags::IsFixedColumnName(change.name))
      return run.Usage("\"" + std::string(value.substr(0, equals)) + "\" is a fixed column of the tag grid");
    changes.push_back(std::move(change));
  }
  if (i >= argc) return run.Usage("no file given");
  int status = 0;
  // Every file is processed even after an earlier failure; the status ends as 1 if any file
  // failed.
  for (; i < argc; ++i) status |= run.Process(args[i], changes);
  return status;
}

int TagsCommand(int argc, char** args) { return RunTagsCommand(argc, args, stdout, stderr); }
