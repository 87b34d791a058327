// The real lobby windows, offscreen, on fake seams.
#include "app/Windows.h"
#include "app/WndStartup.h"
#include "lobby/WndChatBox.h"
#include "lobby/WndChatLogin.h"
#include "platform/qt/QtPlatform.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace brakmoor {
namespace {

// Drives the real lobby windows with synthetic clicks and keys, then checks the widgets, the fake
// settings store and the bytes the fake IRC socket recorded. The fixture puts the real windows on
// top of the test program, and each window test builds fresh ones, so no nick or connection
// carries over. The order matters: the title's button opens the login box, its login button opens
// the chat box, and after that the test itself raises the connect and delivers the server's lines.
// One test leaves the fixture out and exercises the Qt settings store directly.
struct LobbyUi : test::TestProgram {
  qt::QtKeyboard keyboard;
  // Declared after the keyboard it takes, and destroyed before it and before the base's program
  // and screen, which it also uses.
  Windows windows{program, sim.screen, keyboard};
  WndStartup *wndStartup = &windows.wndStartup;
  // References to the owning pointers, not copies of their values: both windows are made only when
  // a click opens them, and the pointers are null until then.
  std::unique_ptr<WndChatLogin> &wndChatLogin = windows.wndChatLogin;
  std::unique_ptr<WndChatBox> &wndChatBox = windows.wndChatBox;

  explicit LobbyUi(const std::string &savedNick = "") {
    // An empty nick writes no setting at all, so SavedNick then gives its dash.
    if (!savedNick.empty()) {
      sim.settings.Set("Brakmoor", "General", "PlayerName", savedNick);
    }
    windows.WireLobby();
    // Loads with the real title window; the base's own Load would hand over the fake one.
    EXPECT_TRUE(program.title.Load(*wndStartup));
  }
  // The cast holds because this fixture always uses the base's default constructor, whose sockets
  // are the simulated ones.
  sim::FakeSocket &irc() { return static_cast<sim::FakeSocket &>(program.chatBox.sckIRC()); }
  // The dash is the fallback, so a test can tell "never saved" from a stored nick.
  std::string SavedNick() { return sim.settings.Get("Brakmoor", "General", "PlayerName", "-"); }

  // From the title's lobby button into a registered lobby as the login box's nick.
  WndChatBox &EnterLobby() {
    QTest::mouseClick(wndStartup->btnNew(), Qt::LeftButton);
    QTest::mouseClick(wndChatLogin->btnLogin(), Qt::LeftButton);
    irc().RaiseConnect();
    // Read only after the login, since the server lines below must carry the nick this session
    // really uses.
    const std::string nick = program.chat.MyNick;
    // Reply 422 (no message of the day) ends the registration just as 376 would, and the JOIN
    // under the program's own nick puts it in the room.
    irc().Deliver(":irc.test 422 " + nick + " :MOTD File is missing\r\n:" + nick +
                  "!u@h JOIN :#tarnwick\r\n");
    // Drops what the registration sent, so a test can compare the sent bytes exactly with what its
    // own actions cause.
    irc().sent.clear();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wndChatBox.get()));
    return *wndChatBox;
  }
};

TEST(LobbyLoginWindow, LoadsTheSavedNickOrAGuestNick) {
  for (const std::string saved : {"", "Zed"}) {
    LobbyUi ui(saved);
    QTest::mouseClick(ui.wndStartup->btnNew(), Qt::LeftButton);
    EXPECT_FALSE(ui.wndStartup->isEnabled());
    ASSERT_NE(ui.wndChatLogin, nullptr);
    WndChatLogin &login = *ui.wndChatLogin;
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.windowTitle(), "Tarnwick Chat Login");
    EXPECT_EQ(login.size(), QSize(243, 213)); // 3645 x 3195 twips
    const std::string shown = login.txtNick()->text().toStdString();
    if (saved.empty()) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test;
      // what follows "guest" is left open.
      EXPECT_EQ(shown.rfind("guest", 0), 0u) << shown;
    } else {
      EXPECT_EQ(shown, saved);
    }
    EXPECT_EQ(login.btnLogin()->text(), "&Chat !");
    EXPECT_EQ(login.btnExit()->text(), "&Exit");
    EXPECT_EQ(login.findChild<QLabel *>("Label1")->text(), "Nickname");
  }
}

