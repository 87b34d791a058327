#pragma once

#include "app/UpdateCheck.h"
#include "platform/Services.h"
#include "platform/qt/WindowKit.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <functional>
#include <future>

class QLabel;
class QPushButton;

namespace brakmoor {

class Screen;
class Title;

// The title picture, stretched to the control's size. The file is decoded on another thread
// while the window is built, so the first frame does not wait for it; once the picture has gone
// unpainted for a while it is let go (the idle title holds 3 MB less) and decoded again when next
// painted.
class StretchedPicture : public QWidget {
public:
  StretchedPicture(const QString &file, QWidget *parent);
  ~StretchedPicture() override;
  // Runs then once, from the event loop, after the picture's next paint.
  void AfterNextPaint(std::function<void()> then) { afterPaint_ = std::move(then); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString file_;
  std::future<QImage> decoding_;
  QPixmap picture_;
  QTimer release_;
  std::function<void()> afterPaint_;
};

// The title window: full screen, borderless, with the title picture, the menus, the lobby
// button and the news label. Its handlers call the title's rules.
class WndStartup : public qt::WindowOf<QMainWindow>, public NewsLabel {
  Q_OBJECT
public:
  WndStartup(Title &title, const Screen &screen);

  void Show() override;
  // Runs then once the title picture has been painted: work the first frame does not need.
  void AfterFirstPaint(std::function<void()> then) { imgWizard_->AfterNextPaint(std::move(then)); }
  // The news label, as the update check fills it.
  void SetCaption(const std::string &caption) override;
  void ShowLabel() override;

  QLabel *lblNews() const { return lblNews_; }
  QPushButton *btnNew() const { return btnNew_; }

protected:
  void closeEvent(QCloseEvent *event) override;
  // In a window the picture follows the window's size.
  void resizeEvent(QResizeEvent *event) override;

private:
  void BuildMenus();

  Title &title_;
  const Screen &screen_;
  StretchedPicture *imgWizard_ = nullptr;
  QPushButton *btnNew_ = nullptr;
  QLabel *lblNews_ = nullptr;
};

} // namespace brakmoor
