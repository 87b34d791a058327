#pragma once

#include "platform/TcpSocket.h"

#include <string>
#include <vector>

namespace brakmoor::sim {

// A socket that records what the program asked of it; a test raises its events by hand.
class FakeSocket : public TcpSocket {
public:
  void Connect(const std::string &host, int port) override {
    calls.push_back("Connect " + host + " " + std::to_string(port));
    state = kConnecting;
  }
  void Listen(int port) override {
    calls.push_back("Listen " + std::to_string(port));
    state = kListening;
  }
  void Accept(long requestId) override {
    calls.push_back("Accept " + std::to_string(requestId));
    state = kConnected;
  }
  bool SendData(std::string_view bytes) override {
    if (state != kConnected) {
      return false;
    }
    sent += bytes;
    return true;
  }
  std::string GetData() override {
    std::string out;
    out.swap(incoming);
    return out;
  }
  int State() const override { return state; }
  void Close() override {
    calls.push_back("Close");
    state = kClosed;
  }

  // Test side: the connection is made; data arrives.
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

  int state = kClosed;
  std::vector<std::string> calls;
  std::string sent;
  std::string incoming;
};

class FakeSocketFactory : public SocketFactory {
public:
  std::unique_ptr<TcpSocket> CreateSocket() override {
    auto socket = std::make_unique<FakeSocket>();
    created.push_back(socket.get());
    return socket;
  }
  std::vector<FakeSocket *> created; // in creation order
};

} // namespace brakmoor::sim