TEST(LobbyLoginWindow, SavesTheNickOnlyWhenEditedAndNotEmpty) {
  struct Case {
    const char *typed; // keys typed into the nick box after clearing it, or nullptr for none
    std::string saved;
  };
  // Left untouched, the box shows a guest nick but nothing is stored; "Ann" is stored; a nick
  // edited down to nothing is not.
  const Case cases[] = {{nullptr, "-"}, {"Ann", "Ann"}, {"", "-"}};
  for (const Case &c : cases) {
    LobbyUi ui;
    QTest::mouseClick(ui.wndStartup->btnNew(), Qt::LeftButton);
    QLineEdit *nick = ui.wndChatLogin->txtNick();
    // Taken before any typing, because the guest nick is not known in advance and the untouched
    // case compares against it.
    const std::string shown = nick->text().toStdString();
    if (c.typed != nullptr) {
      nick->selectAll();
      QTest::keyClick(nick, Qt::Key_Backspace);
      QTest::keyClicks(nick, c.typed);
    }
    QTest::mouseClick(ui.wndChatLogin->btnLogin(), Qt::LeftButton);
    EXPECT_EQ(ui.SavedNick(), c.saved);
    EXPECT_FALSE(ui.wndChatLogin->isVisible());
    ASSERT_NE(ui.wndChatBox, nullptr);
    EXPECT_TRUE(ui.wndChatBox->isVisible());
    // The session takes what the box holds in every case, even the empty one; only the saving
    // depends on the edit.
    EXPECT_EQ(ui.program.chatBox.LoginNick(), c.typed != nullptr ? c.typed : shown);
  }
}

TEST(LobbyLoginWindow, TheNickIsSavedAndSentAsTyped) {
  const QString typed = QStringLiteral("\u0141ukasz");
  {
    LobbyUi ui;
    QTest::mouseClick(ui.wndStartup->btnNew(), Qt::LeftButton);
    QLineEdit *nick = ui.wndChatLogin->txtNick();
    nick->selectAll();
    QTest::keyClick(nick, Qt::Key_Backspace);
    // A key of a keyboard layout that has the letter (QTest types Latin-1 keys only).
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0141"));
    QApplication::sendEvent(nick, &letter);
    QTest::keyClicks(nick, "ukasz  ");
    QTest::mouseClick(ui.wndChatLogin->btnLogin(), Qt::LeftButton);
    EXPECT_EQ(ui.SavedNick(), typed.toStdString()) << "saved without the blanks after it";
    ui.irc().RaiseConnect();
    // Only the first line sent is compared. C5 81 is the UTF-8 form of the first letter.
    EXPECT_EQ(ui.irc().sent.substr(0, ui.irc().sent.find('\n')), "nick \xC5\x81ukasz");
  }
  // This fixture has a new, empty store, so the nick is handed in to stand for the one saved on an
  // earlier visit.
  LobbyUi again(typed.toStdString());
  QTest::mouseClick(again.wndStartup->btnNew(), Qt::LeftButton);
  EXPECT_EQ(again.wndChatLogin->txtNick()->text(), typed) << "the next visit shows it as typed";
}

// The settings store keeps text as text: a nick of any characters comes back as it went in.
TEST(SettingsStore, KeepsEveryCharacterOfANick) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Keeps the real store away from the user's own settings. It must come before the store is used,
  // as the path does not affect QSettings objects that already exist.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  // Holds characters of two, three and four UTF-8 bytes, the last one outside the 16-bit range and
  // so a surrogate pair in a QString.
  const std::string nick = "\u0141ukasz \u00FC\u20AC\U0001F600";
  qt::QtSettingsStore().Set("Brakmoor", "General", "PlayerName", nick);
  EXPECT_EQ(qt::QtSettingsStore().Get("Brakmoor", "General", "PlayerName", "-"), nick);
  // Reads the value past the store, to show that it lies there as readable text and not in an
  // encoding only the store understands.
  QSettings file(QSettings::IniFormat, QSettings::UserScope, "Brakmoor", "Brakmoor");
  EXPECT_EQ(file.value("General/PlayerName").toString(), QString::fromStdString(nick));
}

TEST(LobbyLoginWindow, EnterOnlyMarksTheNickEditedAndExitEnablesTheTitle) {
  LobbyUi ui;
  QTest::mouseClick(ui.wndStartup->btnNew(), Qt::LeftButton);
  QTest::keyClick(ui.wndChatLogin->txtNick(), Qt::Key_Return);
  EXPECT_TRUE(ui.program.chatLogin.NickEdited());
  EXPECT_TRUE(ui.wndChatLogin->isVisible()) << "no default button";
  EXPECT_EQ(ui.wndChatBox, nullptr);
  QTest::mouseClick(ui.wndChatLogin->btnExit(), Qt::LeftButton);
  EXPECT_FALSE(ui.wndChatLogin->isVisible());
  EXPECT_TRUE(ui.wndStartup->isEnabled());
}

