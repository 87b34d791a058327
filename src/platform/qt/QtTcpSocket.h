#pragma once

#include "platform/TcpSocket.h"

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace brakmoor::qt {

// The socket component on QTcpSocket and QTcpServer. Bytes pass unchanged (one per character).
class QtTcpSocket : public TcpSocket {
public:
  QtTcpSocket() = default;
  ~QtTcpSocket() override;
  void Connect(const std::string &host, int port) override;
  void Listen(int port) override;
  void Accept(long requestId) override;
  bool SendData(std::string_view bytes) override;
  std::string GetData() override;
  int State() const override;
  void Close() override;
  void SetLowDelay(bool on) override;

  // The operating system's socket of the connection, or -1: for tests that read its options.
  qintptr Descriptor() const;

private:
  void ApplyOptions();
  void Adopt(QTcpSocket *socket);
  void Disconnected();
  void DropConnection();
  void DropServer();

  QPointer<QTcpSocket> socket_;
  QPointer<QTcpServer> server_;
  QByteArray received_;
  bool failed_ = false; // an error was reported and the socket not closed since
  bool lowDelay_ = false;
  // A second descriptor of the connected socket: it keeps the connection's state readable after
  // Qt closed its own, so that a reset can be told from a clean close.
  int watch_ = -1;
};

class QtSocketFactory : public SocketFactory {
public:
  std::unique_ptr<TcpSocket> CreateSocket() override;
};

} // namespace brakmoor::qt
