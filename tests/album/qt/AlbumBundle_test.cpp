// The project bundle with the real picture and zip bindings: reduced photos keep their EXIF data and
// orientation and are never larger than the originals, the originals stay as they were, hostile
// archives write nothing outside the extraction folder, and a failed save keeps the old bundle.
#include "album/AlbumBundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <map>

#include "album/AlbumQuest.h"
#include "album/FakeCollection.h"
#include "devices/DeviceFileStorageBase.h"
#include "devices/posix/DeviceZipFile.h"
#include "foundation/NativePath.h"
#include "quest/AdventureQuest.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::CopyFixture;
using testsupport::Internal;
using testsupport::MakeTempDir;
using testsupport::ReadFile;
using testsupport::RunCommand;

namespace {

// The lambda copies the limits, so each archive the factory makes is given them even after the
// caller's struct is gone. Default limits apply unless a test passes its own.
tZipFactory RealZip(cDeviceZipFileBase::sLimits limits = {}) {
  return [limits](const std::u16string& archive) {
    auto zip = std::make_unique<cDeviceZipFile>(archive);
    zip->SetLimits(limits);
    return std::unique_ptr<cDeviceZipFileBase>(std::move(zip));
  };
}

// A photo larger than any fixture: the fixture's picture enlarged, with the fixture's metadata.
std::string MakeLargePhoto(const std::string& fixture, const std::string& target, int longer) {
  QImage image(QString::fromStdString(testsupport::FixturesDir() + "/" + fixture));
  EXPECT_FALSE(image.isNull());
  // KeepAspectRatio fits the picture into a longer-by-longer square, so the longer side becomes
  // exactly longer, enlarged if need be.
  image = image.scaled(longer, longer, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  fs::create_directories(fs::path(target).parent_path());
  EXPECT_TRUE(image.save(QString::fromStdString(target), "JPEG", 90));
  // Saving through QImage drops the metadata, so exiftool copies every tag of the fixture back
  // into the new file. The -unsafe option also brings the tags it leaves out by default.
  EXPECT_EQ(RunCommand("exiftool -q -q -overwrite_original -TagsFromFile '" + testsupport::FixturesDir() + "/" +
                       fixture + "' -all:all -unsafe '" + target + "'"),
            0);
  return target;
}

// A large photo without any metadata.
std::string MakeBarePhoto(const std::string& target, int longer) {
  // Gives a 4:3 picture, e.g. 1500 by 1125, and QImage writes no EXIF into it.
  QImage image(longer, longer * 3 / 4, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  fs::create_directories(fs::path(target).parent_path());
  EXPECT_TRUE(image.save(QString::fromStdString(target), "JPEG", 90));
  return target;
}

// exiftool's view of a file: group:tag -> value.
std::map<std::string, std::string> Tags(const std::string& file) {
  std::string lines;
  // Asks for one "-Group:Tag=value" line per tag, with -a keeping duplicate tags, -G1 giving the
  // specific group names and -n giving numbers instead of printed forms.
  EXPECT_EQ(RunCommand("exiftool -args -a -G1 -n '" + file + "'", &lines), 0);
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at < lines.size()) {
    // The last line may have no newline, so npos is clamped to the length and the loop ends after
    // it.
    const size_t end = std::min(lines.find('\n', at), lines.size());
    const std::string line = lines.substr(at, end - at);
    const size_t equals = line.find('=');
    // Lines that do not start with '-' or have no '=' are skipped. Of duplicate keys, the last one
    // read wins.
    if (line.size() > 1 && line[0] == '-' && equals != std::string::npos)
      out[line.substr(1, equals - 1)] = line.substr(equals + 1);
    at = end + 1;
  }
  return out;
}

// Entries are written in the order given. The one whose name equals link becomes a symlink whose
// target is its contents. With an empty link no entry is marked.
void WriteArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& link = {}) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, bytes] : entries) {
    // With freep 0, libzip does not own the bytes, and it reads them at zip_close. The entries
    // vector stays alive until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << name;
    if (name == link) {
      // For a Unix archive, the upper 16 bits of the external attributes hold st_mode, here a
      // symlink with mode 0777.
      ASSERT_EQ(zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16), 0);
    }
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Gives a minimal album that names its photos bare, as files at the top of a bundle.
std::string AlbumNaming(const std::vector<std::string>& files) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Glimmerbox><version>1</version><album><photos>";
  for (const std::string& f : files) text += "<img><filename>" + f + "</filename></img>";
  return text + "</photos></album></Glimmerbox>\n";
}

}  // namespace

