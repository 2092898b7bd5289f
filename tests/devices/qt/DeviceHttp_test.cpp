// The HTTP device against a server on 127.0.0.1 inside the test: nothing here reaches the internet.
#include "devices/qt/DeviceHttp.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <string>

#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "markup/AppConfigXml.h"
#include "markup/MarkupFile.h"
#include "support/QtApp.h"
#include "support/QtHttpServer.h"
#include "support/TestSupport.h"

namespace {

using testsupport::cCannedHttpServer;

constexpr char kVersionDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Glimmerbox>\n  <release>0.2.0.000</release>\n</Glimmerbox>\n";

// Receives what the desktop would open, instead of a browser.
class cBrowserDouble : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }
};

// The application comes first: a server made before it would have no event loop to accept in.
struct WithQtApp : ::testing::Test {
  WithQtApp() { EnsureQtApp(); }
};

struct DeviceHttpTest : WithQtApp {
  void SetUp() override { server.Serve(QStringLiteral("/version.xml"), kVersionDocument); }
  // Connected as the program is once its update host answered: here the test's own server.
  void Connect() { ASSERT_EQ(http.OpenTo(u"127.0.0.1", server.Port()), 0); }

  cCannedHttpServer server;
  cDeviceHttp http;
};

TEST_F(DeviceHttpTest, FetchesTextMarkupAndFilesFromTheServer) {
  EXPECT_EQ(&HttpDevice(), &http);
  EXPECT_EQ(std::u16string(http.ClassName()), u"Http");
  Connect();
  cCharString text;
  const i32 size = http.FetchText(server.Url(QStringLiteral("/version.xml")), text);
  EXPECT_EQ(size, static_cast<i32>(sizeof(kVersionDocument) - 1));
  EXPECT_EQ(QString::fromStdU16String(text), QString::fromUtf8(kVersionDocument));

  cMarkupFile markup;
  ASSERT_EQ(http.FetchMarkup(server.Url(QStringLiteral("/version.xml")), markup), 0);
  std::u16string release;
  EXPECT_EQ(markup.GetTextAt(release, u"Glimmerbox<release"), 0);
  EXPECT_EQ(release, u"0.2.0.000");

  const std::string dir = testsupport::MakeTempDir("httpqt");
  std::u16string target;
  ASSERT_TRUE(FromNativePath(dir + "/version.xml", target));
  EXPECT_EQ(http.FetchFile(server.Url(QStringLiteral("/version.xml")), target), size);
  EXPECT_EQ(testsupport::ReadFile(dir + "/version.xml"), kVersionDocument);

  // A page the server does not have: the request fails, the file written before stays whole.
  EXPECT_EQ(http.FetchFile(server.Url(QStringLiteral("/gone.xml")), target), rc::kFail);
  EXPECT_EQ(testsupport::ReadFile(dir + "/version.xml"), kVersionDocument);
  EXPECT_EQ(http.FetchMarkup(server.Url(QStringLiteral("/gone.xml")), markup), rc::kFail);
  EXPECT_EQ(server.Paths(), QStringList({"/version.xml", "/version.xml", "/version.xml", "/gone.xml", "/gone.xml"}));
}

i32 Offline(void* context, const std::u16string&, cCharString& text) {
  ++*static_cast<int*>(context);
  text = u"<Glimmerbox><release>0.1.0.000</release></Glimmerbox>";
  return static_cast<i32>(text.size());
}

