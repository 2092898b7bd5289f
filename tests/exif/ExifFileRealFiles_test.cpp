// Real photos loaded completely and saved through the safe save: exiftool reads the same tags from
// the copy, the scan data is byte for byte the same, exiv2 reads the copy without new complaints,
// and a photo document written into the UserComment comes back through exiftool.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/CharString.h"
#include "foundation/NativePath.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& path) { return "'" + path + "'"; }

using testsupport::Internal;

std::vector<std::string> JpegsUnder(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A copy of the fixtures' real photos under `dir`, each in a folder named as its own.
std::string CopyPhotos(const std::string& dir) {
  for (const std::string& path : testsupport::RealPhotos())
    testsupport::CopyFixture(fs::relative(path, testsupport::FixturesDir()).string(),
                             dir + "/" + fs::relative(path, testsupport::FixturesDir()).string());
  return dir;
}

// Tags that change with a rebuilt segment, each for its reason.
const std::set<std::string> kMayChange = {
    "IFD0:ExifOffset",        // where the Exif directory starts
    "IFD0:GPSInfo",           // where the GPS directory starts
    "ExifIFD:InteropOffset",  // where the Interoperability directory starts
    "IFD1:ThumbnailOffset",   // where the thumbnail's bytes start
    "IFD1:StripOffsets",      // where an uncompressed thumbnail's strip starts
    "IFD1:JpgFromRawStart",   // the same pointer under another name
    "IFD0:OffsetSchema",      // none in the test data; would follow a moved maker note
};
const std::set<std::string> kGroups = {"IFD0", "ExifIFD", "GPS", "InteropIFD", "IFD1"};

// exiftool -j over a folder: per file (relative path) the "Group:Tag" values of the compared groups.
std::map<std::string, std::map<std::string, std::string>> ExiftoolTags(const std::string& dir) {
  std::string text;
  testsupport::RunCommand("cd " + Quote(dir) + " && exiftool -j -a -G1 -n -r . 2>/dev/null", &text);
  std::map<std::string, std::map<std::string, std::string>> out;
  std::istringstream in(text);
  std::string line, file;
  while (std::getline(in, line)) {
    if (line.rfind("  \"", 0) != 0) continue;
    const size_t close = line.find("\": ", 3);
    if (close == std::string::npos) continue;
    const std::string key = line.substr(3, close - 3);
    std::string value = line.substr(close + 3);
    if (!value.empty() && value.back() == ',') value.pop_back();
    if (key == "SourceFile") {
      file = value;
      continue;
    }
    const std::string group = key.substr(0, key.find(':'));
    if (kGroups.count(group)) out[file][key] = value;
  }
  return out;
}

// Where the start-of-scan marker is, as exiv2 sees the structure; npos when it sees none.
size_t ScanStart(const std::string& path) {
  std::string text;
  testsupport::RunCommand("exiv2 -pS " + Quote(path) + " 2>/dev/null", &text);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    unsigned address = 0, marker = 0;
    if (std::sscanf(line.c_str(), " %u | 0x%x", &address, &marker) == 2 && marker == 0xffda) return address;
  }
  return std::string::npos;
}

// exiv2's complaints about a file, with the file's name taken out.
std::set<std::string> Exiv2Complaints(const std::string& path) {
  std::string text;
  testsupport::RunCommand("exiv2 -pa " + Quote(path) + " 2>&1 >/dev/null", &text);
  std::set<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    for (size_t at = line.find(path); at != std::string::npos; at = line.find(path)) line.erase(at, path.size());
    out.insert(line);
  }
  return out;
}

// The TIFF header's byte-order mark of the first EXIF segment, empty when there is none.
std::string ByteOrderMark(const std::string& jpeg) {
  const size_t at = jpeg.find(std::string("Exif\0\0", 6));
  return at == std::string::npos ? std::string() : jpeg.substr(at + 6, 2);
}

