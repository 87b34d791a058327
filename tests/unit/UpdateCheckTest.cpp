/*
 * Checks the update check from the served text to its effects: news in a label, an offer of a
 * newer build and another lobby server. Loading the title connects the socket; the test then plays
 * the server, delivering a reply in pieces and ending it by a close, a reset or an error. The
 * bytes pass through HTTP decoding and line reading, and complete lines act as they arrive, while
 * an unfinished last line waits for a clean end. Most expectations come from one table, which is
 * run whole, cut in two and byte by byte. The last tests cover the offer window and the line
 * reader on its own.
 */
#include "app/NewsText.h"
#include "app/UpdateConfig.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace brakmoor {
namespace {

using Offer = std::pair<std::string, std::string>;

// The offer window: records the addresses stored at each showing.
struct OfferWindow : sim::FakeWindow {
  // Keeps a reference to the program's offer, so the window must not outlive the program. The
  // addresses are copied at each showing, since a later offer overwrites them.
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

  // The label and the window factory have to be in place before Load, because loading already
  // starts the update check. The base class is built first, so program exists when the members
  // above refer to it.
  CheckProgram() {
    program.updateCheck.SetNewsLabel(&lblNews);
    // Called when the program needs the window. The counter lets the tests see that a second offer
    // reuses the first window.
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
    // The state is set before the handler is called, so code in the handler that looks at the
    // socket finds it closing.
    socket().state = TcpSocket::kClosing;
    if (socket().onClose) {
      socket().onClose();
    }
  }
};

// The offers shown while the server sends these pieces.
std::vector<Offer> Offers(CheckProgram &p, const std::vector<std::string> &pieces) {
  // The result holds the offers since the program was made, so a test that replies twice gets
  // those of both replies.
  p.Reply(pieces);
  return p.updateWindow.offers;
}

// An HTTP reply with a chunked body made of these chunks (and the last, empty one).
std::string Chunked(const std::vector<std::string> &chunks, const std::string &trailers = "") {
  // A chunk is its size in hexadecimal, a line end, its bytes and another line end: the seven
  // bytes news.ti become 7, the text and an empty line's worth of CR LF. The chunk of size 0
  // closes the body, and trailers passed in must bring their own line ends.
  std::string reply = "HTTP/1.1 200 OK\r\nServer: test\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (const std::string &chunk : chunks) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    reply += size + chunk + "\r\n";
  }
  return reply + "0\r\n" + trailers + "\r\n";
}

// A reply and its complete outcome. The lobby server comes last with the built-in name as its
// default, so a row that leaves it out asserts that the reply did not change it.
struct ConfigCase {
  const char *name;
  std::string reply;
  std::string caption;
  bool newsShown;
  std::vector<Offer> offers;
  std::string ircServer = "irc.test";
};

