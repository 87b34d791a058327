/*
 * Drives the program on simulated timers and media players and checks the calls its moments leave
 * in a shared log, then feeds text and paths straight to the playlist functions. TakeCalls empties
 * that log, so a comparison covers only what happened since the previous take, and a test drops
 * set-up calls by taking them unread. Players are listed in the order they were made: index 0 is
 * the title and index 1 the game only when LoadTitle ran before the first game.
 */
#include "platform/Playlist.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::TestProgram;
using Calls = std::vector<std::string>;

constexpr char kTitle[] = "music\\m.mp3";
constexpr char kGame[] = "music\\game.m3u";

// Builds one log entry as the media path, a blank and the call, for example "music\m.mp3 play";
// expected lists compare equal only if the simulated players log in this same form.
std::string Call(const char *media, const char *call) { return std::string(media) + " " + call; }

// The calls the players received since the last look.
Calls TakeCalls(TestProgram &t) {
  Calls calls = std::move(t.sim.mediaPlayers.calls);
  // A moved-from vector is valid but its contents are unspecified, so clearing it is what
  // guarantees an empty log for the next look.
  t.sim.mediaPlayers.calls.clear();
  return calls;
}

// Auto start explains why the title's start logs "created" with no "play" after it. With a play
// count of 1 the player does not repeat by itself; the title's loop comes from a new play call
// each time it reports the stopped state.
void ExpectStoredSettings(const MediaPlayer::Settings &s) {
  EXPECT_TRUE(s.autoStart);
  EXPECT_EQ(s.playCount, 1);
  EXPECT_EQ(s.volume, 50);
  EXPECT_FALSE(s.muted);
  EXPECT_EQ(s.rate, 1.0);
  EXPECT_EQ(s.balance, 0);
  EXPECT_TRUE(s.enabled);
  EXPECT_FALSE(s.errorDialogs);
}

// Loads the title and lets the moment pass after which its player is made.
void LoadTitle(TestProgram &t) {
  t.Load();
  t.sim.timers.Advance(Music::kTitleStartDelayMs);
}

TEST(Music, AtStartUpOnlyTheTitlePlayerIsMadeAndItStartsByItself) {
  TestProgram t;
  t.Load();
  EXPECT_TRUE(t.titleWindow.visible);
  EXPECT_TRUE(TakeCalls(t).empty()) << "the title is shown before the media stack comes up";
  EXPECT_TRUE(t.sim.soundOutput.preloaded.empty());
  t.sim.timers.Advance(Music::kTitleStartDelayMs);
  EXPECT_EQ(TakeCalls(t), (Calls{Call(kTitle, "created")}));
  EXPECT_EQ(t.sim.soundOutput.preloaded.size(), 36u) << "the sounds are read ahead then";
  // The log was emptied by the check above, so a start timer that fired again would show up here
  // as a second "created".
  t.sim.timers.Advance(10000);
  EXPECT_TRUE(TakeCalls(t).empty()) << "made once";
  ASSERT_EQ(t.sim.mediaPlayers.players.size(), 1u);
  EXPECT_EQ(t.sim.mediaPlayers.players[0]->settings.media, kTitle);
  ExpectStoredSettings(t.sim.mediaPlayers.players[0]->settings);
}

