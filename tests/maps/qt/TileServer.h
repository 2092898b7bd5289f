#pragma once
// A tile server on 127.0.0.1 for the map tests: it answers GET /<z>/<x>/<y>.png with a PNG painted
// in a colour made from z, x and y (with the numbers written on it), or with the fault it is told
// to make. It counts requests and the most that were waiting for an answer at once.
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace maptest {

// The colour a tile is painted in; away from its centre (where the numbers are) every pixel has it.
inline QRgb TileColour(int z, int x, int y) {
  return qRgb(40 + (z * 20) % 200, (x * 37 + 11) % 256, (y * 53 + 17) % 256);
}

inline QByteArray TilePng(int z, int x, int y) {
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(TileColour(z, x, y));
  QPainter painter(&image);
  painter.setPen(Qt::black);
  painter.drawText(QRect(64, 112, 128, 32), Qt::AlignCenter, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class cTileServer : public QObject {
 public:
  enum class eMode { kTiles, kNotFound, kServerError, kSilent, kTruncated };

  cTileServer() {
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
  QString UrlTemplate() const { return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(Port()); }
  void SetMode(eMode mode) { mode_ = mode; }
  // Answers wait this long, so that requests overlap.
  void SetDelayMs(int ms) { delay_ms_ = ms; }

  int Requests() const { return static_cast<int>(paths_.size()); }
  const QStringList& Paths() const { return paths_; }
  int MaxWaiting() const { return max_waiting_; }
  int Connections() const { return connections_; }
  const QByteArray& LastUserAgent() const { return user_agent_; }

 private:
  void Read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (int end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
      const QByteArray head = buffer.left(end);
      buffer.remove(0, end + 4);
      const QList<QByteArray> lines = head.split('\n');
      const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
      for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:")) user_agent_ = line.mid(11).trimmed();
      const QString path = QString::fromLatin1(request.value(1));
      paths_.push_back(path);
      ++waiting_;
      max_waiting_ = std::max(max_waiting_, waiting_);
      if (mode_ == eMode::kSilent) continue;  // accepted and read, never answered
      QTimer::singleShot(delay_ms_, socket, [this, socket, path] { Answer(socket, path); });
    }
  }

  void Answer(QTcpSocket* socket, const QString& path) {
    --waiting_;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^/(\\d+)/(\\d+)/(\\d+)\\.png$")).match(path);
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray type = "image/png";
    if (mode_ == eMode::kNotFound || !m.hasMatch()) {
      status = "404 Not Found";
      body = "<html><body>no such tile</body></html>";
      type = "text/html";
    } else if (mode_ == eMode::kServerError) {
      status = "500 Internal Server Error";
      body = "<html><body>broken</body></html>";
      type = "text/html";
    } else {
      body = TilePng(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
      if (mode_ == eMode::kTruncated) body.chop(body.size() / 3);  // a whole HTTP answer of a cut PNG
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body);
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  eMode mode_ = eMode::kTiles;
  int delay_ms_ = 0;
  int waiting_ = 0;
  int max_waiting_ = 0;
  int connections_ = 0;
  QStringList paths_;
  QByteArray user_agent_;
};

}  // namespace maptest