TEST(LobbyWindow, ControlsHaveTheirCaptionsAndPlaces) {
  LobbyUi ui;
  WndChatBox &box = ui.EnterLobby();
  EXPECT_EQ(box.windowTitle(), "Tarnwick Meeting Point");
  EXPECT_EQ(box.size(), QSize(770, 573)); // 11550 x 8595 twips
  const struct {
    const char *name;
    QRect place; // pixels: twips / 15
  } controls[] = {
      {"txtChat", {8, 48, 633, 433}},     {"lstNicks", {656, 48, 105, 433}},
      {"btnExit", {696, 16, 65, 25}},     {"btnChallenge", {696, 488, 65, 33}},
      {"lblYourText", {8, 512, 121, 17}}, {"txtSay", {8, 536, 649, 21}},
      {"btnSay", {696, 535, 65, 22}},
  };
  for (const auto &c : controls) {
    const QWidget *w = box.findChild<QWidget *>(c.name);
    // Stops the test before the null pointer would be used below.
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->geometry(), c.place) << c.name;
  }
  EXPECT_EQ(box.btnExit()->text(), "Stop!");
  EXPECT_EQ(box.btnChallenge()->text(), "Send challenge");
  EXPECT_EQ(box.btnSay()->text(), "Say!");
  EXPECT_TRUE(box.txtChat()->isReadOnly());
}

TEST(LobbyWindow, EnterInTheInputBoxSaysTheLine) {
  LobbyUi ui;
  WndChatBox &box = ui.EnterLobby();
  const std::string me = ui.program.chat.MyNick;
  QTest::keyClicks(box.txtSay(), "hello");
  QTest::keyClick(box.txtSay(), Qt::Key_Return);
  EXPECT_EQ(ui.irc().sent, "PRIVMSG #tarnwick :hello\n");
  EXPECT_TRUE(box.txtChat()->toPlainText().endsWith(QString::fromStdString("<" + me + "> hello")));
  EXPECT_EQ(box.txtSay()->toPlainText(), "\n") << "the Enter still breaks the line";

  // Pasted text: Windows-1252 on the wire when every character fits, UTF-8 otherwise; shown as
  // typed either way.
  const struct {
    QString typed;
    // The literals below are split before an "e" because it is a hex digit: written together,
    // \xDFe would be read as one escape.
    std::string wire;
  } cases[] = {
      {QStringLiteral("Gr\u00fc\u00dfe \u20ac\u2026"), "Gr\xFC\xDF"
                                                       "e \x80\x85"},
      {QStringLiteral("Gr\u00fc\u00dfe \u0141 \U0001F600"), "Gr\xC3\xBC\xC3\x9F"
                                                            "e \xC5\x81 \xF0\x9F\x98\x80"},
  };
  // In the first case every character has a Windows-1252 byte, the euro sign being 80 and the
  // ellipsis 85. In the second, U+0141 has none, so the whole line turns to UTF-8 and even the
  // u-umlaut becomes two bytes, C3 BC.
  for (const auto &c : cases) {
    ui.irc().sent.clear();
    // Removes the line break that the previous Enter left in the box.
    box.txtSay()->clear();
    box.txtSay()->insertPlainText(c.typed);
    // The keypad's Enter, where the first line used Return: both must send.
    QTest::keyClick(box.txtSay(), Qt::Key_Enter);
    EXPECT_EQ(ui.irc().sent, "PRIVMSG #tarnwick :" + c.wire + "\n");
    EXPECT_TRUE(
        box.txtChat()->toPlainText().endsWith(QString::fromStdString("<" + me + "> ") + c.typed));
  }
}

TEST(LobbyWindow, ALineTypedBeforeTheLobbyIsReadyStaysInTheBox) {
  LobbyUi ui;
  // EnterLobby would already be in the room, so the steps are taken singly here.
  QTest::mouseClick(ui.wndStartup->btnNew(), Qt::LeftButton);
  QTest::mouseClick(ui.wndChatLogin->btnLogin(), Qt::LeftButton);
  WndChatBox &box = *ui.wndChatBox;
  QTest::keyClicks(box.txtSay(), "early");
  QTest::keyClick(box.txtSay(), Qt::Key_Return);
  QTest::keyClicks(box.txtSay(), "bird");
  EXPECT_EQ(box.txtSay()->toPlainText(), "early\nbird");
  ui.irc().RaiseConnect();
  // The welcome addresses the program as x, so the later JOIN from x counts as its own, whatever
  // nick the login box showed.
  ui.irc().Deliver(":irc.test 001 x :Welcome\r\n:irc.test 376 x :End\r\n");
  ui.irc().sent.clear();
  QTest::mouseClick(box.btnSay(), Qt::LeftButton);
  EXPECT_EQ(box.txtSay()->toPlainText(), "early\nbird") << "not yet in the room";
  ui.irc().Deliver(":x!u@h JOIN :#tarnwick\r\n");
  QTest::mouseClick(box.btnSay(), Qt::LeftButton);
  // Each line in the box becomes a message of its own, in order, and only then is the box emptied.
  EXPECT_EQ(ui.irc().sent, "PRIVMSG #tarnwick :early\nPRIVMSG #tarnwick :bird\n");
  EXPECT_EQ(box.txtSay()->toPlainText(), "");
}

