#pragma once

#include "platform/qt/WindowKit.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace brakmoor {

class NetworkSetup;
class Screen;

// The network game dialog: create a game, join one, or go to the lobby. Esc presses "Close".
class WndNetwork : public qt::WindowOf<QWidget> {
  Q_OBJECT
public:
  WndNetwork(NetworkSetup &setup, const Screen &screen);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  NetworkSetup &setup_;
  QPushButton *btnCancel_ = nullptr;
};

// The address dialog of the joining side.
class WndNetConnect : public qt::WindowOf<QWidget> {
  Q_OBJECT
public:
  WndNetConnect(NetworkSetup &setup, const Screen &screen);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  NetworkSetup &setup_;
};

// The network error banner over the title: the window manager keeps it above the title window
// (owner) only, not above the other windows of the desktop.
class WndNetError : public qt::WindowOf<QWidget, BannerControl> {
  Q_OBJECT
public:
  WndNetError(const Screen &screen, QWidget *owner);

  void Show() override;
  void SetText(const std::string &text) override;
  std::string Text() const override;
  void Place(float leftTwips, float topTwips) override;

private:
  const Screen &screen_;
  QWidget *owner_;
  QLabel *lblNetError_ = nullptr;
};

} // namespace brakmoor
