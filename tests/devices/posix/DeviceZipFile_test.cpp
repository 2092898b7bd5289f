#include "devices/posix/DeviceZipFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "exif/LogWatch.h"
#include "foundation/NativePath.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Internal;

// Every file, folder and link below `root`, relative, sorted ("dir/" for folders).
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    std::string name = e.path().lexically_relative(root).string();
    if (e.is_directory() && !e.is_symlink()) name += "/";
    out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// An archive written by libzip itself, entry by entry, so that the test can put in what no
// well-behaved tool would: climbing names, links, lying sizes.
struct sEntry {
  std::string name;
  std::string bytes;
  bool link = false;
};

void WriteArchive(const std::string& path, const std::vector<sEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << path;
  for (const sEntry& e : entries) {
    zip_source_t* source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(archive);
    if (e.link) {
      ASSERT_EQ(zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16), 0);
    }
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

struct sPlace {
  explicit sPlace(const char* tag) : root(testsupport::MakeTempDir(tag)) {}
  std::string Native(const std::string& name) const { return root + "/" + name; }
  std::u16string In(const std::string& name) const { return Internal(Native(name)); }
  std::string root;
};

TEST(DeviceZipFile, AddListExtractRoundTrip) {
  const sPlace place("zip_round");
  fs::create_directories(place.Native("album/TrackOverlays"));
  fs::create_directories(place.Native("other"));
  testsupport::WriteFile(place.Native("album/a.txt"), "first");
  testsupport::WriteFile(place.Native("album/TrackOverlays/day.kml"), "<kml/>");
  testsupport::WriteFile(place.Native("other/c.txt"), std::string(100000, 'c'));
  const std::u16string archive = place.In("album/trip.glmz");
  {
    cDeviceZipFile zip(archive);
    ASSERT_TRUE(zip.IsOpen());
    EXPECT_EQ(std::u16string(zip.ClassName()), u"ZipFile");
    EXPECT_EQ(zip.AddFile(place.In("album/a.txt")), 0);
    EXPECT_EQ(zip.AddFile(place.In("album/TrackOverlays/day.kml")), 0);
    EXPECT_EQ(zip.AddFileAs(place.In("other/c.txt"), u"QuestLog", u"c.txt"), 0);
    EXPECT_EQ(zip.AddFileAs(place.In("album/a.txt"), u"QuestLog\\c.txt"), 0);  // taken: unchanged
    cLogWatch log;
    EXPECT_EQ(zip.AddFile(place.In("album/missing.txt")), rc::kFail);
    EXPECT_TRUE(log.Saw("missing.txt")) << log.Since();
    EXPECT_EQ(zip.Close(), 0);
  }
  // unzip is the oracle for what was written.
  std::string listing;
  ASSERT_EQ(testsupport::RunCommand("unzip -Z1 '" + place.Native("album/trip.glmz") + "'", &listing), 0);
  EXPECT_EQ(listing, "a.txt\nTrackOverlays/day.kml\nQuestLog/c.txt\n");
  std::string verbose;
  ASSERT_EQ(testsupport::RunCommand("unzip -v '" + place.Native("album/trip.glmz") + "'", &verbose), 0);
  EXPECT_EQ(verbose.find("Stored"), std::string::npos) << verbose;

  cDeviceZipFile zip(archive);
  std::vector<std::u16string> entries;
  ASSERT_EQ(zip.ListEntries(entries), 0);
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"a.txt", u"TrackOverlays/day.kml", u"QuestLog/c.txt"}));
  ASSERT_EQ(zip.ExtractAllTo(place.In("out")), 0);
  EXPECT_EQ(zip.LastExtraction().extracted, 3);
  EXPECT_EQ(Tree(place.Native("out")), (std::vector<std::string>{"QuestLog/", "QuestLog/c.txt", "TrackOverlays/",
                                                                 "TrackOverlays/day.kml", "a.txt"}));
  EXPECT_TRUE(testsupport::ReadFile(place.Native("out/QuestLog/c.txt")) == std::string(100000, 'c'));
  EXPECT_EQ(testsupport::ReadFile(place.Native("out/a.txt")), "first");

  // Extracting again replaces the files in place.
  testsupport::WriteFile(place.Native("out/a.txt"), "changed");
  ASSERT_EQ(zip.ExtractAllTo(place.In("out")), 0);
  EXPECT_EQ(testsupport::ReadFile(place.Native("out/a.txt")), "first");

  // Rewrite starts the archive over.
  ASSERT_EQ(zip.Rewrite(), 0);
  EXPECT_EQ(zip.AddFileAs(place.In("album/a.txt"), u"only.txt"), 0);
  ASSERT_EQ(zip.Close(), 0);
  cDeviceZipFile again(archive);
  ASSERT_EQ(again.ListEntries(entries), 0);
  EXPECT_EQ(entries, std::vector<std::u16string>{u"only.txt"});
}

