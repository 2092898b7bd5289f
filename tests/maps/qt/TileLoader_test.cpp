// The tile loader and the tile service against a tile server on 127.0.0.1 inside the test.
#include "maps/qt/TileLoader.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include "foundation/DebugLog.h"
#include "foundation/RetCode.h"
#include "maps/TileCache.h"
#include "maps/qt/TileServer.h"
#include "maps/qt/TileService.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace {

using maptest::cTileServer;

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void SetAgeDays(const QString& path, int days) {
  struct timeval times[2];
  gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= static_cast<time_t>(days) * 24 * 3600;
  times[1] = times[0];
  ASSERT_EQ(utimes(path.toLocal8Bit().constData(), times), 0);
}

class TileLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    cache = QString::fromStdString(testsupport::MakeTempDir("tile-cache"));
    // "local" lets areas be downloaded, "strict" does not: as the real servers' policies differ.
    EXPECT_TRUE(sources.Put({u"local", server.UrlTemplate().toStdU16String(), u"", 19, u"Test tiles", true, u""}));
    EXPECT_TRUE(sources.Put({u"strict", server.UrlTemplate().toStdU16String(), u"", 19, u"Test tiles", false, u""}));
    Configure(loader);
  }
  void Configure(cTileLoader& l) {
    l.SetSources(&sources);
    l.SetCacheFolder(cache.toStdU16String());
    l.SetNetworkProbe([] { return true; });
  }
  const sTileSource& Local() const { return *sources.Find(u"local"); }
  QString CachedFile(int z, int x, int y) const { return loader.TilePath(QStringLiteral("local"), z, x, y); }
  // Asks for the tile and waits for it to arrive or fail.
  bool Fetch(cTileLoader& l, int z, int x, int y) {
    QSignalSpy arrived(&l, &cTileLoader::TileArrived);
    QSignalSpy failed(&l, &cTileLoader::TileFailed);
    if (!l.Tile(Local(), z, x, y, true).isNull()) return true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return arrived.count() + failed.count() > 0; }, 5000));
    return arrived.count() > 0;
  }

  // First: the application must exist before any widget or socket.
  struct sApp {
    sApp() { EnsureQtApp(); }
  } app;
  cTileServer server;
  cTileSources sources;
  cTileLoader loader;
  QString cache;
};

TEST_F(TileLoaderTest, FetchedTileIsCachedAndThenServedWithoutARequest) {
  ASSERT_TRUE(Fetch(loader, 3, 4, 2));
  EXPECT_EQ(server.Paths(), QStringList{QStringLiteral("/3/4/2.png")});
  EXPECT_TRUE(server.LastUserAgent().startsWith("Glimmerbox/")) << server.LastUserAgent().constData();
  QFile file(CachedFile(3, 4, 2));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(cTileCache::IsWholeImage(file.readAll().toStdString()));
  EXPECT_EQ(CachedFile(3, 4, 2), cache + QStringLiteral("/local/3/4/2.png"));

  cTileLoader fresh;  // a new run: nothing in memory
  Configure(fresh);
  const QImage image = fresh.Tile(Local(), 3, 4, 2, true);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(5, 5), maptest::TileColour(3, 4, 2));
  QTest::qWait(50);
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_EQ(fresh.RequestsStarted(), 0);
}

TEST_F(TileLoaderTest, TileOlderThanItsDaysIsShownAndFetchedAgain) {
  ASSERT_TRUE(Fetch(loader, 2, 1, 1));
  SetAgeDays(CachedFile(2, 1, 1), 31);
  cTileLoader later;
  Configure(later);
  QSignalSpy arrived(&later, &cTileLoader::TileArrived);
  EXPECT_FALSE(later.Tile(Local(), 2, 1, 1, true).isNull());  // the old one meanwhile
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == 1; }, 5000));
  EXPECT_EQ(server.Requests(), 2);
  EXPECT_LT(QFileInfo(CachedFile(2, 1, 1)).lastModified().secsTo(QDateTime::currentDateTime()), 60);

  SetAgeDays(CachedFile(2, 1, 1), 29);  // still within the 30 days
  cTileLoader again;
  Configure(again);
  EXPECT_FALSE(again.Tile(Local(), 2, 1, 1, true).isNull());
  QTest::qWait(50);
  EXPECT_EQ(server.Requests(), 2);
}

