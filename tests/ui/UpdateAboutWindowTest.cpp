/*
 * Checks the update offer, the news label and the about box as real widgets, with the server's
 * answers and the timers simulated. A test feeds text into the update check's fake socket;
 * complete lines turn into news on the title or into an offer whose chosen address goes to the
 * fake shell. The about box is opened through the title's menu action and keeps the title disabled
 * until it is closed. Layout is compared in pixels after dividing twips by 15, and captions are
 * measured against the width of their controls.
 */
#include "app/Windows.h"
#include "app/WndAbout.h"
#include "app/WndStartup.h"
#include "app/WndUpdate.h"
#include "platform/qt/QtPlatform.h"
#include "support/TestProgram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brakmoor {
namespace {

// The real title, offer and about windows on fake seams (15 twips to a pixel).
struct UiProgram : test::TestProgram {
  qt::QtKeyboard keyboard;
  Windows windows{program, program.platform.screen, keyboard};
  WndStartup *wndStartup = &windows.wndStartup;
  std::unique_ptr<WndUpdate> &wndUpdate = windows.wndUpdate;
  std::unique_ptr<WndAbout> &wndAbout = windows.wndAbout;

  UiProgram() {
    windows.WireUpdateAndAbout();
    EXPECT_TRUE(program.title.Load(*wndStartup));
  }
  sim::FakeSocket &socket() {
    // The cast is unchecked and holds only as long as the update check runs on a simulated socket.
    return static_cast<sim::FakeSocket &>(program.updateCheck.sckCheckUpdate());
  }
  // The connection is raised before any text is delivered, as with a real socket. The text need
  // not end with a whole line; a test can deliver the rest through socket().
  void Reply(const std::string &text) {
    socket().RaiseConnect();
    socket().Deliver(text);
  }
  void OpenAbout() {
    QAction *item = wndStartup->findChild<QAction *>("mi_About_Game");
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_NE(wndAbout, nullptr);
  }
};

// A control's caption and place in twips (15 to a pixel here).
struct Control {
  const char *name;
  const char *text; // nullptr: no caption to compare
  int left, top, width, height;
};

void ExpectControls(const QWidget &window, std::initializer_list<Control> controls) {
  for (const Control &c : controls) {
    const QWidget *w = window.findChild<QWidget *>(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    // The division drops the remainder: a control at 530 twips is expected at pixel 35.
    const QRect expected(c.left / 15, c.top / 15, c.width / 15, c.height / 15);
    EXPECT_EQ(w->geometry(), expected) << c.name;
    if (c.text == nullptr) {
      continue;
    }
    // Stays empty for a widget that is neither a label nor a button, so a caption expected on such
    // a widget makes the comparison fail.
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
      text = label->text();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
      text = button->text();
    }
    EXPECT_EQ(text.toStdString(), c.text) << c.name;
  }
}

// Every line of every label and button fits its control: no word is cut off by a wider font.
void ExpectWholeLines(const QWidget &window) {
  for (const QWidget *w : window.findChildren<QWidget *>()) {
    QString text;
    int room = w->width();
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
      text = label->text();
    } else if (const auto *option = qobject_cast<const QRadioButton *>(w)) {
      text = option->text();
      // The round mark of a radio button takes part of its width, so the text has only the rest.
      // The style decides how much.
      room -= option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option);
    } else {
      continue;
    }
    // Each line is measured alone, because the longest one decides whether a caption with line
    // breaks fits.
    for (const QString &line : text.split('\n')) {
      EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(line), room)
          << w->objectName().toStdString() << ": " << line.toStdString();
    }
  }
}

