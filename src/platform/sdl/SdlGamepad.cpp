#include "platform/sdl/SdlGamepad.h"

#include <SDL.h>

namespace brakmoor::sdl {

namespace {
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
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

// The buttons the game takes presses of; others are no button of ours.
bool OurButton(Uint8 sdlButton, Gamepad::Button &button) {
  for (Gamepad::Button b :
       {Gamepad::Button::A, Gamepad::Button::Back, Gamepad::Button::Start, Gamepad::Button::DpadUp,
        Gamepad::Button::DpadDown, Gamepad::Button::DpadLeft, Gamepad::Button::DpadRight}) {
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
      SDL_GameControllerClose(c);
    }
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepad::Start() {
  if (started_) {
    return true;
  }
  // The program's own signals stay its own, and SDL never opens a window or a video driver: only
  // the game-controller subsystem (with the joysticks and events under it) comes up.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // SDL has no window to be focused: pads speak whichever window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    return false; // no pads, and nothing said: the game is played as without them
  }
  started_ = true;
  return true;
}

void SdlGamepad::Poll() {
  if (!started_) {
    return;
  }
  SDL_PumpEvents();
  SDL_Event e;
  // Every event is taken off the queue, so that it never fills; only the pads' own matter.
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Arrived(e.cdevice.which);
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
  SDL_GameController *c = SDL_GameControllerOpen(deviceIndex);
  if (c == nullptr) {
    return;
  }
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (slots_.SlotOf(id) >= 0) {
    SDL_GameControllerClose(c); // told twice: the slot holds it already
    return;
  }
  const int slot = slots_.Arrive(id);
  if (slot < 0) {
    SDL_GameControllerClose(c); // both slots are taken
    return;
  }
  controllers_[static_cast<std::size_t>(slot)] = c;
}

void SdlGamepad::Left(int instanceId) {
  const int slot = slots_.Leave(instanceId);
  if (slot < 0) {
    return;
  }
  SDL_GameControllerClose(controllers_[static_cast<std::size_t>(slot)]);
  controllers_[static_cast<std::size_t>(slot)] = nullptr;
}

SDL_GameController *SdlGamepad::InSlot(int slot) const {
  return slots_.Taken(slot) ? controllers_[static_cast<std::size_t>(slot)] : nullptr;
}

bool SdlGamepad::Present(int slot) const { return InSlot(slot) != nullptr; }

bool SdlGamepad::IsDown(int slot, Button button) const {
  SDL_GameController *c = InSlot(slot);
  return c != nullptr && SDL_GameControllerGetButton(c, SdlButton(button)) != 0;
}

int SdlGamepad::Position(int slot, Axis axis) const {
  SDL_GameController *c = InSlot(slot);
  return c != nullptr ? SDL_GameControllerGetAxis(c, SdlAxis(axis)) : 0;
}

} // namespace brakmoor::sdl