TEST_F(TileLoaderTest, OfflineAsksNoServer) {
  struct Case {
    bool only_local;
    bool network;
  };
  constexpr Case kCases[] = {{true, true}, {false, false}, {true, false}};
  for (const Case& c : kCases) {
    cTileLoader offline;
    Configure(offline);
    offline.SetOnlyLocal(c.only_local);
    offline.SetNetworkProbe([&c] { return c.network; });
    EXPECT_TRUE(offline.Tile(Local(), 4, 3, 3, true).isNull());
    EXPECT_FALSE(offline.Request(Local(), 4, 3, 4, false));
  }
  QTest::qWait(50);
  EXPECT_EQ(server.Requests(), 0);
}

// GLIMMERBOX_OFFLINE=1 in the environment is no network, whatever the system says.
TEST_F(TileLoaderTest, TheOfflineVariableMeansNoNetwork) {
  const QByteArray was = qgetenv("GLIMMERBOX_OFFLINE");
  qputenv("GLIMMERBOX_OFFLINE", "1");
  cTileLoader loader;
  EXPECT_FALSE(loader.NetworkAvailable());
  EXPECT_FALSE(loader.MayRequest());
  if (was.isNull())
    qunsetenv("GLIMMERBOX_OFFLINE");
  else
    qputenv("GLIMMERBOX_OFFLINE", was);
}

TEST_F(TileLoaderTest, FaultyAnswersLeaveTheTileBlankAreNeverStoredAndAreLoggedOncePerSource) {
  struct Case {
    cTileServer::eMode mode;
    const char* what;
  };
  const Case kCases[] = {{cTileServer::eMode::kNotFound, "HTTP 404"},
                         {cTileServer::eMode::kServerError, "HTTP 500"},
                         {cTileServer::eMode::kTruncated, "is not a whole image"},
                         {cTileServer::eMode::kSilent, "no answer within"}};
  int row = 0;
  for (const Case& c : kCases) {
    server.SetMode(c.mode);
    // Unique per run: the day's log keeps what earlier runs wrote.
    const std::string source =
        "faulty" + std::to_string(row++) + "_" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(sources.Put({std::u16string(source.begin(), source.end()), server.UrlTemplate().toStdU16String(), u"",
                             19, u"", false, u""}));
    const sTileSource& faulty = sources.Sources().back();
    cTileLoader l;
    Configure(l);
    l.SetTimeoutMs(300);
    QSignalSpy failed(&l, &cTileLoader::TileFailed);
    QSignalSpy timed_out(&l, &cTileLoader::TileTimedOut);
    QSignalSpy arrived(&l, &cTileLoader::TileArrived);
    for (int x = 0; x < 2; ++x) EXPECT_TRUE(l.Tile(faulty, 1, x, 0, true).isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 2; }, 5000)) << c.what;
    EXPECT_EQ(arrived.count(), 0) << c.what;
    EXPECT_EQ(timed_out.count(), c.mode == cTileServer::eMode::kSilent ? 2 : 0) << c.what;
    EXPECT_FALSE(QFileInfo::exists(l.TilePath(QString::fromStdString(source), 1, 0, 0))) << c.what;
    EXPECT_TRUE(l.Tile(faulty, 1, 0, 0, false).isNull()) << c.what;
    // Not asked for again at once: a repaint must not hammer a failing server.
    const int requests = server.Requests();
    EXPECT_FALSE(l.Request(faulty, 1, 0, 0, false)) << c.what;
    EXPECT_EQ(server.Requests(), requests);
    const std::string log = testsupport::ReadFile(DebugLog().FilePathNative());
    EXPECT_EQ(Occurrences(log, "Map tiles of \"" + source + "\" do not arrive: "), 1) << c.what;
    EXPECT_NE(log.find(c.what), std::string::npos) << c.what;
  }
}

