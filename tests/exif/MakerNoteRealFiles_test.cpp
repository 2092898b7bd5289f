// Real photos through the edit a save makes (a photo document of about 2 KB in the UserComment and a
// GPS position): exiftool reads the same maker notes, the same other segments and the same
// thumbnail from the result, and warns about nothing new. Every file saved twice is byte-identical
// after the second save, and keeps its byte order.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "exif/ExifIfd.h"
#include "exif/ExifIfdFactory.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/JpegBuilder.h"
#include "support/TestSupport.h"

namespace {

using namespace jpegtest;

namespace fs = std::filesystem;

std::string Quote(const std::string& path) { return "'" + path + "'"; }

// The maker note read from the file (an out-of-line block), or nullptr.
const cExifIfd* MakerNote(const cExifBase& doc) {
  const cExifSegmentApp1* app1 = App1(doc);
  if (app1 == nullptr) return nullptr;
  const auto* note = dynamic_cast<const cExifIfd*>(FindOrNull(*app1, exifkind::Entry(0x927C)));
  return note != nullptr && note->ValueSize() > 4 ? note : nullptr;
}

// The TIFF header's byte-order mark of the first EXIF segment in a file.
std::string ByteOrderMark(const std::string& jpeg) {
  const size_t at = jpeg.find(std::string("Exif\0\0", 6));
  return at == std::string::npos ? std::string() : jpeg.substr(at + 6, 2);
}

// Inserts an entry (the directory takes it) and answers it, so its value is set in the file's order.
cExifBase* Put(cExifBase& directory, cExifBase* entry) {
  EXPECT_EQ(directory.InsertSorted(entry), 0);
  return entry;
}

// What a save of a photo does to its EXIF data: the photo document in the UserComment (next to
// the maker note), a GPS position (a new GPS sub-directory in IFD0 when there is none).
void EditLikeASave(cExifBase& doc, cExifBase& exif_directory) {
  std::string markup = "<Glimmerbox><grid><Place>Lake shore</Place></grid><narrative>";
  while (markup.size() < 2000) markup += "A long walk along the lake, with the mountains in the clouds. ";
  markup += "</narrative></Glimmerbox>";
  cExifBase* comment = FindOrNull(exif_directory, exifkind::Entry(0x9286));
  if (comment == nullptr) comment = Put(exif_directory, NewEntry(eEntryKind::kComment, 0x9286));
  ASSERT_EQ(comment->SetText(markup.c_str()), 0);

  cExifSegmentApp1* app1 = App1(doc);
  cExifBase* gps = FindOrNull(*app1, exifkind::Entry(0x8825));
  cExifBase* gps_directory = nullptr;
  if (gps == nullptr) {
    cExifBase* ifd0 = nullptr;
    ASSERT_EQ(app1->Child(0, ifd0), 0);
    gps = Put(*ifd0, new cExifIfdNestedGps());
    gps_directory = new cExifIfdLocalGroup();
    ASSERT_EQ(gps->Append(gps_directory), 0);
  } else {
    ASSERT_EQ(gps->Child(0, gps_directory), 0);
  }
  Put(*gps_directory, NewEntry(ChooseGpsEntryKind(0, 1, 4), 0));
  ASSERT_EQ(Put(*gps_directory, NewEntry(ChooseGpsEntryKind(1, 2, 2), 1))->SetText("N"), 0);
  ASSERT_EQ(Put(*gps_directory, NewEntry(ChooseGpsEntryKind(2, 5, 3), 2))->SetDouble(47.5), 0);
  ASSERT_EQ(Put(*gps_directory, NewEntry(ChooseGpsEntryKind(3, 2, 2), 3))->SetText("E"), 0);
  ASSERT_EQ(Put(*gps_directory, NewEntry(ChooseGpsEntryKind(4, 5, 3), 4))->SetDouble(8.25), 0);
}

// exiftool -j -a -G1 -n of a file: per "Group:Tag" key its value lines (a list value spans
// several lines), in the order met.
std::map<std::string, std::vector<std::string>> ExiftoolTags(const std::string& path) {
  std::string text;
  testsupport::RunCommand("exiftool -j -a -G1 -n " + Quote(path) + " 2>/dev/null", &text);
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(text);
  std::string line, key;
  while (std::getline(in, line)) {
    if (line.rfind("  \"", 0) == 0) {
      const size_t close = line.find("\":", 3);
      if (close == std::string::npos) continue;
      key = line.substr(3, close - 3);
      out[key].push_back(line.substr(close + 2));
    } else if (!key.empty() && line != "}]") {
      out[key].back() += line;
    }
  }
  return out;
}

// The groups an edit of the UserComment and the GPS position may change, or that describe the
// file rather than its contents. IFD0, IFD1, ExifIFD and InteropIFD are compared tag by tag by
// ExifRealFiles; here only the thumbnail counts of them (below).
const std::set<std::string> kNotCompared = {"SourceFile", "ExifTool", "System", "File",    "Composite",
                                            "GPS",        "IFD0",     "IFD1",   "ExifIFD", "InteropIFD"};

std::string GroupOf(const std::string& key) {
  const size_t colon = key.find(':');
  return colon == std::string::npos ? key : key.substr(0, colon);
}

std::string Thumbnail(const std::string& path) {
  std::string bytes;
  testsupport::RunCommand("exiftool -b -ThumbnailImage " + Quote(path) + " 2>/dev/null", &bytes);
  return bytes;
}

TEST(MakerNoteRealFiles, MakerNotesAndEverythingElseSurviveAnEdit) {
  const std::string out_dir = testsupport::MakeTempDir("makernote");
  int edited = 0;
  for (const std::string& path : testsupport::RealPhotos()) {
    const std::string original = testsupport::ReadFile(path);
    jpegtest::ReadResult r = jpegtest::Read(original);
    const cExifIfd* note = MakerNote(*r.doc);
    if (note == nullptr) continue;
    SCOPED_TRACE(path);
    const u32 note_offset = note->FieldAsRead();
    const std::vector<u8> note_bytes(note->RawBytes().begin(), note->RawBytes().end());
    EditLikeASave(*r.doc, *note->Parent());
    if (HasFatalFailure()) return;
    i32 code = 0;
    const std::string written = jpegtest::Write(*r.doc, &code);
    ASSERT_EQ(code, 0);
    const std::string copy = out_dir + "/" + std::to_string(edited++) + ".jpg";
    testsupport::WriteFile(copy, written);

    // Our own reading: the block is where it was, unchanged, in a file of the same byte order.
    EXPECT_EQ(ByteOrderMark(written), ByteOrderMark(original));
    jpegtest::ReadResult again = jpegtest::Read(written);
    const cExifIfd* kept = MakerNote(*again.doc);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->FieldAsRead(), note_offset);
    EXPECT_TRUE(std::equal(note_bytes.begin(), note_bytes.end(), kept->RawBytes().begin(), kept->RawBytes().end()));
    EXPECT_TRUE(jpegtest::Write(*again.doc) == written) << "saved again without changes";

    // exiftool's reading: the same maker-note groups (and other segments), the same thumbnail, no new
    // warning. A warning the original already has (such as "Possibly incorrect maker notes
    // offsets") may stay.
    const auto before = ExiftoolTags(path);
    const auto after = ExiftoolTags(copy);
    const auto warnings = [](const std::map<std::string, std::vector<std::string>>& tags) {
      const auto it = tags.find("ExifTool:Warning");
      return it == tags.end() ? std::set<std::string>() : std::set<std::string>(it->second.begin(), it->second.end());
    };
    const std::set<std::string> old_warnings = warnings(before);
    const std::set<std::string> new_warnings = warnings(after);
    for (const std::string& w : new_warnings) EXPECT_TRUE(old_warnings.count(w)) << "new warning " << w;
    // exiftool reads a maker note it already calls wrongly based from wherever its offsets point:
    // with the same warning in both, such a maker note counts as unchanged.
    bool misbased = false;
    for (const std::string& w : old_warnings)
      misbased =
          misbased || (w.find("Possibly incorrect maker notes offsets") != std::string::npos && new_warnings.count(w));
    std::set<std::string> groups;
    int differing = 0;
    for (const auto& [key, values] : before) {
      if (kNotCompared.count(GroupOf(key))) continue;
      groups.insert(GroupOf(key));
      const auto it = after.find(key);
      if (it == after.end()) {
        ADD_FAILURE() << key << " is lost";
        continue;
      }
      if (it->second == values) continue;
      ++differing;
      if (!misbased) ADD_FAILURE() << key << ": " << values.front() << " became " << it->second.front();
    }
    for (const auto& [key, values] : after) {
      if (!kNotCompared.count(GroupOf(key))) {
        EXPECT_TRUE(before.count(key)) << key << " is new";
      }
    }
    // A "thumbnail" of 4 bytes or fewer fits in its record and is the entry kind's business.
    const std::string thumbnail = Thumbnail(path);
    if (thumbnail.size() > 4) {
      EXPECT_TRUE(Thumbnail(copy) == thumbnail) << "thumbnail";
    }
    // The edit itself arrived.
    ASSERT_TRUE(after.count("GPS:GPSLatitude"));
    EXPECT_EQ(after.at("GPS:GPSLatitude").front(), " 47.5,");
    EXPECT_NE(after.at("ExifIFD:UserComment").front().find("<Glimmerbox><grid>"), std::string::npos);
    std::string seen;
    for (const std::string& g : groups) seen += g + " ";
    std::printf("[ maker note ] %s: offset %u, %zu bytes; compared %s%s\n", fs::path(path).filename().c_str(),
                note_offset, note_bytes.size(), seen.c_str(),
                differing > 0 ? (std::to_string(differing) + " tags differ under the offsets warning").c_str() : "");
  }
  EXPECT_GE(edited, 15) << "the test data holds maker notes of many makes";
}

TEST(MakerNoteRealFiles, EveryFileSavedTwiceIsByteIdenticalAndKeepsItsByteOrder) {
  int saved = 0;
  for (const std::string& path : testsupport::RealPhotos()) {
    SCOPED_TRACE(path);
    const std::string original = testsupport::ReadFile(path);
    jpegtest::ReadResult r = jpegtest::Read(original);
    if (App1(*r.doc) == nullptr) continue;
    i32 code = 0;
    const std::string first = jpegtest::Write(*r.doc, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ByteOrderMark(first), ByteOrderMark(original));
    // A metadata-only file (EXIF, then no scan) reads with a failure, and so does its rewrite.
    jpegtest::ReadResult again = jpegtest::Read(first);
    ASSERT_EQ(again.code >= 0, r.code >= 0);
    const std::string second = jpegtest::Write(*again.doc, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(second == first) << "the second save differs";
    ++saved;
  }
  EXPECT_GE(saved, 30);
}

}  // namespace