TEST(ProjectBundle, ReducesLargePhotosKeepingTheirExifAndPacksSmallOnesUnchanged) {
  EnsureQtApp();
  const std::string dir = MakeTempDir("bundle_reduce");
  struct sPhoto {
    std::string file;
    bool reduced;
  };
  // With the 1000-pixel limit, photos longer than 1000 are reduced: 2000, 1400 and 1500, which
  // makes 3. The 1000-pixel photo and the small fixtures go in byte for byte.
  const std::vector<sPhoto> photos = {
      {MakeLargePhoto("jpeg/DSCN0010.jpg", dir + "/pics/gps.jpg", 2000), true},
      {MakeLargePhoto("jpeg/landscape_6.jpg", dir + "/pics/turned.jpg", 1400), true},
      {MakeLargePhoto("jpeg/Canon_40D.jpg", dir + "/pics/exact.jpg", 1000), false},
      {CopyFixture("jpeg/hopper_orientation_3.jpg", dir + "/pics/small.jpg"), false},
      {CopyFixture("jpeg/no_exif.jpg", dir + "/pics/plain.jpg"), false},
      {MakeBarePhoto(dir + "/pics/bare.jpg", 1500), true},
  };
  // The bytes are kept to prove later that neither saving nor reducing writes to an original.
  std::map<std::string, std::string> before;
  cFakeCollection collection;
  for (const sPhoto& p : photos) {
    before[p.file] = ReadFile(p.file);
    collection.photos.push_back({Internal(p.file)});
  }
  const std::u16string album = Internal(dir + "/trip.glmr");
  ASSERT_EQ(SaveAlbumFile(album, {&collection, nullptr, nullptr, nullptr}), 0);
  // An existing bundle must be replaced by the save.
  testsupport::WriteFile(dir + "/trip.glmz", "an older bundle");

  sBundleSave saved;
  // The 1000 here matches the longer side that every reduced copy is checked for below.
  ASSERT_EQ(SaveProjectBundle(album, Internal(dir + "/trip.glmz"), 0, 1000, RealZip(), nullptr, saved), 0);
  EXPECT_EQ(saved.photos, 6);
  EXPECT_EQ(saved.reduced, 3);
  // No .part file is left beside the bundle.
  EXPECT_FALSE(fs::exists(dir + "/trip.glmz.part"));

  std::string listing;
  ASSERT_EQ(RunCommand("unzip -Z1 '" + dir + "/trip.glmz'", &listing), 0);
  // Photos are named by file name alone, in collection order, and the album comes last.
  EXPECT_EQ(listing, "gps.jpg\nturned.jpg\nexact.jpg\nsmall.jpg\nplain.jpg\nbare.jpg\ntrip.glmr\n");
  ASSERT_EQ(RunCommand("unzip -l '" + dir + "/trip.glmz' >/dev/null"), 0);
  const std::string out = dir + "/unzipped";
  ASSERT_EQ(RunCommand("unzip -q '" + dir + "/trip.glmz' -d '" + out + "'"), 0);
  ASSERT_EQ(RunCommand("xmllint --noout '" + out + "/trip.glmr'"), 0);
  // Inside the bundle the album refers to its photos by bare name, with their flags written out.
  EXPECT_NE(
      ReadFile(out + "/trip.glmr").find("<filename selected=\"0\" hidden=\"0\" ReadOnly=\"0\">gps.jpg</filename>"),
      std::string::npos);

  for (const sPhoto& p : photos) {
    SCOPED_TRACE(p.file);
    const std::string packed = out + "/" + fs::path(p.file).filename().string();
    EXPECT_EQ(ReadFile(p.file), before[p.file]);  // the original is never written
    if (!p.reduced) {
      EXPECT_EQ(ReadFile(packed), before[p.file]);
      continue;
    }
    // A reduced copy must be smaller on disk than its original.
    EXPECT_LT(fs::file_size(packed), before[p.file].size());
    std::map<std::string, std::string> original = Tags(p.file);
    std::map<std::string, std::string> copy = Tags(packed);
    const int w = std::stoi(copy["File:ImageWidth"]);
    const int h = std::stoi(copy["File:ImageHeight"]);
    EXPECT_EQ(std::max(w, h), 1000);
    // A photo without EXIF data is reduced all the same, and gets none.
    if (original.count("ExifIFD:ExifImageWidth") == 0) {
      EXPECT_EQ(copy.count("ExifIFD:ExifImageWidth"), 0u);
      continue;
    }
    // The EXIF size entries must follow the new pixel size.
    EXPECT_EQ(copy["ExifIFD:ExifImageWidth"], std::to_string(w));
    EXPECT_EQ(copy["ExifIFD:ExifImageHeight"], std::to_string(h));
    EXPECT_EQ(copy["IFD0:Orientation"], original["IFD0:Orientation"]);
    // Every other EXIF entry (maker notes, GPS, dates) as in the original. Only the EXIF segment is
    // carried: XMP and the other segments of the original are not.
    for (const auto& [key, value] : original) {
      if (key.find(':') == std::string::npos) continue;
      const std::string group = key.substr(0, key.find(':'));
      // Groups are skipped that exiftool derives or that the new encoding rewrites: file, system,
      // composite, JFIF, XMP and ICC, plus the size entries.
      if (group == "File" || group == "System" || group == "ExifTool" || group == "Composite" || group == "JFIF" ||
          group.rfind("XMP", 0) == 0 || group.rfind("ICC", 0) == 0 || key == "ExifIFD:ExifImageWidth" ||
          key == "ExifIFD:ExifImageHeight" || key == "IFD0:ImageWidth" || key == "IFD0:ImageHeight")
        continue;
      EXPECT_EQ(copy[key], value) << key;
    }
    // And nothing invented: no EXIF entry the original lacks, but for the new size.
    for (const auto& [key, value] : copy) {
      const std::string group = key.substr(0, key.find(':'));
      if (group != "IFD0" && group != "ExifIFD" && group != "GPS" && group != "IFD1") continue;
      if (key == "ExifIFD:ExifImageWidth" || key == "ExifIFD:ExifImageHeight") continue;
      EXPECT_EQ(original.count(key), 1u) << key << " = " << value << " was not in the original";
    }
  }
}

