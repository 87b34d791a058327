#pragma once

#include "platform/qt/QtTcpSocket.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace brakmoor::test {

// A relay on 127.0.0.1 that holds every byte a fixed time in each direction before passing it
// on, as a network with that one-way delay would; a close on one side reaches the other after the
// same delay, behind the bytes sent before it. It listens on a free port and joins each
// connection to the target port. This machine has no kernel delay queue, so the delay is made
// here, in the test process's own event loop.
class DelayRelay {
public:
  DelayRelay(quint16 targetPort, int delayMs) : target_(targetPort), delayMs_(delayMs) {
    clock_.start();
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (server_.hasPendingConnections()) {
        Join(server_.nextPendingConnection());
      }
    });
  }
  quint16 Port() const { return server_.serverPort(); }
  // Bytes passed on towards the target and back.
  qint64 BytesUp() const { return Passed(true); }
  qint64 BytesDown() const { return Passed(false); }

private:
  // One direction: what arrived, each piece with the time it is due at the other end.
  struct Pipe {
    QPointer<QTcpSocket> from;
    QPointer<QTcpSocket> to;
    struct Piece {
      qint64 due;
      QByteArray bytes;
      bool close;
    };
    std::deque<Piece> queue;
    QTimer timer;
    qint64 passed = 0;
    bool up = false;
  };

  qint64 Passed(bool up) const {
    qint64 sum = 0;
    for (const auto &pipe : pipes_) {
      sum += pipe->up == up ? pipe->passed : 0;
    }
    return sum;
  }

  void Join(QTcpSocket *incoming) {
    auto *outgoing = new QTcpSocket(incoming);
    Pipe &up = *pipes_.emplace_back(std::make_unique<Pipe>());
    Pipe &down = *pipes_.emplace_back(std::make_unique<Pipe>());
    up.up = true;
    Wire(up, incoming, outgoing);
    Wire(down, outgoing, incoming);
    outgoing->connectToHost(QHostAddress::LocalHost, target_);
    QObject::connect(outgoing, &QTcpSocket::connected, [this, &up] { Flush(up); });
  }

  void Wire(Pipe &pipe, QTcpSocket *from, QTcpSocket *to) {
    pipe.from = from;
    pipe.to = to;
    pipe.timer.setSingleShot(true);
    pipe.timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pipe.timer, &QTimer::timeout, [this, &pipe] { Flush(pipe); });
    QObject::connect(from, &QTcpSocket::readyRead, [this, &pipe] {
      pipe.queue.push_back({clock_.elapsed() + delayMs_, pipe.from->readAll(), false});
      Schedule(pipe);
    });
    QObject::connect(from, &QTcpSocket::disconnected, [this, &pipe] {
      pipe.queue.push_back({clock_.elapsed() + delayMs_, QByteArray(), true});
      Schedule(pipe);
    });
  }

  void Schedule(Pipe &pipe) {
    if (!pipe.queue.empty() && !pipe.timer.isActive()) {
      pipe.timer.start(
          static_cast<int>(std::max<qint64>(0, pipe.queue.front().due - clock_.elapsed())));
    }
  }

  void Flush(Pipe &pipe) {
    if (!pipe.to || pipe.to->state() != QAbstractSocket::ConnectedState) {
      return; // the way on is not open yet: its connection calls again
    }
    while (!pipe.queue.empty() && pipe.queue.front().due <= clock_.elapsed()) {
      Pipe::Piece piece = std::move(pipe.queue.front());
      pipe.queue.pop_front();
      if (piece.close) {
        pipe.to->disconnectFromHost();
        return;
      }
      pipe.to->write(piece.bytes);
      pipe.to->flush();
      pipe.passed += piece.bytes.size();
    }
    Schedule(pipe);
  }

  quint16 target_;
  int delayMs_;
  QElapsedTimer clock_;
  std::vector<std::unique_ptr<Pipe>> pipes_;
  // Last, so it goes first: its sockets' last events still find the pipes.
  QTcpServer server_;
};

// Sockets whose connections to the given port go to the relay instead of the address the program
// gives; connections to other ports (the update check) go where they were going.
class RelayedSockets : public SocketFactory {
public:
  RelayedSockets(quint16 port, quint16 relayPort) : port_(port), relayPort_(relayPort) {}
  std::unique_ptr<TcpSocket> CreateSocket() override {
    return std::make_unique<Redirected>(port_, relayPort_);
  }

private:
  class Redirected : public qt::QtTcpSocket {
  public:
    Redirected(quint16 port, quint16 relayPort) : port_(port), relayPort_(relayPort) {}
    void Connect(const std::string &host, int port) override {
      if (port == port_) {
        QtTcpSocket::Connect("127.0.0.1", relayPort_);
      } else {
        QtTcpSocket::Connect(host, port);
      }
    }

  private:
    quint16 port_;
    quint16 relayPort_;
  };
  quint16 port_;
  quint16 relayPort_;
};

} // namespace brakmoor::test
