#pragma once

#include <functional>
#include <memory>
#include <string>

namespace brakmoor {

struct GameState;
class Timer;
class TimerFactory;
class WindowControl;

inline constexpr char kAboutCaption[] = "About the game";

// One picture of the about box, in twips.
struct AboutPicture {
  float Left;
  float Top;
  float Width;
  float Height;
  bool Visible;
};

// The about box's rules: its texts, set when it is first shown, and the little animation in
// which the ship shoots down two enemies, once per run.
class About {
public:
  static constexpr int kTickMs = 50;
  static constexpr float kLaserStep = 200;
  static constexpr float kEnemyStep = 140;

  About(TimerFactory &timers, const GameState &state);
  ~About();

  // Shows the box, loading it on its first showing.
  void Show();
  // "OK": gives the title back, then hides the box.
  void OKClicked();
  // One step of the animation.
  void Tick();

  static std::string FirstCredits();
  static std::string SecondCredits();
  static std::string BuildLabel(int buildNumber);

  // Creates the window on its first showing; set by the user interface (or a test).
  std::function<WindowControl &()> loadWindow;
  // Enables the title again; wired by the program object.
  std::function<void()> enableTitle;
  // Called after the animation moved something, so that the window repaints.
  std::function<void()> onFrame;

  Timer &aboutTmr() { return *aboutTmr_; }
  bool Loaded() const { return window_ != nullptr; }

  std::string lA1;
  std::string lA2;
  std::string lABuild;
  AboutPicture aPlayer{120, 120, 900, 990, true};
  AboutPicture aLaser{530, 1110, 75, 390, true};
  AboutPicture aEnemy{120, 3360, 1050, 915, true};
  AboutPicture aEnemy2{4560, 3120, 750, 990, true};

private:
  void Load();

  const GameState &state_;
  std::unique_ptr<Timer> aboutTmr_;
  WindowControl *window_ = nullptr;
};

} // namespace brakmoor
