#include "platform/sdl/SdlGamepad.h"

#include <SDL.h>
#include <dlfcn.h>

namespace brakmoor::sdl {

namespace {
// SDL is opened when the pads come up, not with the program: the title shows without waiting for
// the library and the many it loads. The calls the adapter makes, found once in the library.
struct SdlCalls {
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_PumpEvents) PumpEvents = nullptr;
  decltype(&SDL_PollEvent) PollEvent = nullptr;
  decltype(&SDL_GameControllerOpen) GameControllerOpen = nullptr;
  decltype(&SDL_GameControllerClose) GameControllerClose = nullptr;
  decltype(&SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
  decltype(&SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
  decltype(&SDL_GameControllerGetButton) GameControllerGetButton = nullptr;
  decltype(&SDL_GameControllerGetAxis) GameControllerGetAxis = nullptr;
  decltype(&SDL_GameControllerRumble) GameControllerRumble = nullptr;
  decltype(&SDL_GameControllerSetPlayerIndex) GameControllerSetPlayerIndex = nullptr;
  decltype(&SDL_GameControllerName) GameControllerName = nullptr;
  decltype(&SDL_IsGameController) IsGameController = nullptr;
  decltype(&SDL_JoystickNameForIndex) JoystickNameForIndex = nullptr;
  decltype(&SDL_GameControllerAddMappingsFromRW) GameControllerAddMappingsFromRW = nullptr;
  decltype(&SDL_RWFromFile) RWFromFile = nullptr;
};

template <typename Function> bool Find(void *library, const char *name, Function &function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The calls, or null where the library or one of them is missing (then there are no pads). The
// library stays open for the rest of the program.
const SdlCalls *Sdl() {
  static const SdlCalls *const calls = []() -> const SdlCalls * {
    void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      return nullptr;
    }
    static SdlCalls c;
    const bool all =
        Find(library, "SDL_SetHint", c.SetHint) &&
        Find(library, "SDL_InitSubSystem", c.InitSubSystem) &&
        Find(library, "SDL_QuitSubSystem", c.QuitSubSystem) &&
        Find(library, "SDL_PumpEvents", c.PumpEvents) &&
        Find(library, "SDL_PollEvent", c.PollEvent) &&
        Find(library, "SDL_GameControllerOpen", c.GameControllerOpen) &&
        Find(library, "SDL_GameControllerClose", c.GameControllerClose) &&
        Find(library, "SDL_GameControllerGetJoystick", c.GameControllerGetJoystick) &&
        Find(library, "SDL_JoystickInstanceID", c.JoystickInstanceID) &&
        Find(library, "SDL_GameControllerGetButton", c.GameControllerGetButton) &&
        Find(library, "SDL_GameControllerGetAxis", c.GameControllerGetAxis) &&
        Find(library, "SDL_GameControllerRumble", c.GameControllerRumble) &&
        Find(library, "SDL_GameControllerSetPlayerIndex", c.GameControllerSetPlayerIndex) &&
        Find(library, "SDL_GameControllerName", c.GameControllerName) &&
        Find(library, "SDL_IsGameController", c.IsGameController) &&
        Find(library, "SDL_JoystickNameForIndex", c.JoystickNameForIndex) &&
        Find(library, "SDL_GameControllerAddMappingsFromRW", c.GameControllerAddMappingsFromRW) &&
        Find(library, "SDL_RWFromFile", c.RWFromFile);
    return all ? &c : nullptr;
  }();
  return calls;
}

SDL_GameControllerButton SdlButton(Gamepad::Button button) {
  switch (button) {
  case Gamepad::Button::A:
    return SDL_CONTROLLER_BUTTON_A;
  case Gamepad::Button::Back:
    return SDL_CONTROLLER_BUTTON_BACK;
  case Gamepad::Button::Start:
    return SDL_CONTROLLER_BUTTON_START;
  case Gamepad::Button::DpadUp:
    return SDL_CONTROLLER_BUTTON_DPAD_UP;
  case Gamepad::Button::DpadDown:
    return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
  case Gamepad::Button::DpadLeft:
    return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  case Gamepad::Button::DpadRight:
    return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  case Gamepad::Button::B:
    return SDL_CONTROLLER_BUTTON_B;
  case Gamepad::Button::X:
    return SDL_CONTROLLER_BUTTON_X;
  case Gamepad::Button::Y:
    return SDL_CONTROLLER_BUTTON_Y;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

// The buttons the game takes presses of; others are no button of ours.
bool OurButton(Uint8 sdlButton, Gamepad::Button &button) {
  for (Gamepad::Button b :
       {Gamepad::Button::A, Gamepad::Button::Back, Gamepad::Button::Start, Gamepad::Button::DpadUp,
        Gamepad::Button::DpadDown, Gamepad::Button::DpadLeft, Gamepad::Button::DpadRight,
        Gamepad::Button::B, Gamepad::Button::X, Gamepad::Button::Y}) {
    if (SdlButton(b) == sdlButton) {
      button = b;
      return true;
    }
  }
  return false;
}

SDL_GameControllerAxis SdlAxis(Gamepad::Axis axis) {
  switch (axis) {
  case Gamepad::Axis::LeftX:
    return SDL_CONTROLLER_AXIS_LEFTX;
  case Gamepad::Axis::LeftY:
    return SDL_CONTROLLER_AXIS_LEFTY;
  case Gamepad::Axis::RightTrigger:
    return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  case Gamepad::Axis::LeftTrigger:
    return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
  }
  return SDL_CONTROLLER_AXIS_INVALID;
}
} // namespace

SdlGamepad::~SdlGamepad() {
  if (!started_) {
    return;
  }
  for (SDL_GameController *c : controllers_) {
    if (c != nullptr) {
      Sdl()->GameControllerClose(c);
    }
  }
  Sdl()->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepad::Start(const std::string &mappingFile) {
  if (started_) {
    return true;
  }
  if (Sdl() == nullptr) {
    return false; // no SDL: no pads, as where SDL cannot start
  }
  // The program's own signals stay its own, and SDL never opens a window or a video driver: only
  // the game-controller subsystem (with the joysticks and events under it) comes up.
  Sdl()->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  Sdl()->SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // SDL has no window to be focused: pads speak whichever window has the focus.
  Sdl()->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // SDL reads SDL_GAMECONTROLLERCONFIG itself as it comes up; the player's own file of mappings
  // in the community format comes after it and adds to it.
  if (Sdl()->InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    return false; // no pads, and nothing said: the game is played as without them
  }
  if (!mappingFile.empty()) {
    SDL_RWops *file = Sdl()->RWFromFile(mappingFile.c_str(), "rb");
    if (file != nullptr) {
      Sdl()->GameControllerAddMappingsFromRW(file, 1); // a bad line is skipped; SDL closes it
    }
  }
  started_ = true;
  return true;
}

void SdlGamepad::Poll() {
  if (!started_) {
    return;
  }
  Sdl()->PumpEvents();
  SDL_Event e;
  // Every event is taken off the queue, so that it never fills; only the pads' own matter.
  while (Sdl()->PollEvent(&e) != 0) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Arrived(e.cdevice.which);
      break;
    case SDL_JOYDEVICEADDED:
      if (Sdl()->IsGameController(e.jdevice.which) == SDL_FALSE) {
        NoteUnrecognised(e.jdevice.which);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Left(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      Button button;
      const int slot = slots_.SlotOf(e.cbutton.which);
      if (slot >= 0 && OurButton(e.cbutton.button, button) && onButtonDown) {
        onButtonDown(slot, button);
      }
      break;
    }
    default:
      break;
    }
  }
}

void SdlGamepad::Arrived(int deviceIndex) {
  SDL_GameController *c = Sdl()->GameControllerOpen(deviceIndex);
  if (c == nullptr) {
    return;
  }
  const int id = Sdl()->JoystickInstanceID(Sdl()->GameControllerGetJoystick(c));
  if (slots_.SlotOf(id) >= 0) {
    Sdl()->GameControllerClose(c); // told twice: the slot holds it already
    return;
  }
  const int slot = slots_.Arrive(id);
  if (slot < 0) {
    Sdl()->GameControllerClose(c); // both slots are taken
    return;
  }
  controllers_[static_cast<std::size_t>(slot)] = c;
}

void SdlGamepad::Left(int instanceId) {
  const int slot = slots_.Leave(instanceId);
  if (slot < 0) {
    return;
  }
  Sdl()->GameControllerClose(controllers_[static_cast<std::size_t>(slot)]);
  controllers_[static_cast<std::size_t>(slot)] = nullptr;
}

void SdlGamepad::NoteUnrecognised(int deviceIndex) {
  const char *name = Sdl()->JoystickNameForIndex(deviceIndex);
  const std::string text = name != nullptr ? name : "";
  for (const std::string &known : unrecognised_) {
    if (known == text) {
      return; // named once
    }
  }
  unrecognised_.push_back(text);
}

SDL_GameController *SdlGamepad::InSlot(int slot) const {
  return slots_.Taken(slot) ? controllers_[static_cast<std::size_t>(slot)] : nullptr;
}

bool SdlGamepad::Present(int slot) const { return InSlot(slot) != nullptr; }

bool SdlGamepad::IsDown(int slot, Button button) const {
  SDL_GameController *c = InSlot(slot);
  return c != nullptr && Sdl()->GameControllerGetButton(c, SdlButton(button)) != 0;
}

int SdlGamepad::Position(int slot, Axis axis) const {
  SDL_GameController *c = InSlot(slot);
  return c != nullptr ? Sdl()->GameControllerGetAxis(c, SdlAxis(axis)) : 0;
}

void SdlGamepad::Rumble(int slot, int strength, int ms) {
  SDL_GameController *c = InSlot(slot);
  if (c == nullptr) {
    return;
  }
  const auto level = static_cast<Uint16>(strength < 0 ? 0 : strength > 65535 ? 65535 : strength);
  // Both motors alike; a pad without them says no, which changes nothing.
  Sdl()->GameControllerRumble(c, level, level, static_cast<Uint32>(ms < 0 ? 0 : ms));
}

void SdlGamepad::SetPlayerIndex(int slot, int player) {
  SDL_GameController *c = InSlot(slot);
  if (c != nullptr) {
    Sdl()->GameControllerSetPlayerIndex(c, player);
  }
}

std::string SdlGamepad::Name(int slot) const {
  SDL_GameController *c = InSlot(slot);
  const char *name = c != nullptr ? Sdl()->GameControllerName(c) : nullptr;
  return name != nullptr ? name : "";
}

} // namespace brakmoor::sdl
