#include "app/VersionCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>
#include <QWidget>

#include "Version.h"
#include "devices/DeviceHttpBase.h"
#include "devices/qt/DeviceHttp.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "foundation/TextConvert.h"
#include "foundation/VersionNumber.h"
#include "markup/AppConfigXml.h"
#include "markup/MarkupFile.h"

GB_MODULE(VersionCheck)

namespace {

constexpr std::u16string_view kReleasePath = u"Glimmerbox<release";

std::u16string Trimmed(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u" \t\r\n");
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \t\r\n") - first + 1);
}

// One check: its request, and what happens when the answer is in. Lives until then.
class cVersionCheck : public QObject {
 public:
  cVersionCheck(QWidget* window, const std::u16string& address, u32 running)
      : QObject(window), address_(address), running_(running) {
    setObjectName(QStringLiteral("VersionCheck"));
    auto* manager = new QNetworkAccessManager(this);
    QNetworkRequest request(QUrl(QString::fromStdU16String(address), QUrl::StrictMode));
    request.setTransferTimeout(cDeviceHttpBase::kTimeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    QNetworkReply* reply = manager->get(request);
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
      QStringList reasons;
      for (const QSslError& error : errors) reasons << error.errorString();
      DebugLog().WriteLine(u"Version check: the certificate of " + address_ + u" was refused: " +
                           reasons.join(QStringLiteral("; ")).toStdU16String());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
      Finish(reply);
      reply->deleteLater();
      deleteLater();
    });
  }

 private:
  void Finish(QNetworkReply* reply) {
    if (reply->error() != QNetworkReply::NoError) {
      DebugLog().WriteLine(u"Version check: " + address_ + u" failed: " + reply->errorString().toStdU16String());
      return;
    }
    const QByteArray bytes = reply->readAll();
    std::u16string document;
    (void)Utf8ToUtf16(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), document);
    std::u16string release;
    u32 value = 0;
    if (ReadReleaseVersion(document, release, value) < 0) {
      DebugLog().WriteLine(u"Version check: " + address_ + u" names no release version");
      return;
    }
    if (!IsNewerVersion(value, running_)) return;
    DebugLog().WriteLine(u"Version check: release " + release + u" is available");
    if (cMessageTarget* target = ErrorReporter().RootVisible()) (void)target->ShowMessage(kNewVersionTitle, release);
  }

  std::u16string address_;
  u32 running_;
};

}  // namespace

i32 ReadReleaseVersion(std::u16string_view document, std::u16string& text, u32& value) {
  text.clear();
  value = 0;
  cMarkupFile markup;
  const i32 read = markup.ParseStringQuietly(document);
  if (read < 0) return read;
  std::u16string release;
  GB_RETURN_IF_FAILED(markup.GetTextAt(release, kReleasePath));
  release = Trimmed(release);
  GB_RETURN_IF_FAILED(ParseVersionNumber(release, value));
  text = release;
  return 0;
}

u32 RunningVersion() {
  u32 value = 0;
  (void)ParseVersionNumber(u"" GLIMMERBOX_VERSION_TEXT, value);
  return value;
}

QObject* StartVersionCheck(QWidget* window, u32 running) {
  const std::u16string address = AppConfig().VersionDocumentAddress();
  if (address.empty()) return nullptr;
  if (!cDeviceHttp::IsFetchable(address)) {
    DebugLog().WriteLine(u"Version check: not an http or https address: " + address);
    return nullptr;
  }
  return new cVersionCheck(window, address, running);
}
