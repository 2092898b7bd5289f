/*
 * Runs the "album" command: for each file named, it either lists an album's contents as
 * tab-separated lines or packs the album into a bundle beside it. RunAlbumCommand reads the
 * options, turns each path into its internal full path, then picks by the file's name: Pack when
 * --pack was given, ListBundle for a bundle, ListAlbumFile for an album. ListBundle extracts into
 * a new temporary folder and lists each album found there through ListAlbumFile, passing the
 * temporary folder and the bundle's folder so that List rewrites the paths through Shown. Statuses
 * are OR-ed, so one failing file gives exit status 1 while the remaining files are still handled.
 */
#include "cli/AlbumCommand.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "album/Album.h"
#include "album/AlbumBundle.h"
#include "album/AlbumQuest.h"
#include "devices/DeviceFileStorageBase.h"
#include "devices/posix/DeviceZipFile.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupFile.h"
#include "quest/AdventureQuest.h"

GB_MODULE(AlbumCommand)

namespace {

// Written to `out` for --help, and to `err` after the message of a usage error.
constexpr const char* kUsage =
    "usage: glimmerbox-cli album FILE.glmr|FILE.glmz...\n"
    "  Lists each album as loading reads it, one line per item:\n"
    "    photo<TAB>path<TAB>selected<TAB>hidden[<TAB>missing]\n"
    "    column<TAB>name\n"
    "    overlay<TAB>type<TAB>path\n"
    "    task<TAB>title<TAB>points<TAB>found\n"
    "  A bundle is looked into in a temporary folder, removed afterwards; its paths are shown as\n"
    "  loading the bundle would place them. Exit status 1 when a file is not an album.\n"
    "usage: glimmerbox-cli album --pack FILE.glmr...\n"
    "  Packs each album with its photos, tracks and quest pictures into FILE.glmz beside it, as\n"
    "  \"Save Project Bundle\" does without a maximum size (reducing photos needs the window's\n"
    "  picture decoder). The originals are never written; an older bundle is replaced only by a\n"
    "  complete one. Prints one line per bundle:\n"
    "    bundle<TAB>path<TAB>photos<TAB>missing\n";

// The bundle's path is the album's path with its extension replaced, so "Trip.glmr" packs into
// "Trip.glmz" in the same folder.
int Pack(const char* shown, const std::u16string& album, cAlbumQuest* quest, std::FILE* out, std::FILE* err) {
  cFilenameString bundle(album);
  (void)bundle.SetExtension(album::kBundleExtension);
  sBundleSave saved;
  // Each archive is opened through the lambda as a cDeviceZipFile; the counts of packed and
  // missing photos come back in `saved`.
  const i32 result = SaveProjectBundle(
      album, bundle, 0, 0, [](const std::u16string& a) { return std::make_unique<cDeviceZipFile>(a); }, quest, saved);
  // A negative result picks one of three messages: kNotAlbum, kNotFound, and any other failure
  // reported as a bundle that could not be written.
  if (result < 0) {
    std::fprintf(err, "glimmerbox-cli album: %s: %s\n", shown,
                 result == album::kNotAlbum ? "not an album (its root element is not Glimmerbox)"
                 : result == rc::kNotFound  ? "no such file"
                                            : "the bundle could not be written (see the log); an older one is kept");
    return 1;
  }
  std::fprintf(out, "bundle\t%s\t%d\t%d\n", ToNativePath(bundle).c_str(), saved.photos, saved.missing);
  return 0;
}

// Free text becomes one field: tab, CR and LF are each replaced by a space, so a column named
// "a<TAB>b" prints as "a b" and cannot add a field or a line. Paths are printed through
// ToNativePath instead.
std::string Field(const std::u16string& text) {
  std::string out = Utf16ToUtf8(text);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

// A path of the temporary folder, shown where loading the bundle puts it.
std::u16string Shown(const std::u16string& path, const std::u16string& from, const std::u16string& to) {
  // Only a true prefix is swapped: with `from` "/tmp/x/" and `to` "/p/", the path "/tmp/x/a.jpg"
  // becomes "/p/a.jpg". An empty `from`, as a plain album listing passes, leaves every path
  // unchanged.
  if (!from.empty() && path.size() >= from.size() && path.compare(0, from.size(), from) == 0)
    return to + path.substr(from.size());
  return path;
}

// Lines come in a fixed order: all photos, then grid columns, then overlays, then quest tasks when
// a quest is given.
void List(const std::u16string& albumPath, const std::u16string& from, const std::u16string& to, cAlbumQuest* quest,
          cMarkupTag& root, std::FILE* out) {
  for (const sAlbumPhoto& photo : AlbumPhotoEntries(root, albumPath)) {
    // Existence is checked on the path as it actually is (inside the temporary folder for a
    // bundle), not on the rewritten path that is printed.
    const bool missing = FileStorage().FileExists(photo.path) < 0;
    std::fprintf(out, "photo\t%s\t%d\t%d%s\n", ToNativePath(Shown(photo.path, from, to)).c_str(),
                 photo.selected ? 1 : 0, photo.hidden ? 1 : 0, missing ? "\tmissing" : "");
  }
  for (const std::u16string& column : AlbumGridColumns(root)) std::fprintf(out, "column\t%s\n", Field(column).c_str());
  for (const sAlbumOverlay& overlay : AlbumOverlays(root, albumPath))
    std::fprintf(out, "overlay\t%s\t%s\n", Field(overlay.type).c_str(),
                 ToNativePath(Shown(overlay.path, from, to)).c_str());
  if (quest != nullptr)
    for (const cAlbumQuest::sTask& task : quest->ListTasks(root))
      std::fprintf(out, "task\t%s\t%d\t%d\n", Field(task.title).c_str(), task.points, task.found ? 1 : 0);
}

// 0, or 1 with the reason written.
int ListAlbumFile(const char* shown, const std::u16string& albumPath, const std::u16string& from,
                  const std::u16string& to, cAlbumQuest* quest, std::FILE* out, std::FILE* err) {
  cMarkupFile document;
  const i32 read = ReadAlbumDocument(albumPath, document);
  // kNotFound is reported as a missing file; every other negative result is reported as a document
  // that is not an album.
  if (read < 0) {
    std::fprintf(err, "glimmerbox-cli album: %s: %s\n", shown,
                 read == rc::kNotFound ? "no such file" : "not an album (its root element is not Glimmerbox)");
    return 1;
  }
  // TopElement is reached only after a successful read.
  List(albumPath, from, to, quest, *document.TopElement(), out);
  return 0;
}

int ListBundle(const char* shown, const std::u16string& bundle, cAlbumQuest* quest, std::FILE* out, std::FILE* err) {
  // TMPDIR is used only when it is set and not empty; otherwise "/tmp".
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/glimmerbox-album-XXXXXX";
  // mkdtemp replaces the trailing XXXXXX in `pattern` itself, so `pattern` then names the created
  // folder, and the final cleanup removes exactly that folder.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(err, "glimmerbox-cli album: %s: no temporary folder to look into it: %s\n", shown,
                 std::strerror(errno));
    return 1;
  }
  std::u16string folder;
  // Stays 1 when the folder's path cannot be converted, so the bundle is then counted as failed.
  int status = 1;
  // The trailing "/" makes `folder` end in a separator.
  if (FromNativePath(pattern + "/", folder)) {
    int refused = 0;
    const i32 extracted = ExtractBundle(
        bundle, folder, [](const std::u16string& a) { return std::make_unique<cDeviceZipFile>(a); }, refused);
    if (refused > 0) std::fprintf(err, "glimmerbox-cli album: %s: %d entries refused (see the log)\n", shown, refused);
    const std::vector<std::u16string> albums = AlbumsInFolder(folder);
    // kEntriesRefused counts as a partial success: the albums that were extracted are still
    // listed, and the refused count was already reported above.
    if (extracted < 0 && extracted != cDeviceZipFileBase::kEntriesRefused) {
      std::fprintf(err, "glimmerbox-cli album: %s: not a readable bundle (not a zip archive)\n", shown);
    } else if (albums.empty()) {
      std::fprintf(err, "glimmerbox-cli album: %s: not an album: the bundle holds no album file\n", shown);
    } else {
      // Reset to 0 only here, so the bundle succeeds only when at least one album is found and
      // every album listed reads.
      status = 0;
      for (const std::u16string& album : albums)
        status |= ListAlbumFile(shown, album, folder, BundleFolder(bundle), quest, out, err);
    }
  }
  // The error_code form does not throw, so a failed cleanup neither stops the command nor changes
  // its status; cleanup runs whenever mkdtemp succeeded.
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return status;
}

}  // namespace

