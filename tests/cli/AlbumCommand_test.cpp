// glimmerbox-cli album as a user runs it: an album and a bundle listed as loading reads them, and
// files that are not albums.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace {

struct sRun {
  int status = -1;
  std::string out;
  std::string err;
};

sRun Album(const std::string& args, const std::string& home, const std::string& tmp) {
  sRun r;
  const std::string err = home + "/stderr.txt";
  r.status = testsupport::RunCommand("GLIMMERBOX_HOME='" + home + "' TMPDIR='" + tmp + "' '" +
                                         std::string(GLIMMERBOX_CLI) + "' album " + args + " 2>'" + err + "'",
                                     &r.out);
  r.err = testsupport::ReadFile(err);
  return r;
}

const char* kAlbum =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Glimmerbox><version>1</version><album><photos>"
    "<img><filename selected=\"1\" hidden=\"0\" ReadOnly=\"0\">a.jpg</filename></img>"
    "<img><filename selected=\"0\" hidden=\"1\" ReadOnly=\"0\">gone.jpg</filename></img></photos></album>"
    "<grid><columns><ColumnId type=\"1\">File Name</ColumnId><ColumnId "
    "type=\"9\">Rating%20%28stars%29</ColumnId></columns>"
    "</grid><maps><overlay type=\"GPX\"><filename>walk.gpx</filename></overlay></maps>"
    "<quest><task title=\"Old%20bridge\"><score points=\"20\"/><log checked=\"1\"/></task>"
    "<task title=\"Tower\"><log checked=\"0\"/></task></quest></Glimmerbox>\n";

}  // namespace

TEST(AlbumCommand, ListsAnAlbumAndABundleAsLoadingReadsThem) {
  const std::string dir = testsupport::MakeTempDir("cli_album");
  const std::string home = dir + "/home";
  const std::string tmp = dir + "/tmp";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(tmp);
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/a.jpg");
  testsupport::WriteFile(dir + "/trip.glmr", kAlbum);
  const std::string listing = "photo\t" + dir + "/a.jpg\t1\t0\nphoto\t" + dir +
                              "/gone.jpg\t0\t1\tmissing\ncolumn\tFile Name\ncolumn\tRating (stars)\noverlay\tGPX\t" +
                              dir + "/walk.gpx\ntask\tOld bridge\t20\t1\ntask\tTower\t0\t0\n";
  const sRun album = Album("'" + dir + "/trip.glmr'", home, tmp);
  ASSERT_EQ(album.status, 0) << album.err;
  EXPECT_EQ(album.out, listing);

  ASSERT_EQ(testsupport::RunCommand("cd '" + dir + "' && zip -q trip.glmz trip.glmr a.jpg"), 0);
  const sRun bundle = Album("'" + dir + "/trip.glmz'", home, tmp);
  ASSERT_EQ(bundle.status, 0) << bundle.err;
  std::string in_bundle = listing;
  for (size_t at = in_bundle.find(dir + "/"); at != std::string::npos; at = in_bundle.find(dir + "/", at + 1))
    in_bundle.replace(at, dir.size() + 1, home + "/glmz/trip/");
  EXPECT_EQ(bundle.out, in_bundle);
  // Looked into, not extracted: the temporary folder is gone and nothing went to the data folder.
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
  EXPECT_FALSE(std::filesystem::exists(home + "/glmz"));
}

TEST(AlbumCommand, FilesThatAreNotAlbumsExitWithOne) {
  const std::string dir = testsupport::MakeTempDir("cli_album_not");
  const std::string home = dir + "/home";
  std::filesystem::create_directories(home);
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/a.jpg");
  testsupport::WriteFile(dir + "/other.glmr", "<?xml version=\"1.0\"?>\n<Other/>\n");
  testsupport::WriteFile(dir + "/text.glmz", "not a zip");
  ASSERT_EQ(testsupport::RunCommand("cd '" + dir + "' && zip -q empty.glmz a.jpg"), 0);
  for (const char* name : {"a.jpg", "other.glmr", "text.glmz", "empty.glmz", "absent.glmr"}) {
    SCOPED_TRACE(name);
    const sRun r = Album("'" + dir + "/" + name + "'", home, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
  }
}

TEST(AlbumCommand, PackWritesABundleThatListsAsTheAlbumDid) {
  const std::string dir = testsupport::MakeTempDir("cli_album_pack");
  const std::string home = dir + "/home";
  std::filesystem::create_directories(home);
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/a.jpg");
  testsupport::WriteFile(dir + "/trip.glmr", kAlbum);
  const std::string original = testsupport::ReadFile(dir + "/a.jpg");
  const sRun packed = Album("--pack '" + dir + "/trip.glmr'", home, dir);
  ASSERT_EQ(packed.status, 0) << packed.err;
  // One photo packed; the missing photo and the missing track are counted and left out.
  EXPECT_EQ(packed.out, "bundle\t" + dir + "/trip.glmz\t1\t2\n");
  std::string entries;
  ASSERT_EQ(testsupport::RunCommand("unzip -Z1 '" + dir + "/trip.glmz'", &entries), 0);
  EXPECT_EQ(entries, "a.jpg\ntrip.glmr\n");
  EXPECT_TRUE(testsupport::ReadFile(dir + "/a.jpg") == original);
  // Listed, the bundle names the album's photos (the missing one still missing) and its quest; the
  // track that was not there is no longer named.
  const sRun listed = Album("'" + dir + "/trip.glmz'", home, dir);
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("photo\t" + home + "/glmz/trip/a.jpg\t1\t0\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("photo\t" + home + "/glmz/trip/gone.jpg\t0\t1\tmissing\n"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("task\tOld bridge\t20\t1\ntask\tTower\t0\t0\n"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("overlay"), std::string::npos) << listed.out;

  // Only albums are packed.
  const sRun notAlbum = Album("--pack '" + dir + "/a.jpg'", home, dir);
  EXPECT_EQ(notAlbum.status, 1);
  EXPECT_NE(notAlbum.err.find("not an album"), std::string::npos);
}