TEST(UpdateWindow, CaptionsPlacesAndOneGroupOfOptions) {
  UiProgram ui;
  // The lines end in both \n and \r\n; a \r left on the second would show up in the address opened
  // further down. Build 24 is above the build 23 named in the about box.
  ui.Reply("build.file:dl.example/new.zip\nbuild.nomusic:dl.example/old.zip\r\nbuild.major:24\n");
  ASSERT_NE(ui.wndUpdate, nullptr);
  WndUpdate &w = *ui.wndUpdate;
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(ui.wndStartup->isEnabled()) << "the offer leaves the title usable";
  EXPECT_EQ(w.windowTitle().toStdString(), "Update");
  EXPECT_EQ(w.size(), QSize(5415 / 15, 2655 / 15));
  EXPECT_TRUE(w.windowFlags() & Qt::Tool) << "not in the task bar";
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
  ExpectControls(
      w, {
             {"Label1", "A new version of the game is available! What do you want to do?", 120, 120,
              4815, 255},
             {"optWinNew", "Download the game for a version newer than Windows 98", 120, 600, 4455,
              255},
             {"optWin98", "Download the game for Windows 98 /  Linux WINE", 120, 1080, 3975, 255},
             {"optNone", "Do not download the new version", 120, 1560, 4455, 255},
             {"btnContinue", "Continue", 120, 2160, 1215, 375},
         });
  for (QRadioButton *o : {w.optWinNew(), w.optWin98(), w.optNone()}) {
    EXPECT_FALSE(o->isChecked()) << "none is set at first";
  }
  ExpectWholeLines(w);

  // Two options are clicked in turn, since only a second click can show that they belong to one
  // group: it must clear the first.
  QTest::mouseClick(w.optWinNew(), Qt::LeftButton);
  QTest::mouseClick(w.optWin98(), Qt::LeftButton);
  EXPECT_FALSE(w.optWinNew()->isChecked());
  EXPECT_TRUE(w.optWin98()->isChecked());
  QTest::mouseClick(w.btnContinue(), Qt::LeftButton);
  EXPECT_EQ(ui.sim.shell.opened, (std::vector<std::string>{"http://dl.example/old.zip"}));
  EXPECT_FALSE(w.isVisible());

  // The choice stays for the next offer; "Do not download" opens nothing.
  ui.program.title.ShowTitle();
  // w still refers to the first offer window, so the checks that follow depend on the second offer
  // reusing it.
  ui.Reply("build.major:25\n");
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.optWin98()->isChecked());
  QTest::mouseClick(w.optNone(), Qt::LeftButton);
  QTest::mouseClick(w.btnContinue(), Qt::LeftButton);
  EXPECT_EQ(ui.sim.shell.opened.size(), 1u);
  EXPECT_FALSE(w.isVisible());
}

TEST(TitleNews, TheLabelShowsTheNewsAsPlainTextLineByLine) {
  UiProgram ui;
  QLabel *news = ui.wndStartup->lblNews();
  // This chunk stops between the \r and the \n of its last line, so the label has to wait for the
  // next delivery to complete it.
  ui.Reply("news.title:\r\nnews.text:<b>Big</b> news\r");
  EXPECT_FALSE(news->isVisible()) << "not before a whole line arrived";
  ui.socket().Deliver("\nnews.text:Second\n");
  EXPECT_TRUE(news->isVisible());
  // As plain text the bold tags appear as typed; Qt's automatic format would take them for markup.
  EXPECT_EQ(news->textFormat(), Qt::PlainText);
  EXPECT_EQ(news->text().toStdString(), "Tarnwick Today\n\n<b>Big</b> news\nSecond\n");
}

// News written as UTF-8 shows as such; a line that is not valid UTF-8 is read as Windows-1252.
TEST(TitleNews, TheLabelShowsUtf8AndWindows1252News) {
  UiProgram ui;
  // The literal is split before the e because a hex escape takes in every hex digit that follows:
  // \x9Fe would be read as one escape. In the second news line a lone \xE9 before a space is not
  // valid UTF-8, so that line takes the other reading while the first stays UTF-8.
  ui.Reply("news.title:\nnews.text:Gr\xC3\xB6\xC3\x9F"
           "e \xE2\x82\xAC\n"
           "news.text:caf\xE9 \x80 \x93\x85\x94\n");
  EXPECT_EQ(ui.wndStartup->lblNews()->text(),
            QStringLiteral(u"Tarnwick Today\n\nGr\u00F6\u00DFe \u20AC\ncaf\u00E9 \u20AC "
                           u"\u201C\u2026\u201D\n"));
}

// The lines the caption keeps fill the label: a flood of lines loses nothing the label showed.
TEST(TitleNews, TheKeptLinesFillTheLabel) {
  UiProgram ui;
  const QLabel *news = ui.wndStartup->lblNews();
  const int lines = news->height() / QFontMetrics(news->font()).lineSpacing();
  // For a label 100 pixels high with lines of 15, for example, 6 whole lines fit, so the limit has
  // to lie between 6 and 12.
  EXPECT_GE(static_cast<int>(kNewsMaxLines), lines);
  EXPECT_LE(static_cast<int>(kNewsMaxLines), 2 * lines) << "no more than the label can show";
}

