#pragma once

#include "common/Int16.h"
#include "common/LineBuffer.h"
#include "lobby/IrcText.h"
#include "lobby/ServerSilence.h"
#include "platform/Services.h"
#include "platform/TcpSocket.h"
#include "platform/Timer.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brakmoor {

class Random;
struct ChatGlobals;
struct GameState;

// What the lobby's rules do with the lobby window: show and hide it, and mirror the chat view
// and the nick list as they change.
class ChatBoxView : public WindowControl {
public:
  virtual void ChatAppended(const std::string &line) = 0;
  virtual void ChatCleared() = 0;
  virtual void NickInserted(int position, const std::string &nick) = 0;
  virtual void NickRemoved(int position) = 0;
  virtual void NicksCleared() = 0;
};

// The lobby: the IRC client on its socket, the chat view's lines, the sorted nick list and what
// the lobby window's buttons do. The Qt window WndChatBox shows it and hands its events here.
// Text inside the lobby (chat lines, nicks, typed text) is UTF-8; what goes on the wire is
// Windows-1252 when it fits and UTF-8 otherwise (UTF-8 always on a server that accepts nothing
// else), and what comes from it is read as UTF-8 when valid and as Windows-1252 otherwise.
class ChatBox {
public:
  ChatBox(SocketFactory &sockets, TimerFactory &timers, Random &random, ChatGlobals &chat,
          const GameState &state);
  ~ChatBox();

  // Creates the lobby window on its first showing; set by the user interface (or a test).
  std::function<ChatBoxView &()> loadWindow;
  // Leaving the lobby hands control back to the title.
  std::function<void()> enableTitle;

  void OpenLobby(const std::string &nickname);
  void AppendChat(const std::string &text);
  // Says the text of the input box; returns what the box holds afterwards. Each typed line is
  // cut into pieces that fit an IRC line and queued; the lines go out paced by tmrSend and are
  // shown as they go. Lines that find the queue full stay in the box.
  std::string SayLine(const std::string &boxText);
  void SendChallenge();
  // "Stop!": closes the connection, enables the title and hides the lobby window.
  void Stop();

  void SendNick(const std::string &nick);
  // Shows one received PRIVMSG line.
  void showmsg(const std::string &line);
  // Handles one received line as its bytes came, without its line end.
  void HandleLine(const std::string &line);

  bool LobbyReady() const { return LobbyReady_; }
  // Whether the server accepts only UTF-8, so that everything goes out in UTF-8.
  bool Utf8Only() const { return utf8Only_; }
  // Whether the server confirmed our JOIN of the channel (and did not kick us since).
  bool InRoom() const { return InRoom_; }
  // Chat lines waiting for their turn to be sent.
  std::size_t Queued() const { return outgoing_.size(); }
  const std::string &LoginNick() const { return LoginNick_; }
  const std::vector<std::string> &Nicks() const { return lstNicks_; }
  const std::deque<std::string> &Chat() const { return txtChat_; }
  TcpSocket &sckIRC() { return *sckIRC_; }
  ChatBoxView *Window() const { return window_; }

private:
  void Connected();
  void DataArrived();
  void ConnectionLost();
  // Sends one command, its text as UTF-8 (converted for the wire), or its bytes unchanged.
  void Send(const std::string &text);
  void SendBytes(const std::string &bytes);
  // Text as it goes on the wire to this server.
  std::string Wire(const std::string &text) const;
  void ServerSilent();
  void HandleFail(const std::string &line);
  // Queues one chat line (the command and what the chat view shows when it goes out).
  bool Queue(std::string command, std::string shown);
  void DropQueue();
  void SendQueued();
  void PaceTick();
  void SetPacing(bool on);
  void HandleNick(const std::string &oldNick, const std::string &newNick);
  void HandleKick(const std::string &line);
  void LeaveRoom();
  void AddNick(const std::string &nick);
  void RemoveNick(const std::string &nick);
  void ClearNicks();

  Random &random_;
  ChatGlobals &chat_;
  const GameState &state_;
  std::unique_ptr<TcpSocket> sckIRC_;
  std::unique_ptr<Timer> tmrSend_;
  ServerSilence silence_;
  ChatBoxView *window_ = nullptr;
  LineBuffer incoming_{irc::kLineEnd, irc::kMaxLineBytes};

  std::string LoginNick_;
  bool LobbyReady_ = false;
  bool InRoom_ = false;
  bool utf8Only_ = false;
  struct Outgoing {
    std::string command;
    std::string shown;
  };
  std::deque<Outgoing> outgoing_;
  int sendCredit_ = irc::kSendBurst; // lines that may go out now; one more each interval
  Table<std::string, irc::kLobbyWordSlots> LobbyWords;
  std::vector<std::string> lstNicks_;
  std::deque<std::string> txtChat_;
};

} // namespace brakmoor
