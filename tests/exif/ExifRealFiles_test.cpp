// Real photos and known-bad files: every photo reads completely, its segments and directories match
// what exiv2 and exiftool see, and writing it back keeps every segment but APP1 and the scan data
// byte for byte. Broken files end with a failure code, never a crash or a hang.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "exif/ExifIfdNested.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/JpegBuilder.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Metadata-only files: after the EXIF segment comes a second start-of-image and no scan, which
// ends the stream with a failure (everything there is has been read by then).
bool IsMetadataOnly(const std::string& path) { return fs::path(path).parent_path().filename() == "metadata-only"; }

std::string Quote(const std::string& path) { return "'" + path + "'"; }

cExifSegment* SegmentAt(const cExifBase& doc, int i) {
  cExifBase* s = nullptr;
  doc.Child(i, s);
  return static_cast<cExifSegment*>(s);
}

// "address marker length" per segment up to the scan, as exiv2 prints the structure.
std::string Exiv2Structure(const std::string& path) {
  std::string text;
  testsupport::RunCommand("exiv2 -pS " + Quote(path) + " 2>/dev/null", &text);
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    unsigned address = 0, marker = 0, length = 0;
    char name[16] = {};
    const int n = std::sscanf(line.c_str(), " %u | 0x%x %15s | %u", &address, &marker, name, &length);
    if (n < 2 || marker == 0xffd8) continue;
    if (marker == 0xffd9) break;
    out += std::to_string(address) + " " + std::to_string(marker & 0xFF) + " " +
           (n == 4 ? std::to_string(length) : "-") + "\n";
    if ((marker & 0xFF) == 0xDA) break;
  }
  return out;
}

std::string OurStructure(const cExifBase& doc) {
  std::string out;
  for (int i = 0; i < doc.ChildCount(); ++i) {
    const cExifSegment* s = SegmentAt(doc, i);
    const bool sos = s->Marker() == 0xDA;
    out += std::to_string(s->FilePosition()) + " " + std::to_string(s->Marker()) + " " +
           (sos ? std::string("-") : std::to_string(s->Size() + 2)) + "\n";
  }
  return out;
}

// The standard directories as exiftool names them, in pre-order, with their entry counts.
void OurDirectories(const cExifBase& node, const std::string& name, std::string& out) {
  if (node.KindId() == exifkind::kDirectory) out += name + " " + std::to_string(node.ChildCount()) + "\n";
  for (int i = 0; i < node.ChildCount(); ++i) {
    cExifBase* c = nullptr;
    node.Child(i, c);
    std::string child_name = name;
    if (node.KindId() == exifkind::kApp1)
      child_name = "IFD" + std::to_string(i);
    else if (c->KindId() == exifkind::Entry(0x8769))
      child_name = "ExifIFD";
    else if (c->KindId() == exifkind::Entry(0xA005))
      child_name = "InteropIFD";
    else if (c->KindId() == exifkind::Entry(0x8825))
      child_name = "GPS";
    OurDirectories(*c, child_name, out);
  }
}

// exiftool -v1 over the files in one run: per file, the standard directories with entry counts.
std::map<std::string, std::string> ExiftoolDirectories(const std::vector<std::string>& files) {
  std::string command = "exiftool -v1";
  for (const std::string& f : files) command += " " + Quote(f);
  std::string text;
  testsupport::RunCommand(command + " 2>/dev/null", &text);
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string line, file;
  while (std::getline(in, line)) {
    if (line.rfind("======== ", 0) == 0) {
      file = fs::path(line.substr(9)).lexically_normal().string();
      out[file];
      continue;
    }
    const size_t open = line.find("+ [");
    const size_t with = line.find(" directory with ");
    if (open == std::string::npos || with == std::string::npos) continue;
    const std::string name = line.substr(open + 3, with - open - 3);
    static const std::set<std::string> kStandard = {"IFD0", "IFD1", "ExifIFD", "InteropIFD", "GPS"};
    if (!kStandard.count(name)) continue;
    out[file] += name + " " + std::to_string(std::atoi(line.c_str() + with + 16)) + "\n";
  }
  return out;
}