TEST(AboutWindow, ControlsCaptionsAndPlaces) {
  UiProgram ui;
  ui.OpenAbout();
  WndAbout &w = *ui.wndAbout;
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(ui.wndStartup->isEnabled());
  EXPECT_EQ(w.windowTitle().toStdString(), "About the game");
  EXPECT_EQ(w.size(), QSize(8355 / 15, 4830 / 15));
  EXPECT_EQ(w.pos(), QPoint((1024 - 8355 / 15) / 2, (768 - 4830 / 15) / 2)) << "centred";
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_TRUE(w.font().bold());
  ExpectControls(w, {
                        {"aPlayer", nullptr, 120, 120, 900, 990},
                        {"aLaser", nullptr, 530, 1110, 75, 390},
                        {"aEnemy", nullptr, 120, 3360, 1050, 915},
                        {"aEnemy2", nullptr, 4560, 3120, 750, 990},
                        {"lA0", ".:: Brakmoor ::.", 1320, 240, 1815, 255},
                        {"lABuild", "build #23", 3360, 240, 1335, 255},
                        {"lA1",
                         "Programming\n--\nThe Brakmoor team\n\n\nGame Music\n--\n"
                         "The Brakmoor team\nThe Brakmoor team\nThe Brakmoor team\n"
                         "The Brakmoor team",
                         1320, 720, 1575, 2295},
                        {"lA2", "Graphics\n--\nThe Brakmoor team", 3360, 720, 1935, 2295},
                        {"Frame1", nullptr, 5520, 240, 15, 4215},
                        {"lblC1", "Controls", 5760, 240, 1335, 255},
                        {"lblC2", "- Arrow keys and space bar", 5760, 720, 2415, 255},
                        {"lblC3", "- Mouse", 5760, 1200, 2415, 255},
                        {"btnOK", "OK", 2280, 4200, 735, 375},
                    });
  for (const QLabel *label : w.findChildren<QLabel *>()) {
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white))
        << label->objectName().toStdString();
  }
  ExpectWholeLines(w);
}

TEST(AboutWindow, ThePicturesFollowTheAnimationAndOkGivesTheTitleBack) {
  UiProgram ui;
  ui.OpenAbout();
  WndAbout &w = *ui.wndAbout;
  QWidget *laser = w.findChild<QWidget *>("aLaser");
  QWidget *enemy = w.findChild<QWidget *>("aEnemy");
  QWidget *enemy2 = w.findChild<QWidget *>("aEnemy2");
  // Five ticks of 50 ms: the laser goes from 1110 to 2110 twips, pixel 140, and the second enemy
  // from 4560 to 3860, pixel 257.
  ui.sim.timers.Advance(5 * 50);
  EXPECT_EQ(laser->y(), (1110 + 5 * 200) / 15);
  EXPECT_EQ(enemy2->x(), (4560 - 5 * 140) / 15);
  // This makes 48 ticks in all, past the end of the scene at the 43rd.
  ui.sim.timers.Advance(43 * 50);
  EXPECT_FALSE(enemy->isVisible());
  EXPECT_FALSE(enemy2->isVisible());
  EXPECT_FALSE(laser->isVisible());
  EXPECT_TRUE(w.findChild<QWidget *>("aPlayer")->isVisible());

  QTest::mouseClick(w.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(ui.wndStartup->isEnabled());
  ui.OpenAbout();
  EXPECT_EQ(ui.wndAbout.get(), &w) << "made once, then only shown again";
  EXPECT_FALSE(enemy2->isVisible()) << "the finished scene";
}

// Closed from its frame (Alt+F4, a window manager's close button): the box goes as with OK and the
// title is usable again, every time.
TEST(AboutWindow, ClosedFromItsFrameGivesTheTitleBack) {
  UiProgram ui;
  // The second round reopens the box after it was closed from its frame, so a close that works
  // only the first time would show.
  for (int opening = 1; opening <= 2; ++opening) {
    ui.OpenAbout();
    WndAbout &w = *ui.wndAbout;
    ASSERT_TRUE(w.isVisible());
    ASSERT_FALSE(ui.wndStartup->isEnabled());
    QCloseEvent close;
    QApplication::sendEvent(&w, &close);
    EXPECT_FALSE(w.isVisible()) << opening;
    EXPECT_TRUE(ui.wndStartup->isEnabled()) << opening;
  }
}

} // namespace
} // namespace brakmoor
