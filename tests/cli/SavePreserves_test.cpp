// A tag save changes nothing but the UserComment: over every fixture photo (cameras of many makers,
// both byte orders, and the odd files that show one fault each), exiftool reads the same tags and
// the same thumbnail and preview bytes before and after `glimmerbox-cli tags --set`.
#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace {

using testsupport::RunCommand;

TEST(SavePreserves, ATagSaveChangesNothingButTheUserCommentInAnyFixture) {
  const std::string data = std::string(GLIMMERBOX_SOURCE_DIR) + "/tests/data";
  const std::string script = std::string(GLIMMERBOX_SOURCE_DIR) + "/scripts/check-save-preserves.sh";
  for (const char* folder : {"jpeg", "odd"}) {
    SCOPED_TRACE(folder);
    std::string out;
    const int status = RunCommand("bash '" + script + "' '" + GLIMMERBOX_CLI + "' '" + data + "/" + folder + "' '" +
                                      testsupport::MakeTempDir("preserve") + "' 2>&1",
                                  &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("0 changed something besides the UserComment, 0 refused"), std::string::npos) << out;
  }
}

// What exiftool reads of one tag, or "" when it reads none.
std::string Exiftool(const std::string& tag, const std::string& path) {
  std::string out;
  RunCommand("exiftool -s3 -n -" + tag + " '" + path + "' 2>/dev/null", &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(SavePreserves, OddPhotosKeepWhatTheyHadAndGetNothingInvented) {
  const std::string data = std::string(GLIMMERBOX_SOURCE_DIR) + "/tests/data/odd/";
  const std::string dir = testsupport::MakeTempDir("odd");
  struct Case {
    const char* file;
    const char* tag;
    const char* value;  // what exiftool reads after the save
  };
  const Case cases[] = {
      {"no-dates.jpg", "DateTimeOriginal", ""},
      {"no-dates.jpg", "CreateDate", ""},
      {"gps-void.jpg", "GPSStatus", "V"},
      {"gps-void.jpg", "GPSLatitudeRef", ""},
      {"gps-seconds-in-hundredths.jpg", "GPSLatitude", "36.4443166666667"},
      {"type-0-entries.jpg", "Model", "NIKON D70"},
      {"second-app0-jfxx.jpg", "UserComment", "<Glimmerbox><grid><Place>Rome</Place></grid>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.tag);
    const std::string path = dir + "/" + c.file;
    testsupport::WriteFile(path, testsupport::ReadFile(data + c.file));
    ASSERT_EQ(RunCommand(std::string(GLIMMERBOX_CLI) + " tags --set Place=Rome '" + path + "' 2>&1"), 0);
    EXPECT_EQ(Exiftool(c.tag, path).substr(0, std::string(c.value).size()), c.value);
    if (std::string(c.value).empty()) {
      EXPECT_EQ(Exiftool(c.tag, path), "");
    }
  }
  // The bytes after the image's end stay last.
  const std::string trailer = dir + "/trailer.jpg";
  const std::string original = testsupport::ReadFile(data + "trailer-after-end-of-image.jpg");
  testsupport::WriteFile(trailer, original);
  ASSERT_EQ(RunCommand(std::string(GLIMMERBOX_CLI) + " tags --set Place=Rome '" + trailer + "' 2>&1"), 0);
  const std::string saved = testsupport::ReadFile(trailer);
  const size_t tail = 964;
  EXPECT_EQ(saved.substr(saved.size() - tail - 2), original.substr(original.size() - tail - 2));
}

}  // namespace