TEST(DeviceZipFile, KmzWithImageInSubFolderUnpacksIntoNamedFolder) {
  const sPlace place("zip_kmz");
  const std::string photo = testsupport::ReadFile(testsupport::FixturesDir() + "/jpeg/Canon.jpg");
  ASSERT_FALSE(photo.empty());
  const std::string kml = "<?xml version=\"1.0\"?><kml><Document><name>walk</name></Document></kml>";
  WriteArchive(place.Native("walk.kmz"), {{"doc.kml", kml}, {"files/", ""}, {"files/photo 1.jpg", photo}});

  cDeviceZipFile zip(place.In("walk.kmz"));
  const std::string target = place.Native("data/GpsTracks/walk");
  ASSERT_EQ(zip.ExtractAllTo(Internal(target) + u"\\"), 0);
  EXPECT_EQ(Tree(target), (std::vector<std::string>{"doc.kml", "files/", "files/photo 1.jpg"}));
  EXPECT_EQ(testsupport::ReadFile(target + "/doc.kml"), kml);
  EXPECT_EQ(testsupport::ReadFile(target + "/files/photo 1.jpg"), photo);
}

TEST(DeviceZipFile, HostileEntriesAreRefusedAndTheRestExtracted) {
  const sPlace place("zip_slip");
  const std::string target = place.Native("target");
  fs::create_directories(target);
  fs::create_directories(place.Native("outside"));
  testsupport::WriteFile(place.Native("victim.txt"), "untouched");
  // Links already in the target folder must not carry a write out of it.
  fs::create_directory_symlink("../outside", target + "/dirlink");
  fs::create_symlink("../victim.txt", target + "/filelink");
  const std::string absolute = place.Native("outside/abs.txt");  // a root name that would land here
  WriteArchive(place.Native("evil.zip"), {
                                             {"../x", "climb"},
                                             {"/etc/x", "root"},
                                             {absolute, "root"},
                                             {"a/../../x", "climb"},
                                             {"..\\y", "climb"},
                                             {"link", "../outside", true},
                                             {"dirlink/z", "through a link"},
                                             {"filelink", "replaces the link, not its target"},
                                             {"ok.txt", "fine"},
                                         });
  cLogWatch log;
  cDeviceZipFile zip(place.In("evil.zip"));
  EXPECT_EQ(zip.ExtractAllTo(Internal(target)), cDeviceZipFileBase::kEntriesRefused);
  EXPECT_EQ(zip.LastExtraction().refused, 6);
  EXPECT_EQ(zip.LastExtraction().failed, 1);  // dirlink/z: the link is not followed
  EXPECT_EQ(zip.LastExtraction().extracted, 2);

  EXPECT_TRUE(Tree(place.Native("outside")).empty());
  EXPECT_EQ(testsupport::ReadFile(place.Native("victim.txt")), "untouched");
  EXPECT_FALSE(fs::exists(place.Native("x")));
  EXPECT_FALSE(fs::exists(place.Native("y")));
  EXPECT_FALSE(fs::exists("/etc/x"));
  EXPECT_EQ(Tree(place.root), (std::vector<std::string>{"evil.zip", "outside/", "target/", "target/dirlink",
                                                        "target/filelink", "target/ok.txt", "victim.txt"}));
  EXPECT_FALSE(fs::is_symlink(target + "/filelink"));
  EXPECT_EQ(testsupport::ReadFile(target + "/filelink"), "replaces the link, not its target");
  EXPECT_EQ(testsupport::ReadFile(target + "/ok.txt"), "fine");

  for (const char* entry : {"\"../x\"", "\"/etc/x\"", "\"a/../../x\"", "\"..\\y\"", "\"link\"", "\"dirlink/z\""}) {
    EXPECT_EQ(log.Count(std::string("evil.zip: entry ") + entry + " not extracted"), 1) << entry << log.Since();
  }
  EXPECT_EQ(log.Count("not extracted"), 7) << log.Since();
}

// Patches every header's uncompressed size of a single-entry archive to `claimed`.
void ClaimSize(const std::string& path, u32 claimed) {
  std::string bytes = testsupport::ReadFile(path);
  const auto put = [&](size_t at) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((claimed >> (8 * i)) & 0xff);
  };
  const size_t local = bytes.find("PK\x03\x04");
  const size_t central = bytes.find("PK\x01\x02");
  ASSERT_EQ(local, 0u);
  ASSERT_NE(central, std::string::npos);
  put(local + 22);
  put(central + 24);
  testsupport::WriteFile(path, bytes);
}