TEST(ProjectBundle, LoadingExtractsSafelyAndLoadsEveryAlbumAtTheTop) {
  EnsureQtApp();
  const std::string dir = MakeTempDir("bundle_load");
  const std::string photo = ReadFile(testsupport::FixturesDir() + "/jpeg/hopper.jpg");
  struct sCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string link;
    int albums;
    std::vector<std::string> added;
    int missing;
  };
  // In "two", both top-level albums load, including the upper-case TWO.GLMR, while
  // deeper/three.glmr does not. That adds a.jpg once per album and counts b.jpg missing. In
  // "hostile", traversal, absolute, symlink and oversized entries are not extracted. Only a.jpg of
  // the album's three photos is added, so two are missing.
  const std::vector<sCase> cases = {
      {"two",
       {{"a.jpg", photo},
        {"one.glmr", AlbumNaming({"a.jpg"})},
        {"TWO.GLMR", AlbumNaming({"b.jpg", "a.jpg"})},
        {"deeper/three.glmr", AlbumNaming({"a.jpg"})}},
       "",
       2,
       {"a.jpg", "a.jpg"},
       1},
      {"hostile",
       {{"../escaped.jpg", photo},
        {"/tmp/absolute.jpg", photo},
        {"a/../../up.jpg", photo},
        {"link.jpg", "/etc/passwd"},
        {"bomb.jpg", std::string(4 << 20, '\0')},
        {"a.jpg", photo},
        {"al.glmr", AlbumNaming({"a.jpg", "link.jpg", "bomb.jpg"})}},
       "link.jpg",
       1,
       {"a.jpg"},
       2},
  };
  cDeviceZipFileBase::sLimits limits;
  // At 1 MiB the limit lies below the bomb's 4 MiB of zeros, which compress to very little in the
  // archive.
  limits.max_entry_bytes = 1 << 20;  // the bomb inflates past it
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string place = dir + "/" + c.name;
    fs::create_directories(place);
    const std::string bundle = place + "/" + c.name + ".glmz";
    WriteArchive(bundle, c.entries, c.link);
    cFakeCollection loaded;
    sAlbumLoad result;
    ASSERT_EQ(LoadAlbumFile(Internal(bundle), {&loaded, nullptr, nullptr, nullptr}, RealZip(limits), result), 0);
    EXPECT_EQ(result.albums, c.albums);
    EXPECT_EQ(result.missing, c.missing);
    std::vector<std::u16string> want;
    // The extraction folder ends with a separator, so the leading separator of the converted name
    // is dropped before joining.
    for (const std::string& n : c.added) want.push_back(result.folder + Internal("/" + n).substr(1));
    EXPECT_EQ(loaded.added, want);
    // Nothing beside the bundle, nothing a link points to, nothing above the extraction folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(place), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists("/tmp/absolute.jpg"));
    // A symlink entry must not come out as a link.
    for (const auto& e : fs::recursive_directory_iterator(ToNativePath(result.folder))) EXPECT_FALSE(e.is_symlink());
  }
}

