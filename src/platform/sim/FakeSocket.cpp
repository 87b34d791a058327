/*
 * Sockets in one process talk through a shared network: a call changes the calling socket at once
 * and queues what is to be reported as an event, which Pump runs later in order. The network holds
 * plain pointers and a socket may be destroyed while events wait, so the queued events check
 * IsAlive first. Without a network, calls are just recorded and the state set.
 */
#include "platform/sim/FakeSocket.h"

#include <algorithm>

namespace brakmoor::sim {

FakeSocket::FakeSocket(FakeNetwork *network) : network_(network) {
  if (network_ != nullptr) {
    network_->alive_.push_back(this);
  }
}

FakeSocket::~FakeSocket() {
  if (network_ != nullptr) {
    network_->Forget(this);
  }
}

// Drops this end of the link at once but the peer's end through the queue, so bytes sent before a
// close still reach the peer ahead of its close event.
void FakeSocket::Detach() {
  if (network_ != nullptr && listenPort_ != 0) {
    auto it = network_->listeners_.find(listenPort_);
    if (it != network_->listeners_.end() && it->second == this) {
      network_->listeners_.erase(it);
    }
  }
  listenPort_ = 0;
  FakeSocket *peer = peer_;
  peer_ = nullptr;
  if (network_ != nullptr && peer != nullptr) {
    FakeNetwork *net = network_;
    net->Post([net, peer, self = this] {
      if (net->IsAlive(peer) && peer->peer_ == self) {
        peer->peer_ = nullptr;
        peer->RaiseClose();
      }
    });
  }
}

void FakeSocket::Connect(const std::string &host, int port) {
  calls.push_back("Connect " + host + " " + std::to_string(port));
  Detach();
  state = kConnecting;
  if (network_ == nullptr) {
    return;
  }
  FakeNetwork *net = network_;
  net->Post([net, self = this, host, port] {
    // A Close between Connect and Pump leaves kClosed here, and the attempt ends without an event.
    if (!net->IsAlive(self) || self->state != kConnecting) {
      return;
    }
    const bool unreachable = std::find(net->unreachableHosts.begin(), net->unreachableHosts.end(),
                                       host) != net->unreachableHosts.end();
    auto listener = net->listeners_.find(port);
    if (unreachable || listener == net->listeners_.end()) {
      self->RaiseError(10061, "Connection refused");
      return;
    }
    const long id = net->nextRequest_++;
    // The offer must be stored before the handler runs, because Accept looks it up by id, usually
    // from inside that handler.
    net->offers_[id] = self;
    FakeSocket *server = listener->second;
    if (server->onConnectionRequest) {
      server->onConnectionRequest(id);
    }
    // An offer nobody took is refused.
    if (net->offers_.erase(id) != 0 && net->IsAlive(self)) {
      self->RaiseError(10061, "Connection refused");
    }
  });
}

void FakeSocket::Listen(int port) {
  calls.push_back("Listen " + std::to_string(port));
  Detach();
  state = kListening;
  if (network_ == nullptr) {
    return;
  }
  FakeNetwork *net = network_;
  // listenPort_ stays 0 here, so a later Detach leaves the other socket's entry alone.
  if (net->listeners_.count(port) != 0) {
    net->Post([net, self = this] {
      if (net->IsAlive(self)) {
        self->RaiseError(10048, "Address in use");
      }
    });
    return;
  }
  net->listeners_[port] = this;
  listenPort_ = port;
}

void FakeSocket::Accept(long requestId) {
  calls.push_back("Accept " + std::to_string(requestId));
  Detach();
  state = kConnected;
  if (network_ == nullptr) {
    return;
  }
  FakeNetwork *net = network_;
  auto offer = net->offers_.find(requestId);
  if (offer == net->offers_.end()) {
    state = kError;
    return;
  }
  FakeSocket *client = offer->second;
  net->offers_.erase(offer);
  peer_ = client;
  client->Detach();
  client->peer_ = this;
  client->state = kConnected;
  // Both ends are already linked, so the accepting side may send at once; its bytes queue behind
  // this event and the client sees onConnect first.
  net->Post([net, client] {
    if (net->IsAlive(client) && client->onConnect) {
      client->onConnect();
    }
  });
}

bool FakeSocket::SendData(std::string_view bytes) {
  if (state != kConnected) {
    return false;
  }
  sent += bytes;
  ++sends;
  if (network_ != nullptr && peer_ != nullptr) {
    FakeNetwork *net = network_;
    // The bytes are copied because the caller's view may be gone by the time Pump runs.
    net->Post([net, peer = peer_, self = this, data = std::string(bytes)] {
      if (net->IsAlive(peer) && peer->peer_ == self) {
        peer->Deliver(data);
      }
    });
  }
  return true;
}

void FakeSocket::Close() {
  calls.push_back("Close");
  Detach();
  state = kClosed;
}

int FakeNetwork::Pump() {
  int delivered = 0;
  while (!events_.empty()) {
    // Taken off the queue before it runs, since the event may itself post more.
    auto event = std::move(events_.front());
    events_.pop_front();
    event();
    ++delivered;
  }
  return delivered;
}

// Compares addresses only, so a pointer to a destroyed socket can be asked about.
bool FakeNetwork::IsAlive(const FakeSocket *socket) const {
  return std::find(alive_.begin(), alive_.end(), socket) != alive_.end();
}

void FakeNetwork::Forget(FakeSocket *socket) {
  alive_.erase(std::remove(alive_.begin(), alive_.end(), socket), alive_.end());
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    it = it->second == socket ? listeners_.erase(it) : std::next(it);
  }
  for (auto it = offers_.begin(); it != offers_.end();) {
    it = it->second == socket ? offers_.erase(it) : std::next(it);
  }
}

} // namespace brakmoor::sim
