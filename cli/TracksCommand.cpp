/*
 * Parses the arguments after "tracks", then handles each named file in turn. It converts the
 * native path to the internal form, resolves it through FileStorage(), reads it with
 * ReadOverlayFile (handing Unpack for archives), and prints one tab-separated line per item
 * through List. With --kml, the one document read is then written through cKmlWriter. All usage
 * errors are found before any file is touched and answer 2. A file that fails gets one stderr line
 * and sets the status to 1, while the remaining files are still processed.
 */
#include "cli/TracksCommand.h"

#include <cstring>
#include <string>
#include <vector>

#include "devices/DeviceFileStorageBase.h"
#include "devices/posix/DeviceZipFile.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "maps/KmlWriter.h"
#include "maps/OverlayFiles.h"

GB_MODULE(TracksCommand)

namespace {

// Printed to `out` on --help, and to `err` after every usage error.
constexpr const char* kUsage =
    "usage: glimmerbox-cli tracks FILE...\n"
    "       glimmerbox-cli tracks --kml OUT.kml FILE\n"
    "  Reads track and map overlay files (.kml, .kmz, .gpx, .okm) as the map does and prints, per\n"
    "  file, in the file's order:\n"
    "    track<TAB>NAME<TAB>POINTS<TAB>FIRST TIME<TAB>LAST TIME\n"
    "    mark<TAB>LATITUDE<TAB>LONGITUDE<TAB>TITLE\n"
    "    overlay<TAB>NORTH<TAB>SOUTH<TAB>EAST<TAB>WEST<TAB>IMAGE\n"
    "  Times are UTC (YYYY-MM-DDTHH:MM:SSZ); '-' stands for a missing time or name. A KMZ archive is\n"
    "  unpacked into the data folder's GpsTracks folder first.\n"
    "  --kml writes the one file read as a KML file, as the program saves a map overlay.\n";

std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text); }

// Tabs and line ends would break the listing's columns.
std::string Field(const std::u16string& text) {
  if (text.empty()) return "-";
  std::string out = Utf8(text);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

// The point's time as UTC text. When UtcWhenText gives nothing, the column shows "-", as the usage
// text promises.
std::string When(const cCoordinate& point) {
  const std::u16string text = UtcWhenText(point.Time());
  return text.empty() ? std::string("-") : Utf8(text);
}

// Handed to ReadOverlayFile as its unpack callback: extracts every entry of `archive` into
// `folder` and answers ExtractAllTo's result.
i32 Unpack(const std::u16string& archive, const std::u16string& folder) {
  cDeviceZipFile zip(archive);
  return zip.ExtractAllTo(folder);
}

// One line per item, in the document's order. A mark whose position is not valid prints "-" for
// both coordinates. An image overlay's file is printed as a native path directly, without Field's
// tab replacement.
void List(const cOverlayDocument& document, std::FILE* out) {
  for (const sOverlayItem& item : document.Items()) {
    switch (item.kind) {
      case sOverlayItem::eKind::kTrack:
        // A track shows its point count and the times of its first and last point.
        std::fprintf(out, "track\t%s\t%zu\t%s\t%s\n", Field(item.name).c_str(), item.points.size(),
                     When(item.points.front()).c_str(), When(item.points.back()).c_str());
        break;
      case sOverlayItem::eKind::kMark:
        if (item.position.IsValid())
          std::fprintf(out, "mark\t%.9f\t%.9f\t%s\n", item.position.LatitudeDegrees(), item.position.LongitudeDegrees(),
                       Field(item.title).c_str());
        else
          std::fprintf(out, "mark\t-\t-\t%s\n", Field(item.title).c_str());
        break;
      case sOverlayItem::eKind::kImage:
        std::fprintf(out, "overlay\t%.9f\t%.9f\t%.9f\t%.9f\t%s\n", item.north, item.south, item.east, item.west,
                     ToNativePath(item.image_file).c_str());
        break;
    }
  }
}

}  // namespace

int RunTracksCommand(int argc, char** args, std::FILE* out, std::FILE* err) {
  std::vector<const char*> files;
  const char* kml = nullptr;
  for (int i = 0; i < argc; ++i) {
    // Help is honoured wherever it appears, unless an earlier argument already caused a usage
    // error; it prints to `out`, answers 0 and reads nothing.
    if (std::strcmp(args[i], "--help") == 0 || std::strcmp(args[i], "-h") == 0) {
      std::fputs(kUsage, out);
      return 0;
    }
    if (std::strcmp(args[i], "--kml") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(err, "glimmerbox-cli tracks: --kml needs the name of the file to write\n%s", kUsage);
        return 2;
      }
      // The value is consumed so the output name is not also taken as a file to read. A second
      // --kml replaces the first.
      kml = args[++i];
      continue;
    }
    // A lone "-" is not treated as an option and is kept as a file name.
    if (args[i][0] == '-' && args[i][1] != '\0') {
      std::fprintf(err, "glimmerbox-cli tracks: unknown option '%s'\n%s", args[i], kUsage);
      return 2;
    }
    files.push_back(args[i]);
  }
  if (files.empty()) {
    std::fprintf(err, "glimmerbox-cli tracks: no file named\n%s", kUsage);
    return 2;
  }
  // Writing needs exactly one document, so naming two files with --kml is refused before either is
  // read.
  if (kml != nullptr && files.size() != 1) {
    std::fprintf(err, "glimmerbox-cli tracks: --kml writes one file: name exactly one to read\n%s", kUsage);
    return 2;
  }
  int status = 0;
  for (const char* path : files) {
    std::u16string internal;
    // A name that cannot be converted fails only this file; the loop goes on with the next.
    if (!FromNativePath(path, internal)) {
      std::fprintf(err, "%s: the path cannot be represented\n", path);
      status = 1;
      continue;
    }
    internal = FileStorage().FullPath(internal);
    cOverlayDocument document;
    if (ReadOverlayFile(internal, document, &Unpack) < 0) {
      // The document's Problem text gives the reason when ReadOverlayFile left one.
      std::fprintf(err, "%s: cannot be read: %s\n", path,
                   document.Problem().empty() ? "unknown reason" : Utf8(document.Problem()).c_str());
      status = 1;
      continue;
    }
    // The listing is printed before the write, so it still appears when the KML file cannot be
    // written.
    List(document, out);
    if (kml != nullptr) {
      std::u16string target;
      // Ends the run at once with 1. Since --kml allows only one file, no other file is skipped by
      // returning here.
      if (!FromNativePath(kml, target)) {
        std::fprintf(err, "%s: the path cannot be represented\n", kml);
        return 1;
      }
      if (cKmlWriter().Write(document, FileStorage().FullPath(target)) < 0) {
        std::fprintf(err, "%s: cannot be written (an older file of that name is left as it was)\n", kml);
        status = 1;
      }
    }
  }
  return status;
}

int TracksCommand(int argc, char** args) { return RunTracksCommand(argc, args, stdout, stderr); }
