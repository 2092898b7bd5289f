#pragma once
// cTileLoader: gets map tiles for the map widget and the background downloader. A tile comes from
// memory, else from the disk cache (fresh for the cache's days: no request at all), else from its
// server through QNetworkAccessManager with the program's User-Agent, at most two requests per
// server at a time, view requests before background ones. Offline (the component's "only local",
// or no network) it never asks a server. A failed tile (HTTP error, time-out, a body that is not a
// whole image) is never stored, is logged once per source and is not asked for again for a while;
// a cache folder that cannot be written is reported once and the map goes on with what it gets.
// Everything runs on the UI thread's event loop: nothing here waits for the network.
// The loader owns its network manager and memory cache; the tile sources are not owned.
#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <string>

#include "maps/TileSources.h"

class QNetworkReply;

class cTileLoader : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxConnectionsPerServer = 2;
  static constexpr int kDefaultTimeoutMs = 10000;
  // A failed tile is not asked for again before this.
  static constexpr int kRetryAfterMs = 60000;
  static constexpr int kMemoryCacheKB = 96 * 1024;

  explicit cTileLoader(QObject* parent = nullptr);
  ~cTileLoader() override;

  // --- settings (the widget copies them from the component) ---
  void SetSources(const cTileSources* sources) { sources_ = sources; }
  const cTileSources* Sources() const { return sources_; }
  // The cache folder in the program's form or the system's; empty: no disk cache.
  void SetCacheFolder(const std::u16string& folder);
  void SetDaysInCache(int days) { days_ = days; }
  void SetOnlyLocal(bool on) { only_local_ = on; }
  bool OnlyLocal() const { return only_local_; }
  void SetTimeoutMs(int ms) { timeout_ms_ = ms; }
  // How the network is judged reachable; by default the system's network information.
  void SetNetworkProbe(std::function<bool()> probe) { probe_ = std::move(probe); }
  bool NetworkAvailable() const;
  // Whether requests may go out now: not only-local and the network reachable.
  bool MayRequest() const { return !only_local_ && NetworkAvailable(); }

  // --- tiles ---
  // The tile when it is in memory or in the cache (a stale or corrupt cached file also asks its
  // server, unless offline); else a null image, and with `request` the tile is asked for.
  QImage Tile(const sTileSource& source, int z, int x, int y, bool request);
  // Asks for a tile without looking at the cache first (the downloader has looked); false when
  // offline or the tile failed a short while ago.
  bool Request(const sTileSource& source, int z, int x, int y, bool background);
  // View requests for tiles outside `keep` (keys from Key) are dropped or aborted.
  void KeepOnly(const QSet<QString>& keep);
  // Aborts every background request.
  void CancelBackground();
  static QString Key(const QString& source, int z, int x, int y);
  QString TilePath(const QString& source, int z, int x, int y) const;
  // Whether the cached file is there and young enough to be served without asking.
  bool IsFreshOnDisk(const QString& source, int z, int x, int y) const;
  void ClearMemory();

  // --- for tests and the log ---
  int InFlight() const { return in_flight_total_; }
  int MaxInFlightSeen() const { return max_in_flight_seen_; }
  int RequestsStarted() const { return requests_started_; }
  int RequestsCancelled() const { return requests_cancelled_; }
  const QString& CacheProblem() const { return cache_problem_; }

 signals:
  void TileArrived(const QString& source, int z, int x, int y);
  // The tile did not come (error, time-out, not an image); `background` for the downloader.
  void TileFailed(const QString& source, int z, int x, int y, bool background);
  void TileTimedOut(const QString& source);
  // Once: the tiles cannot be written to the cache folder (the text says why).
  void CacheNotWritable(const QString& message);

 private:
  struct sRequest {
    QString source;
    QString url;
    QString host;
    int z = 0, x = 0, y = 0;
    bool background = false;
  };
  struct sFlight {
    sRequest request;
    QNetworkReply* reply = nullptr;
    bool timed_out = false;
    bool cancelled = false;
  };

  void Pump(const QString& host);
  void Start(const sRequest& request);
  void Finished(QNetworkReply* reply);
  void Fail(const sFlight& flight, const QString& why, bool timedOut);
  void Store(const QString& path, const QByteArray& bytes);
  void LogOnce(const QString& source, const QString& why);
  bool Queued(const QString& key) const;

  const cTileSources* sources_ = nullptr;
  QNetworkAccessManager network_;
  QString cache_folder_;
  int days_ = 30;
  bool only_local_ = false;
  int timeout_ms_ = kDefaultTimeoutMs;
  std::function<bool()> probe_;
  mutable bool network_known_ = false;
  mutable bool network_up_ = true;
  mutable qint64 network_checked_at_ = 0;

  QCache<QString, QImage> memory_;
  // Keys looked for on disk and not found (or corrupt): no second look until a tile arrives.
  QSet<QString> not_on_disk_;
  QHash<QString, std::deque<sRequest>> view_queue_;
  QHash<QString, std::deque<sRequest>> background_queue_;
  QHash<QString, int> host_in_flight_;
  QHash<QNetworkReply*, sFlight> flights_;
  QHash<QString, qint64> retry_after_;
  QSet<QString> logged_sources_;
  QElapsedTimer clock_;
  QString cache_problem_;
  int in_flight_total_ = 0;
  int max_in_flight_seen_ = 0;
  int requests_started_ = 0;
  int requests_cancelled_ = 0;
};