TEST(LobbyWindow, FocusReturnsToTheInputBox) {
  LobbyUi ui;
  WndChatBox &box = ui.EnterLobby();
  box.activateWindow();
  // A widget gets the keyboard focus only in an active window, so the checks below depend on this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  QPushButton *say = box.btnSay();
  QPushButton *challenge = box.btnChallenge();
  const struct {
    const char *name;
    std::function<void()> act;
  } moves[] = {
      {"click into the chat view",
       [&] { QTest::mouseClick(box.txtChat()->viewport(), Qt::LeftButton); }},
      {"Say!", [&] { QTest::mouseClick(say, Qt::LeftButton); }},
      {"Send challenge", [&] { QTest::mouseClick(challenge, Qt::LeftButton); }},
  };
  for (const auto &m : moves) {
    // Moves the focus away first; otherwise it could still be in the input box from the round
    // before and the check would prove nothing.
    box.lstNicks()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.lstNicks()->hasFocus(); }));
    m.act();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.txtSay()->hasFocus(); })) << m.name;
  }
  // Only the challenge sends anything: Say! with an empty box stays silent. The literal is split
  // because C is a hex digit too.
  EXPECT_EQ(ui.irc().sent, "PRIVMSG #tarnwick :\x01"
                           "CHALLENGE\n");
}

TEST(LobbyWindow, StopClosesTheConnectionAndEnablesTheTitle) {
  LobbyUi ui;
  WndChatBox &box = ui.EnterLobby();
  EXPECT_FALSE(ui.wndStartup->isEnabled());
  QTest::mouseClick(box.btnExit(), Qt::LeftButton);
  EXPECT_TRUE(ui.wndStartup->isEnabled());
  // Leaving hides the window without destroying it, so the reference still holds here.
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(ui.irc().state, TcpSocket::kClosed);
}

TEST(LobbyWindows, ClosingEitherWindowLeavesAsItsButtonDoes) {
  for (bool lobby : {false, true}) {
    LobbyUi ui;
    QWidget *window = nullptr;
    if (lobby) {
      window = &ui.EnterLobby();
    } else {
      QTest::mouseClick(ui.wndStartup->btnNew(), Qt::LeftButton);
      window = ui.wndChatLogin.get();
    }
    EXPECT_FALSE(ui.wndStartup->isEnabled());
    window->close();
    EXPECT_FALSE(window->isVisible()) << lobby;
    EXPECT_TRUE(ui.wndStartup->isEnabled()) << lobby;
    // In the other case the login button was never clicked, so there is no connection to check.
    if (lobby) {
      EXPECT_EQ(ui.irc().state, TcpSocket::kClosed);
    }
  }
}

TEST(LobbyWindow, PeersTextIsPlainAndTheViewKeepsItsNewestLines) {
  LobbyUi ui;
  WndChatBox &box = ui.EnterLobby();
  ui.irc().Deliver(
      ":Bob!b@h JOIN #tarnwick\r\n:amy!a@h JOIN #tarnwick\r\n:Carl!c@h JOIN #tarnwick\r\n");
  std::vector<QString> listed;
  for (int i = 0; i < box.lstNicks()->count(); ++i) {
    listed.push_back(box.lstNicks()->item(i)->text());
  }
  // The nicks joined as Bob, amy, Carl. The order ignores case, as plain byte order would put amy
  // last, and the program's own nick is not listed.
  EXPECT_EQ(listed, (std::vector<QString>{"amy", "Bob", "Carl"}));

  std::string flood;
  for (int i = 0; i < 3000; ++i) {
    // The running number tells which messages are still in the view after the flood.
    flood +=
        ":Bob!b@h PRIVMSG #tarnwick :<b>bold</b> <img src=x> &lt; " + std::to_string(i) + "\r\n";
  }
  ui.irc().Deliver(flood);
  EXPECT_LE(box.txtChat()->blockCount(), static_cast<int>(irc::kChatLines));
  const QString text = box.txtChat()->toPlainText();
  EXPECT_TRUE(text.endsWith("<Bob> <b>bold</b> <img src=x> &lt; 2999")) << "shown as typed";
  // Message 0 must have dropped out, which shows that the oldest lines go and not the newest.
  EXPECT_FALSE(text.contains("&lt; 0\n"));
}

} // namespace
} // namespace brakmoor
