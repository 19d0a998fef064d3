#pragma once
// A gateway on 127.0.0.1 for the SMS tests and benchmarks: it records the request target
// and method of every request and answers from a list (the last answer repeats); Silent:
// it reads every request and never answers.
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

namespace jxc::test {

class FakeSmsGateway : public QObject {
 public:
  QStringList targets, methods;
  QStringList answers{QStringLiteral("1")};
  bool silent = false;
  FakeSmsGateway() {
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
          buffer[s] += s->readAll();
          if (!buffer[s].contains("\r\n\r\n")) return;
          const QList<QByteArray> first = buffer[s].left(buffer[s].indexOf("\r\n")).split(' ');
          methods << QString::fromLatin1(first.value(0));
          targets << QString::fromLatin1(first.value(1));
          buffer.remove(s);
          if (silent) return;
          const QByteArray body =
              answers.value(std::min<qsizetype>(targets.size() - 1, answers.size() - 1)).toUtf8();
          s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body);
          s->disconnectFromHost();
        });
      }
    });
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

 private:
  QTcpServer server;
  QHash<QTcpSocket*, QByteArray> buffer;
};

}  // namespace jxc::test
