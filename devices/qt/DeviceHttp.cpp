/*
 * Fetches http and https bodies with a GET that waits in a local event loop, tests whether a host
 * answers (blocking in Reach, without waiting in OpenInBackground) and hands pages and local files
 * to the desktop's browser. A module of priority 12 repeats the background test with the
 * configured update host unless the static device is already connected. The network access manager
 * is made lazily under the application object, and every path that needs Qt first checks that an
 * application exists. The busy_ flag is the one piece of state shared between nested calls of Get.
 */
#include "devices/qt/DeviceHttp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "markup/AppConfigXml.h"

namespace {

// The one device object; the module's Init below works on it.
cDeviceHttp gDeviceHttp;

// The devices open before the configuration is read; the reachability test needs the configured
// host, so it runs again once the configuration (priority 9) is there.
class cDeviceHttpModule : public cModules {
 public:
  cDeviceHttpModule() : cModules(u"DeviceHttp") { Register(); }
  u32 Priority() const override { return 12; }
  // Always answers 0: the outcome of the test reaches the device later through SetReached, never
  // through Init.
  i32 Init() override {
    // In the background: start-up never waits for a host that does not answer.
    if (!gDeviceHttp.IsConnected())
      gDeviceHttp.OpenInBackground(AppConfig().UpdateHost(), cDeviceHttpBase::kUpdatePort);
    return 0;
  }
};
cDeviceHttpModule gDeviceHttpModule;

// A QPointer reads as null once the manager has been destroyed along with the application object,
// so Manager() never hands out a dangling pointer.
QPointer<QNetworkAccessManager> gManager;

// nullptr while no application object exists; Get turns that into rc::kNotOpen.
QNetworkAccessManager* Manager() {
  if (gManager.isNull() && QCoreApplication::instance() != nullptr)
    gManager = new QNetworkAccessManager(QCoreApplication::instance());
  return gManager.data();
}

// Why a TLS peer was refused, for the log: each certificate error's own text.
std::u16string SslReasons(const QList<QSslError>& errors) {
  QStringList reasons;
  for (const QSslError& error : errors) reasons << error.errorString();
  // Two certificate errors come out as "first reason; second reason".
  return reasons.join(QStringLiteral("; ")).toStdU16String();
}

}  // namespace

cDeviceHttp::cDeviceHttp() { UpdateDebugName(); }

