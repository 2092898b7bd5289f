// Tiles from memory, the disk cache or their servers, without ever waiting on the UI thread.
#include "maps/qt/TileLoader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "maps/TileCache.h"

namespace {

QString FromU16(const std::u16string& text) { return QString::fromStdU16String(text); }

// Without a network-information backend (no NetworkManager, a container), any interface that is
// up, not loopback and has an address counts as a network.
bool AnyInterfaceUp() {
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack))
      continue;
    if (!i.addressEntries().isEmpty()) return true;
  }
  return false;
}

bool SystemSaysReachable() {
  // GLIMMERBOX_OFFLINE=1 keeps the map to its cache whatever the system says (a metered line; the
  // test runs, which must never reach a public tile server).
  if (qEnvironmentVariableIntValue("GLIMMERBOX_OFFLINE") == 1) return false;
  static const bool loaded = QNetworkInformation::loadDefaultBackend();
  if (loaded && QNetworkInformation::instance() != nullptr) {
    const auto reachability = QNetworkInformation::instance()->reachability();
    if (reachability != QNetworkInformation::Reachability::Unknown)
      return reachability != QNetworkInformation::Reachability::Disconnected;
  }
  return AnyInterfaceUp();
}

}  // namespace

cTileLoader::cTileLoader(QObject* parent) : QObject(parent) {
  memory_.setMaxCost(kMemoryCacheKB);
  clock_.start();
  // Tiles are kept by the disk cache under our own rules; Qt's own cache would only hold them twice.
  network_.setCache(nullptr);
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  connect(&network_, &QNetworkAccessManager::finished, this, &cTileLoader::Finished);
}

cTileLoader::~cTileLoader() {
  // The replies belong to the manager; disconnect first so their aborts do not come back here.
  disconnect(&network_, nullptr, this, nullptr);
  for (auto it = flights_.begin(); it != flights_.end(); ++it) it.key()->abort();
}

void cTileLoader::SetCacheFolder(const std::u16string& folder) {
  const QString native = QString::fromStdString(ToNativePath(folder));
  if (native == cache_folder_) return;
  cache_folder_ = native;
  not_on_disk_.clear();
  cache_problem_.clear();
}

// The system is asked at most every two seconds: a repaint may ask for every tile of the view.
bool cTileLoader::NetworkAvailable() const {
  if (probe_) return probe_();
  if (!network_known_ || clock_.elapsed() - network_checked_at_ > 2000) {
    network_up_ = SystemSaysReachable();
    network_known_ = true;
    network_checked_at_ = clock_.elapsed();
  }
  return network_up_;
}

QString cTileLoader::Key(const QString& source, int z, int x, int y) {
  return source + u'/' + QString::number(z) + u'/' + QString::number(x) + u'/' + QString::number(y);
}

QString cTileLoader::TilePath(const QString& source, int z, int x, int y) const {
  if (cache_folder_.isEmpty()) return {};
  return FromU16(cTileCache::TilePath(cache_folder_.toStdU16String(), source.toStdU16String(), z, x, y));
}

bool cTileLoader::IsFreshOnDisk(const QString& source, int z, int x, int y) const {
  const QString path = TilePath(source, z, x, y);
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  const qint64 age = info.lastModified().secsTo(QDateTime::currentDateTime());
  return cTileCache::IsFresh(age, days_);
}

void cTileLoader::ClearMemory() {
  memory_.clear();
  not_on_disk_.clear();
}

QImage cTileLoader::Tile(const sTileSource& source, int z, int x, int y, bool request) {
  const QString name = FromU16(source.name);
  const QString key = Key(name, z, x, y);
  if (const QImage* image = memory_.object(key)) return *image;
  if (!not_on_disk_.contains(key)) {
    const QString path = TilePath(name, z, x, y);
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      const QDateTime written = QFileInfo(file).lastModified();
      file.close();
      QImage image;
      // A file cut short by a crash or a full disk is not shown but fetched again.
      if (cTileCache::IsWholeImage(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) &&
          image.loadFromData(bytes)) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        memory_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        if (request && !cTileCache::IsFresh(written.secsTo(QDateTime::currentDateTime()), days_))
          (void)Request(source, z, x, y, false);  // shown meanwhile; replaced when the new one comes
        return image;
      }
    }
    not_on_disk_.insert(key);
  }
  if (request) (void)Request(source, z, x, y, false);
  return {};
}

bool cTileLoader::Queued(const QString& key) const {
  for (const sFlight& f : flights_)
    if (!f.cancelled && Key(f.request.source, f.request.z, f.request.x, f.request.y) == key) return true;
  for (const auto* queues : {&view_queue_, &background_queue_})
    for (const auto& queue : *queues)
      for (const sRequest& r : queue)
        if (Key(r.source, r.z, r.x, r.y) == key) return true;
  return false;
}

bool cTileLoader::Request(const sTileSource& source, int z, int x, int y, bool background) {
  if (!MayRequest()) return false;
  const QString name = FromU16(source.name);
  const QString key = Key(name, z, x, y);
  const auto retry = retry_after_.constFind(key);
  if (retry != retry_after_.constEnd() && clock_.elapsed() < *retry) return false;
  if (Queued(key)) return true;
  sRequest request;
  request.source = name;
  request.url = FromU16(source.TileUrl(z, x, y));
  request.host = QUrl(request.url).host() + u':' + QString::number(QUrl(request.url).port());
  request.z = z;
  request.x = x;
  request.y = y;
  request.background = background;
  (background ? background_queue_ : view_queue_)[request.host].push_back(request);
  Pump(request.host);
  return true;
}

