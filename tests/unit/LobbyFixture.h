#pragma once
// The lobby on fake seams, with its two windows faked: shared by the lobby's unit tests.

#include "lobby/ChatBox.h"
#include "lobby/ChatLogin.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brakmoor::test {

using Lines = std::vector<std::string>;

// The lobby window as the rules see it: it mirrors the chat view and the nick list.
struct FakeChatBoxView : sim::FakeWindowOf<ChatBoxView> {
  void ChatAppended(const std::string &line) override {
    chat.push_back(line);
    all.push_back(line);
  }
  void ChatCleared() override {
    chat.clear();
    all.clear();
  }
  void NickInserted(int position, const std::string &nick) override {
    nicks.insert(nicks.begin() + position, nick);
  }
  void NickRemoved(int position) override { nicks.erase(nicks.begin() + position); }
  void NicksCleared() override { nicks.clear(); }
  Lines chat; // lines shown since a test last cleared it
  Lines all;  // what the view holds
  Lines nicks;
};

struct FakeLoginView : sim::FakeWindowOf<ChatLoginView> {
  void SetNick(const std::string &n) override { nicks.push_back(n); }
  Lines nicks; // every text the box was given
};

// A program on fake seams with the lobby window faked and the title loaded.
struct Lobby : TestProgram {
  FakeChatBoxView view;
  FakeLoginView loginView;
  int loginLoads = 0;

  Lobby() {
    Load();
    program.chatBox.loadWindow = [this]() -> ChatBoxView & { return view; };
    program.chatLogin.loadWindow = [this]() -> ChatLoginView & {
      ++loginLoads;
      return loginView;
    };
  }
  ChatBox &box() { return program.chatBox; }
  sim::FakeSocket &irc() { return static_cast<sim::FakeSocket &>(box().sckIRC()); }

  // The lines sent since the last call, each without its LF; a tail without LF is kept.
  Lines Sent() {
    Lines out;
    std::size_t start = 0;
    for (std::size_t end; (end = irc().sent.find('\n', start)) != std::string::npos;
         start = end + 1) {
      out.push_back(irc().sent.substr(start, end - start));
    }
    irc().sent.erase(0, start);
    return out;
  }
  // Opens the lobby as nick and lets the connection be made.
  void Connect(const std::string &nick) {
    box().OpenLobby(nick);
    irc().RaiseConnect();
  }
  // Opens the lobby as nick through to the end of registration and into the room, as a server
  // answers; forgets what was sent and shown.
  void Ready(const std::string &nick = "me") {
    Connect(nick);
    irc().Deliver(":irc.test 001 " + nick + " :Welcome\r\n:irc.test 376 " + nick +
                  " :End of MOTD command\r\n:" + nick + "!u@host JOIN :#tarnwick\r\n");
    Sent();
    view.chat.clear();
  }
  // The texts of the PRIVMSG lines sent since the last call.
  Lines SaidTexts() {
    Lines out;
    for (const std::string &line : Sent()) {
      const std::string start = "PRIVMSG #tarnwick :";
      out.push_back(line.rfind(start, 0) == 0 ? line.substr(start.size()) : "not said: " + line);
    }
    return out;
  }
  void ExpectMirrored() {
    EXPECT_EQ(view.nicks, box().Nicks()) << "the window's list follows the rules' list";
    EXPECT_EQ(Lines(box().Chat().begin(), box().Chat().end()), view.all);
  }
};

// Bob joins, and the WHO reply that lists him.
inline const std::string kJoinBob = ":Bob!b@host JOIN :#tarnwick\r\n";
inline const std::string kWhoBob = ":irc.test 352 me #tarnwick b host irc.test Bob H :0 Bob\r\n";

} // namespace brakmoor::test