TEST(ProjectBundle, AFailedSaveKeepsTheOlderBundle) {
  EnsureQtApp();
  const std::string dir = MakeTempDir("bundle_fail");
  const std::string a = CopyFixture("jpeg/hopper.jpg", dir + "/a.jpg");
  cFakeCollection collection;
  collection.photos = {{Internal(a)}};
  ASSERT_EQ(SaveAlbumFile(Internal(dir + "/al.glmr"), {&collection, nullptr, nullptr, nullptr}), 0);
  testsupport::WriteFile(dir + "/al.glmz", "the older bundle");
  // The base archive writes nothing: every addition fails, as a full disk would.
  const tZipFactory failing = [](const std::u16string& archive) {
    return std::make_unique<cDeviceZipFileBase>(archive);
  };
  sBundleSave saved;
  // A failure is reported as a negative value.
  EXPECT_LT(SaveProjectBundle(Internal(dir + "/al.glmr"), Internal(dir + "/al.glmz"), 0, 0, failing, nullptr, saved),
            0);
  // The older bundle keeps its bytes and no .part file remains.
  EXPECT_EQ(ReadFile(dir + "/al.glmz"), "the older bundle");
  EXPECT_FALSE(fs::exists(dir + "/al.glmz.part"));
  // And a save that works replaces it.
  ASSERT_EQ(SaveProjectBundle(Internal(dir + "/al.glmr"), Internal(dir + "/al.glmz"), 0, 0, RealZip(), nullptr, saved),
            0);
  std::string listing;
  ASSERT_EQ(RunCommand("unzip -Z1 '" + dir + "/al.glmz'", &listing), 0);
  EXPECT_EQ(listing, "a.jpg\nal.glmr\n");
}

