/*
 * Plays a recorded demo through a whole Program built on a simulated platform, with fake windows
 * and banners in place of real ones. The demo's header sets the screen size, the data file is put
 * in place, the title loads it, and only then can playback start. The outcome is either a refusal
 * or a verdict, which the text form prints accordingly.
 */
#include "app/DemoVerify.h"

#include "app/Program.h"
#include "platform/sim/SimPlatform.h"

namespace brakmoor {

std::string DemoCheck::Text() const {
  if (!refusal.empty()) {
    return refusal + "\n";
  }
  return verdict.summary.Text() + verdict.Text() + "\n";
}

DemoCheck VerifyDemo(std::vector<std::uint8_t> demo, std::vector<std::uint8_t> dataFile) {
  sim::SimPlatform sim;
  {
    // The rules see the screen the demo was recorded on.
    const DemoReader reader(demo);
    if (reader.Refused() == DemoReader::Refusal::None) {
      sim.screen = sim::FakeScreen(reader.Header().widthPixels, reader.Header().heightPixels);
    }
  }
  sim.files.Put("arcade.dat", std::move(dataFile));
  Platform seams = sim.Seams();
  Program program(seams, ProgramConfig{"", 0, "", "", kIrcPort});
  sim::FakeWindow gameWindow, titleWindow, networkDialog, connectDialog;
  sim::FakeBanner banner, errorBanner;
  program.game.loadWindow = [&]() -> WindowControl & { return gameWindow; };
  program.game.loadLevelUpBanner = [&]() -> BannerControl & { return banner; };
  program.network.loadNetworkDialog = [&]() -> WindowControl & { return networkDialog; };
  program.network.loadConnectDialog = [&]() -> WindowControl & { return connectDialog; };
  program.network.loadErrorBanner = [&]() -> BannerControl & { return errorBanner; };
  DemoCheck check;
  if (!program.title.Load(titleWindow)) {
    check.refusal = "The data file arcade.dat is missing or damaged.";
    return check;
  }
  // False means not at the game's pace: PlayToEnd below then runs the demo at once. A refused demo
  // never gets there, so its verdict keeps the default values.
  check.refusal = program.demos.StartPlayback(std::move(demo), false);
  if (check.refusal.empty()) {
    program.demos.PlayToEnd();
    check.verdict = program.demos.Verdict();
  }
  return check;
}

} // namespace brakmoor