// The running build is 23, so 23 offers nothing and 23.5 does; blanks inside a number are skipped,
// which makes " 2 4x" read as 24. A build line offers the addresses read before it, even when
// there are none. A title line clears the news and puts up a fixed heading, whatever text follows
// its key. In the row with a length of 26, news.text:a and its line end take 12 bytes and
// build.major:24 takes 14, so the third line lies outside the body.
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
    {"ABlankLobbyServerIsIgnored",
     "irc.server_addr:\nirc.server_addr: \t \r\nirc.server_addr:\r\n",
     "",
     false,
     {}},
    {"ABlankLastLobbyServerWithoutLineEndIsIgnored", "irc.server_addr: ", "", false, {}},
    {"BlanksAroundTheLobbyServerAreDropped",
     "irc.server_addr: \tchat.example \r\n",
     "",
     false,
     {},
     "chat.example"},
    {"AByteOrderMarkAtTheStartIsSkipped",
     "\xEF\xBB\xBFnews.text:x\nirc.server_addr:chat.example\n",
     "x\n",
     true,
     {},
     "chat.example"},
    {"AByteOrderMarkElsewhereIsText", "news.text:a\n\xEF\xBB\xBFnews.text:b\n", "a\n", true, {}},
    {"TheStartOfAByteOrderMarkAloneIsText", "\xEF\xBBnews.text:x\n", "", false, {}},
    {"ANotFoundPageChangesNothing",
     "HTTP/1.1 404 Not Found\r\nServer: test\r\nContent-Type: text/plain\r\n\r\n"
     "news.title:\nnews.text:not found\nbuild.file:evil/x\nbuild.major:99\n"
     "irc.server_addr:nowhere\n",
     "",
     false,
     {}},
    {"ARedirectChangesNothing",
     "HTTP/1.1 301 Moved Permanently\r\nLocation: https://www.example/config/arcade.config\r\n"
     "\r\nirc.server_addr:nowhere",
     "",
     false,
     {}},
    {"AStatusLineWithoutReasonAndLfLineEnds",
     "HTTP/1.0 200\nContent-Type: text/plain\n\nnews.text:x\nbuild.major:24",
     "x\n",
     true,
     {{"", ""}}},
    {"TheHeadersAndAByteOrderMarkBeforeTheBodyAreSkipped",
     "HTTP/1.1 200 OK\r\nnews.text: a header\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
     "\xEF\xBB\xBFirc.server_addr:chat.example\r\n",
     "",
     false,
     {},
     "chat.example"},
    {"TheBodyEndsAtItsLength",
     "HTTP/1.1 200 OK\r\nContent-Length: 26\r\n\r\nnews.text:a\nbuild.major:24\nnews.text:after\n",
     "a\n",
     true,
     {{"", ""}}},
    {"AChunkedBodyIsDecodedBeforeItsLinesAreRead",
     Chunked(
         {"news.ti", "tle:\nnews.text:one\nnews.te", "xt:two\nirc.server_", "addr:chat.example"},
         "X-Checked: yes\r\n"),
     "Tarnwick Today\r\n\r\none\ntwo\n",
     true,
     {},
     "chat.example"},
    {"AChunkSizeWithExtensionAndCapitalHexDigits",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n00007;name=value\r\nnews.te\r\n"
     "C \r\nxt:a\nnews.te\r\n0\r\n\r\n",
     "a\n",
     true,
     {}},
    {"ABrokenChunkSizeEndsTheReading",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nc\r\nnews.text:a\n\r\nzz\r\n"
     "news.text:b\n\r\n0\r\n\r\n",
     "a\n",
     true,
     {}},
    {"AChunkSizeBeyondAnyLengthEndsTheReading",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1" + std::string(20, '0') +
         "\r\nnews.text:a\n",
     "",
     false,
     {}},
    {"ContradictoryLengthsReadNothing",
     "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nContent-Length: 13\r\n\r\nnews.text:a\n",
     "",
     false,
     {}},
    {"AnOverlongLineIsIgnoredAndTheRestRead",
     "news.text:" + std::string(5000, 'x') + "\nnews.text:after\n",
     "after\n",
     true,
     {}},
};

// GoogleTest finds this by its name and uses it to print a parameter. Without it, a failure would
// show the raw bytes of the structure.
void PrintTo(const ConfigCase &c, std::ostream *os) { *os << c.name; }

// The fixture holds nothing; it exists to tie the three tests below to the same table.
class UpdateConfigTable : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(UpdateConfigTable, InOnePiece) {
  const ConfigCase &c = GetParam();
  CheckProgram p;
  // The offers are compared first because that call plays the whole reply; label and server are
  // final only after it.
  EXPECT_EQ(Offers(p, {c.reply}), c.offers);
  EXPECT_EQ(p.lblNews.caption, c.caption);
  EXPECT_EQ(p.lblNews.visible, c.newsShown);
  EXPECT_EQ(p.program.chat.IrcServer, c.ircServer);
  // Even a row with two offers loads the window once. A row without offers does not load it.
  EXPECT_LE(p.updateWindowLoads, 1) << "the offer window is made once";
}