TEST(DeviceZipFile, ZipBombsAndOversizedEntriesAreRefused) {
  const sPlace place("zip_bomb");
  const std::string zeros(20u << 20, '\0');
  WriteArchive(place.Native("bomb.zip"), {{"zeros.bin", zeros}, {"small.txt", "kept"}});
  EXPECT_LT(fs::file_size(place.Native("bomb.zip")), 100u << 10);

  cLogWatch log;
  {
    cDeviceZipFile zip(place.In("bomb.zip"));
    EXPECT_EQ(zip.ExtractAllTo(place.In("out")), cDeviceZipFileBase::kEntriesRefused);
    EXPECT_EQ(zip.LastExtraction().refused, 1);
    EXPECT_EQ(Tree(place.Native("out")), std::vector<std::string>{"small.txt"});
    EXPECT_TRUE(log.Saw("entry \"zeros.bin\" not extracted: the entry inflates to more than")) << log.Since();
  }
  // A header that lies about the size does not get the bomb through: the bytes are counted.
  WriteArchive(place.Native("liar.zip"), {{"zeros.bin", zeros}});
  ClaimSize(place.Native("liar.zip"), 1000);
  {
    cDeviceZipFile zip(place.In("liar.zip"));
    EXPECT_EQ(zip.ExtractAllTo(place.In("liar")), cDeviceZipFileBase::kEntriesRefused);
    EXPECT_EQ(zip.LastExtraction().extracted, 0);
    EXPECT_TRUE(Tree(place.Native("liar")).empty());
  }
  // The size limits, made small for the test: per entry and for the whole archive.
  std::string noise(300000, ' ');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  WriteArchive(place.Native("big.zip"), {{"one.bin", noise}, {"two.bin", noise}, {"huge.bin", noise + noise}});
  cDeviceZipFile zip(place.In("big.zip"));
  zip.SetLimits({500000, 1000, 700000});
  EXPECT_EQ(zip.ExtractAllTo(place.In("big")), cDeviceZipFileBase::kEntriesRefused);
  EXPECT_EQ(Tree(place.Native("big")), (std::vector<std::string>{"one.bin", "two.bin"}));
  EXPECT_TRUE(log.Saw("\"huge.bin\" not extracted: the entry inflates past the size limit")) << log.Since();
  zip.SetLimits({500000, 1000, 500000});
  EXPECT_EQ(zip.ExtractAllTo(place.In("big2")), cDeviceZipFileBase::kEntriesRefused);
  EXPECT_EQ(Tree(place.Native("big2")), std::vector<std::string>{"one.bin"});
  EXPECT_TRUE(log.Saw("\"two.bin\" not extracted: the archive as a whole")) << log.Since();
}

TEST(DeviceZipFile, BrokenArchivesFailClearlyAndWriteNothing) {
  const sPlace place("zip_broken");
  std::string noise(200000, ' ');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 40503u) >> 7);
  WriteArchive(place.Native("good.zip"), {{"a.bin", noise}, {"b.txt", "b"}});
  const std::string good = testsupport::ReadFile(place.Native("good.zip"));

  struct sCase {
    const char* file;
    std::string bytes;
  };
  std::string flipped = good;
  for (size_t i = 1000; i < 1100; ++i) flipped[i] = static_cast<char>(~flipped[i]);  // inside a.bin's data
  const sCase cases[] = {
      {"truncated.zip", good.substr(0, good.size() / 2)},
      {"tail_cut.zip", good.substr(0, good.size() - 10)},
      {"not_a_zip.zip", "this is plain text, not an archive\n"},
      {"flipped.zip", flipped},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.file);
    testsupport::WriteFile(place.Native(c.file), c.bytes);
    cLogWatch log;
    {
      cDeviceZipFile zip(place.In(c.file));
      const std::string out = place.Native(std::string("out_") + c.file);
      const i32 extracted = zip.ExtractAllTo(Internal(out));
      EXPECT_TRUE(Failed(extracted));
      if (!zip.IsOpen()) {
        EXPECT_EQ(extracted, rc::kNotOpen);
        std::vector<std::u16string> entries;
        EXPECT_EQ(zip.ListEntries(entries), rc::kNotOpen);
        EXPECT_EQ(zip.AddFileAs(place.In("good.zip"), u"x.zip"), rc::kNotOpen);
        EXPECT_TRUE(log.Saw(std::string(c.file) + ": cannot be opened: ")) << log.Since();
      } else {
        // Opened, but the damaged entry is not left on disk, whole or in part.
        EXPECT_FALSE(fs::exists(out + "/a.bin"));
        EXPECT_TRUE(log.Saw("\"a.bin\" not extracted")) << log.Since();
        for (const std::string& name : Tree(out)) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
      }
    }
    // Whatever happened, the file itself was not rewritten.
    EXPECT_EQ(testsupport::ReadFile(place.Native(c.file)), c.bytes);
  }
}

TEST(DeviceZipFile, EmptyNamesAreRefused) {
  cDeviceZipFile zip(u"");
  EXPECT_FALSE(zip.IsOpen());
  std::vector<std::u16string> entries;
  EXPECT_EQ(zip.ListEntries(entries), rc::kFail);
  EXPECT_EQ(zip.AddFileAs(u"\\tmp\\a", u"a"), rc::kFail);
  EXPECT_EQ(zip.ExtractAllTo(u"\\tmp\\out"), rc::kFail);
  EXPECT_EQ(zip.Rewrite(), rc::kFail);

  const sPlace place("zip_empty");
  cDeviceZipFile named(place.In("x.zip"));
  EXPECT_EQ(named.ExtractAllTo(u""), rc::kFail);
  EXPECT_EQ(named.AddFile(u""), rc::kFail);
}

}  // namespace
