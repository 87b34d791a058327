#pragma once

#include "common/SettingsKeys.h"
#include "platform/Services.h"

#include <functional>
#include <string>

namespace brakmoor {

class ChatBox;
class Random;

// What the login rules do with the login window.
class ChatLoginView : public WindowControl {
public:
  virtual void SetNick(const std::string &nick) = 0;
};

// The lobby login: the nick shown at load, whether it was edited, saving it, and where each
// button leads. The Qt window WndChatLogin hands its events here.
class ChatLogin {
public:
  ChatLogin(SettingsStore &settings, Clock &clock, Random &random, ChatBox &lobby);

  // Creates the login window on its first showing; set by the user interface (or a test).
  std::function<ChatLoginView &()> loadWindow;
  // "&Exit" hands control back to the title.
  std::function<void()> enableTitle;

  // Shows the login window, loading it on its first showing. The title and the network dialog
  // call this after disabling the title.
  void Show();
  // A key press in the nick box that produced a character.
  void NickKeyPressed() { NickEdited_ = true; }
  // "&Chat !" with the nick box's text (UTF-8), saved and sent without blanks around it.
  void ChatClicked(const std::string &typed);
  void ExitClicked();

  bool NickEdited() const { return NickEdited_; }
  ChatLoginView *Window() const { return window_; }

private:
  void Load();

  SettingsStore &settings_;
  Clock &clock_;
  Random &random_;
  ChatBox &lobby_;
  ChatLoginView *window_ = nullptr;
  bool NickEdited_ = false;
};

} // namespace brakmoor