TEST_F(DeviceHttpTest, AHookAnswersInsteadOfTheServerAndTheMirrorNeedsAScheme) {
  Connect();
  int calls = 0;
  http.SetFetchHook(&Offline, &calls);
  cMarkupFile markup;
  ASSERT_EQ(http.FetchMarkup(server.Url(QStringLiteral("/version.xml")), markup), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(server.Paths().isEmpty()) << "the hook answered; nothing was sent";

  cCharString text = u"stale";
  EXPECT_EQ(http.FetchFromMirror(QStringLiteral("127.0.0.1:%1/version.xml").arg(server.Port()).toStdU16String(), text),
            rc::kNotOpen);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(server.Paths().isEmpty());
  EXPECT_EQ(http.GetFetchHook().fn, &Offline);
  http.ResetFetchHook();
}

TEST_F(DeviceHttpTest, OnlyHttpAndHttpsAreFetched) {
  Connect();
  const int before = server.Connections();
  const std::u16string port = QString::number(server.Port()).toStdU16String();
  for (const std::u16string& url : {u"ftp://127.0.0.1:" + port + u"/version.xml", std::u16string(u"file:///etc/passwd"),
                                    u"127.0.0.1:" + port + u"/version.xml", std::u16string(u"http:///version.xml")}) {
    cCharString text;
    EXPECT_EQ(http.FetchText(url, text), rc::kFail) << QString::fromStdU16String(url).toStdString();
    EXPECT_TRUE(text.empty());
  }
  EXPECT_EQ(server.Connections(), before) << "a refused address is never contacted";
  EXPECT_TRUE(server.Paths().isEmpty());
}

TEST_F(DeviceHttpTest, AServerThatNeverAnswersFailsTheFetchAfterTheTimeOut) {
  Connect();
  server.SetSilent(true);
  cCharString text;
  EXPECT_EQ(http.FetchText(server.Url(QStringLiteral("/version.xml")), text), rc::kFail);
  EXPECT_EQ(http.LastResult(), rc::kFail);
  EXPECT_EQ(server.Paths(), QStringList({"/version.xml"})) << "the request went out and was never answered";
  // The device is free again for the next request.
  server.SetSilent(false);
  EXPECT_GT(http.FetchText(server.Url(QStringLiteral("/version.xml")), text), 0);
}

TEST_F(DeviceHttpTest, WithoutAConfiguredHostNothingIsContactedAndTheDeviceStaysDisconnected) {
  // The settings live below the configuration's top element, which a read file gives.
  if (AppConfig().ChildCount() == 0) (void)AppConfig().OpenInDataFolder();
  AppConfig().SetNetworkSetting(u"UpdateHost", u"");
  EXPECT_EQ(http.Open(), 0) << "nothing configured is no failure";
  EXPECT_EQ(http.ConnectionStatus(), rc::kFail);
  cCharString text;
  EXPECT_EQ(http.FetchText(server.Url(QStringLiteral("/version.xml")), text), rc::kNotOpen);
  EXPECT_EQ(server.Connections(), 0);

  // A host that refuses the connection leaves it disconnected too.
  quint16 closed = 0;
  {
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    closed = gone.serverPort();
  }
  EXPECT_EQ(http.OpenTo(u"127.0.0.1", closed), rc::kFail);
  EXPECT_FALSE(http.IsConnected());
  Connect();
  EXPECT_TRUE(http.IsConnected());
}

TEST_F(DeviceHttpTest, TheStartUpTestRunsInTheBackground) {
  // Start-up goes on at once: the device is disconnected until the host answers.
  http.OpenInBackground(u"127.0.0.1", server.Port());
  EXPECT_FALSE(http.IsConnected());
  for (int i = 0; i < 100 && !http.IsConnected(); ++i) QTest::qWait(50);
  EXPECT_TRUE(http.IsConnected());

  quint16 closed = 0;
  {
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    closed = gone.serverPort();
  }
  http.OpenInBackground(u"127.0.0.1", closed);
  for (int i = 0; i < 100 && http.IsConnected(); ++i) QTest::qWait(50);
  // It stays so: the refusal was the answer, not a pending test.
  QTest::qWait(50);
  EXPECT_FALSE(http.IsConnected());
}

TEST_F(DeviceHttpTest, TheBrowserGetsWebPagesAndLocalFilesOnly) {
  cBrowserDouble browser;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
  EXPECT_EQ(http.OpenInBrowser(u"https://glimmerbox.example/help"), 0);
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_EQ(browser.opened, QList<QUrl>({QUrl(QStringLiteral("https://glimmerbox.example/help"))}));
  for (const char16_t* url : {u"javascript:alert(1)", u"smb://server/share", u"", u"mailto:someone@example.org"})
    EXPECT_EQ(http.OpenInBrowser(url), rc::kInvalid) << QString::fromStdU16String(url).toStdString();
}

// A TLS server whose certificate no authority signed, made for this test: the device must refuse it
// before any request goes out, and say why in the log.
TEST_F(DeviceHttpTest, AnUntrustedCertificateIsRefusedAndItsReasonLogged) {
  const std::string dir = testsupport::MakeTempDir("httptls");
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      dir + "/key.pem -out " + dir + "/cert.pem >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "openssl makes the test certificate";
  QFile key_file(QString::fromStdString(dir + "/key.pem"));
  ASSERT_TRUE(key_file.open(QIODevice::ReadOnly));
  const QList<QSslCertificate> certs = QSslCertificate::fromPath(QString::fromStdString(dir + "/cert.pem"));
  ASSERT_EQ(certs.size(), 1);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(certs.front());
  tls.setPrivateKey(QSslKey(&key_file, QSsl::Rsa));
  QSslServer tls_server;
  tls_server.setSslConfiguration(tls);
  int requests = 0;
  QObject::connect(&tls_server, &QSslServer::pendingConnectionAvailable, [&] {
    while (QTcpSocket* socket = tls_server.nextPendingConnection())
      QObject::connect(socket, &QTcpSocket::readyRead, [&requests, socket] {
        if (socket->readAll().startsWith("GET")) ++requests;
      });
  });
  ASSERT_TRUE(tls_server.listen(QHostAddress::LocalHost, 0));

  Connect();
  const std::u16string url =
      QStringLiteral("https://127.0.0.1:%1/version.xml").arg(tls_server.serverPort()).toStdU16String();
  cCharString text;
  EXPECT_EQ(http.FetchText(url, text), rc::kFail);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(requests, 0) << "nothing is sent to a peer that was not verified";
  const std::string log = testsupport::ReadFile(DebugLog().FilePathNative());
  const std::string refused = "the certificate of " + QString::fromStdU16String(url).toStdString() + " was refused: ";
  const size_t at = log.rfind(refused);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(log.find("self-signed", at), std::string::npos) << log.substr(at, 200);
}

}  // namespace

#include "DeviceHttp_test.moc"
