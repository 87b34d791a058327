// Feeds arbitrary bytes as data from the lobby's IRC server, cut into arrivals at arbitrary
// points, and checks what the lobby makes of them: every command it sends is one line, the chat
// view holds plain text within its cap, and the nick list stays sorted and mirrored.
#include "app/Program.h"
#include "common/TextCodec.h"
#include "lobby/IrcText.h"
#include "platform/sim/SimPlatform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace brakmoor;

struct MirrorView : sim::FakeWindowOf<ChatBoxView> {
  void ChatAppended(const std::string &line) override { chat.push_back(line); }
  void ChatCleared() override { chat.clear(); }
  void NickInserted(int position, const std::string &nick) override {
    Check(position >= 0 && position <= static_cast<int>(nicks.size()));
    nicks.insert(nicks.begin() + position, nick);
  }
  void NickRemoved(int position) override {
    Check(position >= 0 && position < static_cast<int>(nicks.size()));
    nicks.erase(nicks.begin() + position);
  }
  void NicksCleared() override { nicks.clear(); }
  static void Check(bool ok) {
    if (!ok) {
      __builtin_trap();
    }
  }
  std::vector<std::string> chat;
  std::vector<std::string> nicks;
};

struct Harness {
  sim::SimPlatform sim;
  Platform seams = sim.Seams();
  Program program{seams, ProgramConfig{"u", 80, "irc.test", "w"}};
  MirrorView view;
  Harness() {
    program.title.InitGlobals();
    program.chatBox.loadWindow = [this]() -> ChatBoxView & { return view; };
  }
  sim::FakeSocket &irc() { return static_cast<sim::FakeSocket &>(program.chatBox.sckIRC()); }
};

// Valid UTF-8 without control characters (C0, DEL, C1).
bool PlainLine(const std::string &line) {
  if (!codec::IsUtf8(line)) {
    return false;
  }
  char32_t c = 0;
  for (std::size_t at = 0; at < line.size();) {
    at += codec::DecodeAt(line, at, c);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      return false;
    }
  }
  return true;
}

} // namespace

// Input: byte 0 is the number of cuts (0..7), the next bytes the cut points; the rest arrives.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static Harness h; // one program for the whole run, as in the game
  if (size == 0) {
    return 0;
  }
  const std::size_t cuts = std::min<std::size_t>(data[0] % 8, size - 1);
  std::vector<std::size_t> points(data + 1, data + 1 + cuts);
  const std::string bytes(reinterpret_cast<const char *>(data + 1 + cuts), size - 1 - cuts);
  for (std::size_t &p : points) {
    p = bytes.empty() ? 0 : p % (bytes.size() + 1);
  }
  std::sort(points.begin(), points.end());
  points.push_back(bytes.size());

  ChatBox &box = h.program.chatBox;
  box.OpenLobby("fuzzer");
  h.irc().RaiseConnect();
  std::size_t from = 0;
  for (std::size_t to : points) {
    if (to > from) {
      h.irc().Deliver(bytes.substr(from, to - from));
      from = to;
    }
    box.SayLine("say\r\nthis");
    box.SendChallenge();
  }

  // Every command is one line: no CR, no NUL, a LF only at its end.
  const std::string &sent = h.irc().sent;
  MirrorView::Check(sent.empty() || sent.back() == '\n');
  MirrorView::Check(sent.find('\r') == std::string::npos);
  MirrorView::Check(sent.find('\0') == std::string::npos);
  h.irc().sent.clear();

  MirrorView::Check(box.Chat().size() <= irc::kChatLines);
  MirrorView::Check(std::all_of(box.Chat().begin(), box.Chat().end(), PlainLine));
  MirrorView::Check(std::is_sorted(
      box.Nicks().begin(), box.Nicks().end(),
      [](const std::string &a, const std::string &b) { return irc::NickBefore(a, b); }));
  MirrorView::Check(box.Nicks() == h.view.nicks);
  MirrorView::Check(box.Nicks().size() <= irc::kMaxNicks);
  MirrorView::Check(std::adjacent_find(box.Nicks().begin(), box.Nicks().end()) ==
                    box.Nicks().end()); // one entry per nick
  MirrorView::Check(std::none_of(box.Nicks().begin(), box.Nicks().end(),
                                 [](const std::string &n) { return n.empty(); }));
  box.Stop();
  return 0;
}
