#pragma once

#include "common/LineBuffer.h"
#include "platform/TcpSocket.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace brakmoor {

// What the link must know of the game being played: whether it is a network game, and which
// side this is.
struct LinkMode {
  bool NetworkGame = false;
  bool IsHost = false;
};

inline constexpr int kLinkPort = 1200;
// Text after the last CR that the link holds for the next arrival. No line of the protocol comes
// near this; a peer that sends more without a CR is treated as a broken link.
inline constexpr std::size_t kLinkMostHeldBytes = 64 * 1024;

// The game link: the listening socket sckServ and the link socket sckNet, the one sender of link
// lines, and the reading of CR-terminated lines from the other side. What a line does, and what a
// connection request or a failure does, are handlers that the program object wires.
class Link {
public:
  // mode: asked at every use, so the link always follows the game mode of the moment; wired by
  // the program object to the game state.
  Link(SocketFactory &sockets, std::function<LinkMode()> mode);

  TcpSocket &sckNet() { return *sckNet_; }
  TcpSocket &sckServ() { return *sckServ_; }

  // Whether ship k is driven from the other computer: player 1 in a network game.
  bool IsRemote(int k) const;

  // Sends one complete line in a network game; nothing otherwise. A link that is not open drops
  // it: its close or error event ends the game.
  void Send(const std::string &line);
  // The same, for lines only the host sends (CREATE, EN_LSR).
  void SendAsHost(const std::string &line);

  // While a tick runs, its lines are gathered and leave in one write when it ends, so the peer
  // gets a tick's moves, shots and announcements together. Lines sent between ticks leave at once.
  class TickLines {
  public:
    explicit TickLines(Link &link) : link_(link) { link_.holding_ = true; }
    ~TickLines() { link_.SendHeld(); }
    TickLines(const TickLines &) = delete;
    TickLines &operator=(const TickLines &) = delete;

  private:
    Link &link_;
  };

  // Whether the link is up: sckNet is connected.
  bool Connected() const;

  // The host listens on the link port; the client connects to the address typed, as typed.
  void Listen();
  void Connect(const std::string &address);
  // sckNet takes the connection that sckServ was offered.
  void Accept(long requestId);
  // Closes whichever of the two sockets is open (no event on this side).
  void CloseOpen();
  void CloseListener();

  // A demo's playback: the link opens no socket and sends nothing, and counts itself up from its
  // accept or connect until it is closed, as the recorded link was; the lines come from the demo.
  void StandIn(bool on);

  // Each complete line, CR included, in the order received.
  std::function<void(const std::string &line)> onLine;
  // A client asks sckServ to connect.
  std::function<void(long requestId)> onConnectionRequest;
  // The link closed or failed, listening failed, or the peer flooded the link.
  std::function<void()> onFailure;

private:
  void DataArrival();
  void Fail();
  void Write(const std::string &line);
  void SendHeld();

  std::function<LinkMode()> mode_;
  std::unique_ptr<TcpSocket> sckNet_;
  std::unique_ptr<TcpSocket> sckServ_;
  LineBuffer received_{'\r', kLinkMostHeldBytes};
  bool holding_ = false;
  bool standIn_ = false;
  bool standInUp_ = false;
  std::string held_;
};

} // namespace brakmoor