TEST(ExifRealFiles, EveryPhotoReadsAndMatchesExiv2AndExiftool) {
  const auto files = testsupport::RealPhotos();
  ASSERT_GE(files.size(), 31u);
  const auto exiftool = ExiftoolDirectories(files);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const std::string bytes = testsupport::ReadFile(path);
    jpegtest::ReadResult r = jpegtest::Read(bytes);
    EXPECT_EQ(r.code >= 0, !IsMetadataOnly(path)) << std::hex << r.code;
    EXPECT_EQ(OurStructure(*r.doc), Exiv2Structure(path));
    std::string dirs;
    OurDirectories(*r.doc, "", dirs);
    const auto it = exiftool.find(fs::path(path).lexically_normal().string());
    ASSERT_NE(it, exiftool.end());
    EXPECT_EQ(dirs, it->second);
  }
}

TEST(ExifRealFiles, WritingBackKeepsEverySegmentButApp1AndTheScanData) {
  for (const std::string& path : testsupport::RealPhotos()) {
    if (IsMetadataOnly(path)) continue;
    SCOPED_TRACE(path);
    const std::string original = testsupport::ReadFile(path);
    jpegtest::ReadResult r = jpegtest::Read(original);
    std::vector<i32> positions;  // writing records the new positions in the nodes
    for (int i = 0; i < r.doc->ChildCount(); ++i) positions.push_back(SegmentAt(*r.doc, i)->FilePosition());
    i32 code = 0;
    const std::string written = jpegtest::Write(*r.doc, &code);
    ASSERT_EQ(code, 0);
    jpegtest::ReadResult again = jpegtest::Read(written);
    ASSERT_GE(again.code, 0);
    ASSERT_EQ(jpegtest::SegmentNames(*again.doc), jpegtest::SegmentNames(*r.doc));
    for (int i = 0; i < r.doc->ChildCount(); ++i) {
      const cExifSegment* a = SegmentAt(*r.doc, i);
      const cExifSegment* b = SegmentAt(*again.doc, i);
      if (a->KindId() == exifkind::kApp1) continue;
      const size_t length = a->Marker() == 0xDA ? a->Size() + 2 : a->Size() + 4;
      ASSERT_EQ(b->Size(), a->Size());
      EXPECT_TRUE(original.compare(positions[i], length, written, b->FilePosition(), length) == 0)
          << "segment " << i << " marker " << int(a->Marker());
    }
    // The file's end stays as it was (bytes after the image's end included).
    EXPECT_EQ(written.substr(written.size() - 16), original.substr(original.size() - 16));
  }
}

// The tags of IFD0, the Exif, GPS and Interoperability directories, as exiftool reads them from
// the original and from our rewrite (in the file's own byte order and in "II").
TEST(ExifRealFiles, ExiftoolReadsTheSameTagsFromTheRewrite) {
  const std::string out_dir = testsupport::MakeTempDir("rewrite");
  for (bool to_ii : {false, true}) {
    for (const std::string& path : testsupport::RealPhotos()) {
      if (IsMetadataOnly(path)) continue;
      jpegtest::ReadResult r = jpegtest::Read(testsupport::ReadFile(path));
      if (to_ii) r.doc->SetByteOrder(true);
      const fs::path target =
          fs::path(out_dir) / (to_ii ? "ii" : "same") / fs::relative(path, testsupport::FixturesDir());
      fs::create_directories(target.parent_path());
      testsupport::WriteFile(target.string(), jpegtest::Write(*r.doc));
    }
  }
  // Per file (relative path), the tag lines.
  auto tags = [](const std::string& dir) {
    std::string text;
    testsupport::RunCommand(
        "cd " + Quote(dir) + " && exiftool -r -a -G1 -s -IFD0:all -ExifIFD:all -GPS:all -InteropIFD:all . 2>/dev/null",
        &text);
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string line, file;
    while (std::getline(in, line)) {
      if (line.rfind("======== ", 0) == 0)
        file = line.substr(9);
      else if (line.rfind("[", 0) == 0)
        out[file] += line + "\n";
    }
    return out;
  };
  // Run over a copy of the originals that leaves out the same files.
  const std::string originals = out_dir + "/originals";
  for (const std::string& path : testsupport::RealPhotos()) {
    if (IsMetadataOnly(path)) continue;
    const fs::path target = fs::path(originals) / fs::relative(path, testsupport::FixturesDir());
    fs::create_directories(target.parent_path());
    fs::copy_file(path, target);
  }
  const auto expected = tags(originals);
  ASSERT_GE(expected.size(), 28u);
  for (const char* variant : {"/same", "/ii"}) {
    const auto got = tags(out_dir + variant);
    for (const auto& [file, lines] : expected) {
      const auto it = got.find(file);
      ASSERT_NE(it, got.end()) << file;
      EXPECT_EQ(it->second, lines) << variant << " " << file;
    }
  }
}

}  // namespace
