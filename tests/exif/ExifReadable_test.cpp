// Readable values against exiftool's print conversions over the real camera photos, and the names
// of entries in directories whose tag numbers overlap (Interoperability and GPS).
#include "exif/ExifReadable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "exif/ExifFile.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdUnknown.h"
#include "exif/ExifSegmentApp1.h"
#include "exif/TagNames.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Lists every entry of the fixtures' jpeg directory, sorted so the photos are checked in the same
// order on every run; a missing directory makes directory_iterator throw rather than yield an
// empty list.
std::vector<std::string> Photos() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(testsupport::FixturesDir() + "/jpeg")) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Short-circuits: the file is loaded only if the path converts to the internal UTF-16 form, and a
// file that loads but has no APP1 segment still counts as a failure.
bool Load(const std::string& path, cExifFile& doc) {
  std::u16string internal;
  return FromNativePath(path, internal) && doc.Load(internal, exifkind::kApp1) == 0 && doc.FindApp1() != nullptr;
}

// Our name, exiftool's group-qualified name, and what we put round exiftool's text (units exiftool
// leaves out).
struct sCase {
  // Passed to FindByName on the APP1 segment.
  const char16_t* name;
  // Sent to exiftool as "-" plus this text, so the group prefix keeps exiftool on the EXIF value
  // of that tag.
  const char* exiftool;
  // Prefix and suffix wrap exiftool's text before comparing: FNumber "2.8" is expected as "f/2.8",
  // ExposureTime "1/60" as "1/60 s".
  const char* prefix;
  const char* suffix;
};
// The order matters: ExiftoolValues asks for the tags in this order, and line i of exiftool's
// answer is compared with kCases[i].
constexpr sCase kCases[] = {
    {u"Orientation", "EXIF:Orientation", "", ""},
    {u"ResolutionUnit", "EXIF:ResolutionUnit", "", ""},
    {u"YCbCrPositioning", "EXIF:YCbCrPositioning", "", ""},
    {u"ExposureTime", "EXIF:ExposureTime", "", " s"},
    {u"FNumber", "EXIF:FNumber", "f/", ""},
    {u"ExposureProgram", "EXIF:ExposureProgram", "", ""},
    {u"ComponentsConfiguration", "EXIF:ComponentsConfiguration", "", ""},
    {u"ShutterSpeedValue", "EXIF:ShutterSpeedValue", "", " s"},
    {u"ApertureValue", "EXIF:ApertureValue", "f/", ""},
    {u"MaxApertureValue", "EXIF:MaxApertureValue", "f/", ""},
    {u"ExposureBiasValue", "EXIF:ExposureCompensation", "", " EV"},
    {u"MeteringMode", "EXIF:MeteringMode", "", ""},
    {u"LightSource", "EXIF:LightSource", "", ""},
    {u"Flash", "EXIF:Flash", "", ""},
    {u"FocalLength", "EXIF:FocalLength", "", ""},
    {u"UserComment", "EXIF:UserComment", "", ""},
    {u"ColorSpace", "EXIF:ColorSpace", "", ""},
    {u"FocalPlaneResolutionUnit", "EXIF:FocalPlaneResolutionUnit", "", ""},
    {u"SensingMethod", "EXIF:SensingMethod", "", ""},
    {u"FileSource", "EXIF:FileSource", "", ""},
    {u"SceneType", "EXIF:SceneType", "", ""},
    {u"CustomRendered", "EXIF:CustomRendered", "", ""},
    {u"ExposureMode", "EXIF:ExposureMode", "", ""},
    {u"WhiteBalance", "EXIF:WhiteBalance", "", ""},
    {u"FocalLengthIn35mmFilm", "EXIF:FocalLengthIn35mmFormat", "", ""},
    {u"SceneCaptureType", "EXIF:SceneCaptureType", "", ""},
    {u"GainControl", "EXIF:GainControl", "", ""},
    {u"Contrast", "EXIF:Contrast", "", ""},
    {u"Saturation", "EXIF:Saturation", "", ""},
    {u"Sharpness", "EXIF:Sharpness", "", ""},
    {u"SubjectDistanceRange", "EXIF:SubjectDistanceRange", "", ""},
    {u"GPSLatitudeRef", "EXIF:GPSLatitudeRef", "", ""},
    {u"GPSLongitudeRef", "EXIF:GPSLongitudeRef", "", ""},
    {u"GPSAltitudeRef", "EXIF:GPSAltitudeRef", "", ""},
    {u"InteroperabilityIndex", "EXIF:InteropIndex", "", ""},
};

