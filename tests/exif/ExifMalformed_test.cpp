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

// What reading each file reported to other projects as breaking their reader must answer: ok (the
// stream itself is sound, only parts that the engine keeps as raw bytes are odd) or failure.
struct Expectation {
  const char* file;
  bool ok;
  const char* why;
};
constexpr Expectation kReported[] = {
    {"30-type_error.jpg", true, "the Exif pointer is a string pointing outside: kept unread"},
    {"45-gps_ifd.jpg", true, "the GPS pointer is too short to hold an offset: kept unread"},
    {"005-invalid-mem", false, "not a JPEG"},
    {"1-string-format.jpg", false, "segment runs past the end"},
    {"2-invalid-memory-access", false, "not a JPEG"},
    {"exiv2-bug1247.jpg", false, "17 bytes"},
    {"exiv2-bug479.jpg", true, "odd EXIF entries kept unread; the stream is sound"},
    {"issue_1833_poc.jpg", false, "broken"},
    {"issue_1881_poc.jpg", false, "broken"},
    {"issue_1912_poc.jpg", false, "broken"},
    {"issue_3455_sigma_print0x0009_empty.jpg", true, "a value pointer beyond the EXIF body: kept unread"},
    {"issue_ghsa_g44w_q3vm_gwjq_poc.jpg", false, "broken"},
    {"255015e07b6f9137b53b0f97d67a8aef.jpg", false, "broken"},
    {"f012a4321f00f12af6b1eee7580ffb9c.jpg", false, "broken"},
    {"exif-ifd-offset.jpg", true, "directory offset outside the body: kept unread"},
    {"hopper_bad_exif.jpg", true, "broken EXIF entries kept unread; the image is sound"},
    // The ones below are sound at the segment level: their EXIF is not recognised as such and is
    // kept as a plain APP1 segment, or the damage lies in scan data, which is kept as it is.
    {"invalid-exif.jpg", true, "APP1 without a valid TIFF header, kept plain"},
    {"junk_jpeg_header.jpg", false, "junk before the first marker"},
    {"multiple_exif.jpg", true, "EXIF split over two APP1 segments: values past the first kept unread"},
    {"truncated_exif_dpi.jpg", true, "truncated TIFF header, kept plain"},
    {"truncated_jpeg.jpg", true, "truncated scan data, kept as it is"},
    {"20160108-162501.jpg", true, "odd maker note only, kept as bytes"},
};

TEST(ExifMalformed, ReportedFilesEndAsExpected) {
  const std::string dir = testsupport::FixturesDir() + "/malformed-reported";
  const auto files = FilesUnder(dir);
  ASSERT_EQ(files.size(), std::size(kReported)) << "a new file needs an expectation";
  for (const std::string& path : files) {
    const std::string rel = fs::relative(path, dir).string();
    const Expectation* e = nullptr;
    for (const Expectation& x : kReported)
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

// tests/data/malformed: small files named after what they break, and every crash a fuzzer finds.
// A broken stream ends with a failure; broken EXIF data alone reads, with what could not be read
// noted, and is written back unchanged.
TEST(ExifMalformed, OwnMalformedFilesReadAsFarAsTheyAreSound) {
  const std::string dir = testsupport::FixturesDir() + "/malformed";
  const Expectation own[] = {
      {"huge-rational-count.jpg", true, "the entry's value cannot lie in the body: kept unread"},
      {"ifd-chain-loop.jpg", true, "the loop ends at the directory bound"},
      {"segment-length-past-end.jpg", false, "a segment runs past the end of the file"},
      {"subdirectory-points-to-itself.jpg", true, "the recursion ends at the directory bound"},
  };
  ASSERT_EQ(FilesUnder(dir).size(), std::size(own)) << "a new file needs an expectation";
  for (const Expectation& e : own) {
    SCOPED_TRACE(e.file);
    const std::string original = testsupport::ReadFile(dir + "/" + e.file);
    jpegtest::ReadResult r = jpegtest::Read(original);
    EXPECT_EQ(r.code >= 0, e.ok) << e.why;
    const std::string written = jpegtest::Write(*r.doc);
    if (e.ok) {
      EXPECT_TRUE(written == original) << "written back unchanged";
    }
  }
}

}  // namespace
