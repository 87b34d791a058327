#include "app/UpdateConfig.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brakmoor {
namespace {

using Offer = std::pair<std::string, std::string>;

// The offer window: records the addresses stored at each showing.
struct OfferWindow : sim::FakeWindow {
  explicit OfferWindow(const UpdateOffer &offer) : offer(offer) {}
  void Show() override {
    sim::FakeWindow::Show();
    offers.push_back({offer.buildURL(), offer.build_nomusicURL()});
  }
  const UpdateOffer &offer;
  std::vector<Offer> offers;
};

// A loaded title whose update check talks to a fake server.
struct CheckProgram : test::TestProgram {
  test::FakeNewsLabel lblNews;
  OfferWindow updateWindow{program.updateOffer};
  int updateWindowLoads = 0;

  CheckProgram() {
    program.updateCheck.SetNewsLabel(&lblNews);
    program.updateOffer.loadWindow = [this]() -> WindowControl & {
      ++updateWindowLoads;
      return updateWindow;
    };
    Load();
  }
  sim::FakeSocket &socket() {
    return static_cast<sim::FakeSocket &>(program.updateCheck.sckCheckUpdate());
  }
  // The server answers with these pieces, then closes its side.
  void Reply(const std::vector<std::string> &pieces) {
    socket().RaiseConnect();
    for (const std::string &piece : pieces) {
      socket().Deliver(piece);
    }
    socket().state = TcpSocket::kClosing;
    if (socket().onClose) {
      socket().onClose();
    }
  }
};

// The offers shown while the server sends these pieces.
std::vector<Offer> Offers(CheckProgram &p, const std::vector<std::string> &pieces) {
  p.Reply(pieces);
  return p.updateWindow.offers;
}

struct ConfigCase {
  const char *name;
  std::string reply;
  std::string caption;
  bool newsShown;
  std::vector<Offer> offers;
  std::string ircServer = "irc.test";
};

const ConfigCase kConfigCases[] = {
    {"NoKnownKey", "hello\nworld\n", "", false, {}},
    {"NewsTwiceUnderTheHeading",
     "news.title:whatever\nnews.text:First line\nnews.text:Second line\n",
     "Tarnwick Today\r\n\r\nFirst line\nSecond line\n",
     true,
     {}},
    {"NewsTitleAfterTextsRemovesThem",
     "news.text:Old\nnews.title:\n",
     "Tarnwick Today\r\n\r\n",
     true,
     {}},
    {"CommentedKeysOfTheHostingExampleAreIgnored",
     "# news.text:commented\n#news.text:x\n#irc.server_addr:a\n# build.major:99\n\n"
     "news.text:live\n",
     "live\n",
     true,
     {}},
    {"KeysInAnotherCaseOrAfterABlankMatchNothing",
     "News.text:a\n news.text:b\nBUILD.MAJOR:99\n build.major:99\nIRC.server_addr:x\n",
     "",
     false,
     {}},
    {"TwoBuildMajorLinesOfferTwice",
     "build.file:a\nbuild.nomusic:b\nbuild.major:24\nbuild.major:25\n",
     "",
     false,
     {{"a\n", "b\n"}, {"a\n", "b\n"}}},
    {"SameBuildOffersNothing", "build.file:a\nbuild.major:23\n", "", false, {}},
    {"NextBuildOffers", "build.file:a\nbuild.major:24\n", "", false, {{"a\n", ""}}},
    {"AFractionAboveOffers", "build.major:23.5\n", "", false, {{"", ""}}},
    {"BlanksBeforeTheNumberAreSkipped", "build.major: 2 4x\n", "", false, {{"", ""}}},
    {"NoNumberIsZero", "build.major:new\n", "", false, {}},
    {"ANumberBeyondAnyRangeOffersNothing",
     "build.major:" + std::string(400, '9') + "\n",
     "",
     false,
     {}},
    {"AddressesAfterTheBuildLineComeTooLate",
     "build.file:early\nbuild.major:24\nbuild.nomusic:late\nbuild.major:24\n",
     "",
     false,
     {{"early\n", ""}, {"early\n", "late\n"}}},
    {"CrLfLineEnds",
     "build.file:host/a.zip\r\nbuild.nomusic:host/b.zip\r\nbuild.major:24\r\n"
     "irc.server_addr:irc.example\r\nnews.title:\r\nnews.text:Hi\r\n",
     "Tarnwick Today\r\n\r\nHi\r\n",
     true,
     {{"host/a.zip\r\n", "host/b.zip\r\n"}},
     "irc.example"},
    {"LobbyServerLosesItsLineEnd", "irc.server_addr:chat.example\n", "", false, {}, "chat.example"},
    {"LobbyServerLosesEveryCrBeforeItsLf",
     "irc.server_addr:chat.example\r\r\n",
     "",
     false,
     {},
     "chat.example"},
    {"AWebServersStatusLineAndHeadersAreIgnored",
     "HTTP/1.1 200 OK\r\nServer: test\r\nContent-Type: text/plain\r\n\r\nnews.text:x\n",
     "x\n",
     true,
     {}},
    {"ALastLineWithoutLineEndCounts", "news.text:a\nnews.text:tail", "a\ntail", true, {}},
    {"AnOverlongLineIsIgnoredAndTheRestRead",
     "news.text:" + std::string(5000, 'x') + "\nnews.text:after\n",
     "after\n",
     true,
     {}},
};

void PrintTo(const ConfigCase &c, std::ostream *os) { *os << c.name; }

class UpdateConfigTable : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(UpdateConfigTable, InOnePiece) {
  const ConfigCase &c = GetParam();
  CheckProgram p;
  EXPECT_EQ(Offers(p, {c.reply}), c.offers);
  EXPECT_EQ(p.lblNews.caption, c.caption);
  EXPECT_EQ(p.lblNews.visible, c.newsShown);
  EXPECT_EQ(p.program.chat.IrcServer, c.ircServer);
  EXPECT_LE(p.updateWindowLoads, 1) << "the offer window is made once";
}

// However the reply is cut into two pieces, it has the effects it has in one piece.
TEST_P(UpdateConfigTable, SplitAtEveryBytePosition) {
  const ConfigCase &c = GetParam();
  for (std::size_t cut = 0; cut <= c.reply.size(); ++cut) {
    CheckProgram p;
    EXPECT_EQ(Offers(p, {c.reply.substr(0, cut), c.reply.substr(cut)}), c.offers) << cut;
    EXPECT_EQ(p.lblNews.caption, c.caption) << cut;
    EXPECT_EQ(p.program.chat.IrcServer, c.ircServer) << cut;
  }
}

TEST_P(UpdateConfigTable, OneByteAtATime) {
  const ConfigCase &c = GetParam();
  std::vector<std::string> bytes;
  for (const char ch : c.reply) {
    bytes.emplace_back(1, ch);
  }
  CheckProgram p;
  EXPECT_EQ(Offers(p, bytes), c.offers);
  EXPECT_EQ(p.lblNews.caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(Replies, UpdateConfigTable, ::testing::ValuesIn(kConfigCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateCheck, SendsOnlyTheRequestLineOnConnect) {
  CheckProgram p;
  EXPECT_EQ(p.socket().calls, (std::vector<std::string>{"Connect updates.test 8080"}));
  EXPECT_TRUE(p.socket().sent.empty());
  p.Reply({"news.text:x\nbuild.major:99\n"});
  EXPECT_EQ(p.socket().sent, std::string("GET /config/arcade.config\r\n", 27));
}

TEST(UpdateCheck, EveryCheckAppendsTheNewsAgainUntilATitleLine) {
  CheckProgram p;
  p.Reply({"news.text:A\n"});
  p.program.title.HideTitle();
  p.program.title.ShowTitle();
  p.Reply({"news.text:A\n"});
  EXPECT_EQ(p.lblNews.caption, "A\nA\n");
  p.program.title.ShowTitle();
  p.Reply({"news.title:\nnews.text:A\n"});
  EXPECT_EQ(p.lblNews.caption, "Tarnwick Today\r\n\r\nA\n");
}

TEST(UpdateCheck, ANewCheckForgetsTheAddressesAndTheHalfLineOfTheLastOne) {
  CheckProgram p;
  p.socket().RaiseConnect();
  p.socket().Deliver("build.file:old\nbuild.nomusic:old\nnews.text:unfinis");
  p.program.title.ShowTitle(); // a new check before the reply ended
  EXPECT_EQ(Offers(p, {"hed\nbuild.major:24\n"}), (std::vector<Offer>{{"", ""}}));
  EXPECT_EQ(p.lblNews.caption, "");
}

TEST(UpdateCheck, AFailedCheckChangesNothingAndTheNextReturnTriesAgain) {
  CheckProgram p;
  p.socket().state = TcpSocket::kError;
  if (p.socket().onError) {
    p.socket().onError(10061, "refused");
  }
  EXPECT_TRUE(p.titleWindow.enabled);
  EXPECT_EQ(p.program.chat.IrcServer, "irc.test");
  EXPECT_FALSE(p.lblNews.visible);
  EXPECT_TRUE(p.sim.messageBox.shown.empty());
  p.program.title.ShowTitle();
  EXPECT_EQ(p.socket().calls, (std::vector<std::string>{"Connect updates.test 8080", "Close",
                                                        "Connect updates.test 8080"}));
}

struct AddressCase {
  const char *name;
  UpdateOffer::Choice choice;
  std::string buildURL;
  std::string build_nomusicURL;
  std::vector<std::string> opened;
};

TEST(UpdateOffer, OnlyTheChosenAddressReachesTheShellWithoutItsLineEnd) {
  using Choice = UpdateOffer::Choice;
  const AddressCase cases[] = {
      {"new build",
       Choice::WinNew,
       "dl.example/new.zip\r\n",
       "dl.example/old.zip\n",
       {"http://dl.example/new.zip"}},
      {"nomusic build",
       Choice::Win98,
       "dl.example/new.zip\n",
       "dl.example/old.zip\r\n",
       {"http://dl.example/old.zip"}},
      {"nothing chosen", Choice::None, "dl.example/new.zip\n", "dl.example/old.zip\n", {}},
      {"no address", Choice::WinNew, "", "x\n", {}},
      {"only a line end", Choice::Win98, "x\n", "\r\n", {}},
      {"a control character inside", Choice::WinNew, "dl.example/a\rb.zip\n", "", {}},
  };
  for (const AddressCase &c : cases) {
    CheckProgram p;
    p.program.updateOffer.OfferUpdate(c.buildURL, c.build_nomusicURL);
    EXPECT_TRUE(p.updateWindow.visible) << c.name;
    EXPECT_TRUE(p.sim.shell.opened.empty()) << c.name << ": nothing opens before Continue";
    p.program.updateOffer.ContinueClicked(c.choice);
    EXPECT_EQ(p.sim.shell.opened, c.opened) << c.name;
    EXPECT_FALSE(p.updateWindow.visible) << c.name;
    EXPECT_TRUE(p.titleWindow.enabled) << c.name;
  }
}

TEST(UpdateOffer, ALaterOfferReplacesTheStoredAddresses) {
  CheckProgram p;
  p.Reply({"build.file:one\nbuild.major:24\nbuild.file:two\nbuild.major:24\n"});
  p.program.updateOffer.ContinueClicked(UpdateOffer::Choice::WinNew);
  EXPECT_EQ(p.sim.shell.opened, (std::vector<std::string>{"http://two"}));
}

// The reader on its own gives the same effects for a whole text as for its pieces.
TEST(UpdateConfigReader, PiecesGiveTheEffectsOfTheWholeText) {
  const std::string text = "build.file:f\r\nx\nbuild.major:30\nnews.title:\nnews.text:n\n"
                           "irc.server_addr:h\nbuild.nomusic:m\nbuild.major:24.01\nnews.text:end";
  const auto whole = ReadConfig(text, 23);
  ASSERT_EQ(whole.size(), 6u);
  for (std::size_t a = 0; a <= text.size(); a += 3) {
    for (std::size_t b = a; b <= text.size(); b += 5) {
      UpdateConfigReader reader;
      reader.Start(23);
      std::vector<UpdateEffect> effects;
      for (const auto &piece : {text.substr(0, a), text.substr(a, b - a), text.substr(b)}) {
        const auto more = reader.Feed(piece);
        effects.insert(effects.end(), more.begin(), more.end());
      }
      const auto last = reader.Finish();
      effects.insert(effects.end(), last.begin(), last.end());
      EXPECT_EQ(effects, whole) << a << " " << b;
    }
  }
}

} // namespace
} // namespace brakmoor