// However the reply is cut into two pieces, it has the effects it has in one piece.
TEST_P(UpdateConfigTable, SplitAtEveryBytePosition) {
  const ConfigCase &c = GetParam();
  // Both ends are included, so one of the pieces is empty at the first and last cut, and an empty
  // arrival must change nothing. Cuts fall inside keys, between CR and LF, inside a byte order
  // mark and inside chunk sizes, so the reader has to carry each of these over.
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
  // With single bytes a key or a chunk size is spread over many arrivals, which a cut in two
  // cannot show.
  for (const char ch : c.reply) {
    bytes.emplace_back(1, ch);
  }
  CheckProgram p;
  EXPECT_EQ(Offers(p, bytes), c.offers);
  EXPECT_EQ(p.lblNews.caption, c.caption);
}

// The row's name becomes part of the test's name. GoogleTest accepts letters, digits and
// underscores there and wants no duplicates, so new rows need names of that form.
INSTANTIATE_TEST_SUITE_P(Replies, UpdateConfigTable, ::testing::ValuesIn(kConfigCases),
                         [](const auto &info) { return std::string(info.param.name); });

// How a reply ends: the server closes cleanly after these pieces, or resets the connection.
struct CutCase {
  // The pieces are delivered in order; reset then decides whether the connection breaks or closes
  // cleanly.
  const char *name;
  std::vector<std::string> pieces;
  bool reset;
};

// A reply cut short keeps the effects of its complete lines, but its last line, which may be cut
// anywhere, is not read: after a reset, or when the reply promised more than came.
TEST(UpdateCheck, TheLastLineOfACutReplyIsNotRead) {
  const CutCase cases[] = {
      {"reset after the last line", {"news.text:ok\nirc.server_addr:irc.exa"}, true},
      {"reset after pieces", {"news.text:ok\nirc.ser", "ver_addr:irc.exa"}, true},
      {"clean close short of the length",
       {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nnews.text:ok\nirc.server_addr:irc.exa"},
       false},
      {"clean close before the last chunk",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        "23\r\nnews.text:ok\nirc.server_addr:irc.exa\r\n"},
       false},
  };
  for (const CutCase &c : cases) {
    CheckProgram p;
    p.socket().RaiseConnect();
    for (const std::string &piece : c.pieces) {
      p.socket().Deliver(piece);
    }
    // A reset is enough to discard the last line. After a clean close it is the reply's own
    // promise, a length or a closing chunk, that shows something is missing; a reply without such
    // a promise has its last line read, as the table's rows without a final line end show.
    if (c.reset) {
      p.socket().RaiseReset();
    } else {
      p.socket().RaiseClose();
    }
    // The cut name irc.exa must not be taken as a server. The news line before it was complete and
    // keeps its effect.
    EXPECT_EQ(p.program.chat.IrcServer, "irc.test") << c.name;
    EXPECT_EQ(p.lblNews.caption, "ok\n") << c.name;
  }
}

// Bytes that come after a failure are not read either, and the next check reads anew.
TEST(UpdateCheck, AfterAFailureNothingMoreIsReadUntilTheNextCheck) {
  CheckProgram p;
  p.socket().RaiseConnect();
  p.socket().Deliver("news.text:a\nnews.te");
  // The half line news.te is pending when the error comes. The bytes after it would complete it to
  // a line of news, so a reader that went on would add b to the caption.
  p.socket().RaiseError(10053, "aborted");
  p.socket().Deliver("xt:b\n");
  p.socket().RaiseClose();
  EXPECT_EQ(p.lblNews.caption, "a\n");
  p.program.title.ShowTitle();
  // The new check starts with an empty line buffer but leaves the old caption in place, so c is
  // added behind a.
  p.Reply({"news.text:c"});
  EXPECT_EQ(p.lblNews.caption, "a\nc");
}

// Lines "line 0" to "line <count - 1>", each after key, each made at least length bytes long.
std::string NewsLines(std::size_t count, const std::string &key, std::size_t length = 0) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(i);
    // The length counts neither the key nor the line end. Taking the larger of the two sizes means
    // the resize can add dots but cannot cut off the number.
    line.resize(std::max(line.size(), length), '.');
    text += key + line + "\n";
  }
  return text;
}

