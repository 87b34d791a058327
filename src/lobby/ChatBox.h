#pragma once

#include "common/Int16.h"
#include "common/LineBuffer.h"
#include "lobby/IrcText.h"
#include "platform/Services.h"
#include "platform/TcpSocket.h"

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
class ChatBox {
public:
  ChatBox(SocketFactory &sockets, Random &random, ChatGlobals &chat, const GameState &state);
  ~ChatBox();

  // Creates the lobby window on its first showing; set by the user interface (or a test).
  std::function<ChatBoxView &()> loadWindow;
  // Leaving the lobby hands control back to the title.
  std::function<void()> enableTitle;

  void OpenLobby(const std::string &nickname);
  void AppendChat(const std::string &text);
  // Says the text of the input box; returns what the box holds afterwards.
  std::string SayLine(const std::string &boxText);
  void SendChallenge();
  // "Stop!": closes the connection, enables the title and hides the lobby window.
  void Stop();

  void SendNick(const std::string &nick);
  // Shows one received PRIVMSG line.
  void showmsg(const std::string &line);
  // Handles one received line, without its line end.
  void HandleLine(const std::string &line);

  bool LobbyReady() const { return LobbyReady_; }
  const std::string &LoginNick() const { return LoginNick_; }
  const std::vector<std::string> &Nicks() const { return lstNicks_; }
  const std::deque<std::string> &Chat() const { return txtChat_; }
  TcpSocket &sckIRC() { return *sckIRC_; }
  ChatBoxView *Window() const { return window_; }

private:
  void Connected();
  void DataArrived();
  void ConnectionLost();
  void Send(const std::string &text);
  void AddNick(const std::string &nick);
  void RemoveNick(const std::string &nick);
  void ClearNicks();

  Random &random_;
  ChatGlobals &chat_;
  const GameState &state_;
  std::unique_ptr<TcpSocket> sckIRC_;
  ChatBoxView *window_ = nullptr;
  LineBuffer incoming_{irc::kLineEnd, irc::kMaxLineBytes};

  std::string LoginNick_;
  bool LobbyReady_ = false;
  Table<std::string, irc::kLobbyWordSlots> LobbyWords;
  std::vector<std::string> lstNicks_;
  std::deque<std::string> txtChat_;
};

} // namespace brakmoor
