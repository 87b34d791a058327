#include "platform/qt/QtTcpSocket.h"

#include <QHostAddress>

#if defined(__linux__)
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <map>

namespace brakmoor::qt {

namespace {
// Connections offered by listening sockets and not yet accepted, by request id. Another socket
// object takes one over with Accept.
std::map<long, QPointer<QTcpSocket>> &PendingConnections() {
  static std::map<long, QPointer<QTcpSocket>> pending;
  return pending;
}
long nextRequestId = 1;

// Qt reports a connection reset by the other side as the other side's close. The connection's
// own state tells them apart: after a close by the other side it waits for ours, after a reset
// it is gone. A second descriptor (not inherited by programs we start) keeps that state readable
// once Qt has closed its descriptor. Elsewhere than on Linux every end counts as a close.
int WatchDescriptor(qintptr descriptor) {
#if defined(__linux__)
  return descriptor < 0 ? -1 : ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
#else
  (void)descriptor;
  return -1;
#endif
}

bool WasReset(int watch) {
#if defined(__linux__)
  tcp_info info{};
  socklen_t size = sizeof info;
  return watch >= 0 && ::getsockopt(watch, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
         info.tcpi_state == TCP_CLOSE;
#else
  (void)watch;
  return false;
#endif
}

void CloseWatch(int &watch) {
#if defined(__linux__)
  if (watch >= 0) {
    ::close(watch);
  }
#endif
  watch = -1;
}

constexpr char kResetDescription[] = "Connection reset by peer";

// A peer that vanishes without a word (a laptop asleep, a cable pulled) sends no FIN and no RST.
// Keepalive probes, which the peer's system answers whatever program runs there, find it gone
// when nothing else is sent, and the user timeout when what we sent stays unacknowledged: either
// way the connection fails within about 20 s of the peer's last word, with the error event.
constexpr int kKeepIdleSeconds = 10;
constexpr int kKeepIntervalSeconds = 5;
constexpr int kKeepProbes = 3;
constexpr unsigned kUserTimeoutMs = 20000;

void NoticeVanishedPeer(qintptr descriptor) {
#if defined(__linux__)
  if (descriptor < 0) {
    return;
  }
  const int fd = static_cast<int>(descriptor);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
  ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUserTimeoutMs, sizeof kUserTimeoutMs);
#else
  (void)descriptor;
#endif
}
} // namespace

QtTcpSocket::~QtTcpSocket() {
  DropConnection();
  DropServer();
}

void QtTcpSocket::DropConnection() {
  if (socket_) {
    QObject::disconnect(socket_, nullptr, nullptr, nullptr);
    socket_->abort();
    socket_->deleteLater();
  }
  socket_ = nullptr;
  CloseWatch(watch_);
  received_.clear();
}

void QtTcpSocket::DropServer() {
  if (server_) {
    QObject::disconnect(server_, nullptr, nullptr, nullptr);
    server_->close();
    server_->deleteLater();
  }
  server_ = nullptr;
}

void QtTcpSocket::Adopt(QTcpSocket *socket) {
  socket_ = socket;
  failed_ = false;
  CloseWatch(watch_);
  QObject::connect(socket, &QTcpSocket::connected, [this] {
    ApplyOptions();
    CloseWatch(watch_);
    watch_ = WatchDescriptor(socket_->socketDescriptor());
    if (onConnect) {
      onConnect();
    }
  });
  QObject::connect(socket, &QTcpSocket::readyRead, [this] {
    const QByteArray bytes = socket_->readAll();
    received_ += bytes;
    if (onDataArrival && !bytes.isEmpty()) {
      onDataArrival(static_cast<std::size_t>(bytes.size()));
    }
  });
  QObject::connect(socket, &QTcpSocket::disconnected, [this] { Disconnected(); });
  QObject::connect(socket, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) {
      return; // the other side closed or reset: the disconnected signal tells which
    }
    failed_ = true;
    if (onError) {
      onError(static_cast<int>(error), socket_ ? socket_->errorString().toStdString() : "");
    }
  });
}

