#include "net/Link.h"

namespace brakmoor {

namespace {
// "[::1]" is how an IPv6 address is often written next to a port; the socket takes it bare.
std::string BareHost(const std::string &address) {
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
    return address.substr(1, address.size() - 2);
  }
  return address;
}
} // namespace

Link::Link(SocketFactory &sockets, std::function<LinkMode()> mode)
    : mode_(std::move(mode)), sckNet_(sockets.CreateSocket()), sckServ_(sockets.CreateSocket()) {
  // Every tick sends a few short lines; waiting for acknowledgements would make every other
  // tick's lines a tick late over a real network.
  sckNet_->SetLowDelay(true);
  sckNet_->onDataArrival = [this](std::size_t) { DataArrival(); };
  sckNet_->onClose = [this] { Fail(); };
  sckNet_->onError = [this](int, const std::string &) { Fail(); };
  sckServ_->onConnectionRequest = [this](long id) {
    if (onConnectionRequest) {
      onConnectionRequest(id);
    }
  };
  sckServ_->onError = [this](int, const std::string &) { Fail(); };
}

bool Link::IsRemote(int k) const { return mode_().NetworkGame && k == 1; }

void Link::Send(const std::string &line) {
  if (mode_().NetworkGame) {
    Write(line);
  }
}

void Link::SendAsHost(const std::string &line) {
  const LinkMode mode = mode_();
  if (mode.NetworkGame && mode.IsHost) {
    Write(line);
  }
}

bool Link::Connected() const {
  return standIn_ ? standInUp_ : sckNet_->State() == TcpSocket::kConnected;
}

void Link::StandIn(bool on) {
  standIn_ = on;
  standInUp_ = false;
}

void Link::Write(const std::string &line) {
  if (standIn_) {
    return;
  }
  if (holding_) {
    held_ += line;
  } else {
    sckNet_->SendData(line);
  }
}

void Link::SendHeld() {
  holding_ = false;
  if (!held_.empty()) {
    sckNet_->SendData(held_);
    held_.clear();
  }
}

void Link::Listen() {
  if (!standIn_) {
    sckServ_->Listen(kLinkPort);
  }
}

void Link::Connect(const std::string &address) {
  received_.Clear();
  if (standIn_) {
    standInUp_ = true;
    return;
  }
  sckNet_->Connect(BareHost(address), kLinkPort);
}

void Link::Accept(long requestId) {
  received_.Clear();
  if (standIn_) {
    standInUp_ = true;
    return;
  }
  sckNet_->Accept(requestId);
}

void Link::CloseOpen() {
  standInUp_ = false;
  if (sckNet_->State() != TcpSocket::kClosed) {
    sckNet_->Close();
  }
  received_.Clear();
  held_.clear();
  CloseListener();
}

void Link::CloseListener() {
  if (sckServ_->State() != TcpSocket::kClosed) {
    sckServ_->Close();
  }
}

void Link::DataArrival() {
  // Every complete line of this arrival, in order, each handled completely before the next. A
  // handler that ends the game clears what is left.
  const bool inBounds = received_.Feed(sckNet_->GetData(), [this](const std::string &line) {
    if (onLine) {
      onLine(line);
    }
  });
  if (!inBounds) {
    // A peer that sends this much without a line end is not playing: the link is broken.
    sckNet_->Close();
    Fail();
  }
}

void Link::Fail() {
  if (onFailure) {
    onFailure();
  }
}

} // namespace brakmoor