// A whole run through the program's own flows: each moment makes exactly its calls, in order.
// The title pauses for a game and resumes after it (never stopped, never enabled again); every
// game starts its playlist from the first entry.
TEST(Music, EachMomentOfARunMakesItsCallsInOrder) {
  TestProgram t;
  struct Step {
    const char *moment;
    std::function<void()> action;
    Calls expected;
  };
  // The steps share one program and depend on their order: each starts from the state the previous
  // one left. That is why only the first game expects "created", while the second reuses the same
  // player with stop and play.
  const std::vector<Step> run = {
      {"start-up", [&] { LoadTitle(t); }, {Call(kTitle, "created")}},
      {"first game",
       [&] { t.program.title.SinglePlayerChosen(); },
       {Call(kTitle, "disable"), Call(kTitle, "pause"), Call(kGame, "created"), Call(kGame, "stop"),
        Call(kGame, "play")}},
      {"Esc ends the game",
       [&] { t.program.game.KeyDown(27); },
       {Call(kGame, "stop"), Call(kTitle, "play")}},
      {"second game",
       [&] { t.program.title.TwoPlayerChosen(); },
       {Call(kTitle, "disable"), Call(kTitle, "pause"), Call(kGame, "stop"), Call(kGame, "play")}},
      {"Esc again",
       [&] { t.program.game.KeyDown(27); },
       {Call(kGame, "stop"), Call(kTitle, "play")}},
  };
  for (const Step &step : run) {
    SCOPED_TRACE(step.moment);
    step.action();
    EXPECT_EQ(TakeCalls(t), step.expected);
  }
  ASSERT_EQ(t.sim.mediaPlayers.players.size(), 2u) << "each player is made once per run";
  EXPECT_EQ(t.sim.mediaPlayers.players[1]->settings.media, kGame);
  ExpectStoredSettings(t.sim.mediaPlayers.players[1]->settings);
}

TEST(Music, TheTitleTrackLoopsWhenItsPlayerStops) {
  TestProgram t;
  LoadTitle(t);
  auto &title = *t.sim.mediaPlayers.players.at(0);
  // Drops the "created" entry, leaving only the answers to the states raised below.
  TakeCalls(t);

  title.RaiseState(MediaPlayer::kPlaying);
  title.RaiseState(MediaPlayer::kPaused);
  EXPECT_TRUE(TakeCalls(t).empty()) << "only the stopped state asks for a new play";
  title.RaiseState(MediaPlayer::kStopped);
  // A second stop in a row must bring a second play, which shows the loop is not a one-time
  // restart.
  title.RaiseState(MediaPlayer::kStopped);
  EXPECT_EQ(TakeCalls(t), (Calls{Call(kTitle, "play"), Call(kTitle, "play")}));

  // The game player's end is not the title's: its playlist simply stays stopped.
  t.program.title.SinglePlayerChosen();
  auto &game = *t.sim.mediaPlayers.players.at(1);
  TakeCalls(t);
  for (const int state : {MediaPlayer::kStopped, MediaPlayer::kPaused, MediaPlayer::kPlaying}) {
    game.RaiseState(state);
  }
  EXPECT_TRUE(TakeCalls(t).empty());
}

// Music is not a game sound: a busy sound gate or running chatter holds none of it back.
TEST(Music, PlaysWhileTheSoundGateIsShut) {
  TestProgram t;
  LoadTitle(t);
  t.program.title.SinglePlayerChosen();
  TakeCalls(t);
  t.program.sound.SoundBusyMs = 2000;
  t.program.chatter.Active = true;
  t.program.game.KeyDown(27);
  t.program.title.SinglePlayerChosen();
  // Two moments in one list: the first two calls come from Esc, the last four from the new game.
  // There is no "created" because the game player was made before the gate was shut.
  EXPECT_EQ(TakeCalls(t), (Calls{Call(kGame, "stop"), Call(kTitle, "play"), Call(kTitle, "disable"),
                                 Call(kTitle, "pause"), Call(kGame, "stop"), Call(kGame, "play")}));
  EXPECT_TRUE(t.sim.soundOutput.played.empty());
  EXPECT_EQ(t.program.sound.SoundBusyMs, 2000);
}

TEST(Music, AGameStartedBeforeTheTitlePlayerIsMadeKeepsItPausedUntilTheTitleReturns) {
  TestProgram t;
  t.Load();
  t.program.title.SinglePlayerChosen();
  TakeCalls(t);
  // The title's start delay runs out during the game. The new player would start by itself, so it
  // must be disabled and paused right after it is made, or both tracks would sound together.
  t.sim.timers.Advance(Music::kTitleStartDelayMs);
  EXPECT_EQ(TakeCalls(t),
            (Calls{Call(kTitle, "created"), Call(kTitle, "disable"), Call(kTitle, "pause")}));
  t.program.game.KeyDown(27);
  EXPECT_EQ(TakeCalls(t), (Calls{Call(kGame, "stop"), Call(kTitle, "play")}));
}

