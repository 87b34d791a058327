#pragma once

#include "platform/qt/WindowKit.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

namespace brakmoor {

class About;
class Screen;
struct AboutPicture;

// A picture of the about box: stretched to its control's size.
class AboutPictureBox : public QWidget {
public:
  AboutPictureBox(const char *name, const QString &svg, const AboutPicture &place,
                  const qt::Twips &twips, QWidget *parent);
  // Takes the place and visibility the animation gave the picture.
  void Follow();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const AboutPicture &place_;
  qt::Twips twips_;
  QPixmap picture_;
};

// The about box: title, build, credits, controls and the animation the rules drive.
class WndAbout : public qt::WindowOf<QWidget> {
  Q_OBJECT
public:
  WndAbout(About &about, const Screen &screen);
  ~WndAbout() override;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QLabel *Label(const char *name, const std::string &text, float left, float top, float width,
                float height);
  void Follow();

  About &about_;
  qt::Twips twips_;
  AboutPictureBox *aPlayer_ = nullptr;
  AboutPictureBox *aLaser_ = nullptr;
  AboutPictureBox *aEnemy_ = nullptr;
  AboutPictureBox *aEnemy2_ = nullptr;
};

} // namespace brakmoor
