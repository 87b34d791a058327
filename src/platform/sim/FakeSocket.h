#pragma once

#include "platform/TcpSocket.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace brakmoor::sim {

class FakeNetwork;

// A socket that records what the program asked of it. On its own, a test raises its events by
// hand (RaiseConnect, Deliver, RaiseClose, RaiseError, RaiseReset). Joined to a FakeNetwork, it
// behaves like a TCP socket between program objects in one process: a connect reaches the socket
// listening on that port, sent bytes arrive at the peer, a close reaches the peer; every event is
// delivered later, by FakeNetwork::Pump, never inside the call that caused it.
class FakeSocket : public TcpSocket {
public:
  explicit FakeSocket(FakeNetwork *network = nullptr);
  ~FakeSocket() override;

  void Connect(const std::string &host, int port) override;
  void Listen(int port) override;
  void Accept(long requestId) override;
  bool SendData(std::string_view bytes) override;
  std::string GetData() override {
    std::string out;
    out.swap(incoming);
    return out;
  }
  int State() const override { return state; }
  void Close() override;
  void SetLowDelay(bool on) override { lowDelay = on; }

  // Test side: the connection is made; data arrives; the other side closes; a failure.
  void RaiseConnect() {
    state = kConnected;
    if (onConnect) {
      onConnect();
    }
  }
  void Deliver(const std::string &bytes) {
    incoming += bytes;
    if (onDataArrival) {
      onDataArrival(bytes.size());
    }
  }
  void RaiseClose() {
    state = kClosing;
    if (onClose) {
      onClose();
    }
  }
  void RaiseError(int number = 10061, const std::string &description = "refused") {
    state = kError;
    if (onError) {
      onError(number, description);
    }
  }

  // The other side resets the connection: the error event, then the close event unless the
  // error's handler closed the socket, as the real socket reports a reset.
  void RaiseReset() {
    RaiseError(kErrorConnectionReset, "Connection reset by peer");
    if (state == kError && onClose) {
      onClose();
    }
  }

  int state = kClosed;
  std::vector<std::string> calls;
  std::string sent;
  int sends = 0; // SendData calls that sent something
  std::string incoming;
  bool lowDelay = false;

private:
  friend class FakeNetwork;
  void Detach();
  FakeNetwork *network_;
  FakeSocket *peer_ = nullptr;
  int listenPort_ = 0;
};

// Loopback between fake sockets: listeners by port, connection offers, and a queue of events
// that Pump delivers in order.
class FakeNetwork {
public:
  // Delivers queued events, including those that delivering them queues; returns how many.
  int Pump();
  bool Idle() const { return events_.empty(); }
  // Hosts that a connect to fails at once with an error, as a name that does not resolve.
  std::vector<std::string> unreachableHosts;

private:
  friend class FakeSocket;
  void Post(std::function<void()> event) { events_.push_back(std::move(event)); }
  void Forget(FakeSocket *socket);

  std::deque<std::function<void()>> events_;
  std::map<int, FakeSocket *> listeners_;
  std::map<long, FakeSocket *> offers_; // the connecting socket for each request id
  std::vector<FakeSocket *> alive_;
  long nextRequest_ = 1;
  bool IsAlive(const FakeSocket *socket) const;
};

class FakeSocketFactory : public SocketFactory {
public:
  std::unique_ptr<TcpSocket> CreateSocket() override {
    return std::make_unique<FakeSocket>(network);
  }
  // When set, the sockets made afterwards are joined to it.
  FakeNetwork *network = nullptr;
};

// The fake behind a socket of a program built on fake seams.
inline FakeSocket &AsFake(TcpSocket &socket) { return dynamic_cast<FakeSocket &>(socket); }

} // namespace brakmoor::sim
