// The tile cache's rules: where tiles live, how long they stay fresh, what counts as a whole image.
#include "maps/TileCache.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace {

void Chunk(std::string& out, const char* type, const std::string& data) {
  const auto n = static_cast<unsigned>(data.size());
  out += static_cast<char>(n >> 24);
  out += static_cast<char>((n >> 16) & 0xFF);
  out += static_cast<char>((n >> 8) & 0xFF);
  out += static_cast<char>(n & 0xFF);
  out += type;
  out += data;
  out += std::string(4, '\0');  // the CRC: not what the walk checks
}

// The chunk layout of a PNG: signature, IHDR, one IDAT, IEND.
std::string Png() {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  Chunk(out, "IHDR", std::string(13, '\1'));
  Chunk(out, "IDAT", std::string(40, '\7'));
  Chunk(out, "IEND", "");
  return out;
}

TEST(TileCache, TilePathFollowsTheFolderForm) {
  EXPECT_EQ(cTileCache::TilePath(u"/home/ann/.local/share/Glimmerbox/MapCache", u"osm", 12, 2140, 1436),
            u"/home/ann/.local/share/Glimmerbox/MapCache/osm/12/2140/1436.png");
  EXPECT_EQ(cTileCache::TilePath(u"/data/MapCache/", u"osm", 1, 0, 1), u"/data/MapCache/osm/1/0/1.png");
  EXPECT_EQ(cTileCache::TilePath(u"\\home\\ann\\MapCache\\", u"opentopomap", 3, 4, 5),
            u"\\home\\ann\\MapCache\\opentopomap\\3\\4\\5.png");
  EXPECT_EQ(cTileCache::SourceFolder(u"/data/MapCache", u"osm"), u"/data/MapCache/osm");
}

TEST(TileCache, TilesStayFreshForTheirDays) {
  struct Case {
    i64 age;
    int days;
    bool fresh;
  };
  constexpr i64 kDay = cTileCache::kSecondsPerDay;
  constexpr Case kCases[] = {
      {0, 30, true},          {29 * kDay, 30, true},  {30 * kDay - 1, 30, true},
      {30 * kDay, 30, false}, {45 * kDay, 30, false}, {-kDay, 30, true},
      {10, 0, false},         {kDay, 1, false},
  };
  for (const Case& c : kCases) EXPECT_EQ(cTileCache::IsFresh(c.age, c.days), c.fresh) << c.age << " " << c.days;
}

TEST(TileCache, OnlyWholeImagesCount) {
  const std::string png = Png();
  const std::string jpeg = testsupport::ReadFile(testsupport::FixturesDir() + "/jpeg/Canon_40D.jpg");
  ASSERT_GT(jpeg.size(), 1000u);
  struct Case {
    std::string bytes;
    bool whole;
    const char* what;
  };
  const Case kCases[] = {
      {png, true, "a PNG"},
      {png.substr(0, png.size() - 1), false, "a PNG missing its last byte"},
      {png.substr(0, png.size() - 12), false, "a PNG without IEND"},
      {png.substr(0, 40), false, "a PNG cut inside IDAT"},
      {png.substr(0, 8), false, "only the signature"},
      {jpeg, true, "a camera JPEG"},
      {jpeg.substr(0, jpeg.size() / 2), false, "half a JPEG"},
      {"<html><body>404 Not Found</body></html>", false, "an error page"},
      {"", false, "nothing"},
  };
  for (const Case& c : kCases) EXPECT_EQ(cTileCache::IsWholeImage(c.bytes), c.whole) << c.what;
  // A chunk length that runs past the end must not be followed.
  std::string huge = png;
  huge[8 + 0] = '\x7F';
  EXPECT_FALSE(cTileCache::IsWholeImage(huge));
  EXPECT_FALSE(cTileCache::IsWholeImage(nullptr, 10));
}

}  // namespace