void cTileLoader::KeepOnly(const QSet<QString>& keep) {
  for (auto& queue : view_queue_) {
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const sRequest& r) { return !keep.contains(Key(r.source, r.z, r.x, r.y)); }),
                queue.end());
  }
  QList<QNetworkReply*> abort;
  for (auto it = flights_.begin(); it != flights_.end(); ++it) {
    const sRequest& r = it->request;
    if (!r.background && !it->cancelled && !keep.contains(Key(r.source, r.z, r.x, r.y))) {
      it->cancelled = true;
      abort.push_back(it.key());
    }
  }
  requests_cancelled_ += static_cast<int>(abort.size());
  for (QNetworkReply* reply : abort) reply->abort();  // finishes at once: the slot frees the slot
}

void cTileLoader::CancelBackground() {
  for (auto& queue : background_queue_) queue.clear();
  QList<QNetworkReply*> abort;
  for (auto it = flights_.begin(); it != flights_.end(); ++it) {
    if (it->request.background && !it->cancelled) {
      it->cancelled = true;
      abort.push_back(it.key());
    }
  }
  requests_cancelled_ += static_cast<int>(abort.size());
  for (QNetworkReply* reply : abort) reply->abort();
}

void cTileLoader::Pump(const QString& host) {
  int& busy = host_in_flight_[host];
  while (busy < kMaxConnectionsPerServer) {
    auto& view = view_queue_[host];
    auto& background = background_queue_[host];
    if (view.empty() && background.empty()) break;
    // The tiles nearest the centre were asked for first: they go first.
    std::deque<sRequest>& from = view.empty() ? background : view;
    const sRequest request = from.front();
    from.pop_front();
    ++busy;
    Start(request);
  }
}

void cTileLoader::Start(const sRequest& request) {
  QNetworkRequest http{QUrl(request.url)};
  http.setHeader(QNetworkRequest::UserAgentHeader, FromU16(cTileSources::UserAgent()));
  http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  QNetworkReply* reply = network_.get(http);
  sFlight flight;
  flight.request = request;
  flight.reply = reply;
  flights_.insert(reply, flight);
  ++requests_started_;
  ++in_flight_total_;
  max_in_flight_seen_ = std::max(max_in_flight_seen_, host_in_flight_.value(request.host));
  // The timer lives with the reply: a finished reply takes it along.
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this, reply] {
    auto it = flights_.find(reply);
    if (it == flights_.end() || it->cancelled) return;
    it->timed_out = true;
    reply->abort();
  });
  timer->start(timeout_ms_);
}

void cTileLoader::Finished(QNetworkReply* reply) {
  reply->deleteLater();
  auto it = flights_.find(reply);
  if (it == flights_.end()) return;
  const sFlight flight = *it;
  flights_.erase(it);
  --in_flight_total_;
  --host_in_flight_[flight.request.host];
  const sRequest& r = flight.request;
  if (flight.cancelled) {
    // Left the view: neither a failure nor worth a log line.
  } else if (flight.timed_out) {
    Fail(flight, QStringLiteral("no answer within %1 ms").arg(timeout_ms_), true);
  } else {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    QImage image;
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
      Fail(flight, status > 0 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString(), false);
    } else if (!cTileCache::IsWholeImage(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) ||
               !image.loadFromData(bytes)) {
      Fail(flight, QStringLiteral("the answer (%1 bytes) is not a whole image").arg(bytes.size()), false);
    } else {
      const QString key = Key(r.source, r.z, r.x, r.y);
      image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      memory_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
      not_on_disk_.remove(key);
      retry_after_.remove(key);
      Store(TilePath(r.source, r.z, r.x, r.y), bytes);
      emit TileArrived(r.source, r.z, r.x, r.y);
    }
  }
  Pump(r.host);
}

void cTileLoader::Fail(const sFlight& flight, const QString& why, bool timedOut) {
  const sRequest& r = flight.request;
  retry_after_.insert(Key(r.source, r.z, r.x, r.y), clock_.elapsed() + kRetryAfterMs);
  LogOnce(r.source, why + QStringLiteral(" (") + r.url + u')');
  if (timedOut) emit TileTimedOut(r.source);
  emit TileFailed(r.source, r.z, r.x, r.y, r.background);
}

void cTileLoader::LogOnce(const QString& source, const QString& why) {
  if (logged_sources_.contains(source)) return;
  logged_sources_.insert(source);
  DebugLog().WriteLine(u"Map tiles of \"" + source.toStdU16String() + u"\" do not arrive: " + why.toStdU16String() +
                       u"; further failures of this source are not logged");
}

void cTileLoader::Store(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty() || !cache_problem_.isEmpty()) return;
  QString why;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    why = QStringLiteral("the folder \"%1\" cannot be created").arg(QFileInfo(path).absolutePath());
  } else {
    // Written whole or not at all: a half-written tile would be a corrupt one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
      why = file.errorString();
  }
  if (why.isEmpty()) return;
  cache_problem_ = QStringLiteral(
                       "Map tiles cannot be kept in the cache folder \"%1\": %2. The map still shows the tiles it "
                       "receives, but has to fetch them again and cannot show them without a network.")
                       .arg(cache_folder_, why);
  DebugLog().WriteLine(cache_problem_.toStdU16String());
  emit CacheNotWritable(cache_problem_);
}
