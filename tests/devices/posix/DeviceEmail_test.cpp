// The help e-mail's SMTP client against a server inside the test: implicit TLS with a certificate
// authority made for the test, the message as the server received it (headers, parts, transfer
// encodings, attachment bytes), the default recipient, an untrusted certificate (nothing sent), a
// wrong password (told, not retried) and a device that is not configured. Nothing leaves 127.0.0.1.
#include "devices/posix/DeviceEmail.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TextConvert.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Internal;
using testsupport::MakeTempDir;
using testsupport::ReadFile;
using testsupport::RunCommand;

// Certificates made once per run: a test authority, a server certificate it signed for
// 127.0.0.1, and a self-signed one nobody trusts.
struct sCertificates {
  std::string dir;
  std::string ca;
  std::string server_cert, server_key;
  std::string rogue_cert, rogue_key;
};

const sCertificates& Certificates() {
  static const sCertificates certs = [] {
    sCertificates c;
    c.dir = MakeTempDir("smtp_certs");
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string d = "'" + c.dir + "'";
    EXPECT_EQ(RunCommand("cd " + d + " && openssl req -x509 " + key +
                         " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Glimmerbox Test CA' 2>/dev/null && "
                         "openssl req " +
                         key +
                         " -keyout server.key -out server.csr -subj '/CN=localhost' "
                         "2>/dev/null && printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\n' > ext.cnf && "
                         "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out "
                         "server.pem -days 2 -extfile ext.cnf 2>/dev/null && openssl req -x509 " +
                         key +
                         " -keyout rogue.key -out rogue.pem -days 2 -subj '/CN=localhost' -addext "
                         "'subjectAltName=IP:127.0.0.1' 2>/dev/null"),
              0);
    c.ca = c.dir + "/ca.pem";
    c.server_cert = c.dir + "/server.pem";
    c.server_key = c.dir + "/server.key";
    c.rogue_cert = c.dir + "/rogue.pem";
    c.rogue_key = c.dir + "/rogue.key";
    return c;
  }();
  return certs;
}

std::string DecodeBase64(const std::string& text) {
  std::string out;
  u32 bits = 0;
  int count = 0;
  for (char ch : text) {
    int v = -1;
    if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
    if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
    if (ch == '+') v = 62;
    if (ch == '/') v = 63;
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<u32>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return out;
}

// One SMTP session over implicit TLS, served on its own thread: what the client said is kept.
class cSmtpServer {
 public:
  cSmtpServer(const std::string& cert, const std::string& key, std::string password) : password_(std::move(password)) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    EXPECT_EQ(SSL_CTX_use_certificate_chain_file(ctx_, cert.c_str()), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey_file(ctx_, key.c_str(), SSL_FILETYPE_PEM), 1);
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~cSmtpServer() {
    thread_.join();
    ::close(listener_);
    SSL_CTX_free(ctx_);
  }
  int Port() const { return port_; }
  // After the client is done (joins the session).
  void Wait() {
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([] {});
  }

  bool tls_done = false;
  int auth_attempts = 0;
  std::string mail_from;
  std::vector<std::string> recipients;
  std::string data;  // the message as received, lines ending in CRLF

 private:
  void Serve() {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, 20000) <= 0) return;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) == 1) {
      tls_done = true;
      Talk(ssl);
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(client);
  }
  bool ReadLine(SSL* ssl, std::string& line) {
    line.clear();
    char c = 0;
    while (SSL_read(ssl, &c, 1) == 1) {
      line += c;
      if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
        line.resize(line.size() - 2);
        return true;
      }
    }
    return false;
  }
  void Say(SSL* ssl, const std::string& text) { SSL_write(ssl, text.data(), static_cast<int>(text.size())); }
  void Talk(SSL* ssl) {
    Say(ssl, "220 localhost ESMTP test\r\n");
    std::string line;
    while (ReadLine(ssl, line)) {
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO") {
        Say(ssl, "250-localhost\r\n250 AUTH PLAIN\r\n");
      } else if (line.rfind("AUTH PLAIN", 0) == 0) {
        ++auth_attempts;
        std::string credentials = line.size() > 11 ? line.substr(11) : std::string();
        if (credentials.empty()) {
          Say(ssl, "334 \r\n");
          ReadLine(ssl, credentials);
        }
        const std::string decoded = DecodeBase64(credentials);
        const bool ok = decoded == std::string("\0helper@example.org\0", 20) + password_;
        Say(ssl, ok ? "235 accepted\r\n" : "535 authentication failed\r\n");
      } else if (verb == "MAIL") {
        mail_from = line;
        Say(ssl, "250 ok\r\n");
      } else if (verb == "RCPT") {
        recipients.push_back(line);
        Say(ssl, "250 ok\r\n");
      } else if (verb == "DATA") {
        Say(ssl, "354 go on\r\n");
        while (ReadLine(ssl, line) && line != ".") data += line + "\r\n";
        Say(ssl, "250 queued\r\n");
      } else if (verb == "QUIT") {
        Say(ssl, "221 bye\r\n");
        return;
      } else {
        Say(ssl, "502 not here\r\n");
      }
    }
  }

  std::string password_;
  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