// A flood of news lines sets the caption once per arrival and keeps only the first lines, those
// the label can show; later arrivals add nothing to a full caption until a new heading.
TEST(UpdateCheck, AFloodOfNewsSetsTheCaptionOnceAndKeepsWhatTheLabelShows) {
  const std::string heading = "Tarnwick Today\r\n\r\n";
  CheckProgram p;
  p.socket().RaiseConnect();
  p.socket().Deliver("news.title:\n" + NewsLines(40000, "news.text:"));
  EXPECT_EQ(p.lblNews.captionSets, 1);
  EXPECT_TRUE(p.lblNews.visible);
  // The heading takes two of the lines, the title and the blank one below it, which leaves
  // kNewsMaxLines - 2 for the news. The first lines are kept and the rest dropped.
  EXPECT_EQ(p.lblNews.caption, heading + NewsLines(kNewsMaxLines - 2, ""));

  p.socket().Deliver("news.text:more\n");
  EXPECT_EQ(p.lblNews.captionSets, 1) << "a full caption is not set again";
  // A title line empties the caption, so there is room again. Title and text arrive together and
  // cost one setting between them.
  p.socket().Deliver("news.title:\nnews.text:fresh\n");
  EXPECT_EQ(p.lblNews.captionSets, 2);
  EXPECT_EQ(p.lblNews.caption, heading + "fresh\n");
}

// Long lines fill the caption by their bytes before their number does.
TEST(UpdateCheck, TheNewsCaptionIsBoundedInBytes) {
  CheckProgram p;
  p.Reply({NewsLines(10, "news.text:", 3000)});
  // A line takes 3001 bytes with its line end, so two make 6002 and a third would make 9003, past
  // the limit. The line that does not fit is left out as a whole and not cut.
  EXPECT_EQ(p.lblNews.caption, NewsLines(2, "", 3000));
  EXPECT_LE(p.lblNews.caption.size(), kNewsMaxBytes);
  EXPECT_EQ(p.lblNews.captionSets, 1);
}