TEST(Music, MomentsBeforeTheirPlayerExistsDoNothing) {
  TestProgram t;
  t.program.title.HideTitle();
  t.program.title.ShowTitle();
  t.program.game.DestroyWindow();
  EXPECT_TRUE(t.sim.mediaPlayers.calls.empty());
  EXPECT_TRUE(t.sim.mediaPlayers.players.empty());
}

struct M3uCase {
  const char *name;
  std::string text;
  std::vector<std::string> entries;
};

TEST(Playlist, ParsesM3uText) {
  // Blanks are trimmed only at the ends of a line, so "  b c.mp3\t" gives "b c.mp3", and a # after
  // leading blanks still marks a comment. Unless the byte order mark is skipped, the header line
  // would not begin with # and would count as an entry. Backslashes pass through unchanged here.
  const std::vector<M3uCase> cases = {
      {"the shipped form",
       "#EXTM3U\n#EXTINF:86,Bandits Rising\ngame1.mp3\n#EXTINF:77,Splash One\ngame3.mp3\n",
       {"game1.mp3", "game3.mp3"}},
      {"CR LF line ends", "#EXTM3U\r\na.mp3\r\nb.mp3\r\n", {"a.mp3", "b.mp3"}},
      {"blank lines and blanks around paths",
       "\n   \n\t a.mp3  \r\n\n  b c.mp3\t\n",
       {"a.mp3", "b c.mp3"}},
      {"comments anywhere",
       "# made by hand\na.mp3\n  # indented comment\n#\nb.mp3",
       {"a.mp3", "b.mp3"}},
      {"no line end after the last entry", "a.mp3\nb.mp3", {"a.mp3", "b.mp3"}},
      {"relative and absolute entries",
       "sub\\x.mp3\n../y.mp3\n/srv/music/z.mp3\n",
       {"sub\\x.mp3", "../y.mp3", "/srv/music/z.mp3"}},
      {"a byte order mark before the header", "\xEF\xBB\xBF#EXTM3U\na.mp3\n", {"a.mp3"}},
      {"only a header", "#EXTM3U\n", {}},
      {"an empty file", "", {}},
  };
  for (const M3uCase &c : cases) {
    EXPECT_EQ(ParseM3u(c.text), c.entries) << c.name;
  }
}

TEST(Playlist, ResolvesEntriesAgainstThePlaylistsFolder) {
  struct Case {
    const char *folder;
    const char *entry;
    const char *path;
  };
  // Backslashes become slashes, a folder's trailing slash is not doubled, and ".." is kept rather
  // than folded. An entry starting with a slash or a drive letter ignores the folder.
  const std::vector<Case> cases = {
      {"/game/music", "game1.mp3", "/game/music/game1.mp3"},
      {"/game/music/", "game1.mp3", "/game/music/game1.mp3"},
      {"/game/music", "extra\\game4.mp3", "/game/music/extra/game4.mp3"},
      {"/game/music", "../sound/x.wav", "/game/music/../sound/x.wav"},
      {"/game/music", "/srv/music/z.mp3", "/srv/music/z.mp3"},
      {"/game/music", "C:\\music\\z.mp3", "C:/music/z.mp3"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ResolvePlaylistEntry(c.folder, c.entry), c.path) << c.folder << " + " << c.entry;
  }
}

// Only the last extension counts, in either letter case: "game.m3u.mp3" is a track, and a bare
// "m3u" has no extension at all.
TEST(Playlist, KnowsAPlaylistByItsExtension) {
  EXPECT_TRUE(IsPlaylistPath("music\\game.m3u"));
  EXPECT_TRUE(IsPlaylistPath("/game/music/GAME.M3U"));
  EXPECT_FALSE(IsPlaylistPath("music\\m.mp3"));
  EXPECT_FALSE(IsPlaylistPath("m3u"));
  EXPECT_FALSE(IsPlaylistPath("game.m3u.mp3"));
}

} // namespace
} // namespace brakmoor