struct DeviceEmailTest : ::testing::Test {
  void Configure(int port) {
    sEmailSettings settings;
    settings.host = u"127.0.0.1";
    settings.port = port;
    settings.user = u"helper@example.org";
    settings.recipient = u"support@example.org";
    settings.ca_file = Internal(Certificates().ca);
    device.SetSettings(settings);
    device.SetPasswordSource([this](const sEmailSettings&, std::u16string& password) {
      ++passwords_asked;
      password = given_password;
      return 0;
    });
  }
  // The body of a header ("Subject") in `message`, or empty.
  static std::string Header(const std::string& message, const std::string& name) {
    const size_t at = message.find("\r\n" + name + ": ");
    const size_t start = message.rfind(name + ": ", 0) == 0 ? 0 : at == std::string::npos ? std::string::npos : at + 2;
    if (start == std::string::npos) return {};
    const size_t end = message.find("\r\n", start);
    return message.substr(start + name.size() + 2, end - start - name.size() - 2);
  }

  cDeviceEmail device;
  std::u16string given_password = u"s3cret";
  int passwords_asked = 0;
};

}  // namespace

TEST_F(DeviceEmailTest, APlainMessageGoesToTheDefaultRecipientWithItsBodyAlone) {
  cSmtpServer server(Certificates().server_cert, Certificates().server_key, "s3cret");
  Configure(server.Port());
  ASSERT_EQ(device.SendMessage(u"me@example.org", u"", u"", u"The map is empty.\nLine two.", u"Glimmerbox Report"), 0)
      << Utf16ToUtf8(device.LastError());
  server.Wait();
  EXPECT_EQ(server.auth_attempts, 1);
  EXPECT_EQ(server.mail_from, "MAIL FROM:<me@example.org>");
  ASSERT_EQ(server.recipients.size(), 1u);
  EXPECT_EQ(server.recipients[0], "RCPT TO:<support@example.org>");
  EXPECT_EQ(Header(server.data, "Subject"), "Glimmerbox Report");
  EXPECT_EQ(Header(server.data, "Content-Type"), "text/plain; charset=us-ascii");
  EXPECT_EQ(Header(server.data, "Content-Transfer-Encoding"), "7bit");
  EXPECT_NE(server.data.find("\r\n\r\nThe map is empty.\r\nLine two.\r\n"), std::string::npos) << server.data;
  EXPECT_EQ(server.data.find("multipart"), std::string::npos);
  EXPECT_EQ(device.BytesSent(), device.TotalBytes());
}

TEST_F(DeviceEmailTest, AnAttachmentMakesTheBodyATextPartBesideTheFile) {
  const std::string dir = MakeTempDir("smtp_attach");
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 37) & 0xff);
  testsupport::WriteFile(dir + "/GlimmerboxEmailFiles.zip", bytes);
  cSmtpServer server(Certificates().server_cert, Certificates().server_key, "s3cret");
  Configure(server.Port());
  ASSERT_EQ(device.SendMessage(u"me@example.org", u"friend@example.org", Internal(dir + "/GlimmerboxEmailFiles.zip"),
                               u"See the log.", u"Glimmerbox Report"),
            0)
      << Utf16ToUtf8(device.LastError());
  server.Wait();
  ASSERT_EQ(server.recipients.size(), 1u);
  EXPECT_EQ(server.recipients[0], "RCPT TO:<friend@example.org>");
  const std::string type = Header(server.data, "Content-Type");
  ASSERT_EQ(type.rfind("multipart/mixed; boundary=", 0), 0u) << server.data;
  std::string boundary = type.substr(type.find('=') + 1);
  if (!boundary.empty() && boundary.front() == '"') boundary = boundary.substr(1, boundary.size() - 2);
  std::vector<std::string> parts;
  for (size_t at = server.data.find("--" + boundary + "\r\n"); at != std::string::npos;) {
    const size_t start = at + boundary.size() + 4;
    const size_t next = server.data.find("\r\n--" + boundary, start);
    if (next == std::string::npos) break;
    parts.push_back(server.data.substr(start, next - start));
    at = server.data.find("--" + boundary + "\r\n", next + 2);
  }
  ASSERT_EQ(parts.size(), 2u) << server.data;
  EXPECT_EQ(Header(parts[0], "Content-Type"), "text/plain; charset=us-ascii");
  EXPECT_EQ(Header(parts[0], "Content-Transfer-Encoding"), "7bit");
  EXPECT_NE(parts[0].find("\r\n\r\nSee the log.\r\n"), std::string::npos) << parts[0];
  EXPECT_NE(Header(parts[1], "Content-Disposition").find("filename=\"GlimmerboxEmailFiles.zip\""), std::string::npos);
  EXPECT_EQ(Header(parts[1], "Content-Transfer-Encoding"), "base64");
  EXPECT_TRUE(DecodeBase64(parts[1].substr(parts[1].find("\r\n\r\n") + 4)) == bytes);
  EXPECT_EQ(device.TotalBytes(), 12u + 5000u);
}

