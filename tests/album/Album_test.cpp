// The album file: what is written, in which order, and how it reads back, through stand-ins for the
// collection and the grid (the views are not needed to read or write an album).
#include "album/Album.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "album/AlbumBundle.h"
#include "album/FakeCollection.h"
#include "devices/DeviceZipFileBase.h"
#include "grid/PhotoTags.h"
#include "markup/MarkupFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::CopyFixture;
using testsupport::Internal;
using testsupport::MakeTempDir;

namespace {

class cFakeGrid : public cAlbumGrid {
 public:
  std::vector<std::u16string> columns;
  std::vector<std::u16string> read;
  i32 WriteGrid(cMarkupTag& root) override {
    cMarkupTag* grid = root.Append(root.NewChild(u"grid"));
    cMarkupTag* list = grid->Append(grid->NewChild(u"columns"));
    for (const std::u16string& c : columns) list->Append(list->NewChild(u"ColumnId"))->SetText(cPhotoTags::Escape(c));
    return 0;
  }
  i32 ReadGrid(cMarkupTag& root) override {
    read = AlbumGridColumns(root);
    return 0;
  }
};

tZipFactory NoZip() {
  return [](const std::u16string& archive) { return std::make_unique<cDeviceZipFileBase>(archive); };
}

std::vector<std::string> ChildNames(const std::string& albumFile) {
  cMarkupFile document;
  EXPECT_EQ(document.Load(Internal(albumFile)), 0);
  std::vector<std::string> out;
  for (cMarkupTag* child : document.TopElement()->Children())
    out.push_back(std::string(child->Name().begin(), child->Name().end()));
  return out;
}

}  // namespace

TEST(AlbumFile, SaveThenLoadRestoresOrderAndWritesMarksAndRelativePaths) {
  const std::string dir = MakeTempDir("album_roundtrip");
  const std::string outside = MakeTempDir("album_roundtrip_outside");
  const std::string a = CopyFixture("jpeg/DSCN0010.jpg", dir + "/sub/b.jpg");
  const std::string b = CopyFixture("jpeg/Canon_40D.jpg", dir + "/a.jpg");
  const std::string c = CopyFixture("jpeg/hopper.jpg", outside + "/c.jpg");
  cFakeCollection collection;
  collection.photos = {
      {Internal(a), true, false, false}, {Internal(b), false, true, true}, {Internal(c), false, false, false}};
  cFakeGrid grid;
  grid.columns = {u"File Name", u"Rating (stars)"};
  const std::u16string album = Internal(dir + "/trip.glmr");
  ASSERT_EQ(SaveAlbumFile(album, {&collection, &grid, nullptr, nullptr}), 0);
  EXPECT_EQ(collection.written, 1);
  EXPECT_EQ(ChildNames(dir + "/trip.glmr"), (std::vector<std::string>{"version", "album", "grid"}));
  ASSERT_EQ(testsupport::RunCommand("xmllint --noout '" + dir + "/trip.glmr'"), 0);

  cMarkupFile document;
  ASSERT_EQ(ReadAlbumDocument(album, document), 0);
  cMarkupTag* photos = nullptr;
  ASSERT_EQ(document.TopElement()->FindPath(u"album<photos", photos), 0);
  std::vector<std::u16string> stored;
  for (cMarkupTag* img : photos->Children()) stored.push_back(img->Children()[0]->Text());
  // Inside the album's folder relative, outside it the full path.
  EXPECT_EQ(stored, (std::vector<std::u16string>{u"sub\\b.jpg", u"a.jpg", Internal(c)}));
  const std::vector<sAlbumPhoto> entries = AlbumPhotoEntries(*document.TopElement(), album);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].selected);
  EXPECT_TRUE(entries[1].hidden);
  EXPECT_TRUE(entries[1].read_only);
  EXPECT_FALSE(entries[2].selected || entries[2].hidden);

  cFakeCollection loaded;
  cFakeGrid grid_back;
  sAlbumLoad result;
  ASSERT_EQ(LoadAlbumFile(album, {&loaded, &grid_back, nullptr, nullptr}, NoZip(), result), 0);
  // Paths only go to the collection: the photos come in unselected and shown, in album order.
  EXPECT_EQ(loaded.added, (std::vector<std::u16string>{Internal(a), Internal(b), Internal(c)}));
  EXPECT_EQ(grid_back.read, grid.columns);
  EXPECT_EQ(result.missing, 0);
  EXPECT_EQ(result.albums, 1);
}

TEST(AlbumFile, AMovedAlbumFolderStillLoadsAndMissingPhotosAreCounted) {
  const std::string dir = MakeTempDir("album_moved");
  const std::string a = CopyFixture("jpeg/DSCN0010.jpg", dir + "/orig/pics/a.jpg");
  const std::string b = CopyFixture("jpeg/DSCN0029.jpg", dir + "/orig/b.jpg");
  cFakeCollection collection;
  collection.photos = {{Internal(a)}, {Internal(b)}};
  ASSERT_EQ(SaveAlbumFile(Internal(dir + "/orig/al.glmr"), {&collection, nullptr, nullptr, nullptr}), 0);
  fs::rename(dir + "/orig", dir + "/moved");
  fs::remove(dir + "/moved/b.jpg");

  cFakeCollection loaded;
  sAlbumLoad result;
  ASSERT_EQ(LoadAlbumFile(Internal(dir + "/moved/al.glmr"), {&loaded, nullptr, nullptr, nullptr}, NoZip(), result), 0);
  EXPECT_EQ(loaded.added, (std::vector<std::u16string>{Internal(dir + "/moved/pics/a.jpg")}));
  EXPECT_EQ(result.missing, 1);
  EXPECT_EQ(result.photos, 1);
}

TEST(AlbumFile, ReadingFollowsTheEntryFormsAndTheExtension) {
  const std::string dir = MakeTempDir("album_forms");
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}) CopyFixture("jpeg/hopper.jpg", dir + "/" + name);
  // Bare "filename" children are read before the "img" ones, whatever their place in the file.
  const std::string mixed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Glimmerbox><version>1</version><album><photos>"
      "<img><filename selected=\"1\">1.jpg</filename></img><filename>2.jpg</filename>"
      "<img><filename>3.jpg</filename></img><filename>4.jpg</filename></photos></album></Glimmerbox>\n";
  struct sCase {
    const char* file;
    std::string text;
    i32 result;
    std::vector<std::string> added;
  };
  const std::vector<sCase> cases = {
      {"mixed.glmr", mixed, 0, {"2.jpg", "4.jpg", "1.jpg", "3.jpg"}},
      {"UPPER.GLMR", mixed, 0, {"2.jpg", "4.jpg", "1.jpg", "3.jpg"}},
      {"other.glmr",
       "<?xml version=\"1.0\"?>\n<Other><album><photos><filename>1.jpg</filename></photos></album></Other>\n",
       album::kNotAlbum,
       {}},
      {"notmarkup.glmr", "just text", album::kNotAlbum, {}},
      {"mixed.xml", mixed, album::kNotAlbum, {}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.file);
    testsupport::WriteFile(dir + "/" + c.file, c.text);
    cFakeCollection loaded;
    sAlbumLoad result;
    EXPECT_EQ(LoadAlbumFile(Internal(dir + "/" + c.file), {&loaded, nullptr, nullptr, nullptr}, NoZip(), result),
              c.result);
    std::vector<std::u16string> want;
    for (const std::string& n : c.added) want.push_back(Internal(dir + "/" + n));
    EXPECT_EQ(loaded.added, want);
  }
}