// Each line of the news as UTF-8 when it is valid UTF-8, as Windows-1252 otherwise.
TEST(NewsText, EachLineIsUtf8WhenValidAndWindows1252Otherwise) {
  // A line that is not valid UTF-8 as a whole is converted byte by byte from Windows-1252, so the
  // bytes E2 82 of a cut sequence become two characters. Bytes with no meaning there, such as 81,
  // become the replacement character U+FFFD. Some literals are split because a hexadecimal escape
  // in C++ swallows the hexadecimal digits that follow: \x9F directly before an e would be read as
  // one longer number.
  const struct {
    const char *name;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain ASCII", "Season two\r\n", "Season two\r\n"},
      {"UTF-8",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x9A\x80\n",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x9A\x80\n"},
      {"Windows-1252", "caf\xE9 \x80 \x93quoted\x94\x85\n",
       "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D\xE2\x80\xA6\n"},
      {"undefined in Windows-1252",
       "a\x81"
       "b\n",
       "a\xEF\xBF\xBD"
       "b\n"},
      {"line by line", "caf\xE9\ncaf\xC3\xA9\n", "caf\xC3\xA9\ncaf\xC3\xA9\n"},
      {"an overlong form", "\xC0\xAF\n", "\xC3\x80\xC2\xAF\n"},
      {"a surrogate", "\xED\xA0\x80\n", "\xC3\xAD\xC2\xA0\xE2\x82\xAC\n"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"},
      {"a sequence cut short", "\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(NewsCaptionToUtf8(c.bytes), c.shown) << c.name;
    // Holds for the invalid inputs too, so the result can be given to code that requires UTF-8.
    EXPECT_TRUE(IsUtf8(NewsCaptionToUtf8(c.bytes))) << c.name;
  }
}

TEST(UpdateCheck, SendsOnlyTheRequestLineOnConnect) {
  CheckProgram p;
  EXPECT_EQ(p.socket().calls, (std::vector<std::string>{"Connect updates.test 8080"}));
  EXPECT_TRUE(p.socket().sent.empty());
  p.Reply({"news.text:x\nbuild.major:99\n"});
  // The explicit length covers the 25 characters of the request and its CR LF. There is no HTTP
  // version, no header and no blank line, and nothing more is sent after the reply has come in.
  EXPECT_EQ(p.socket().sent, std::string("GET /config/arcade.config\r\n", 27));
}

// The caption outlives a check: the second reply adds its A to the first one's. The third begins
// with a title line, which removes both before its own A is added.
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
  // Starting anew drops what the interrupted reply had left behind. The first piece of the next
  // reply is thus a line of its own, hed, which matches no key, and the build line finds both
  // addresses empty.
  p.program.title.ShowTitle(); // a new check before the reply ended
  EXPECT_EQ(Offers(p, {"hed\nbuild.major:24\n"}), (std::vector<Offer>{{"", ""}}));
  EXPECT_EQ(p.lblNews.caption, "");
}

TEST(UpdateCheck, AFailedCheckChangesNothingAndTheNextReturnTriesAgain) {
  CheckProgram p;
  // The state is set before the handler runs, as in Reply. A failed check is silent: no message
  // box, no news, and the title stays usable.
  p.socket().state = TcpSocket::kError;
  if (p.socket().onError) {
    p.socket().onError(10061, "refused");
  }
  EXPECT_TRUE(p.titleWindow.enabled);
  EXPECT_EQ(p.program.chat.IrcServer, "irc.test");
  EXPECT_FALSE(p.lblNews.visible);
  EXPECT_TRUE(p.sim.messageBox.shown.empty());
  p.program.title.ShowTitle();
  // The failed socket is closed before the next attempt, as after a check that went well.
  EXPECT_EQ(p.socket().calls, (std::vector<std::string>{"Connect updates.test 8080", "Close",
                                                        "Connect updates.test 8080"}));
}

// The addresses are given with the line ends they have when they come from the reader; opened
// lists what the shell may receive, and is empty when nothing should open.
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
    // The offer is made directly, without a reply, so the addresses reach it exactly as the row
    // gives them.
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
  // Both build lines offer, and the second offer finds the address two. Continuing uses what is
  // stored at that time, not what the first showing displayed.
  p.Reply({"build.file:one\nbuild.major:24\nbuild.file:two\nbuild.major:24\n"});
  p.program.updateOffer.ContinueClicked(UpdateOffer::Choice::WinNew);
  EXPECT_EQ(p.sim.shell.opened, (std::vector<std::string>{"http://two"}));
}

// The reader on its own gives the same effects for a whole text as for its pieces.
TEST(UpdateConfigReader, PiecesGiveTheEffectsOfTheWholeText) {
  const std::string text = "build.file:f\r\nx\nbuild.major:30\nnews.title:\nnews.text:n\n"
                           "irc.server_addr:h\nbuild.nomusic:m\nbuild.major:24.01\nnews.text:end";
  const auto whole = ReadConfig(text, 23);
  // The six effects are two offers, the heading, two news lines and the lobby server. The address
  // lines are only remembered for a later offer, and the line x matches no key.
  ASSERT_EQ(whole.size(), 6u);
  // Two cut positions give three pieces, some of them empty. Steps of 3 and 5 keep the number of
  // pairs small while the cuts still move through the text at varying distances.
  for (std::size_t a = 0; a <= text.size(); a += 3) {
    for (std::size_t b = a; b <= text.size(); b += 5) {
      UpdateConfigReader reader;
      reader.Start(23);
      std::vector<UpdateEffect> effects;
      for (const auto &piece : {text.substr(0, a), text.substr(a, b - a), text.substr(b)}) {
        const auto more = reader.Feed(piece);
        effects.insert(effects.end(), more.begin(), more.end());
      }
      // The text has no final line end, so its last news line is still pending after the third
      // piece and comes out of Finish. Without this call the comparison would be one effect short.
      const auto last = reader.Finish();
      effects.insert(effects.end(), last.begin(), last.end());
      EXPECT_EQ(effects, whole) << a << " " << b;
    }
  }
}

} // namespace
} // namespace brakmoor