TEST(ExifFileRealFiles, SavedCopiesReadTheSameInExiftoolAndExiv2) {
  const std::string base = testsupport::MakeTempDir("saved");
  const std::string originals = CopyPhotos(base + "/originals");
  const std::string saved = CopyPhotos(base + "/saved");
  int count = 0;
  for (const std::string& path : JpegsUnder(saved)) {
    SCOPED_TRACE(path);
    const std::string before = testsupport::ReadFile(path);
    cExifFile doc;
    const i32 loaded = doc.Load(Internal(path), 0);
    const i32 result = doc.SaveInPlace();
    if (loaded < 0) {
      // Metadata-only files end with a second start-of-image: not read completely, never rewritten.
      EXPECT_LT(result, 0);
      EXPECT_EQ(testsupport::ReadFile(path), before);
      fs::remove(path);
      fs::remove(originals + path.substr(saved.size()));
      continue;
    }
    ASSERT_EQ(result, 0) << cCharString(doc.LastSaveMessage()).ToUtf8();
    ++count;
    const std::string original_path = originals + path.substr(saved.size());
    const size_t scan_before = ScanStart(original_path);
    const size_t scan_after = ScanStart(path);
    ASSERT_NE(scan_after, std::string::npos);
    // The scan data (an end-of-image marker aside).
    auto scan = [](const std::string& bytes, size_t at) {
      std::string s = bytes.substr(at);
      if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\xFF\xD9") == 0) s.resize(s.size() - 2);
      return s;
    };
    const std::string after = testsupport::ReadFile(path);
    EXPECT_TRUE(scan(before, scan_before) == scan(after, scan_after)) << "the scan data is the same";
    EXPECT_EQ(after.substr(after.size() - 16), before.substr(before.size() - 16)) << "the end stays as it was";
    const std::set<std::string> old_complaints = Exiv2Complaints(original_path);
    for (const std::string& c : Exiv2Complaints(path)) EXPECT_TRUE(old_complaints.count(c)) << "exiv2: " << c;
    // The byte order stays; a second save without changes gives the same bytes again.
    EXPECT_EQ(ByteOrderMark(after), ByteOrderMark(before).empty() ? "II" : ByteOrderMark(before));
    cExifFile again;
    ASSERT_EQ(again.Load(Internal(path), 0), 0);
    ASSERT_EQ(again.SaveInPlace(), 0);
    EXPECT_TRUE(testsupport::ReadFile(path) == after) << "the second save differs";
  }
  EXPECT_GE(count, 29);
  const auto expected = ExiftoolTags(originals);
  const auto got = ExiftoolTags(saved);
  EXPECT_GE(got.size(), expected.size());
  for (const auto& [file, tags] : expected) {
    SCOPED_TRACE(file);
    const auto it = got.find(file);
    ASSERT_NE(it, got.end());
    for (const auto& [key, value] : tags) {
      if (kMayChange.count(key)) continue;
      const auto t = it->second.find(key);
      if (t == it->second.end()) {
        ADD_FAILURE() << key << " is lost";
        continue;
      }
      EXPECT_EQ(t->second, value) << key;
    }
    for (const auto& [key, value] : it->second) EXPECT_TRUE(tags.count(key)) << key << " is new";
  }
  // A photo without EXIF data gains exactly the skeleton: IFD0 -> Exif directory -> UserComment.
  for (const auto& [file, tags] : got) {
    if (expected.count(file)) continue;
    EXPECT_TRUE(tags.count("ExifIFD:UserComment")) << file;
    for (const auto& [key, value] : tags)
      EXPECT_TRUE(key == "IFD0:ExifOffset" || key == "ExifIFD:UserComment") << file << " " << key;
  }
}

TEST(ExifFileRealFiles, PhotoDocumentInTheUserCommentReadsBackInExiftool) {
  const std::string dir = testsupport::MakeTempDir("comment");
  for (const char* name : {"Canon.jpg", "landscape_3.jpg", "no_exif.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + fs::path(name).filename().string();
    fs::copy_file(testsupport::FixturesDir() + "/jpeg/" + name, path);
    cExifFile doc;
    ASSERT_EQ(doc.Load(Internal(path), 0), 0);
    const std::string text =
        "<Glimmerbox><grid><Place>Zürich &amp; Bern</Place></grid><narrative>Day one</narrative></Glimmerbox>";
    float share = 0;
    ASSERT_EQ(SetUserCommentText(*doc.FindApp1(), text.c_str(), share), 0);
    EXPECT_GT(share, 0);
    ASSERT_EQ(doc.SaveInPlace(), 0);
    std::string out;
    testsupport::RunCommand("exiftool -b -ExifIFD:UserComment " + Quote(path), &out);
    EXPECT_EQ(out, text);
    std::string dump;
    testsupport::RunCommand("exiftool -v3 " + Quote(path) + " | grep -A2 'UserComment ='", &dump);
    EXPECT_NE(dump.find("41 53 43 49 49 00 00 00 3c 47"), std::string::npos) << "the ASCII code: " << dump;
  }
}

}  // namespace
