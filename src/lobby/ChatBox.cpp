#include "lobby/ChatBox.h"

#include "common/TextCodec.h"
#include "game/GameState.h"
#include "lobby/ChatGlobals.h"
#include "lobby/IrcReplies.h"
#include "net/LinkText.h"
#include "platform/Random.h"

#include <algorithm>

namespace brakmoor {

ChatBox::ChatBox(SocketFactory &sockets, TimerFactory &timers, Random &random, ChatGlobals &chat,
                 const GameState &state)
    : random_(random), chat_(chat), state_(state), sckIRC_(sockets.CreateSocket()),
      tmrSend_(timers.CreateTimer()), silence_(timers) {
  sckIRC_->onConnect = [this] { Connected(); };
  sckIRC_->onDataArrival = [this](std::size_t) { DataArrived(); };
  sckIRC_->onClose = [this] { ConnectionLost(); };
  tmrSend_->SetInterval(irc::kSendPaceMs);
  tmrSend_->onTimer = [this] { PaceTick(); };
  silence_.onQuiet = [this] { Send(irc::kQuietPing); };
  silence_.onSilent = [this] { ServerSilent(); };
}

ChatBox::~ChatBox() = default;

void ChatBox::OpenLobby(const std::string &nickname) {
  LobbyReady_ = false;
  InRoom_ = false;
  utf8Only_ = false; // until the new server says so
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
  DropQueue();
  sendCredit_ = irc::kSendBurst; // and with the full burst
  SetPacing(false);
  silence_.Stop();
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
  if (!LobbyReady_ || !InRoom_ || text.empty()) {
    return std::string(text);
  }
  // Each line of the box goes out as a command of its own: a line break inside a command would
  // end it early and start another with the user's words. A line too long for one command is
  // cut at blanks into several.
  const std::size_t room = irc::SayBytesFor(Wire(chat_.MyNick), Wire(chat_.IrcChannel));
  const std::vector<std::string> lines = irc::TypedLines(text);
  std::size_t said = 0;
  for (; said < lines.size(); ++said) {
    const std::vector<std::string> pieces = irc::SplitSayText(lines[said], room);
    if (outgoing_.size() + pieces.size() > irc::kMaxQueuedLines) {
      break; // this line and the ones after it wait in the box
    }
    for (const std::string &piece : pieces) {
      Queue("PRIVMSG " + chat_.IrcChannel + " :" + piece, "<" + chat_.MyNick + "> " + piece);
    }
  }
  std::string rest;
  for (std::size_t i = said; i < lines.size(); ++i) {
    rest += (i > said ? "\n" : "") + lines[i];
  }
  return rest;
}

void ChatBox::SendChallenge() {
  if (!LobbyReady_ || !InRoom_) {
    return;
  }
  Queue("PRIVMSG " + chat_.IrcChannel + " :\x01" + irc::kChallengeRequest, irc::kYouChallenged);
}

void ChatBox::Stop() {
  sckIRC_->Close();
  silence_.Stop();
  DropQueue(); // nothing more goes out on a connection the user left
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

void ChatBox::Send(const std::string &text) { SendBytes(Wire(text)); }

std::string ChatBox::Wire(const std::string &text) const {
  return utf8Only_ ? text : codec::WireText(text);
}

void ChatBox::SendBytes(const std::string &bytes) { sckIRC_->SendData(irc::CommandLine(bytes)); }

bool ChatBox::Queue(std::string command, std::string shown) {
  if (outgoing_.size() >= irc::kMaxQueuedLines) {
    return false;
  }
  outgoing_.push_back({std::move(command), std::move(shown)});
  SendQueued();
  return true;
}

void ChatBox::DropQueue() { outgoing_.clear(); }

// Sends what the credit allows; the timer runs while the credit is below a full burst.
void ChatBox::SendQueued() {
  while (!outgoing_.empty() && sendCredit_ > 0) {
    const Outgoing line = std::move(outgoing_.front());
    outgoing_.pop_front();
    --sendCredit_;
    Send(line.command);
    AppendChat(line.shown);
  }
  SetPacing(sendCredit_ < irc::kSendBurst);
}

void ChatBox::PaceTick() {
  if (sendCredit_ < irc::kSendBurst) {
    ++sendCredit_;
  }
  SendQueued();
}

void ChatBox::SetPacing(bool on) {
  // Enabling an enabled timer would start its period anew and hold the next line back.
  if (tmrSend_->Enabled() != on) {
    tmrSend_->SetEnabled(on);
  }
}

void ChatBox::Connected() {
  silence_.Start();
  SendNick(LoginNick_);
  Send(irc::kUserLinePrefix + std::to_string(state_.BuildNumber.Get()));
}

void ChatBox::DataArrived() {
  silence_.Heard();
  const bool inBounds = incoming_.Feed(sckIRC_->GetData(), [this](const std::string &line) {
    const std::string_view content = irc::StripLineEnd(line);
    if (!content.empty()) {
      HandleLine(std::string(content));
    }
  });
  if (!inBounds) {
    // More than any line may hold without a line end: the peer is not speaking IRC.
    sckIRC_->Close();
    ConnectionLost();
  }
}

void ChatBox::ServerSilent() {
  sckIRC_->Close();
  ConnectionLost();
}

void ChatBox::ConnectionLost() {
  silence_.Stop();
  LobbyReady_ = false;
  InRoom_ = false;
  DropQueue();
  ClearNicks();
  AppendChat(irc::kConnectionLost);
}

void ChatBox::HandleLine(const std::string &raw) {
  // Each line sees only its own words, read as UTF-8 or, failing that, Windows-1252.
  const std::string line = codec::ReceivedText(raw);
  for (std::string &word : LobbyWords) {
    word.clear();
  }
  link::SplitWords(line, LobbyWords);
  const std::string &command = LobbyWords[1];
  if (LobbyWords[0] == "FAIL" || command == "FAIL") {
    // A standard reply, with or without the server's prefix: its words are no message's.
    HandleFail(line);
    return;
  }

  if (LobbyWords[0] == "PING") {
    // The answer repeats the server's word byte for byte.
    Table<std::string, irc::kLobbyWordSlots> rawWords;
    link::SplitWords(raw, rawWords);
    SendBytes("PONG " + rawWords[1]);
  }
  if (command == "005") {
    utf8Only_ = irc::Utf8OnlyAfter(line, utf8Only_);
  }
  if (command == "001" && !LobbyWords[2].empty()) {
    // The nick the server registered, which may differ from the one sent (cut, or stripped of
    // blanks): our own JOIN and MODE go by it.
    chat_.MyNick = LobbyWords[2];
  }
  if (command == "352" && InRoom_) {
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
    } else if (LobbyReady_ &&
               irc::SameWithoutCase(irc::WithoutColon(LobbyWords[2]), chat_.IrcChannel)) {
      InRoom_ = true; // the server confirms our JOIN: from now on lines are said into the room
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
  if (command == "NICK") {
    HandleNick(irc::PrefixNick(LobbyWords[0]), std::string(irc::WithoutColon(LobbyWords[2])));
  }
  if (command == "KICK") {
    HandleKick(line);
  }
  if (!LobbyReady_ && irc::RefusesNick(command, LobbyWords[3], chat_.IrcChannel)) {
    // Only while registering: afterwards the lobby sends no nick, and answering a stray
    // refusal with a new nick could go back and forth with the server for ever.
    SendNick(irc::GuestNick(random_.Rnd()));
  }
  if (irc::RefusesJoin(command, LobbyWords[3], chat_.IrcChannel)) {
    // The server's reason, in its words; nothing is said into a room we are not in.
    AppendChat(">> " + LobbyWords[3] + ": " + irc::MessageText(line));
    LeaveRoom();
  }
  if (irc::RefusesSaying(command, LobbyWords[3], chat_.IrcChannel)) {
    // Servers do not confirm a message, but they do say when nobody saw it.
    AppendChat(">> " + LobbyWords[3] + ": " + irc::MessageText(line));
  }
}

void ChatBox::HandleFail(const std::string &line) {
  const std::optional<irc::FailReply> fail = irc::ReadFail(line);
  if (!fail) {
    return;
  }
  const bool notUtf8 = fail->code == "INVALID_UTF8";
  if (!LobbyReady_ && (notUtf8 || irc::SameWithoutCase(fail->command, "NICK"))) {
    // A refusal of the nick. One that only the code page caused is tried once more in UTF-8,
    // so that "José" stays José; any other brings the guest nick, as the numerics do.
    if (notUtf8 && !utf8Only_ && Wire(chat_.MyNick) != chat_.MyNick) {
      utf8Only_ = true;
      SendNick(chat_.MyNick);
    } else {
      SendNick(irc::GuestNick(random_.Rnd()));
    }
    return;
  }
  utf8Only_ = utf8Only_ || notUtf8; // what it refused once it refuses again
  if (irc::SameWithoutCase(fail->command, "PRIVMSG")) {
    AppendChat(">> " + chat_.IrcChannel + ": " + fail->description);
  }
}

void ChatBox::HandleNick(const std::string &oldNick, const std::string &newNick) {
  if (oldNick.empty() || newNick.empty()) {
    return;
  }
  AppendChat(">> " + oldNick + " is now known as " + newNick);
  if (oldNick == chat_.MyNick) {
    chat_.MyNick = newNick; // the server renamed us
  }
  const bool listed = std::find(lstNicks_.begin(), lstNicks_.end(), oldNick) != lstNicks_.end();
  if (listed) {
    RemoveNick(oldNick);
    AddNick(newNick);
  }
}

void ChatBox::HandleKick(const std::string &line) {
  const std::string by = irc::PrefixNick(LobbyWords[0]);
  const std::string &nick = LobbyWords[3];
  if (nick.empty()) {
    return;
  }
  const std::size_t mark = line.find(" :");
  const std::string reason = mark == std::string::npos ? "" : line.substr(mark + 2);
  const std::string why = reason.empty() ? "" : " (" + reason + ")";
  if (nick == chat_.MyNick) {
    AppendChat(">> You were kicked out of the room by " + by + why);
    LobbyReady_ = false;
    LeaveRoom();
    return;
  }
  AppendChat(">> " + nick + " was kicked out of the room by " + by + why);
  RemoveNick(nick);
}

// We are not (or no longer) in the room: its list is gone and nothing more is said into it.
void ChatBox::LeaveRoom() {
  InRoom_ = false;
  DropQueue();
  ClearNicks();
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
  if (nick.empty() || lstNicks_.size() >= irc::kMaxNicks ||
      std::find(lstNicks_.begin(), lstNicks_.end(), nick) != lstNicks_.end()) {
    return; // a reply too short to name anyone, a full list, or a nick listed already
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