// Where we deliberately differ: the photo, our name and why.
struct sDifference {
  // Matched against the file name alone, so the same name in any fixture directory is covered.
  const char* photo;
  const char16_t* name;
  const char* why;
};
constexpr sDifference kDifferences[] = {
    {"Canon.jpg", u"ShutterSpeedValue", "stored as -2^31: no readable time (exiftool prints 0)"},
};

// A linear scan; true only when both the file name and our entry name match one listed difference.
bool Differs(const std::string& path, const char16_t* name) {
  for (const sDifference& d : kDifferences)
    if (fs::path(path).filename() == d.photo && std::u16string_view(name) == d.name) return true;
  return false;
}

// exiftool's print conversions of the cases for one file, "-" where it has no such tag.
std::vector<std::string> ExiftoolValues(const std::string& path) {
  // Builds the argument list, for example " -EXIF:Orientation -EXIF:ResolutionUnit ...".
  std::string args;
  for (const sCase& c : kCases) args += std::string(" -") + c.exiftool;
  std::string out;
  // -s3 prints bare values one per line, and -f prints "-" for a missing tag, so every case still
  // gets its line; error output is dropped.
  testsupport::RunCommand("exiftool -s3 -f" + args + " '" + path + "' 2>/dev/null", &out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads each photo with our reader, asks exiftool for the same tags, and compares the texts case
// by case.
TEST(ExifReadable, MatchesExiftoolPrintConversionsOnCameraPhotos) {
  int compared = 0;
  for (const std::string& path : Photos()) {
    SCOPED_TRACE(path);
    cExifFile doc;
    ASSERT_TRUE(Load(path, doc));
    const std::vector<std::string> expected = ExiftoolValues(path);
    // Without one line per case the lines would be matched to the wrong tags.
    ASSERT_EQ(expected.size(), std::size(kCases)) << "exiftool answers one line per tag";
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const sCase& c = kCases[i];
      cExifBase* entry = nullptr;
      const bool found = doc.FindApp1()->FindByName(c.name, entry) == 0;
      std::u16string text;
      // An entry with no readable form falls back to its raw text, so that raw text is what gets
      // compared.
      const bool readable = found && ReadableValue(*entry, text) == 0;
      if (found && !readable) entry->GetText(text);
      // Where exiftool has no such tag, ours must be absent too, apart from the empty UserComment
      // the reader adds.
      if (expected[i] == "-") {
        // The reader gives every photo an (empty) UserComment to keep its document in.
        EXPECT_TRUE(!found || (std::u16string_view(c.name) == u"UserComment" && text.empty()))
            << c.exiftool << " is missing for exiftool";
        continue;
      }
      ASSERT_TRUE(found) << c.exiftool;
      // A listed difference must have no readable form, and it is skipped rather than counted.
      if (Differs(path, c.name)) {
        EXPECT_FALSE(readable) << c.exiftool;
        continue;
      }
      EXPECT_EQ(Utf16ToUtf8(text), c.prefix + expected[i] + c.suffix) << c.exiftool;
      ++compared;
    }
  }
  // The count runs over all photos, so a run in which exiftool answered "-" for nearly every tag
  // fails here.
  EXPECT_GT(compared, 200) << "the photos hold most of the tags";
}

TEST(ExifReadable, RawValueStaysBesideTheReadableOne) {
  cExifFile doc;
  ASSERT_TRUE(Load(testsupport::FixturesDir() + "/jpeg/hopper_orientation_3.jpg", doc));
  cExifBase* orientation = nullptr;
  ASSERT_EQ(doc.FindApp1()->FindByName(u"Orientation", orientation), 0);
  // With true, the line holds the readable text followed by the raw code in parentheses.
  EXPECT_EQ(ReadableLine(*orientation, true), u"Orientation = Rotate 180 (3)");
  // An entry without a readable form shows its raw value alone; a code outside the table too.
  cExifBase* make = nullptr;
  // Make is checked only where the photo has one.
  if (doc.FindApp1()->FindByName(u"Make", make) == 0) {
    std::u16string raw;
    make->GetText(raw);
    EXPECT_EQ(ReadableLine(*make, true), u"Make = " + raw);
  }
  // 9 lies outside the orientation table: the lookup reports kNotFound, and the line shows the
  // bare number without parentheses.
  ASSERT_EQ(orientation->SetUnsigned(9), 0);
  std::u16string text;
  EXPECT_EQ(ReadableValue(*orientation, text), rc::kNotFound);
  EXPECT_EQ(ReadableLine(*orientation, true), u"Orientation = 9");
}

// Interoperability entries take their names from their own table, and a name search or a listing
// never mistakes them for GPS entries of the same number.
TEST(ExifReadable, InteroperabilityEntriesHaveTheirOwnNames) {
  cExifFile doc;
  ASSERT_TRUE(Load(testsupport::FixturesDir() + "/jpeg/Kodak_CX7530.jpg", doc));
  cExifBase* pointer = nullptr;
  // The first child of the 0xA005 entry is the directory itself.
  ASSERT_EQ(doc.FindApp1()->Find(exifkind::Entry(0xA005), pointer), 0);
  cExifBase* directory = nullptr;
  ASSERT_EQ(pointer->FirstChild(directory), 0);
  std::vector<std::u16string> labels;
  // Every child must be classed as Interoperability, and the labels must be exactly these two, in
  // this order.
  for (i32 i = 0; i < directory->ChildCount(); ++i) {
    cExifBase* entry = nullptr;
    ASSERT_EQ(directory->Child(i, entry), 0);
    std::u16string label;
    entry->Label(label);
    labels.push_back(label);
    EXPECT_EQ(TagDirectoryOf(*entry), eTagDirectory::kInterop);
  }
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"InteroperabilityIndex", u"InteroperabilityVersion"}));
  // Both directories hold tag 0x0001: the GPS one is the latitude reference exiftool reads.
  cExifBase* ref = nullptr;
  // The name search must land on the GPS entry even though the Interoperability directory holds
  // the same tag number.
  ASSERT_EQ(doc.FindApp1()->FindByName(u"GPSLatitudeRef", ref), 0);
  EXPECT_EQ(TagDirectoryOf(*ref), eTagDirectory::kGps);
  std::u16string text;
  ASSERT_EQ(ReadableValue(*ref, text), 0);
  std::string exiftool;
  testsupport::RunCommand("exiftool -s3 -GPS:GPSLatitudeRef '" + testsupport::FixturesDir() + "/jpeg/Kodak_CX7530.jpg'",
                          &exiftool);
  // exiftool ends its output with a newline, hence the added "\n".
  EXPECT_EQ(Utf16ToUtf8(text) + "\n", exiftool);
}