TEST_F(DeviceEmailTest, TextBeyondAsciiArrivesIntact) {
  cSmtpServer server(Certificates().server_cert, Certificates().server_key, "s3cret");
  Configure(server.Port());
  const std::u16string body = u"Zürich, Dübendorf \u00e9t\u00e9 \U0001F4F7";
  ASSERT_EQ(device.SendMessage(u"me@example.org", u"", u"", body, u"Grüße"), 0) << Utf16ToUtf8(device.LastError());
  server.Wait();
  EXPECT_EQ(Header(server.data, "Subject"), "=?UTF-8?B?R3LDvMOfZQ==?=");
  EXPECT_EQ(Header(server.data, "Content-Transfer-Encoding"), "base64");
  EXPECT_EQ(DecodeBase64(server.data.substr(server.data.find("\r\n\r\n") + 4)), Utf16ToUtf8(body));
}

TEST_F(DeviceEmailTest, RefusalsAreToldAndNothingIsSentOrRetried) {
  {
    // A certificate no trusted authority signed: the handshake fails before any word is sent.
    cSmtpServer server(Certificates().rogue_cert, Certificates().rogue_key, "s3cret");
    Configure(server.Port());
    EXPECT_EQ(device.SendMessage(u"me@example.org", u"", u"", u"body", u"subject"), cDeviceEmailBase::kSendFailed);
    server.Wait();
    EXPECT_NE(device.LastError().find(u"certificate"), std::u16string::npos) << Utf16ToUtf8(device.LastError());
    EXPECT_EQ(server.auth_attempts, 0);
    EXPECT_TRUE(server.data.empty());
  }
  {
    cSmtpServer server(Certificates().server_cert, Certificates().server_key, "another");
    Configure(server.Port());
    EXPECT_EQ(device.SendMessage(u"me@example.org", u"", u"", u"body", u"subject"), cDeviceEmailBase::kSendFailed);
    server.Wait();
    EXPECT_NE(device.LastError().find(u"refused the account or the password"), std::u16string::npos)
        << Utf16ToUtf8(device.LastError());
    EXPECT_EQ(server.auth_attempts, 1);
    EXPECT_TRUE(server.data.empty());
  }
}

TEST_F(DeviceEmailTest, WithoutSettingsOrPasswordNothingIsTried) {
  passwords_asked = 0;
  device.SetSettings({});
  device.SetPasswordSource([this](const sEmailSettings&, std::u16string&) {
    ++passwords_asked;
    return 0;
  });
  EXPECT_EQ(device.SendMessage(u"me@example.org", u"", u"", u"body", u"subject"), cDeviceEmailBase::kNotConfigured);
  EXPECT_NE(device.LastError().find(u"the SMTP server"), std::u16string::npos);
  EXPECT_EQ(passwords_asked, 0);
  sEmailSettings settings;
  settings.host = u"127.0.0.1";
  settings.user = u"helper@example.org";
  settings.recipient = u"support@example.org";
  device.SetSettings(settings);
  // The user cancelled the password question.
  device.SetPasswordSource([](const sEmailSettings&, std::u16string&) { return rc::kFail; });
  EXPECT_EQ(device.SendMessage(u"me@example.org", u"", u"", u"body", u"subject"), cDeviceEmailBase::kNoPassword);
}
