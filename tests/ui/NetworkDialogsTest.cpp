// The network game dialogs and the error banner as real widgets, offscreen, on fake seams.
#include "app/Windows.h"
#include "app/WndNetwork.h"
#include "platform/qt/QtPlatform.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brakmoor {
namespace {

// The program's dialogs are the real windows; the title and game windows stay fakes.
struct DialogProgram : test::TestProgram {
  qt::QtKeyboard keyboard;
  // keyboard has to be declared before windows: members are built in declaration order, and
  // windows takes it in its constructor.
  Windows windows{program, sim.screen, keyboard};
  // These are references to the owning pointers rather than raw widget pointers, so a dialog
  // created later in a test, such as the address dialog after a click on Join, is seen through
  // them.
  std::unique_ptr<WndNetwork> &wndNetwork = windows.wndNetwork;
  std::unique_ptr<WndNetConnect> &wndNetConnect = windows.wndNetConnect;
  std::unique_ptr<WndNetError> &wndNetError = windows.wndNetError;

  DialogProgram() {
    windows.WireNetwork();
    Load();
  }
  QPushButton *Button(QWidget *window, const char *name) {
    return window->findChild<QPushButton *>(name);
  }
};

struct Control {
  const char *name;
  const char *caption;
  QRect twips; // left, top, width, height
};

TEST(NetworkDialog, HasItsButtonsAndEscPressesClose) {
  DialogProgram ui;
  ui.program.title.NetworkChosen();
  WndNetwork &w = *ui.wndNetwork;
  EXPECT_EQ(w.windowTitle(), "Network game");
  // Sizes are given in twips and divided by 15 to get pixels: 3015 / 15 = 201 wide and 3090 / 15 =
  // 206 high. Centred on the 1024 x 768 screen, that puts the corner at (411, 281).
  EXPECT_EQ(w.size(), QSize(3015 / 15, 3090 / 15));
  EXPECT_EQ(w.pos(), QPoint((1024 - 201) / 2, (768 - 206) / 2));
  const Control controls[] = {
      {"btnNetwork_Create", "&Create network game", {120, 120, 2775, 375}},
      {"btnNetwork_Join", "&Join existing network game", {120, 720, 2775, 375}},
      {"btnChatbox", "&Tarnwick Meeting Point", {120, 1320, 2775, 375}},
      {"btnCancel", "Close", {120, 2280, 2775, 375}},
  };
  for (const Control &c : controls) {
    QPushButton *button = ui.Button(&w, c.name);
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->text(), c.caption);
    EXPECT_EQ(button->geometry(), QRect(c.twips.x() / 15, c.twips.y() / 15, c.twips.width() / 15,
                                        c.twips.height() / 15))
        << c.name;
  }
  // Both states are asserted first, since the checks after Esc would prove nothing if the dialog
  // had never shown or the title had never been disabled.
  ASSERT_TRUE(w.isVisible());
  ASSERT_FALSE(ui.titleWindow.enabled);
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(ui.titleWindow.enabled);
}