// StrictMode refuses malformed text instead of repairing it. An ftp address fails on its scheme,
// and a bare path fails because it has no host.
bool cDeviceHttp::IsFetchable(const std::u16string& url) {
  const QUrl parsed(QString::fromStdU16String(url), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  const QString scheme = parsed.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

i32 cDeviceHttp::Get(const std::u16string& url, std::string& body) {
  // Cleared first, so every refusal and failure leaves an empty body.
  body.clear();
  if (!IsFetchable(url)) {
    DebugLog().WriteLine(u"HTTP: refused, not an http or https address: " + url);
    return rc::kInvalid;
  }
  QNetworkAccessManager* manager = Manager();
  if (manager == nullptr) return rc::kNotOpen;
  // The local loop below lets other events run; one of them must not start a second fetch inside it.
  if (busy_) {
    DebugLog().WriteLine(u"HTTP: refused while another request runs: " + url);
    return rc::kFail;
  }
  // Set only after all the early returns, so no refusal can leave it stuck; both outcomes clear it
  // again before returning.
  busy_ = true;
  QNetworkRequest request(QUrl(QString::fromStdU16String(url), QUrl::StrictMode));
  // Aborts the reply after kTimeoutMs without data moving; the reply then finishes with an error,
  // which also ends the loop.
  request.setTransferTimeout(kTimeoutMs);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  // VerifyPeer on a copy of the default configuration. The sslErrors handler below only logs and
  // never ignores the errors, so a refused certificate makes the reply fail.
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  request.setSslConfiguration(tls);
  QNetworkReply* reply = manager->get(request);
  QObject::connect(reply, &QNetworkReply::sslErrors, [url](const QList<QSslError>& errors) {
    DebugLog().WriteLine(u"HTTP: the certificate of " + url + u" was refused: " + SslReasons(errors));
  });
  QEventLoop loop;
  // Connected before the loop starts. The isFinished check covers a reply that has already
  // finished, whose finished signal would otherwise never quit the loop.
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Keys and clicks wait until the fetch ends, but timers, network and paint events still run
  // during it.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  i32 result = 0;
  // Any network, TLS or HTTP error gives rc::kFail with the body left empty; the bytes are read
  // only on success.
  if (reply->error() != QNetworkReply::NoError) {
    DebugLog().WriteLine(u"HTTP: " + url + u" failed: " + reply->errorString().toStdU16String());
    result = rc::kFail;
  } else {
    const QByteArray bytes = reply->readAll();
    body.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  // Freed once control returns to an event loop, not at once.
  reply->deleteLater();
  busy_ = false;
  return result;
}

// Blocks the thread for up to kTimeoutMs without handling events. A refusal or a time-out logs the
// socket's error text and answers rc::kFail.
i32 cDeviceHttp::Reach(const std::u16string& host, int port) {
  if (QCoreApplication::instance() == nullptr) return rc::kNotOpen;
  QTcpSocket socket;
  socket.connectToHost(QString::fromStdU16String(host), static_cast<quint16>(port));
  if (!socket.waitForConnected(kTimeoutMs)) {
    DebugLog().WriteLine(u"HTTP: " + socket.errorString().toStdU16String());
    return rc::kFail;
  }
  socket.disconnectFromHost();
  return 0;
}

void cDeviceHttp::OpenInBackground(const std::u16string& host, int port) {
  if (host.empty() || QCoreApplication::instance() == nullptr) return;
  // The socket belongs to the application and the timer to the socket, so freeing the socket also
  // frees the timer.
  auto* socket = new QTcpSocket(QCoreApplication::instance());
  auto* limit = new QTimer(socket);
  limit->setSingleShot(true);
  // The first of the three answers settles it; the socket then goes.
  const auto settle = [this, socket, host](bool reached) {
    // The "settled" property lets only the first call through. If an error arrives and the timer
    // later fires as well, the second call returns here.
    if (socket->property("settled").toBool()) return;
    socket->setProperty("settled", true);
    if (!reached) DebugLog().WriteLine(u"HTTP: " + socket->errorString().toStdU16String());
    SetReached(host, reached);
    // Closes the connection at once, so an answer that arrives late changes nothing.
    socket->abort();
    socket->deleteLater();
  };
  // With the socket as context, these connections end when the socket is deleted.
  QObject::connect(socket, &QTcpSocket::connected, socket, [settle] { settle(true); });
  QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [settle] { settle(false); });
  QObject::connect(limit, &QTimer::timeout, socket, [settle] { settle(false); });
  // The timer is started before connectToHost, so even a connection attempt that hangs is settled
  // after kTimeoutMs.
  limit->start(kTimeoutMs);
  socket->connectToHost(QString::fromStdU16String(host), static_cast<quint16>(port));
}

i32 cDeviceHttp::Browse(const std::u16string& url) {
  const QUrl parsed(QString::fromStdU16String(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  // An http or https address needs a host; a file: address passes only through isLocalFile. A
  // mailto address is refused here.
  const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
  // Any other scheme could start whatever program claims it; only pages and local files go out.
  if (!parsed.isValid() || !(web || parsed.isLocalFile())) {
    DebugLog().WriteLine(u"Not opened in the browser, not a web address or a local file: " + url);
    return rc::kInvalid;
  }
  // Only a GUI application can reach the desktop; the command-line tool gets rc::kNotOpen.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return rc::kNotOpen;
  return QDesktopServices::openUrl(parsed) ? 0 : rc::kFail;
}