TEST_F(TileLoaderTest, CorruptCachedFileIsFetchedAgain) {
  const QByteArray whole = maptest::TilePng(5, 6, 7);
  QDir().mkpath(QFileInfo(CachedFile(5, 6, 7)).absolutePath());
  QFile file(CachedFile(5, 6, 7));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(whole.left(whole.size() / 2));
  file.close();
  EXPECT_TRUE(loader.Tile(Local(), 5, 6, 7, false).isNull());
  ASSERT_TRUE(Fetch(loader, 5, 6, 7));
  EXPECT_EQ(server.Requests(), 1);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), whole);
}

TEST_F(TileLoaderTest, CacheThatCannotBeWrittenStillGivesTilesAndSaysSoOnce) {
  const QString blocker = cache + QStringLiteral("/not-a-folder");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // a file where the cache folder should be
  file.close();
  cTileLoader l;
  Configure(l);
  l.SetCacheFolder(blocker.toStdU16String());
  QSignalSpy problem(&l, &cTileLoader::CacheNotWritable);
  ASSERT_TRUE(Fetch(l, 2, 0, 0));
  ASSERT_TRUE(Fetch(l, 2, 1, 0));
  EXPECT_FALSE(l.Tile(Local(), 2, 0, 0, false).isNull());
  ASSERT_EQ(problem.count(), 1);
  const QString message = problem.at(0).at(0).toString();
  EXPECT_TRUE(message.contains(blocker)) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("still shows"))) << message.toStdString();
}

TEST_F(TileLoaderTest, AtMostTwoRequestsGoToOneServerAtATime) {
  server.SetDelayMs(60);
  QSignalSpy arrived(&loader, &cTileLoader::TileArrived);
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(loader.Tile(Local(), 3, x, 1, true).isNull());
  EXPECT_EQ(loader.InFlight(), 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == 8; }, 10000));
  EXPECT_EQ(server.MaxWaiting(), 2);
  EXPECT_EQ(loader.MaxInFlightSeen(), 2);
  EXPECT_LE(server.Connections(), 2);
  EXPECT_EQ(server.Requests(), 8);
}

TEST_F(TileLoaderTest, RequestsForTilesThatLeftTheViewAreCancelled) {
  server.SetMode(cTileServer::eMode::kSilent);
  for (int x = 0; x < 6; ++x) EXPECT_TRUE(loader.Tile(Local(), 3, x, 2, true).isNull());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests() == 2; }, 5000));
  // The view moved: only the second tile in flight is still wanted.
  loader.KeepOnly({cTileLoader::Key(QStringLiteral("local"), 3, 1, 2)});
  EXPECT_EQ(loader.RequestsCancelled(), 1);
  EXPECT_EQ(loader.InFlight(), 1);
  QTest::qWait(100);
  EXPECT_EQ(server.Requests(), 2);  // the queued ones never went out
  EXPECT_EQ(loader.RequestsStarted(), 2);
}

// --- the tile service ---

struct sProgress {
  int total = 0, done = 0, finished = -1, reports = 0;
  static void OnProgress(void* context, int total, int done) {
    auto* p = static_cast<sProgress*>(context);
    p->total = total;
    p->done = done;
    ++p->reports;
  }
  static void OnFinished(void* context, int count) { static_cast<sProgress*>(context)->finished = count; }
};

