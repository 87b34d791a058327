#pragma once

#include "lobby/ChatBox.h"
#include "platform/qt/WindowKit.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace brakmoor {

// The lobby window: the conversation, the nicks present, the line to say and the buttons to say
// it, challenge and leave. Its handlers call the lobby's rules.
class WndChatBox : public qt::WindowOf<QWidget, ChatBoxView> {
public:
  WndChatBox(ChatBox &rules, const Screen &screen);

  void ChatAppended(const std::string &line) override;
  void ChatCleared() override;
  void NickInserted(int position, const std::string &nick) override;
  void NickRemoved(int position) override;
  void NicksCleared() override;

  QPlainTextEdit *txtChat() const { return txtChat_; }
  QListWidget *lstNicks() const { return lstNicks_; }
  QPlainTextEdit *txtSay() const { return txtSay_; }
  QPushButton *btnSay() const { return btnSay_; }
  QPushButton *btnChallenge() const { return btnChallenge_; }
  QPushButton *btnExit() const { return btnExit_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void SayLine();

  ChatBox &rules_;
  QPlainTextEdit *txtChat_ = nullptr;
  QListWidget *lstNicks_ = nullptr;
  QPushButton *btnExit_ = nullptr;
  QPushButton *btnChallenge_ = nullptr;
  QLabel *lblYourText_ = nullptr;
  QPlainTextEdit *txtSay_ = nullptr;
  QPushButton *btnSay_ = nullptr;
};

} // namespace brakmoor