void QtTcpSocket::Disconnected() {
  const bool reset = WasReset(watch_);
  CloseWatch(watch_);
  // A reset is an error: what came before it may be cut anywhere. Like every failure of a
  // connection, it is followed by the close event.
  if (reset && !failed_) {
    failed_ = true;
    const QPointer<QTcpSocket> socket = socket_;
    if (onError) {
      onError(kErrorConnectionReset, kResetDescription);
    }
    if (!socket || socket != socket_) {
      return; // the error's handler closed or reused this socket
    }
  }
  if (onClose) {
    onClose();
  }
}

void QtTcpSocket::Connect(const std::string &host, int port) {
  DropConnection();
  DropServer();
  auto *socket = new QTcpSocket();
  Adopt(socket);
  socket->connectToHost(QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())),
                        static_cast<quint16>(port));
}

void QtTcpSocket::Listen(int port) {
  DropConnection();
  DropServer();
  failed_ = false;
  server_ = new QTcpServer();
  QObject::connect(server_, &QTcpServer::newConnection, [this] {
    while (server_ && server_->hasPendingConnections()) {
      QTcpSocket *incoming = server_->nextPendingConnection();
      incoming->setParent(nullptr);
      const long id = nextRequestId++;
      PendingConnections()[id] = incoming;
      if (onConnectionRequest) {
        onConnectionRequest(id);
      }
      // An offer nobody took is refused.
      auto it = PendingConnections().find(id);
      if (it != PendingConnections().end()) {
        if (it->second) {
          it->second->abort();
          it->second->deleteLater();
        }
        PendingConnections().erase(it);
      }
    }
  });
  // Any address, IPv4 and IPv6 alike.
  if (!server_->listen(QHostAddress::Any, static_cast<quint16>(port))) {
    // Reported later, as every outcome is: the caller has finished its own steps by then.
    failed_ = true;
    const int number = static_cast<int>(server_->serverError());
    const std::string description = server_->errorString().toStdString();
    QPointer<QTcpServer> server = server_;
    QMetaObject::invokeMethod(
        server_,
        [this, server, number, description] {
          if (server && server == server_ && onError) {
            onError(number, description);
          }
        },
        Qt::QueuedConnection);
  }
}

void QtTcpSocket::Accept(long requestId) {
  auto it = PendingConnections().find(requestId);
  if (it == PendingConnections().end() || !it->second) {
    return;
  }
  QTcpSocket *socket = it->second;
  PendingConnections().erase(it);
  DropConnection();
  DropServer();
  Adopt(socket);
  ApplyOptions();
  watch_ = WatchDescriptor(socket->socketDescriptor());
  // Data may have come with the connection already.
  if (socket->bytesAvailable() > 0) {
    QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
  }
}

bool QtTcpSocket::SendData(std::string_view bytes) {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
    return false;
  }
  return socket_->write(bytes.data(), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

std::string QtTcpSocket::GetData() {
  std::string out(received_.constData(), static_cast<std::size_t>(received_.size()));
  received_.clear();
  return out;
}

int QtTcpSocket::State() const {
  if (server_ && server_->isListening()) {
    return kListening;
  }
  if (failed_) {
    return kError;
  }
  if (!socket_) {
    return kClosed;
  }
  switch (socket_->state()) {
  case QAbstractSocket::HostLookupState:
    return kResolvingHost;
  case QAbstractSocket::ConnectingState:
    return kConnecting;
  case QAbstractSocket::ConnectedState:
    return kConnected;
  case QAbstractSocket::ClosingState:
    return kClosing;
  case QAbstractSocket::UnconnectedState:
    // Closed by the other side but not by us: still to be closed here.
    return kClosing;
  default:
    return kOpen;
  }
}

void QtTcpSocket::Close() {
  DropConnection();
  DropServer();
  failed_ = false;
}

void QtTcpSocket::SetLowDelay(bool on) {
  lowDelay_ = on;
  ApplyOptions();
}

// Options reach the operating system's socket only once it exists: on connection or adoption.
void QtTcpSocket::ApplyOptions() {
  if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, lowDelay_ ? 1 : 0);
    NoticeVanishedPeer(socket_->socketDescriptor());
  }
}

qintptr QtTcpSocket::Descriptor() const { return socket_ ? socket_->socketDescriptor() : -1; }

std::unique_ptr<TcpSocket> QtSocketFactory::CreateSocket() {
  return std::make_unique<QtTcpSocket>();
}

} // namespace brakmoor::qt