TEST(ExifReadable, UserCommentShowsItsText) {
  struct Case {
    std::vector<u8> bytes;
    bool little;
    const char16_t* text;
  };
  // Takes exactly 8 bytes of the prefix, NULs included, as the character code, then appends the
  // body; string_view lengths keep NULs inside the bodies.
  const auto Bytes = [](const char* prefix, std::string_view body) {
    const std::string all = std::string(prefix, 8) + std::string(body);
    return std::vector<u8>(all.begin(), all.end());
  };
  // Trailing spaces and NULs are trimmed, UTF-8 after the ASCII code is decoded, the UNICODE body
  // follows the entry's byte order, and a value shorter than the 8-byte code yields empty text.
  const Case cases[] = {
      {Bytes("ASCII\0\0\0", "Lake shore   "), true, u"Lake shore"},
      {Bytes("ASCII\0\0\0",
             "Gr\xC3\xBC\xC3\x9F"
             "e\0\0\0"),
       true, u"Grüße"},
      {Bytes("UNICODE\0", std::string_view("B\0e\0r\0n\0", 8)), true, u"Bern"},
      {Bytes("UNICODE\0", std::string_view("\0B\0e\0r\0n", 8)), false, u"Bern"},
      {Bytes("\0\0\0\0\0\0\0\0", std::string_view("\0\0\0\0", 4)), true, u""},
      {std::vector<u8>{'A', 'S'}, true, u""},
  };
  for (const Case& c : cases) {
    cExifIfdComment comment;
    // Decides how the UNICODE bodies are decoded: "B\0" is little-endian, "\0B" big-endian.
    comment.SetByteOrder(c.little);
    // The qualified call selects the cExifIfdUnknown member directly, bypassing any override in
    // cExifIfdComment, so the bytes are stored as given.
    ASSERT_EQ(comment.cExifIfdUnknown::SetBytes(c.bytes.data(), static_cast<u32>(c.bytes.size())), 0);
    std::u16string text;
    comment.GetText(text);
    EXPECT_EQ(text, c.text);
  }
  // Leaves the default byte order little-endian for the tests that run after this one.
  SetDefaultByteOrder(true);
}

}  // namespace
