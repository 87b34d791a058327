#pragma once

#include "lobby/ChatLogin.h"
#include "platform/qt/WindowKit.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brakmoor {

// The lobby login: a nick box and the buttons "&Chat !" and "&Exit". Its handlers call the login
// rules.
class WndChatLogin : public qt::WindowOf<QWidget, ChatLoginView> {
public:
  WndChatLogin(ChatLogin &rules, const Screen &screen);

  void SetNick(const std::string &nick) override;

  QLineEdit *txtNick() const { return txtNick_; }
  QPushButton *btnLogin() const { return btnLogin_; }
  QPushButton *btnExit() const { return btnExit_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  ChatLogin &rules_;
  QLabel *Label1_ = nullptr;
  QLineEdit *txtNick_ = nullptr;
  QPushButton *btnLogin_ = nullptr;
  QPushButton *btnExit_ = nullptr;
};

} // namespace brakmoor