TEST(ProjectBundle, TheQuestsPicturesGoInReducedAndLoadBack) {
  EnsureQtApp();
  const std::string dir = MakeTempDir("bundle_quest");
  const std::string photo = CopyFixture("jpeg/hopper.jpg", dir + "/a.jpg");
  // The clue is 1600 pixels, over the 1000-pixel limit. The found picture is a plain fixture.
  const std::string clue = MakeLargePhoto("jpeg/DSCN0010.jpg", dir + "/clues/bridge.jpg", 1600);
  const std::string found = CopyFixture("jpeg/landscape_3.jpg", dir + "/finds/found.jpg");
  cFakeCollection collection;
  collection.photos = {{Internal(photo)}};
  cAdventureQuest quest;
  cAlbumQuestPart questPart(quest);
  quest.AddTask();
  ASSERT_EQ(quest.EditTitle(0, u"Bridge"), 0);
  quest.Task(0)->SetPicture(Internal(clue));
  ASSERT_EQ(quest.SetFound(0, true), 0);
  quest.Task(0)->SetLogPicture(Internal(found));
  const std::u16string album = Internal(dir + "/hunt.glmr");
  ASSERT_EQ(SaveAlbumFile(album, {&collection, nullptr, nullptr, &questPart}), 0);
  const std::string clueBytes = ReadFile(clue);

  sBundleSave saved;
  // Passing questPart makes the quest's pictures go into the bundle next to the photos.
  ASSERT_EQ(SaveProjectBundle(album, Internal(dir + "/hunt.glmz"), 0, 1000, RealZip(), &questPart, saved), 0);
  std::string listing;
  ASSERT_EQ(RunCommand("unzip -Z1 '" + dir + "/hunt.glmz'", &listing), 0);
  // The clue lies at the top, the log picture under QuestLog/, and the album last.
  EXPECT_EQ(listing, "a.jpg\nbridge.jpg\nQuestLog/found.jpg\nhunt.glmr\n");
  EXPECT_TRUE(ReadFile(clue) == clueBytes) << "the original clue is untouched";

  // Loaded into another quest: the pictures are the bundle's, the clue reduced with its EXIF.
  cAdventureQuest loaded;
  cAlbumQuestPart loadedPart(loaded);
  cFakeCollection into;
  sAlbumLoad load;
  ASSERT_EQ(LoadAlbumFile(Internal(dir + "/hunt.glmz"), {&into, nullptr, nullptr, &loadedPart}, RealZip(), load), 0);
  ASSERT_EQ(loaded.TaskCount(), 1);
  const std::string picture = ToNativePath(loaded.Task(0)->Picture());
  const std::string log = ToNativePath(loaded.Task(0)->LogPicture());
  // The loaded quest's paths point into the extraction folder, which ends with a separator.
  EXPECT_EQ(picture, ToNativePath(load.folder) + "bridge.jpg");
  EXPECT_EQ(log, ToNativePath(load.folder) + "QuestLog/found.jpg");
  const std::map<std::string, std::string> tags = Tags(picture);
  // The 1600-pixel clue comes back at 1000.
  EXPECT_EQ(tags.at("File:ImageWidth"), "1000");
  EXPECT_EQ(tags.at("ExifIFD:ExifImageWidth"), "1000");
  EXPECT_TRUE(ReadFile(log) == ReadFile(found)) << "small enough: packed as it was";
}

TEST(ProjectBundle, ACancelledSaveKeepsTheOlderBundleAndLeavesNoCopies) {
  EnsureQtApp();
  const std::string dir = MakeTempDir("bundle_cancel");
  cFakeCollection collection;
  for (int i = 0; i < 4; ++i)
    collection.photos.push_back(
        {Internal(MakeLargePhoto("jpeg/DSCN0029.jpg", dir + "/p" + std::to_string(i) + ".jpg", 1400))});
  const std::u16string album = Internal(dir + "/al.glmr");
  ASSERT_EQ(SaveAlbumFile(album, {&collection, nullptr, nullptr, nullptr}), 0);
  testsupport::WriteFile(dir + "/al.glmz", "the older bundle");
  // Reduced copies are made in the data folder, so a cancelled save must leave it as it found it.
  const std::string data = ToNativePath(FileStorage().DataFolderPath());
  // Lists the sorted names of the regular files directly in the data folder, which is enough to
  // compare before and after.
  auto files = [&data] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  int lastTotal = 0;
  // Cancel at once, while the workers are busy with their first photos.
  const tBundleProgress cancelSoon = [&](int done, int total) {
    lastTotal = total;
    EXPECT_LE(done, total);
    return false;
  };
  sBundleSave saved;
  EXPECT_EQ(SaveProjectBundle(album, Internal(dir + "/al.glmz"), 0, 1000, RealZip(), nullptr, saved, cancelSoon),
            kBundleCancelled);
  // All four photos were counted in the total before the stop.
  EXPECT_EQ(lastTotal, 4);
  EXPECT_EQ(ReadFile(dir + "/al.glmz"), "the older bundle");
  EXPECT_FALSE(fs::exists(dir + "/al.glmz.part"));
  EXPECT_EQ(files(), before) << "no reduced copy is left in the data folder";
}

