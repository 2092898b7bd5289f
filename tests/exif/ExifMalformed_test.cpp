// Files that broke EXIF readers before, and the crashes our own fuzzing found: each one reads
// without a crash, a hang or a read outside its buffer, and a broken one ends with a failure code.
#include <gtest/gtest.h>

#include <filesystem>

#include "exif/ExifSegmentApp1.h"
#include "exif/JpegBuilder.h"
#include "exif/LogWatch.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesUnder(const std::string& dir) {
  std::vector<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// What reading each shared malformed file must answer: ok (the stream itself is sound, only parts
// that the engine keeps as raw bytes are odd) or failure.
struct Expectation {
  const char* file;
  bool ok;
  const char* why;
};
constexpr Expectation kShared[] = {
    {"exif-samples/30-type_error.jpg", false, "the Exif pointer is a string: its target lies outside"},
    {"exif-samples/45-gps_ifd.jpg", false, "the GPS pointer is too short to hold an offset"},
    {"exiv2/005-invalid-mem", false, "not a JPEG"},
    {"exiv2/1-string-format.jpg", false, "segment runs past the end"},
    {"exiv2/2-invalid-memory-access", false, "not a JPEG"},
    {"exiv2/exiv2-bug1247.jpg", false, "17 bytes"},
    {"exiv2/exiv2-bug479.jpg", false, "broken segment stream"},
    {"exiv2/issue_1833_poc.jpg", false, "broken"},
    {"exiv2/issue_1881_poc.jpg", false, "broken"},
    {"exiv2/issue_1912_poc.jpg", false, "broken"},
    {"exiv2/issue_3455_sigma_print0x0009_empty.jpg", false, "a value pointer beyond the EXIF body"},
    {"exiv2/issue_ghsa_g44w_q3vm_gwjq_poc.jpg", false, "broken"},
    {"metadata-extractor-images/255015e07b6f9137b53b0f97d67a8aef.jpg", false, "broken"},
    {"metadata-extractor-images/f012a4321f00f12af6b1eee7580ffb9c.jpg", false, "broken"},
    {"pillow/exif-ifd-offset.jpg", false, "directory offset outside the body"},
    {"pillow/hopper_bad_exif.jpg", false, "broken EXIF"},
    // The three below are sound at the segment level: their EXIF is not recognised as such and is
    // kept as a plain APP1 segment, or the damage lies in scan data, which is kept as it is.
    {"pillow/invalid-exif.jpg", true, "APP1 without a valid TIFF header, kept plain"},
    {"pillow/junk_jpeg_header.jpg", false, "junk before the first marker"},
    {"pillow/multiple_exif.jpg", false, "EXIF split over two APP1 segments: values past the first"},
    {"pillow/truncated_exif_dpi.jpg", true, "truncated TIFF header, kept plain"},
    {"pillow/truncated_jpeg.jpg", true, "truncated scan data, kept as it is"},
    {"tinyexif/20160108-162501.jpg", true, "odd maker note only, kept as bytes"},
};

TEST(ExifMalformed, SharedFilesEndAsExpected) {
  const std::string dir = testsupport::TestDataDir() + "/malformed";
  const auto files = FilesUnder(dir);
  ASSERT_EQ(files.size(), std::size(kShared)) << "a new file needs an expectation";
  for (const std::string& path : files) {
    const std::string rel = fs::relative(path, dir).string();
    const Expectation* e = nullptr;
    for (const Expectation& x : kShared)
      if (rel == x.file) e = &x;
    ASSERT_NE(e, nullptr) << rel;
    cLogWatch log;
    jpegtest::ReadResult r = jpegtest::Read(testsupport::ReadFile(path));
    EXPECT_EQ(r.code >= 0, e->ok) << rel << " (" << e->why << ") code " << std::hex << r.code << " segments "
                                  << jpegtest::SegmentNames(*r.doc) << "\n"
                                  << log.Since();
    // Whatever was read can be laid out and written, or is refused; never a crash.
    jpegtest::Write(*r.doc);
  }
}

// tests/data/malformed: small files named after what they break (a directory loop, a count that
// would wrap, a pointer to its own directory, a length past the end), and every crash a fuzzer
// finds. Each one ends with a failure.
TEST(ExifMalformed, OwnMalformedFilesEndWithFailure) {
  const auto files = FilesUnder(std::string(GLIMMERBOX_SOURCE_DIR) + "/tests/data/malformed");
  ASSERT_GE(files.size(), 4u);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    jpegtest::ReadResult r = jpegtest::Read(testsupport::ReadFile(path));
    EXPECT_LT(r.code, 0);
    jpegtest::Write(*r.doc);
  }
}

}  // namespace