TEST(NetworkDialog, JoinOpensTheAddressDialogWhichConnectsOnlyWithAnAddress) {
  DialogProgram ui;
  ui.program.title.NetworkChosen();
  QTest::mouseClick(ui.Button(ui.wndNetwork.get(), "btnNetwork_Join"), Qt::LeftButton);
  ASSERT_TRUE(ui.wndNetConnect);
  // w and the child pointers taken from it are used again after the dialog has closed, so this
  // test relies on closing to hide the window and not destroy it.
  WndNetConnect &w = *ui.wndNetConnect;
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(ui.wndNetwork->isVisible());
  EXPECT_EQ(w.windowTitle(), "Remote server");
  EXPECT_EQ(w.size(), QSize(4155 / 15, 1500 / 15));
  auto *label = w.findChild<QLabel *>("Label1");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "IP-address");
  EXPECT_TRUE(label->font().bold());
  auto *txtIP = w.findChild<QLineEdit *>("txtIP");
  ASSERT_NE(txtIP, nullptr);
  EXPECT_EQ(txtIP->geometry(), QRect(1800 / 15, 240 / 15, 2175 / 15, 285 / 15));
  EXPECT_EQ(ui.Button(&w, "btnConnect")->text(), "Connect");
  EXPECT_EQ(ui.Button(&w, "btnClose")->text(), "Close");

  QTest::mouseClick(ui.Button(&w, "btnConnect"), Qt::LeftButton);
  EXPECT_TRUE(w.isVisible()) << "an empty address does nothing";
  EXPECT_FALSE(ui.gameWindow.visible);

  QTest::keyClicks(txtIP, "127.0.0.1");
  QTest::mouseClick(ui.Button(&w, "btnConnect"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(ui.gameWindow.visible);
  EXPECT_EQ(ui.sckNet().calls.back(), "Connect 127.0.0.1 1200");

  // Shown again later, the dialog keeps the text last typed.
  ui.program.game.DestroyWindow();
  // The handler is called directly here, without the button of the network dialog. txtIP is still
  // the field found at the start, so its text must have survived both the closing and the
  // reopening.
  ui.program.network.JoinClicked();
  EXPECT_EQ(txtIP->text(), "127.0.0.1");
  QTest::mouseClick(ui.Button(&w, "btnClose"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(ui.titleWindow.enabled);
}

// Closed from its frame (Alt+F4, a window manager's close button), each dialog leaves as its own
// "Close" does: hidden, and the title usable again.
TEST(NetworkDialog, ClosedFromTheFrameEachDialogGivesTheTitleBack) {
  struct Case {
    const char *dialog;
    // A plain function pointer suffices because the lambdas capture nothing; each gets its program
    // as an argument, as the loop makes a new one for every case.
    QWidget *(*open)(DialogProgram &);
  };
  const Case cases[] = {
      {"WndNetwork",
       [](DialogProgram &ui) -> QWidget * {
         ui.program.title.NetworkChosen();
         return ui.wndNetwork.get();
       }},
      {"WndNetConnect",
       [](DialogProgram &ui) -> QWidget * {
         ui.program.title.NetworkChosen();
         ui.program.network.JoinClicked();
         return ui.wndNetConnect.get();
       }},
  };
  for (const Case &c : cases) {
    DialogProgram ui;
    QWidget *w = c.open(ui);
    ASSERT_NE(w, nullptr) << c.dialog;
    ASSERT_TRUE(w->isVisible()) << c.dialog;
    ASSERT_FALSE(ui.titleWindow.enabled) << c.dialog;
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack.
    QCloseEvent close;
    QApplication::sendEvent(w, &close);
    EXPECT_FALSE(w->isVisible()) << c.dialog;
    EXPECT_TRUE(ui.titleWindow.enabled) << c.dialog;
    EXPECT_FALSE(ui.gameWindow.visible) << c.dialog << ": no game started";
  }
}

TEST(NetworkErrorBanner, SaysNetworkErrorInTheMiddleOfTheScreenForFiveSeconds) {
  DialogProgram ui;
  ui.program.network.Create();
  ASSERT_TRUE(ui.wndNetError);
  WndNetError &w = *ui.wndNetError;
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.size(), QSize(2475 / 15, 585 / 15));
  // The centring is done in twips and only then cut to pixels: (15360 - 2475) / 2 = 6442, / 15 =
  // 429 across, and (11520 - 585) / 2 = 5467, / 15 = 364 down.
  EXPECT_EQ(w.pos(), QPoint((1024 * 15 - 2475) / 2 / 15, (768 * 15 - 585) / 2 / 15));
  auto *label = w.findChild<QLabel *>("lblNetError");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Network Error");
  EXPECT_EQ(label->font().pointSizeF(), 13.5);
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint)
      << "above the title only, not above every window of the desktop";
  // The five seconds pass on the simulated timers, so the test does not wait for them.
  ui.sim.timers.Advance(5000);
  EXPECT_FALSE(w.isVisible());
}

} // namespace
} // namespace brakmoor