TEST(ProjectBundle, OpeningABundleAgainNeverWritesOverTheWorkDoneInItsFolder) {
  EnsureQtApp();
  const std::string dir = MakeTempDir("bundle_again");
  const std::string a = CopyFixture("jpeg/hopper.jpg", dir + "/a.jpg");
  cFakeCollection collection;
  collection.photos = {{Internal(a)}};
  ASSERT_EQ(SaveAlbumFile(Internal(dir + "/again.glmr"), {&collection, nullptr, nullptr, nullptr}), 0);
  sBundleSave saved;
  ASSERT_EQ(
      SaveProjectBundle(Internal(dir + "/again.glmr"), Internal(dir + "/again.glmz"), 0, 0, RealZip(), nullptr, saved),
      0);
  cFakeCollection first;
  sAlbumLoad load1;
  ASSERT_EQ(LoadAlbumFile(Internal(dir + "/again.glmz"), {&first, nullptr, nullptr, nullptr}, RealZip(), load1), 0);
  // <data>glmz\again\ (or again_2\... when an earlier run of the tests opened one of that name).
  const std::u16string base = BundleFolder(Internal(dir + "/again.glmz"));
  EXPECT_EQ(load1.folder.rfind(base.substr(0, base.size() - 1), 0), 0u);
  // The user works on the opened photo (a tag saved into it).
  const std::string worked = ToNativePath(load1.folder) + "a.jpg";
  // Appending bytes stands in for the user's edits to the extracted photo.
  testsupport::WriteFile(worked, ReadFile(worked) + "work");
  cFakeCollection second;
  sAlbumLoad load2;
  ASSERT_EQ(LoadAlbumFile(Internal(dir + "/again.glmz"), {&second, nullptr, nullptr, nullptr}, RealZip(), load2), 0);
  // A second opening must use a fresh folder, so the edited file keeps its work.
  EXPECT_NE(load2.folder, load1.folder);
  EXPECT_EQ(ReadFile(worked), ReadFile(a) + "work");
  ASSERT_EQ(second.added.size(), 1u);
  // The second load gets the bundle's own bytes, not the edited ones.
  EXPECT_EQ(ReadFile(ToNativePath(second.added[0])), ReadFile(a));
}

TEST(ProjectBundle, PhotosOfOneNameFromTwoFoldersBothGoIn) {
  EnsureQtApp();
  const std::string dir = MakeTempDir("bundle_names");
  const std::string x = CopyFixture("jpeg/hopper.jpg", dir + "/x/IMG_0001.jpg");
  const std::string y = CopyFixture("jpeg/landscape_2.jpg", dir + "/y/img_0001.JPG");
  const std::string z = CopyFixture("jpeg/Canon_40D.jpg", dir + "/z/IMG_0001.jpg");
  cFakeCollection collection;
  // The first photo twice: it goes in once.
  collection.photos = {{Internal(x)}, {Internal(y)}, {Internal(z)}, {Internal(x)}};
  const std::u16string album = Internal(dir + "/cams.glmr");
  ASSERT_EQ(SaveAlbumFile(album, {&collection, nullptr, nullptr, nullptr}), 0);
  sBundleSave saved;
  ASSERT_EQ(SaveProjectBundle(album, Internal(dir + "/cams.glmz"), 0, 0, RealZip(), nullptr, saved), 0);
  EXPECT_EQ(saved.photos, 3);
  std::string listing;
  ASSERT_EQ(RunCommand("unzip -Z1 '" + dir + "/cams.glmz'", &listing), 0);
  // Names that clash regardless of case get _2, _3 before the extension, with their own case kept.
  EXPECT_EQ(listing, "IMG_0001.jpg\nimg_0001_2.JPG\nIMG_0001_3.jpg\ncams.glmr\n");

  cFakeCollection loaded;
  sAlbumLoad load;
  ASSERT_EQ(LoadAlbumFile(Internal(dir + "/cams.glmz"), {&loaded, nullptr, nullptr, nullptr}, RealZip(), load), 0);
  // All four album entries load, and the repeated photo maps to the same extracted path.
  ASSERT_EQ(loaded.added.size(), 4u);
  EXPECT_TRUE(ReadFile(ToNativePath(loaded.added[0])) == ReadFile(x));
  EXPECT_TRUE(ReadFile(ToNativePath(loaded.added[1])) == ReadFile(y));
  EXPECT_TRUE(ReadFile(ToNativePath(loaded.added[2])) == ReadFile(z));
  EXPECT_EQ(loaded.added[3], loaded.added[0]);
}
