#pragma once
// An HTTP server on 127.0.0.1 for the network tests: it answers GET <path> with the canned
// response set for that path (404 for any other), or, when silent, accepts and reads requests and
// never answers. It records the paths asked and counts connections, so a test can show that
// nothing was sent. Lives on the UI thread; the answers go out while the test's event loop runs.
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace testsupport {

class cCannedHttpServer : public QObject {
 public:
  cCannedHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections_;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  quint16 Port() const { return server_.serverPort(); }
  std::u16string Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path).toStdU16String();
  }
  void Serve(const QString& path, const QByteArray& body, const QByteArray& status = "200 OK") {
    pages_[path] = {status, body};
  }
  void SetSilent(bool silent) { silent_ = silent; }

  const QStringList& Paths() const { return paths_; }
  int Connections() const { return connections_; }

 private:
  struct sPage {
    QByteArray status;
    QByteArray body;
  };

  void Read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (int end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
      const QList<QByteArray> request = buffer.left(end).split('\n').value(0).trimmed().split(' ');
      buffer.remove(0, end + 4);
      const QString path = QString::fromLatin1(request.value(1));
      paths_.push_back(path);
      if (silent_) continue;
      const auto page = pages_.find(path);
      const sPage answer = page != pages_.end() ? *page : sPage{"404 Not Found", "no such page"};
      socket->write("HTTP/1.1 " + answer.status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                    QByteArray::number(answer.body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + answer.body);
    }
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QMap<QString, sPage> pages_;
  bool silent_ = false;
  QStringList paths_;
  int connections_ = 0;
};

}  // namespace testsupport
