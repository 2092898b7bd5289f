// The tile sources: defaults, the map kinds, rotation, refusals and the configuration round trip.
#include "maps/TileSources.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "markup/AppConfigXml.h"
#include "support/TestSupport.h"

namespace {

std::string N(const std::u16string& text) { return Utf16ToUtf8(text); }

using testsupport::Internal;

TEST(TileSources, DefaultsGiveEveryKindAUsableSourceWithAttribution) {
  const cTileSources sources;
  for (const sTileSource& s : sources.Sources()) {
    EXPECT_TRUE(s.IsUsable()) << N(s.name);
    EXPECT_FALSE(s.attribution.empty()) << N(s.name);
    EXPECT_EQ(s.url.rfind(u"https://", 0), 0u) << N(s.name);
    // Those drawn from OpenStreetMap data must say so.
    if (s.name == u"osm" || s.name == u"opentopomap") {
      EXPECT_NE(s.attribution.find(u"\u00A9 OpenStreetMap contributors"), std::u16string::npos) << N(s.name);
    }
  }
  struct Case {
    int kind;
    const char16_t* source;
  };
  constexpr Case kCases[] = {{1, u"osm"}, {2, u"osm"}, {3, u"nasa-bluemarble"}, {4, u"opentopomap"}, {5, u"osm"}};
  for (const Case& c : kCases) {
    ASSERT_NE(sources.SourceOfKind(c.kind), nullptr) << c.kind;
    EXPECT_EQ(sources.SourceOfKind(c.kind)->name, c.source) << c.kind;
    EXPECT_TRUE(sources.NoSourceMessage(c.kind).empty());
  }
  EXPECT_EQ(cTileSources::kInitialKind, 4);
  EXPECT_EQ(sources.SourceOfKind(0), nullptr);
  EXPECT_EQ(sources.SourceOfKind(6), nullptr);
  // The public OpenStreetMap servers forbid bulk download.
  EXPECT_FALSE(sources.Find(u"osm")->bulk_download);
  EXPECT_FALSE(sources.Find(u"opentopomap")->bulk_download);
}

TEST(TileSources, TileUrlFillsTheTemplateAndKeepsATileOnOneServer) {
  sTileSource s{u"t", u"https://{s}.example.org/{z}/{x}/{y}.png", u"abc", 17, u"", false, u""};
  EXPECT_EQ(s.TileUrl(12, 2141, 1436), u"https://b.example.org/12/2141/1436.png");  // (2141+1436) % 3 = 1
  EXPECT_EQ(s.TileUrl(12, 2140, 1436), s.TileUrl(12, 2140, 1436));
  EXPECT_EQ(s.TileUrl(1, 0, 0), u"https://a.example.org/1/0/0.png");
  const cTileSources sources;
  EXPECT_EQ(sources.Find(u"nasa-bluemarble")->TileUrl(3, 5, 2).substr(0, 8), u"https://");
  EXPECT_NE(sources.Find(u"nasa-bluemarble")->TileUrl(3, 5, 2).find(u"/3/2/5.jpeg"), std::u16string::npos);
}

TEST(TileSources, UnusableSourcesAreRefused) {
  struct Case {
    const char16_t* name;
    const char16_t* url;
    const char16_t* servers;
    int max_zoom;
    const char* why;
  };
  constexpr Case kCases[] = {
      {u"", u"https://a/{z}/{x}/{y}.png", u"", 19, "no name"},
      {u"../up", u"https://a/{z}/{x}/{y}.png", u"", 19, "a name that climbs out of the cache"},
      {u"t", u"ftp://a/{z}/{x}/{y}.png", u"", 19, "not http"},
      {u"t", u"https://a/{z}/{x}.png", u"", 19, "no {y}"},
      {u"t", u"https://{s}.a/{z}/{x}/{y}.png", u"", 19, "{s} without servers"},
      {u"t", u"https://a/{z}/{x}/{y}.png", u"", 25, "zoom beyond the map"},
  };
  cTileSources sources;
  for (const Case& c : kCases) {
    const sTileSource s{c.name, c.url, c.servers, c.max_zoom, u"", false, u""};
    EXPECT_FALSE(s.IsUsable()) << c.why;
    EXPECT_FALSE(sources.Put(s)) << c.why;
  }
}

TEST(TileSources, RotationAppliesOnlyAmongSourcesThatNameATarget) {
  cTileSources sources;
  ASSERT_TRUE(sources.Put({u"a", u"https://a/{z}/{x}/{y}.png", u"", 19, u"", false, u"b"}));
  ASSERT_TRUE(sources.Put({u"b", u"https://b/{z}/{x}/{y}.png", u"", 19, u"", false, u"a"}));
  ASSERT_TRUE(sources.Put({u"c", u"https://c/{z}/{x}/{y}.png", u"", 19, u"", false, u"missing"}));
  ASSERT_NE(sources.RotationOf(u"a"), nullptr);
  EXPECT_EQ(sources.RotationOf(u"a")->name, u"b");
  EXPECT_EQ(sources.RotationOf(u"b")->name, u"a");
  EXPECT_EQ(sources.RotationOf(u"c"), nullptr);
  EXPECT_EQ(sources.RotationOf(u"opentopomap"), nullptr);  // topo stays
  EXPECT_EQ(sources.RotationOf(u"unknown"), nullptr);
}

TEST(TileSources, KindWithoutSourceSaysWhichAndWhy) {
  cTileSources sources;
  sources.SetSourceOfKind(3, u"");
  EXPECT_EQ(sources.SourceOfKind(3), nullptr);
  const std::u16string none = sources.NoSourceMessage(3);
  EXPECT_EQ(none.rfind(u"No satellite map source is configured: ", 0), 0u) << N(none);
  EXPECT_NE(none.find(u"MapSources"), std::u16string::npos);
  sources.SetSourceOfKind(5, u"gone");
  const std::u16string unknown = sources.NoSourceMessage(5);
  EXPECT_EQ(unknown.rfind(u"No street map source is configured: ", 0), 0u) << N(unknown);
  EXPECT_NE(unknown.find(u"\"gone\""), std::u16string::npos) << N(unknown);
}

TEST(TileSources, BulkRefusalNamesTheSourceAndThePolicy) {
  const cTileSources sources;
  const std::u16string text = cTileSources::BulkRefusalMessage(*sources.Find(u"osm"));
  EXPECT_NE(text.find(u"\"osm\""), std::u16string::npos);
  EXPECT_NE(text.find(u"usage policy"), std::u16string::npos);
}

TEST(TileSources, UserAgentNamesTheProgramAndItsVersion) {
  const std::u16string agent = cTileSources::UserAgent();
  EXPECT_EQ(agent.rfind(u"Glimmerbox/", 0), 0u);
  EXPECT_GT(agent.size(), std::u16string(u"Glimmerbox/").size());
}

TEST(TileSources, ConfigurationEditsOverrideDefaultsAndAreWrittenBack) {
  const std::string dir = testsupport::MakeTempDir("tile-sources");
  const std::string file = dir + "/GlimmerboxConfig.xml";
  testsupport::WriteFile(file,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<GlimmerboxConfig>\n"
                         "  <MapSources>\n"
                         "    <Source name=\"osm\" maxZoom=\"18\"/>\n"
                         "    <Source name=\"own\" url=\"http://tiles.local/{z}/{x}/{y}.png\" bulkDownload=\"yes\""
                         " attribution=\"Own tiles\" rotateTo=\"osm\"/>\n"
                         "    <Source name=\"bad\" url=\"http://tiles.local/{z}.png\"/>\n"
                         "    <Source name=\"odd\" url=\"http://odd/{z}/{x}/{y}.png\" bulkDownload=\"maybe\"/>\n"
                         "    <Kind number=\"3\" source=\"\"/>\n"
                         "    <Kind number=\"5\" source=\"own\"/>\n"
                         "    <Kind number=\"9\" source=\"own\"/>\n"
                         "  </MapSources>\n"
                         "</GlimmerboxConfig>\n");
  cAppConfigXml config;
  config.SetFileName(Internal(file));
  ASSERT_EQ(config.Reload(), 0);
  cTileSources sources;
  EXPECT_EQ(sources.Read(*config.TopElement()), 5);  // "bad" and kind 9 are skipped
  const sTileSource* osm = sources.Find(u"osm");
  ASSERT_NE(osm, nullptr);
  EXPECT_EQ(osm->max_zoom, 18);
  EXPECT_EQ(osm->url, u"https://tile.openstreetmap.org/{z}/{x}/{y}.png");  // the rest from the default
  EXPECT_EQ(osm->attribution, u"\u00A9 OpenStreetMap contributors");
  ASSERT_NE(sources.Find(u"own"), nullptr);
  EXPECT_TRUE(sources.Find(u"own")->bulk_download);
  EXPECT_FALSE(sources.Find(u"odd")->bulk_download);  // an unreadable answer never grants it
  EXPECT_EQ(sources.Find(u"bad"), nullptr);
  EXPECT_EQ(sources.SourceOfKind(3), nullptr);
  EXPECT_EQ(sources.SourceOfKind(5)->name, u"own");
  EXPECT_EQ(sources.SourceOfKind(4)->name, u"opentopomap");  // missing entries keep their default
  EXPECT_EQ(sources.RotationOf(u"own")->name, u"osm");

  sources.Write(*config.TopElement());
  ASSERT_EQ(config.Save(), 0);
  const std::string written = testsupport::ReadFile(file);
  EXPECT_NE(written.find("nasa-bluemarble"), std::string::npos) << written;  // the defaults show too
  EXPECT_NE(written.find("\xC2\xA9 OpenStreetMap contributors"), std::string::npos);
  cAppConfigXml again;
  again.SetFileName(Internal(file));
  ASSERT_EQ(again.Reload(), 0);
  cTileSources reread;
  EXPECT_GT(reread.Read(*again.TopElement()), 0);
  ASSERT_EQ(reread.Sources().size(), sources.Sources().size());
  for (size_t i = 0; i < sources.Sources().size(); ++i) {
    const sTileSource& a = sources.Sources()[i];
    const sTileSource* b = reread.Find(a.name);
    ASSERT_NE(b, nullptr) << N(a.name);
    EXPECT_EQ(b->url, a.url);
    EXPECT_EQ(b->servers, a.servers);
    EXPECT_EQ(b->max_zoom, a.max_zoom);
    EXPECT_EQ(b->attribution, a.attribution);
    EXPECT_EQ(b->bulk_download, a.bulk_download);
    EXPECT_EQ(b->rotate_to, a.rotate_to);
  }
  for (int kind = 1; kind <= cTileSources::kKindCount; ++kind)
    EXPECT_EQ(reread.SourceNameOfKind(kind), sources.SourceNameOfKind(kind)) << kind;
}

TEST(TileSources, MissingElementLeavesTheDefaults) {
  cAppConfigXml config;
  cTileSources sources;
  EXPECT_EQ(sources.Read(*config.TopElement()), 0);
  EXPECT_EQ(sources.Sources().size(), cTileSources().Sources().size());
}

}  // namespace