TEST_F(TileLoaderTest, DownloadRefusesASourceWhosePolicyForbidsIt) {
  cTileService service(loader);
  sProgress progress;
  EXPECT_EQ(
      service.StartDownload(u"strict", 10, -10, 10, -10, 1, 3, sProgress::OnProgress, sProgress::OnFinished, &progress),
      rc::kNotSupported);
  EXPECT_NE(service.LastMessage().find(u"usage policy"), std::u16string::npos);
  EXPECT_EQ(service.StartDownload(u"nowhere", 10, -10, 10, -10, 1, 3, nullptr, nullptr, nullptr), rc::kNotFound);
  loader.SetOnlyLocal(true);
  EXPECT_EQ(service.StartDownload(u"local", 10, -10, 10, -10, 1, 3, nullptr, nullptr, nullptr), rc::kNotOpen);
  QTest::qWait(50);
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_EQ(progress.reports, 0);
  EXPECT_FALSE(service.Downloading());
}

TEST_F(TileLoaderTest, DownloadFillsTheCacheWithProgressAndSkipsFreshTiles) {
  cTileService service(loader);
  EXPECT_TRUE(service.NetworkAvailable());
  // Level 1: all four tiles; level 2: the four columns of the two middle rows.
  const auto tiles = cTileService::TilesOf(60, -60, 120, -120, 1, 2, 100);
  ASSERT_EQ(tiles.size(), 4u + 8u);
  sProgress progress;
  ASSERT_EQ(service.StartDownload(u"local", 60, -60, 120, -120, 1, 2, sProgress::OnProgress, sProgress::OnFinished,
                                  &progress),
            rc::kOk);
  EXPECT_EQ(progress.reports, 0);  // nothing before the caller is back
  EXPECT_EQ(service.StartDownload(u"local", 60, -60, 120, -120, 1, 2, nullptr, nullptr, nullptr), rc::kFail);
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress.finished >= 0; }, 10000));
  EXPECT_EQ(progress.finished, 12);
  EXPECT_EQ(progress.total, 12);
  EXPECT_EQ(progress.done, 12);
  EXPECT_EQ(server.Requests(), 12);
  for (const auto& t : tiles) EXPECT_TRUE(QFileInfo::exists(CachedFile(t.z, t.x, t.y))) << t.z << "/" << t.x;

  sProgress again;
  ASSERT_EQ(
      service.StartDownload(u"local", 60, -60, 120, -120, 1, 2, sProgress::OnProgress, sProgress::OnFinished, &again),
      rc::kOk);
  ASSERT_TRUE(QTest::qWaitFor([&] { return again.finished >= 0; }, 5000));
  EXPECT_EQ(again.finished, 12);
  EXPECT_EQ(server.Requests(), 12);  // all fresh in the cache
}

TEST_F(TileLoaderTest, CancelledDownloadStopsAndNeverFinishes) {
  server.SetDelayMs(50);
  cTileService service(loader);
  sProgress progress;
  ASSERT_EQ(service.StartDownload(u"local", 60, -60, 120, -120, 3, 5, sProgress::OnProgress, sProgress::OnFinished,
                                  &progress),
            rc::kOk);
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress.done >= 2; }, 5000));
  service.CancelDownload();
  EXPECT_FALSE(service.Downloading());
  EXPECT_EQ(loader.InFlight(), 0);
  const int started = loader.RequestsStarted();
  QTest::qWait(200);
  EXPECT_EQ(loader.RequestsStarted(), started);  // the aborted ones may still reach the server, no more
  EXPECT_EQ(server.Requests(), started);
  EXPECT_EQ(progress.finished, -1);
  EXPECT_LT(progress.done, progress.total);
}

TEST(TileService, TilesOfABoxAcrossTheAntimeridianTakeBothSides) {
  const auto tiles = cTileService::TilesOf(10, -10, -170, 170, 3, 3, 100);
  ASSERT_FALSE(tiles.empty());
  bool west = false, east = false;
  for (const auto& t : tiles) {
    west |= t.x == 0;
    east |= t.x == 7;
    EXPECT_TRUE(t.x == 0 || t.x == 7) << t.x;
  }
  EXPECT_TRUE(west && east);
  EXPECT_EQ(cTileService::TilesOf(80, -80, 170, -170, 1, 19, 1000).size(), 1000u);  // the limit holds
}

}  // namespace
