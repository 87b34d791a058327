#include "lobby/ChatLogin.h"

#include "lobby/ChatBox.h"
#include "lobby/IrcText.h"
#include "platform/Random.h"

#include <cstdint>

namespace brakmoor {

ChatLogin::ChatLogin(SettingsStore &settings, Clock &clock, Random &random, ChatBox &lobby)
    : settings_(settings), clock_(clock), random_(random), lobby_(lobby) {}

void ChatLogin::Show() {
  if (window_ == nullptr) {
    if (!loadWindow) {
      return;
    }
    window_ = &loadWindow(); // the window centres itself when it is made
    Load();
  }
  window_->Show();
}

void ChatLogin::Load() {
  random_.Seed(static_cast<std::uint32_t>(clock_.SecondsSinceMidnight()));
  NickEdited_ = false;
  const std::string fallback = irc::GuestNick(random_.Rnd());
  const std::string saved = settings_.Get(kSettingsApp, kSettingsSection, kSettingsNickKey, "");
  // An empty saved value counts as none: it was never written by the login.
  window_->SetNick(saved.empty() ? fallback : saved);
}

void ChatLogin::ChatClicked(const std::string &typed) {
  // Blanks around the nick are no part of it: the server would register it without them.
  const std::string nick = irc::TrimBlanks(typed);
  if (NickEdited_ && !nick.empty()) {
    settings_.Set(kSettingsApp, kSettingsSection, kSettingsNickKey, nick);
  }
  lobby_.OpenLobby(nick);
  if (window_ != nullptr) {
    window_->Hide();
  }
}

void ChatLogin::ExitClicked() {
  if (enableTitle) {
    enableTitle();
  }
  if (window_ != nullptr) {
    window_->Hide();
  }
}

} // namespace brakmoor
