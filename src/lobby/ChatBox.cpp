#include "lobby/ChatBox.h"

#include "game/GameState.h"
#include "lobby/ChatGlobals.h"
#include "net/LinkText.h"
#include "platform/Random.h"

#include <algorithm>

namespace brakmoor {

ChatBox::ChatBox(SocketFactory &sockets, Random &random, ChatGlobals &chat, const GameState &state)
    : random_(random), chat_(chat), state_(state), sckIRC_(sockets.CreateSocket()) {
  sckIRC_->onConnect = [this] { Connected(); };
  sckIRC_->onDataArrival = [this](std::size_t) { DataArrived(); };
  sckIRC_->onClose = [this] { ConnectionLost(); };
}

ChatBox::~ChatBox() = default;

void ChatBox::OpenLobby(const std::string &nickname) {
  LobbyReady_ = false;
  LoginNick_ = nickname;
  ClearNicks();
  if (window_ == nullptr && loadWindow) {
    window_ = &loadWindow();
  }
  if (window_ != nullptr) {
    window_->Show();
  }
  if (sckIRC_->State() != TcpSocket::kClosed) {
    sckIRC_->Close();
  }
  incoming_.Clear(); // a new connection starts without the old one's tail
  sckIRC_->Connect(chat_.IrcServer, chat_.IrcPort);
  txtChat_.clear();
  if (window_ != nullptr) {
    window_->ChatCleared();
  }
}

void ChatBox::AppendChat(const std::string &text) {
  std::string line = irc::PlainChatText(text);
  if (txtChat_.size() >= irc::kChatLines) {
    txtChat_.pop_front();
  }
  txtChat_.push_back(line);
  if (window_ != nullptr) {
    window_->ChatAppended(line);
  }
}

std::string ChatBox::SayLine(const std::string &boxText) {
  const std::string_view text = irc::DropLeadingBreaks(boxText);
  if (!LobbyReady_ || text.empty()) {
    return std::string(text);
  }
  // Each line of the box goes out as a command of its own: a line break inside a command would
  // end it early and start another with the user's words.
  for (const std::string &line : irc::TypedLines(text)) {
    Send("PRIVMSG " + chat_.IrcChannel + " :" + line);
    AppendChat("<" + chat_.MyNick + "> " + line);
  }
  return "";
}

void ChatBox::SendChallenge() {
  if (!LobbyReady_) {
    return;
  }
  Send("PRIVMSG " + chat_.IrcChannel + " :\x01" + irc::kChallengeRequest);
  AppendChat(irc::kYouChallenged);
}

void ChatBox::Stop() {
  sckIRC_->Close();
  if (enableTitle) {
    enableTitle();
  }
  if (window_ != nullptr) {
    window_->Hide();
  }
}

void ChatBox::SendNick(const std::string &nick) {
  chat_.MyNick = nick;
  Send("nick " + nick);
}

void ChatBox::Send(const std::string &text) { sckIRC_->SendData(irc::CommandLine(text)); }

void ChatBox::Connected() {
  SendNick(LoginNick_);
  Send(irc::kUserLinePrefix + std::to_string(state_.BuildNumber.Get()));
}

void ChatBox::DataArrived() {
  if (!incoming_.Append(sckIRC_->GetData())) {
    // More than any line may hold without a line end: the peer is not speaking IRC.
    sckIRC_->Close();
    incoming_.Clear();
    ConnectionLost();
    return;
  }
  std::string line;
  while (incoming_.Next(line)) {
    const std::string_view content = irc::StripLineEnd(line);
    if (!content.empty()) {
      HandleLine(std::string(content));
    }
  }
}

void ChatBox::ConnectionLost() {
  LobbyReady_ = false;
  ClearNicks();
  AppendChat(irc::kConnectionLost);
}

void ChatBox::HandleLine(const std::string &line) {
  // Each line sees only its own words.
  for (std::string &word : LobbyWords) {
    word.clear();
  }
  link::SplitWords(line, LobbyWords);
  const std::string &command = LobbyWords[1];

  if (LobbyWords[0] == "PING") {
    Send("PONG " + LobbyWords[1]);
  }
  if (command == "352") {
    AddNick(LobbyWords[7]);
  }
  if (command == "376" || command == "422") {
    LobbyReady_ = true;
    AppendChat(irc::kWelcome);
    Send("MODE " + chat_.MyNick + " -x");
    Send("JOIN " + chat_.IrcChannel);
    Send("WHO " + chat_.IrcChannel);
  }
  if (command == "JOIN") {
    const std::string nick = irc::PrefixNick(LobbyWords[0]);
    AppendChat(">> " + nick + " joins the room");
    if (nick != chat_.MyNick) {
      AddNick(nick);
    }
  }
  if (command == "PRIVMSG") {
    showmsg(line);
  }
  if (command == "PART" || command == "QUIT") {
    const std::string nick = irc::PrefixNick(LobbyWords[0]);
    AppendChat(">> " + nick + " leaves the room");
    RemoveNick(nick);
  }
  if (command == "431" || command == "432" || command == "433") {
    SendNick(irc::GuestNick(random_.Rnd()));
  }
}

void ChatBox::showmsg(const std::string &line) {
  const std::size_t blank = line.find(' ');
  const std::string nick = irc::PrefixNick(std::string_view(line).substr(0, blank));
  const std::string text = irc::MessageText(line);
  if (!text.empty() && text.front() == '\x01') {
    // Whatever follows the request's name (its closing code 1, more text) is not looked at.
    if (std::string_view(text).substr(1).starts_with(irc::kChallengeRequest)) {
      AppendChat(">> " + nick + " challenges you to play a network game!");
    }
    return; // any other request shows nothing
  }
  AppendChat("<" + nick + "> " + text);
}

void ChatBox::AddNick(const std::string &nick) {
  if (nick.empty()) {
    return; // a reply too short to name anyone
  }
  const auto at = std::upper_bound(
      lstNicks_.begin(), lstNicks_.end(), nick,
      [](const std::string &a, const std::string &b) { return irc::NickBefore(a, b); });
  const int position = static_cast<int>(at - lstNicks_.begin());
  lstNicks_.insert(at, nick);
  if (window_ != nullptr) {
    window_->NickInserted(position, nick);
  }
}

void ChatBox::RemoveNick(const std::string &nick) {
  const auto it = std::find(lstNicks_.begin(), lstNicks_.end(), nick);
  if (it == lstNicks_.end()) {
    return;
  }
  const int position = static_cast<int>(it - lstNicks_.begin());
  lstNicks_.erase(it);
  if (window_ != nullptr) {
    window_->NickRemoved(position);
  }
}

void ChatBox::ClearNicks() {
  lstNicks_.clear();
  if (window_ != nullptr) {
    window_->NicksCleared();
  }
}

} // namespace brakmoor