// The options may stand anywhere. --help anywhere answers at once with status 0, and --pack
// applies to every file named. A lone "-" is taken as a file name because only a dash followed by
// more characters counts as an option.
int RunAlbumCommand(int argc, char** args, std::FILE* out, std::FILE* err, cAlbumQuest* quest) {
  std::vector<const char*> files;
  bool pack = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(args[i], "--help") == 0 || std::strcmp(args[i], "-h") == 0) {
      std::fputs(kUsage, out);
      return 0;
    }
    if (std::strcmp(args[i], "--pack") == 0) {
      pack = true;
      continue;
    }
    if (args[i][0] == '-' && args[i][1] != '\0') {
      std::fprintf(err, "glimmerbox-cli album: unknown option '%s'\n%s", args[i], kUsage);
      return 2;
    }
    files.push_back(args[i]);
  }
  if (files.empty()) {
    std::fprintf(err, "glimmerbox-cli album: no file named\n%s", kUsage);
    return 2;
  }
  int status = 0;
  for (const char* path : files) {
    std::u16string internal;
    if (!FromNativePath(path, internal)) {
      std::fprintf(err, "glimmerbox-cli album: %s: the path cannot be represented\n", path);
      status = 1;
      continue;
    }
    // Made a full path before the name checks, so that relative names from the command line are
    // handled the same way as absolute ones.
    internal = FileStorage().FullPath(internal);
    if (pack) {
      // Packing accepts only albums; a bundle named with --pack is refused.
      if (!IsAlbumPath(internal)) {
        std::fprintf(err, "glimmerbox-cli album: %s: not an album (the name does not end in .glmr)\n", path);
        status = 1;
        continue;
      }
      status |= Pack(path, internal, quest, out, err);
    } else if (IsBundlePath(internal)) {
      status |= ListBundle(path, internal, quest, out, err);
    } else if (IsAlbumPath(internal)) {
      status |= ListAlbumFile(path, internal, {}, {}, quest, out, err);
    } else {
      std::fprintf(err, "glimmerbox-cli album: %s: not an album (the name does not end in .glmr or .glmz)\n", path);
      status = 1;
    }
  }
  return status;
}

// The quest and its album part live for the whole call, so the task lines are included in the
// listing.
int AlbumCommand(int argc, char** args) {
  cAdventureQuest quest;
  cAlbumQuestPart part(quest);
  return RunAlbumCommand(argc, args, stdout, stderr, &part);
}
